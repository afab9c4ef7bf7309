/*
 * Writes files through a temporary in the target's own folder and then a single rename, and reads
 * outside files without blocking on anything that is not a regular file. On POSIX systems each
 * temporary is created exclusively and flock-ed by its writer until the rename, so
 * removeStaleTemporaries can tell a live write from one a killed process left behind by trying the
 * same lock. openRegularFile opens non-blocking, checks the type on the opened descriptor and
 * wraps it in RegularFileStream, which readFileUpTo relies on to see read errors. Elsewhere there
 * are no locks, nothing is tidied and the framework's own file calls do the work.
 */
#include "AtomicFile.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/file.h>
 #include <sys/stat.h>
 #include <unistd.h>
 #define MORVIK_FILE_LOCKS 1
#else
 #define MORVIK_FILE_LOCKS 0
#endif

namespace
{
// A temporary's name stays short whatever the target's: its start, cut at a character, then a
// random part, so a target with a name of the system's full length can still be written.
constexpr int temporaryStemBytes = 48;

// Characters are dropped one at a time while the UTF-8 size exceeds 48 bytes, so a multi-byte
// character is never split; with the dot, ".tmp-" and up to 16 hex digits a temporary's name stays
// within 70 bytes.
juce::String temporaryStem (const juce::File& target)
{
    auto name = target.getFileName();

    while ((int) name.getNumBytesAsUTF8() > temporaryStemBytes)
        name = name.dropLastCharacters (1);

    return "." + name + ".tmp-";
}

juce::String temporaryPattern (const juce::File& target)
{
    return temporaryStem (target) + "*";
}

// One rename: the target is the old file or the new one at every moment.
bool renameOver (const juce::File& from, const juce::File& to)
{
   #if MORVIK_FILE_LOCKS
    // Both paths share a folder, so the rename stays on one file system and replaces the target in
    // one step.
    return ::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
   #else
    return from.replaceFileIn (to);
   #endif
}

#if MORVIK_FILE_LOCKS
// Returns 0 once the lock is held; an interrupted call is retried, and with wait false a lock held
// elsewhere makes it fail at once.
int lockExclusive (int fd, bool wait)
{
    int result;

    do
        result = ::flock (fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    while (result != 0 && errno == EINTR);

    return result;
}
#endif
}

// An empty path leaves fd at -1; a file that opens but cannot be locked is closed again, so
// isLocked is true only while the lock is actually held.
FileLock::FileLock (const juce::File& lockFile, bool wait)
{
   #if MORVIK_FILE_LOCKS
    if (lockFile.getFullPathName().isEmpty())
        return;

    fd = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);

    if (fd >= 0 && lockExclusive (fd, wait) != 0)
    {
        ::close (fd);
        fd = -1;
    }
   #else
    juce::ignoreUnused (lockFile, wait);
   #endif
}

FileLock::~FileLock()
{
   #if MORVIK_FILE_LOCKS
    if (fd >= 0)
        ::close (fd); // also releases the lock
   #endif
}

// A relative link is resolved against the folder of the link itself; after 32 hops the caller's
// file is returned, never a half-followed one.
juce::File followLinks (const juce::File& file)
{
    auto f = file;

    for (int hops = 0; hops < 32; ++hops)
    {
        const auto link = f.getNativeLinkedTarget();

        if (link.isEmpty())
            return f;

        f = juce::File::isAbsolutePath (link) ? juce::File (link) : f.getParentDirectory().getChildFile (link);
    }

    return file; // a loop of links: left as it is
}

// A candidate goes only when this call gets its lock without waiting, it still exists, and it is
// non-empty or older than 10 seconds; the lock taken here is dropped by the close below. Without
// file locks nothing is removed and 0 is returned.
int removeStaleTemporaries (const juce::File& linkOrTarget)
{
    const auto target = followLinks (linkOrTarget);
    const auto folder = target.getParentDirectory();

    if (target.getFullPathName().isEmpty() || ! folder.isDirectory())
        return 0;

    int removed = 0;

    for (const auto& temp : folder.findChildFiles (juce::File::findFiles, false, temporaryPattern (target)))
    {
       #if MORVIK_FILE_LOCKS
        // A live write holds its temporary's lock from before its first byte: an empty file may
        // be one that was just made, so it goes only once it is a while old.
        const int fd = ::open (temp.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);

        // A temporary that vanished or cannot be opened is skipped.
        if (fd < 0)
            continue;

        // A write that renamed it meanwhile leaves nothing to remove.
        const bool unowned = lockExclusive (fd, false) == 0 && temp.existsAsFile();
        const bool stale = unowned && (temp.getSize() > 0
                                       || temp.getLastModificationTime() < juce::Time::getCurrentTime() - juce::RelativeTime::seconds (10));

        if (stale && temp.deleteFile())
            ++removed;

        ::close (fd);
       #else
        juce::ignoreUnused (temp);
       #endif
    }

    return removed;
}

