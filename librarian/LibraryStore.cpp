#include "LibraryStore.h"
#include "core/Bank_Program.h"
#include "core/DSI_Program.h"
#include "core/ProgramRecord.h"
#include "platform/AtomicFile.h"
#include "platform/SettingsFolder.h"
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <cerrno>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

const char LibraryStore::headMarker[] = "ZQ______Libr>";
const char LibraryStore::tailMarker[] = "<ZQ______Libr";

namespace
{
constexpr size_t recordBytes = (size_t) LibraryStore::recordSize;

uint64_t hashRecord (const uint8_t* r) noexcept
{
    return hashLibraryRecord (r);
}

bool sameRecord (const uint8_t* a, const uint8_t* b) noexcept
{
    return std::memcmp (a, b, recordBytes) == 0;
}

void appendRecord (RecordBuffer& block, const uint8_t* r)
{
    block.append (r, recordBytes);
}

bool readFully (juce::InputStream& in, void* dest, size_t size)
{
    auto* d = static_cast<char*> (dest);

    while (size > 0)
    {
        const auto chunk = (int) std::min (size, (size_t) 1 << 24);
        const int got = in.read (d, chunk);

        if (got <= 0)
            return false;

        d += got;
        size -= (size_t) got;
    }

    return true;
}
}

// Keeps each distinct record of a block once, in first-seen order: a hash of the 4096 bytes
// with a full compare on a match, so an import is linear however many records it has.
struct LibraryStore::Deduper
{
    explicit Deduper (RecordBuffer& b, size_t expected) : block (b)
    {
        seen.reserve (expected);
    }

    void add (const uint8_t* r)
    {
        const auto h = hashRecord (r);
        const auto range = seen.equal_range (h);

        for (auto it = range.first; it != range.second; ++it)
            if (sameRecord (block.data() + it->second * recordBytes, r))
                return;

        seen.emplace (h, block.size() / recordBytes);
        appendRecord (block, r);
    }

    RecordBuffer& block;
    std::unordered_multimap<uint64_t, size_t> seen;
};

