#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include <memory>
#include <utility>

// Writes the bytes to a temporary file in the target's folder (creating missing folders),
// flushes it to disk and renames it over the target, so a failed or interrupted write leaves
// the old file whole. A folder of the target's name is left alone. True when the new file
// is in place. The temporary file is locked while it is written, and the temporaries of the
// target that a killed write left behind are removed first.
bool replaceFileAtomically (const juce::File& target, const void* data, size_t size);

// The same, with the content streamed by `write` (false from it abandons the file), so a
// large file needs no image in memory first.
bool replaceFileAtomically (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write);

// The same; beforeReplace runs once the new file is complete on disk, right before the one
// rename that puts it in place (false from it abandons the file).
bool replaceFileAtomically (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write,
                            const std::function<bool()>& beforeReplace);

// A symbolic link is not replaced: these write and tidy the file it leads to (through every
// link on the way), which followLinks gives; any other file is itself.
juce::File followLinks (const juce::File& file);

// Removes the temporary files of target's writes (".<start of name>.tmp-*") that no live write
// holds, and returns how many went.
int removeStaleTemporaries (const juce::File& target);

// An exclusive lock on a lock file, between processes and between threads of one process
// (each holder has its own descriptor). The system drops it when its holder dies, so a killed
// process never leaves it held. A lock file that cannot be made gives no lock.
class FileLock
{
public:
    FileLock() = default;
    // Waits for the lock, or with wait false gives up at once when another holder has it.
    explicit FileLock (const juce::File& lockFile, bool wait = true);
    ~FileLock();

    // The lock may move to another thread: it belongs to the descriptor, not to a thread.
    FileLock (FileLock&& other) noexcept : fd (std::exchange (other.fd, -1)) {}
    FileLock& operator= (FileLock&& other) noexcept { std::swap (fd, other.fd); return *this; }

    bool isLocked() const noexcept { return fd >= 0; }

private:
    int fd = -1;

    JUCE_DECLARE_NON_COPYABLE (FileLock)
};

// Why a read of an outside file gave what it gave.
enum class FileReadResult
{
    ok,
    missing,    // nothing of that name
    notRegular, // a folder, FIFO, device or socket: never opened in a way that could block
    tooLarge,
    unreadable  // no permission, or a read error
};

// Opens a regular file for reading (a symbolic link to one is followed). Whatever else stands
// at the path is refused without blocking, and without a window between the check and the open.
// Null when refused; why, when given, says what was found.
std::unique_ptr<juce::InputStream> openRegularFile (const juce::File& file, FileReadResult* why = nullptr);

// The whole file when it is a regular file of at most maxBytes; empty otherwise.
juce::MemoryBlock readFileUpTo (const juce::File& file, juce::int64 maxBytes, FileReadResult* why);
// The same; tooLarge, when given, tells a file that was skipped for its size.
juce::MemoryBlock readFileUpTo (const juce::File& file, juce::int64 maxBytes, bool* tooLarge = nullptr);

// What tells one version of a file from the next: size, modification time as fine as the
// file system keeps it, and the file's identity (an atomic replace gives a new one).
struct FileStamp
{
    bool exists = false;
    juce::int64 size = 0, modifiedNs = 0, identity = 0;

    bool operator== (const FileStamp& other) const noexcept
    {
        return exists == other.exists && size == other.size && modifiedNs == other.modifiedNs && identity == other.identity;
    }

    bool operator!= (const FileStamp& other) const noexcept { return ! operator== (other); }
};

FileStamp getFileStamp (const juce::File& file);