// With size 0 nothing is written and the write still succeeds, leaving an empty file in place of
// the target.
bool replaceFileAtomically (const juce::File& target, const void* data, size_t size)
{
    return replaceFileAtomically (target, [data, size] (juce::OutputStream& out)
    {
        return size == 0 || out.write (data, size);
    });
}

bool replaceFileAtomically (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
{
    return replaceFileAtomically (target, write, nullptr);
}

// Order matters: old temporaries are tidied before ours exists, ours is locked before any byte,
// the stream is closed before its size is checked, and beforeReplace runs only when all of that
// succeeded, right before the rename.
bool replaceFileAtomically (const juce::File& linkOrTarget, const std::function<bool (juce::OutputStream&)>& write,
                            const std::function<bool()>& beforeReplace)
{
    // A link stays a link: the file it leads to is replaced.
    const auto target = followLinks (linkOrTarget);

    if (target.getFullPathName().isEmpty() || target.isDirectory())
        return false;

    auto folder = target.getParentDirectory();

    // Creates missing parent folders; an existing folder is fine.
    if (! folder.createDirectory().wasOk())
        return false;

    // Done before this write's temporary is made, so it cannot be among the candidates.
    removeStaleTemporaries (target);

    // O_EXCL below makes the write fail rather than reuse a file that happens to have the same
    // random name.
    const auto temp = folder.getChildFile (temporaryStem (target)
                                           + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    bool written = false;
    juce::int64 size = 0;

   #if MORVIK_FILE_LOCKS
    // Held until the rename: it tells a later write that this temporary is not left over.
    const int ownerFd = ::open (temp.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);

    // Waiting covers another process's removeStaleTemporaries holding this fresh, empty file for a
    // moment; it leaves such a file alone.
    if (ownerFd < 0 || lockExclusive (ownerFd, true) != 0)
    {
        if (ownerFd >= 0)
        {
            ::close (ownerFd);
            temp.deleteFile();
        }

        return false;
    }

    // Closing the descriptor drops the lock; it is called only after the rename or after the
    // temporary was deleted.
    const auto release = [ownerFd] { ::close (ownerFd); };
   #else
    const auto release = [] {};
   #endif

    {
        // The stream has its own scope so it is closed before the size check and the rename; the
        // buffer is 256 KiB.
        juce::FileOutputStream out (temp, 1 << 18);

        if (out.openedOk())
        {
            written = write (out);
            out.flush(); // also syncs the file to disk
            written = written && out.getStatus().wasOk();
            // The bytes written, compared below with the size the file system reports, so a short
            // file on disk is never put in place.
            size = out.getPosition();
        }
    }

    if (written && temp.getSize() == size && (beforeReplace == nullptr || beforeReplace()) && renameOver (temp, target))
    {
        release();
        return true;
    }

    temp.deleteFile();
    release();
    return false;
}

#if MORVIK_FILE_LOCKS
namespace
{
// A stream over a descriptor that openRegularFile checked: what is read is what was checked.
class RegularFileStream : public juce::InputStream
{
public:
    // Owns the descriptor; the length is the size seen by fstat when opening, not a later one.
    RegularFileStream (int descriptor, juce::int64 length) : fd (descriptor), total (length) {}
    ~RegularFileStream() override { ::close (fd); }

    juce::int64 getTotalLength() override { return total; }
    bool isExhausted() override { return failed || position >= total; }
    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        if (::lseek (fd, (off_t) newPosition, SEEK_SET) < 0)
            return false;

        position = newPosition;
        return true;
    }

    // Loops until the requested bytes arrive or the file ends; end of file stops without failing,
    // while an error sets failed, which ends this and every later read.
    int read (void* dest, int bytes) override
    {
        int done = 0;

        while (done < bytes && ! failed)
        {
            const auto n = ::read (fd, static_cast<char*> (dest) + done, (size_t) (bytes - done));

            if (n < 0 && errno == EINTR)
                continue;

            if (n <= 0)
            {
                failed = n < 0;
                break;
            }

            done += (int) n;
        }

        position += done;
        return done;
    }

    bool hasFailed() const noexcept { return failed; }

private:
    int fd;
    juce::int64 total, position = 0;
    bool failed = false;
};
}
#endif

// ENOENT and ENOTDIR mean missing, EISDIR and ENXIO mean not regular, any other open error means
// unreadable.
std::unique_ptr<juce::InputStream> openRegularFile (const juce::File& file, FileReadResult* why)
{
    auto report = [why] (FileReadResult r) { if (why != nullptr) *why = r; };

    if (file.getFullPathName().isEmpty())
    {
        report (FileReadResult::missing);
        return {};
    }

   #if MORVIK_FILE_LOCKS
    // Non-blocking, so a FIFO with no writer cannot hold the open; the type is then checked on
    // what was opened.
    int fd;

    do
        fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);

    if (fd < 0)
    {
        report (errno == ENOENT || errno == ENOTDIR ? FileReadResult::missing
                : errno == EISDIR || errno == ENXIO ? FileReadResult::notRegular
                                                    : FileReadResult::unreadable);
        return {};
    }

    struct stat info;

    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (fd);
        report (FileReadResult::notRegular);
        return {};
    }

    ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) & ~O_NONBLOCK);
    report (FileReadResult::ok);
    return std::make_unique<RegularFileStream> (fd, (juce::int64) info.st_size);
   #else
    if (! file.exists())
    {
        report (FileReadResult::missing);
        return {};
    }

    if (! file.existsAsFile())
    {
        report (FileReadResult::notRegular);
        return {};
    }

    auto in = std::make_unique<juce::FileInputStream> (file);

    if (! in->openedOk())
    {
        report (FileReadResult::unreadable);
        return {};
    }

    report (FileReadResult::ok);
    return in;
   #endif
}