namespace
{
// One write of the default library: the records, and the file as their store last knew it.
struct DefaultSave
{
    juce::File file;
    RecordSlots records;
    bool known = false;
    FileStamp stamp;
    juce::String failure;
    FileLock lock; // taken when the write was handed over, when it was free then
};

juce::File lockFileBeside (const juce::File& file)
{
    return file.getSiblingFile ("." + file.getFileName() + ".lock");
}

// Small notes beside the default library for whoever comes next: which copies were kept aside
// (".kept", one name a line) and a write whose library was lost (".unsaved").
juce::File noteBeside (const juce::File& file, const char* kind)
{
    return file.getSiblingFile ("." + file.getFileName() + "." + kind);
}

constexpr juce::int64 maxNoteBytes = 1 << 16;

juce::String readNote (const juce::File& note)
{
    return readFileUpTo (note, maxNoteBytes).toString();
}

void addNote (const juce::File& note, const juce::String& line)
{
    // Nobody may read it for a long time: the newest lines stay.
    auto lines = juce::StringArray::fromLines (readNote (note));
    lines.removeEmptyStrings();
    lines.removeRange (0, lines.size() - 100);
    lines.add (line);
    const auto text = lines.joinIntoString ("\n") + "\n";
    replaceFileAtomically (note, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool isPlainFile (const juce::File& file)
{
   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    struct stat info;
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
   #else
    return file.existsAsFile();
   #endif
}

bool writeLibraryImage (const juce::File& file, const RecordSlots& records, const std::function<bool()>& beforeReplace = nullptr)
{
    return replaceFileAtomically (file, [&records] (juce::OutputStream& out)
    {
        return out.write (LibraryStore::headMarker, LibraryStore::markerSize)
            && records.forEachRun ([&out] (const uint8_t* run, size_t size) { return out.write (run, size); })
            && out.write (LibraryStore::tailMarker, LibraryStore::markerSize);
    }, beforeReplace);
}

// False only for a whole library file every record of which `records` holds: anything else
// (more programs, damage, foreign bytes, unreadable) would be lost by writing over it.
bool holdsWhatIsMissing (const juce::File& file, const RecordSlots& records)
{
    constexpr auto marker = (juce::int64) LibraryStore::markerSize;
    const auto size = file.getSize();

    if (size < 2 * marker || (size - 2 * marker) % (juce::int64) recordBytes != 0 || size > LibraryStore::maxLibraryFileBytes)
        return true;

    juce::FileInputStream in (file);
    char head[LibraryStore::markerSize], tail[LibraryStore::markerSize];

    if (! in.openedOk() || ! readFully (in, head, sizeof (head)) || std::memcmp (head, LibraryStore::headMarker, sizeof (head)) != 0)
        return true;

    constexpr size_t chunkRecords = 256;
    std::vector<uint8_t> chunk (chunkRecords * recordBytes);

    for (auto left = (size_t) ((size - 2 * marker) / (juce::int64) recordBytes); left > 0;)
    {
        const auto n = std::min (left, chunkRecords);

        if (! readFully (in, chunk.data(), n * recordBytes))
            return true;

        for (size_t j = 0; j < n; ++j)
            if (! records.contains (chunk.data() + j * recordBytes))
                return true;

        left -= n;
    }

    return ! readFully (in, tail, sizeof (tail)) || std::memcmp (tail, LibraryStore::tailMarker, sizeof (tail)) != 0;
}

// Gives what is at `from` the first free name default_Lib-<n>.take5_lib in `folder`: a second
// name for a file (the default keeps its own until the new one replaces it), else a rename.
juce::File setAside (const juce::File& from, const juce::File& folder, bool byRename)
{
    for (int n = 1; n < 100000; ++n)
    {
        const auto aside = folder.getChildFile ("default_Lib-" + juce::String (n) + ".take5_lib");

        if (aside.exists() || aside.isSymbolicLink())
            continue;

        const auto fromPath = from.getFullPathName().toRawUTF8();
        const auto asidePath = aside.getFullPathName().toRawUTF8();

        if (byRename)
            return ::rename (fromPath, asidePath) == 0 ? aside : juce::File();

        if (::link (fromPath, asidePath) == 0)
            return aside;

        if (errno == EEXIST)
            continue;

        // Another file system, or one without links: a copy.
        return from.copyFileTo (aside) ? aside : juce::File();
    }

    return {};
}

void noteUnsaved (const DefaultSave& save)
{
    const auto note = noteBeside (save.file, "unsaved");
    const auto text = save.failure + " (" + juce::Time::getCurrentTime().toString (true, true, false) + ")";
    replaceFileAtomically (note, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// The check, the setting aside and the write, under the lock, so a second writer (another
// process or thread) always sees the first one's file. The default file exists at every moment:
// a copy is set aside only once the new file is complete, and one rename replaces the file.
// On success the stamp is the new file's.
bool writeDefault (DefaultSave& save)
{
    const auto& file = save.file;
    file.getParentDirectory().createDirectory();
    auto lock = std::move (save.lock);

    if (! lock.isLocked())
        lock = FileLock (lockFileBeside (file));

    removeStaleTemporaries (file);

    const auto target = followLinks (file);
    const auto folder = file.getParentDirectory();
    const bool ours = save.known && getFileStamp (file) == save.stamp;
    const bool hadFailed = save.failure.isNotEmpty();
    bool keep = false;
    juce::File kept;

    if (! ours && target.exists())
    {
        // Never write over a default library this store did not load while it holds programs
        // that this library lacks. A folder or other odd thing in the way is moved off first.
        if (! isPlainFile (target))
        {
            kept = setAside (target, folder, true);

            if (kept == juce::File())
            {
                save.failure = "Could not write " + file.getFullPathName();
                return false;
            }
        }
        else
        {
            keep = holdsWhatIsMissing (target, save.records);
        }

        save.known = false;
    }

    const bool written = writeLibraryImage (target, save.records, [&]
    {
        if (! keep)
            return true;

        kept = setAside (target, folder, false);
        return kept != juce::File();
    });

    // The rename failed after the second name was given: the file is still the default itself.
    if (! written && keep && kept != juce::File() && kept.deleteFile())
        kept = juce::File();

    if (kept != juce::File())
        addNote (noteBeside (file, "kept"), kept.getFileName());

    if (! written)
    {
        save.failure = "Could not write " + file.getFullPathName();
        return false;
    }

    if (hadFailed)
        noteBeside (file, "unsaved").deleteFile();

    save.known = true;
    save.stamp = getFileStamp (file);
    save.failure.clear();
    return true;
}

// Writes handed-over default libraries on its own thread, in the order they came. A failed
// write is kept for the next load of the default library in this process.
class DefaultLibraryWriter
{
public:
    static DefaultLibraryWriter& get()
    {
        static DefaultLibraryWriter writer;
        return writer;
    }

    ~DefaultLibraryWriter()
    {
        {
            const std::lock_guard<std::mutex> sl (mutex);
            stopping = true;
        }

        wake.notify_all();

        // The queue is written out first: closing the host never drops a library.
        if (worker.joinable())
            worker.join();

        // The last save point for libraries whose write failed and that were not opened again.
        for (auto& save : unsaved)
            writeDefault (save);
    }

    void submit (DefaultSave&& save)
    {
        {
            const std::lock_guard<std::mutex> sl (mutex);

            // A save behind another keeps no lock: the writer would wait for it on the one before.
            if (writing || ! queue.empty())
                save.lock = FileLock();

            queue.push_back (std::move (save));

            if (! worker.joinable())
                worker = std::thread ([this] { run(); });
        }

        wake.notify_all();
    }

    void waitUntilIdle()
    {
        std::unique_lock<std::mutex> sl (mutex);
        idle.wait (sl, [this] { return queue.empty() && ! writing; });
    }

    void keepUnsaved (DefaultSave&& save)
    {
        noteUnsaved (save);
        const std::lock_guard<std::mutex> sl (mutex);
        unsaved.push_back (std::move (save));
    }

    bool holdsUnsaved (const juce::File& file)
    {
        const std::lock_guard<std::mutex> sl (mutex);
        return std::any_of (unsaved.begin(), unsaved.end(), [&file] (const DefaultSave& s) { return s.file == file; });
    }

    // The newest failed write of file, taken out of the writer.
    bool takeUnsaved (const juce::File& file, DefaultSave& into)
    {
        const std::lock_guard<std::mutex> sl (mutex);

        for (auto it = unsaved.rbegin(); it != unsaved.rend(); ++it)
        {
            if (it->file == file)
            {
                into = std::move (*it);
                unsaved.erase (std::next (it).base());
                return true;
            }
        }

        return false;
    }

private:
    DefaultLibraryWriter() = default;

    void run()
    {
        std::unique_lock<std::mutex> sl (mutex);

        for (;;)
        {
            wake.wait (sl, [this] { return stopping || ! queue.empty(); });

            if (queue.empty())
                return;

            auto save = std::move (queue.front());
            queue.pop_front();
            writing = true;
            sl.unlock();

            const bool written = writeDefault (save);

            // Told at the next start if this process ends before the library is written.
            if (! written)
                noteUnsaved (save);

            sl.lock();
            writing = false;

            if (! written)
                unsaved.push_back (std::move (save));

            if (queue.empty())
                idle.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<DefaultSave> queue;
    std::vector<DefaultSave> unsaved;
    bool writing = false, stopping = false;
    std::thread worker;
};
}

LibraryStore::~LibraryStore()
{
    if (! ownsDefault || ! changed || saveDefaultLibrary() || defaultLibraryPath() == juce::File())
        return;

    // Not written: the library stays in memory for the next load of the default library.
    DefaultSave save;
    save.file = defaultLibraryPath();
    save.known = defaultKnown;
    save.stamp = defaultStamp;
    save.failure = saveFailure;
    save.records.swap (library);
    DefaultLibraryWriter::get().keepUnsaved (std::move (save));
}

//==============================================================================
const uint8_t* LibraryStore::record (int index) const noexcept
{
    return index >= 0 && index < getNumRecords() ? library[(size_t) index] : nullptr;
}

const uint8_t* LibraryStore::importedRecord (int index) const noexcept
{
    return index >= 0 && index < getNumImported() ? importBlock.data() + (size_t) index * recordBytes : nullptr;
}

void LibraryStore::parseRecords (const void* data, size_t size, size_t start)
{
    if (start > size || size - start < recordBytes)
        return;

    const size_t count = (size - start) / recordBytes;
    const auto* bytes = static_cast<const uint8_t*> (data) + start;

    importBlock.clear();
    importBlock.reserve (count * recordBytes);
    Deduper deduper (importBlock, count);

    for (size_t j = 0; j < count; ++j)
        deduper.add (bytes + j * recordBytes);
}

bool LibraryStore::containsRecord (const uint8_t* records, size_t count, const uint8_t* r) noexcept
{
    constexpr int category = ProgramRecord::categoryOffset;
    constexpr int name = ProgramRecord::nameOffset;

    for (size_t i = 0; i < count; ++i)
    {
        const auto* other = records + i * recordBytes;

        if (other[category] == r[category]
            && std::memcmp (other + name, r + name, (size_t) (category + 1 - name)) == 0
            && sameRecord (other, r))
            return true;
    }

    return false;
}

int LibraryStore::findRecord (const uint8_t* r) const
{
    return library.find (r);
}

FileRefusal LibraryStore::commitImport (bool append)
{
    const int imported = getNumImported();

    if (imported == 0)
        return FileRefusal::none;

    if ((append ? (juce::int64) getNumRecords() : 0) + imported > limit)
        return FileRefusal::libraryFull;

    const auto first = append ? (size_t) getNumRecords() : 0;

    // A replaced library goes before its successor is built: never two libraries at once.
    if (! append)
        library.clear();

    library.appendMany (importBlock.data(), (size_t) imported);

    appendCategories (first);

    changed = true;
    rebuildRows (0);
    return FileRefusal::none;
}

void LibraryStore::importFromBank (const Bank_Program& bank, int count, const juce::CriticalSection* lock)
{
    if (count <= 0)
        return;

    std::vector<uint8_t> block ((size_t) count * recordBytes);

    for (int i = 0; i < count; ++i)
    {
        auto* dest = block.data() + (size_t) i * recordBytes;

        if (lock != nullptr)
        {
            const juce::ScopedLock sl (*lock);
            bank.copyProgramTo (i, dest);
        }
        else
        {
            bank.copyProgramTo (i, dest);
        }
    }

    parseRecords (block.data(), block.size(), 0);
}

void LibraryStore::importDumps (juce::Array<char> dumpBytes, int count)
{
    // A temporary bank holds every dump of the file, not just 16.
    Bank_Program temporary ({}, 16, false);
    temporary.importSysEx (std::move (dumpBytes));
    importFromBank (temporary, count);
}

FileRefusal LibraryStore::importBankFile (const juce::File& file)
{
    importBlock.clear();
    DSI_Program dumps;
    FileRefusal why = FileRefusal::none;

    if (! FileMan::readProgramBankSysex (file, dumps, why))
        return why;

    importDumps (std::move (dumps.data), dumps.dumpCount);
    return FileRefusal::none;
}

bool LibraryStore::readRecordsFrom (juce::InputStream& in, juce::int64 count, RecordBuffer& into, bool dropDuplicates)
{
    into.clear();

    if (! dropDuplicates)
    {
        into.resizeUninitialised ((size_t) count * recordBytes);
        return readFully (in, into.data(), into.size());
    }

    // Read in chunks and keep each distinct record once, without an image of the whole file.
    into.reserve ((size_t) count * recordBytes);
    Deduper deduper (into, (size_t) count);
    constexpr juce::int64 chunkRecords = 256;
    std::vector<uint8_t> chunk ((size_t) chunkRecords * recordBytes);

    for (juce::int64 done = 0; done < count;)
    {
        const auto n = std::min (chunkRecords, count - done);

        if (! readFully (in, chunk.data(), (size_t) n * recordBytes))
            return false;

        for (juce::int64 j = 0; j < n; ++j)
            deduper.add (chunk.data() + (size_t) j * recordBytes);

        done += n;
    }

    return true;
}

FileRefusal LibraryStore::importLibraryFile (const juce::File& file)
{
    importBlock.clear();

    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return FileRefusal::unreadable;

    const auto size = file.getSize();

    if (size > maxLibraryFileBytes)
        return FileRefusal::tooLarge;

    // Never a FIFO or a device: those would block or never end.
    const auto stream = openRegularFile (file);

    if (stream == nullptr)
        return FileRefusal::unreadable;

    auto& in = *stream;

    char head[markerSize] {};
    const bool marked = size >= markerSize && readFully (in, head, markerSize)
                        && std::memcmp (head, headMarker, markerSize) == 0;

    if (marked)
    {
        const auto count = (size - markerSize) / recordSize;
        RecordBuffer records;

        // A head with no whole record after it holds nothing to import.
        if (count == 0)
            return FileRefusal::noProgram;

        if (! readRecordsFrom (in, count, records, true))
            return FileRefusal::unreadable;

        importBlock.swap (records);
        return FileRefusal::none;
    }

    // No head marker: a SysEx bank file is welcome, anything else is foreign.
    if (size > FileMan::maxSysexFileBytes)
        return FileRefusal::tooLarge;

    DSI_Program dumps;
    FileRefusal why = FileRefusal::none;

    if (! FileMan::readProgramBankSysex (file, dumps, why))
        return why == FileRefusal::noProgram || why == FileRefusal::tooShort ? FileRefusal::foreign : why;

    importDumps (std::move (dumps.data), dumps.dumpCount);
    return FileRefusal::none;
}

int LibraryStore::addProgram (const juce::String& name, const juce::MemoryBlock& program)
{
    DSI_Program converter;
    converter.setDataBlock (program);
    converter.setName (name);
    const auto* r = reinterpret_cast<const uint8_t*> (converter.data.getRawDataPointer());

    int index = library.find (r);
    const int n = getNumRecords();

    if (index < 0)
    {
        if (n >= limit)
            return -1;

        library.append (r);
        appendCategories ((size_t) n);
        changed = true;
        index = n;
        rowsAfterAppend (index);
    }
    else if (filterMode == 1 && rowsCategory != filterCategory)
    {
        rebuildRows (filterMode);
    }
    else
    {
        clearSelection();
    }

    const int row = findShownRow (index);

    if (row >= 0)
    {
        selectedRow = row;
        selectedRecord = index;
    }

    return row;
}

bool LibraryStore::removeSelectedRecord (int index)
{
    if (index < 0 || index >= getNumRecords())
        return false;

    const auto category = categoryOf[(size_t) index];
    library.remove ((size_t) index);
    categoryOf.erase (categoryOf.begin() + index);
    changed = true;
    rowsAfterRemove (index, category);
    return true;
}

void LibraryStore::clearLibrary()
{
    if (! library.empty())
        changed = true;

    library.clear();
    categoryOf.clear();
    rebuildRows (0);
}

//==============================================================================
juce::String LibraryStore::libraryRecordName (int index) const
{
    const auto* r = record (index);
    return r != nullptr ? ::libraryRecordName (r) : juce::String();
}

void LibraryStore::setLibraryRecordName (int index, const juce::String& name)
{
    if (index < 0 || index >= getNumRecords())
        return;

    ::setLibraryRecordName (library.bytesOf ((size_t) index), name);
    library.rehash ((size_t) index);
    changed = true;
}

int LibraryStore::getRecordCategory (int index) const noexcept
{
    const auto* r = record (index);
    return r != nullptr ? r[ProgramRecord::categoryOffset] : -1;
}

void LibraryStore::setRecordCategory (int index, int category)
{
    if (index < 0 || index >= getNumRecords() || category < 0 || category > 255)
        return;

    library.bytesOf ((size_t) index)[ProgramRecord::categoryOffset] = (uint8_t) category;
    library.rehash ((size_t) index);

    // The counts follow at once; filtered rows wait for the next rebuild.
    auto& old = categoryOf[(size_t) index];
    if (old < categoryCount)
        --counts[old];
    if (category < categoryCount)
        ++counts[(size_t) category];
    old = (uint8_t) category;
    rowsCategory = -1;
    changed = true;
}

//==============================================================================
void LibraryStore::setFilterCategory (int category)
{
    if (category >= 0 && category < filterCategories)
        filterCategory = category;
}

void LibraryStore::rebuildRows (int mode)
{
    filterMode = mode == 1 ? 1 : 0;
    rowsCategory = filterCategory;
    clearSelection();
    shownRows.clear();

    const int n = getNumRecords();
    shownRows.reserve ((size_t) n);

    for (int i = 0; i < n; ++i)
        if (filterMode == 0 || categoryOf[(size_t) i] == filterCategory)
            shownRows.push_back (i);

    recountCategories();
}

void LibraryStore::recountCategories()
{
    counts.fill (0);
    for (const auto c : categoryOf)
        if (c < categoryCount)
            ++counts[(size_t) c];
}

void LibraryStore::rowsAfterAppend (int index)
{
    // Rows built for another category than the one now chosen: build them again.
    if (filterMode == 1 && rowsCategory != filterCategory)
        return rebuildRows (filterMode);

    clearSelection();
    const auto c = categoryOf[(size_t) index];

    if (filterMode == 0 || c == filterCategory)
        shownRows.push_back (index);

    if (c < categoryCount)
        ++counts[c];
}

void LibraryStore::rowsAfterRemove (int index, uint8_t category)
{
    if (filterMode == 1 && rowsCategory != filterCategory)
        return rebuildRows (filterMode);

    clearSelection();

    if (filterMode == 0)
    {
        // Every index shown: the rows are 0..N-1 again after the last one goes.
        shownRows.pop_back();
    }
    else
    {
        const auto at = std::lower_bound (shownRows.begin(), shownRows.end(), index);
        auto later = at != shownRows.end() && *at == index ? shownRows.erase (at) : at;

        for (; later != shownRows.end(); ++later)
            --*later;
    }

    if (category < categoryCount)
        --counts[category];
}

void LibraryStore::appendCategories (size_t firstRecord)
{
    const size_t n = library.size();
    categoryOf.resize (firstRecord);
    categoryOf.reserve (n);

    for (size_t i = firstRecord; i < n; ++i)
        categoryOf.push_back (library[i][ProgramRecord::categoryOffset]);
}

int LibraryStore::getCategoryCount (int category) const noexcept
{
    return category >= 0 && category < categoryCount ? counts[(size_t) category] : 0;
}

int LibraryStore::findShownRow (int index) const noexcept
{
    const auto it = std::lower_bound (shownRows.begin(), shownRows.end(), index);
    return it != shownRows.end() && *it == index ? (int) (it - shownRows.begin()) : -1;
}

//==============================================================================
juce::MemoryBlock LibraryStore::buildLibraryImage() const
{
    juce::MemoryBlock image;

    if (library.empty())
        return image;

    const auto bytes = library.size() * recordBytes;
    image.setSize (bytes + 2 * markerSize);
    image.copyFrom (headMarker, 0, markerSize);
    size_t at = markerSize;
    library.forEachRun ([&image, &at] (const uint8_t* run, size_t size)
    {
        image.copyFrom (run, (int) at, size);
        at += size;
        return true;
    });
    image.copyFrom (tailMarker, (int) (markerSize + bytes), markerSize);
    return image;
}

bool LibraryStore::writeLibraryFile (const juce::File& file) const
{
    if (library.empty())
        return false;

    return writeLibraryImage (file, library);
}

FileRefusal LibraryStore::loadDefaultLibrary()
{
    ownsDefault = true;
    defaultKnown = false;
    defaultDamaged = false;
    defaultRecordsRead = 0;
    saveFailure.clear();
    keptAside.clear();
    const auto file = defaultLibraryPath();

    // A close of the library in this process may still be writing.
    DefaultLibraryWriter::get().waitUntilIdle();

    DefaultSave unsaved;

    if (file.getFullPathName().isNotEmpty() && DefaultLibraryWriter::get().takeUnsaved (file, unsaved))
    {
        // Its write failed: the changes come back and are written at the next save.
        library.swap (unsaved.records);
        appendCategories (0);
        defaultKnown = unsaved.known;
        defaultStamp = unsaved.stamp;
        saveFailure = unsaved.failure;
        defaultRecordsRead = getNumRecords();
        rebuildRows (0);
        changed = true;
        return FileRefusal::none;
    }

    // Another process's save finishes before this looks at the file.
    const FileLock lock (file.getFullPathName().isNotEmpty() ? defaultLibraryLockFile() : juce::File());

    if (file.getFullPathName().isNotEmpty())
    {
        removeStaleTemporaries (file);

        // The copies earlier saves kept aside, told once.
        const auto kept = noteBeside (file, "kept");
        keptAside = juce::StringArray::fromLines (readNote (kept));
        keptAside.removeEmptyStrings();
        kept.deleteFile();
    }

    if (file.getFullPathName().isNotEmpty() && file.exists())
    {
        if (! file.existsAsFile())
            return FileRefusal::unreadable;

        // Taken before reading: a file replaced meanwhile then counts as not loaded.
        const auto stamp = getFileStamp (file);
        const auto size = stamp.size;

        if (size > maxLibraryFileBytes)
            return FileRefusal::tooLarge;

        // Never a FIFO or a device: those would block, holding the lock.
        const auto stream = openRegularFile (file);
        char head[markerSize] {};

        if (stream == nullptr)
            return FileRefusal::unreadable;

        auto& in = *stream;

        if (size < markerSize || ! readFully (in, head, markerSize) || std::memcmp (head, headMarker, markerSize) != 0)
            return FileRefusal::foreign;

        const auto count = (size - markerSize) / recordSize;

        if (count > limit)
            return FileRefusal::libraryFull;

        if (count > 0)
        {
            RecordSlots records;

            if (! records.readInto ((size_t) count, [&in] (uint8_t* dest, size_t bytes) { return readFully (in, dest, bytes); }))
                return FileRefusal::unreadable;

            library.swap (records);
            appendCategories (0);
        }

        // A whole file ends with its tail right after the last record; anything else was cut
        // short or damaged, and is set aside before it is rewritten.
        char tail[markerSize] {};
        const bool whole = size == markerSize + count * recordSize + markerSize
                           && readFully (in, tail, markerSize) && std::memcmp (tail, tailMarker, markerSize) == 0;

        defaultRecordsRead = (int) count;
        defaultDamaged = ! whole;
        defaultKnown = whole;
        defaultStamp = stamp;
    }

    rebuildRows (0);
    changed = false;
    return FileRefusal::none;
}

bool LibraryStore::saveDefaultLibrary()
{
    const auto file = defaultLibraryPath();

    if (! changed || file.getFullPathName().isEmpty())
        return false;

    DefaultSave save;
    save.file = file;
    save.known = defaultKnown;
    save.stamp = defaultStamp;
    save.failure = saveFailure;
    save.records.swap (library);
    const bool written = writeDefault (save);
    library.swap (save.records);

    defaultKnown = save.known;
    defaultStamp = save.stamp;
    saveFailure = save.failure;

    if (written)
        changed = false;

    return written;
}

void LibraryStore::saveDefaultLibraryInBackground()
{
    const auto file = defaultLibraryPath();

    if (! ownsDefault || ! changed || file.getFullPathName().isEmpty())
        return;

    DefaultSave save;
    save.file = file;
    save.known = defaultKnown;
    save.stamp = defaultStamp;
    save.failure = saveFailure;
    save.records.swap (library);
    // Held from here, so a load by another instance waits for this write; never waited for.
    save.lock = FileLock (lockFileBeside (file), false);
    DefaultLibraryWriter::get().submit (std::move (save));

    ownsDefault = false;
    changed = false;
    categoryOf.clear();
    rebuildRows (0);
}

void LibraryStore::waitForBackgroundSaves()
{
    DefaultLibraryWriter::get().waitUntilIdle();
}

//==============================================================================
juce::String libraryRecordName (const uint8_t* record)
{
    juce::String name;
    name.preallocateBytes (32);

    for (int i = 0; i < ProgramRecord::nameCharsWritten; ++i)
    {
        const auto b = record[ProgramRecord::nameOffset + i];
        name += (b >= 32 && b < 128) ? (juce::juce_wchar) b : (juce::juce_wchar) 'A';
    }

    return name;
}

void setLibraryRecordName (uint8_t* record, const juce::String& name)
{
    auto chars = name.getCharPointer();

    for (int i = 0; i < ProgramRecord::nameCharsWritten; ++i)
    {
        const auto c = chars.isEmpty() ? (juce::juce_wchar) ' ' : chars.getAndAdvance();
        record[ProgramRecord::nameOffset + i] = ProgramRecord::nameByteFor (c);
    }
}

juce::File defaultLibraryPath()
{
    const auto folder = getSettingsFolder();
    return folder.getFullPathName().isEmpty() ? juce::File() : folder.getChildFile ("default_Lib.take5_lib");
}

juce::File defaultLibraryLockFile()
{
    const auto file = defaultLibraryPath();
    return file == juce::File() ? juce::File() : lockFileBeside (file);
}

juce::String takeLostLibraryNotice()
{
    const auto file = defaultLibraryPath();

    if (file == juce::File())
        return {};

    const auto note = noteBeside (file, "unsaved");

    // While this process still holds the library, the library page tells it when it opens.
    if (! note.existsAsFile() || DefaultLibraryWriter::get().holdsUnsaved (file))
        return {};

    const FileLock lock (lockFileBeside (file));
    const auto text = readNote (note).trim();
    note.deleteFile();

    return text.isEmpty() ? juce::String()
                          : "The program library's last changes were lost when the plug-in closed: " + text + ".";
}