// why first gets the open's result and is overwritten only for a size refusal or a read error.
// Example: maxBytes 100 with a file of 80 bytes at the check that grows to 120 gives at most 100
// bytes.
juce::MemoryBlock readFileUpTo (const juce::File& file, juce::int64 maxBytes, FileReadResult* why)
{
    auto report = [why] (FileReadResult r) { if (why != nullptr) *why = r; };
    juce::MemoryBlock block;
    FileReadResult opened;
    auto in = openRegularFile (file, &opened);
    report (opened);

    if (in == nullptr)
        return block;

    if (in->getTotalLength() > maxBytes)
    {
        report (FileReadResult::tooLarge);
        return block;
    }

    // The file may grow between the size check and the read: never take more than the limit.
    in->readIntoMemoryBlock (block, (ssize_t) maxBytes);

   #if MORVIK_FILE_LOCKS
    // The cast holds because on these systems openRegularFile only ever returns a
    // RegularFileStream.
    if (static_cast<RegularFileStream*> (in.get())->hasFailed())
    {
        report (FileReadResult::unreadable);
        return {};
    }
   #endif

    if ((juce::int64) block.getSize() > maxBytes)
        block.setSize ((size_t) maxBytes);

    return block;
}

// tooLarge is true only for a size refusal; a missing or unreadable file leaves it false.
juce::MemoryBlock readFileUpTo (const juce::File& file, juce::int64 maxBytes, bool* tooLarge)
{
    FileReadResult why;
    auto block = readFileUpTo (file, maxBytes, &why);

    if (tooLarge != nullptr)
        *tooLarge = why == FileReadResult::tooLarge;

    return block;
}

// A missing file gives the default stamp, so two missing files compare equal. Linux and BSD get
// nanosecond times and the inode as identity; elsewhere, or when stat fails, the time has
// millisecond steps and identity stays 0.
FileStamp getFileStamp (const juce::File& file)
{
    FileStamp stamp;

    if (! file.existsAsFile())
        return stamp;

    stamp.exists = true;
   #if JUCE_LINUX || JUCE_BSD
    struct stat info;

    if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0)
    {
        stamp.size = (juce::int64) info.st_size;
        stamp.modifiedNs = (juce::int64) info.st_mtim.tv_sec * 1000000000 + info.st_mtim.tv_nsec;
        stamp.identity = (juce::int64) info.st_ino;
        return stamp;
    }
   #endif

    stamp.size = file.getSize();
    stamp.modifiedNs = file.getLastModificationTime().toMilliseconds() * 1000000;
    return stamp;
}
