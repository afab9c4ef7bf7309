#pragma once

#include "librarian/FileMan.h"
#include "librarian/RecordBuffer.h"
#include "librarian/RecordSlots.h"
#include "platform/AtomicFile.h"
#include <juce_core/juce_core.h>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

class Bank_Program;

// The program library without its list: the library block of whole 4096-byte records, the
// import block of the last import, the category filter with its shown rows, the category
// counts, library files and the default library. Message thread only.
class LibraryStore
{
public:
    static constexpr int recordSize = 4096;
    static constexpr int markerSize = 13;
    static constexpr int maxRecords = 262144;
    static constexpr int categoryCount = 30;
    static constexpr int filterCategories = 26; // the categories a filter can choose
    // A full library's file: what the store lets a user build, its readers read back.
    static constexpr juce::int64 maxLibraryFileBytes = 2 * markerSize + (juce::int64) maxRecords * recordSize;
    static const char headMarker[markerSize + 1]; // "ZQ______Libr>"
    static const char tailMarker[markerSize + 1]; // "<ZQ______Libr"

    // recordLimit caps the library (tests use a small one).
    explicit LibraryStore (int recordLimit = maxRecords) : limit (recordLimit) {}

    // A store that loaded the default library writes it back when it goes, if it changed.
    ~LibraryStore();

    //==========================================================================
    // Records
    int getNumRecords() const noexcept         { return (int) library.size(); }
    const uint8_t* record (int index) const noexcept;
    int getNumImported() const noexcept        { return (int) (importBlock.size() / recordSize); }
    int getRecordLimit() const noexcept        { return limit; }
    const uint8_t* importedRecord (int index) const noexcept;

    // Fills the import block with the whole records of data from start, each distinct record
    // once, first copy kept. Fewer than one whole record: the import block stays as it was.
    void parseRecords (const void* data, size_t size, size_t start);
    void parseRecords (const juce::MemoryBlock& block, int start) { parseRecords (block.getData(), block.getSize(), (size_t) juce::jmax (0, start)); }

    // True when `records` (count records back to back) holds one equal to `record`; category
    // and name bytes reject early.
    static bool containsRecord (const uint8_t* records, size_t count, const uint8_t* record) noexcept;

    // The library index of the first record equal to record, -1 for none; no pass over the
    // library (its records are indexed by hash).
    int findRecord (const uint8_t* record) const;
    bool holdsRecord (const uint8_t* record) const { return library.contains (record); }

    // Appends the import block to the library, or replaces the library with it; refused whole
    // (libraryFull) past the record limit. Nothing happens while the import block is empty.
    FileRefusal commitImport (bool append);

    // Empties the import block and gives its memory back.
    void releaseImport()                       { RecordBuffer none; importBlock.swap (none); }

    // Imports count programs of a bank (0 past its data). lock, when given, is held for each
    // 4096-byte copy only: the device banks and the Program Bank are stored into elsewhere.
    void importFromBank (const Bank_Program& bank, int count, const juce::CriticalSection* lock = nullptr);

    // Imports every program dump of a SysEx bank file.
    FileRefusal importBankFile (const juce::File& file);

    // Imports a library file (head marker required); a file without the marker is taken as a
    // bank file when it holds program dumps, else refused as foreign.
    FileRefusal importLibraryFile (const juce::File& file);

    // Adds a program under a name (16-character rule) unless the library holds it. Returns the
    // shown row of that record, now selected, or -1 when it is not shown.
    int addProgram (const juce::String& name, const juce::MemoryBlock& program);

    // Removes record index and rebuilds the rows; false for an index outside the library.
    bool removeSelectedRecord (int index);
    void clearLibrary();

    //==========================================================================
    // Names and categories (both count as changes of the library)
    juce::String libraryRecordName (int index) const;
    void setLibraryRecordName (int index, const juce::String& name);
    int getRecordCategory (int index) const noexcept;
    void setRecordCategory (int index, int category);

    //==========================================================================
    // Rows and counts
    void setFilterCategory (int category);   // 0..25, others ignored
    int getFilterCategory() const noexcept     { return filterCategory; }
    int getFilterMode() const noexcept         { return filterMode; }
    void rebuildRows (int mode);
    void recountCategories();
    const std::vector<int>& getShownRows() const noexcept { return shownRows; }
    int getCategoryCount (int category) const noexcept;
    int findShownRow (int index) const noexcept;

    int selectedRow = -1;
    int selectedRecord = -1;

    //==========================================================================
    // Files
    juce::MemoryBlock buildLibraryImage() const;

    // Head, records and tail, replacing the file atomically. An empty library writes nothing
    // (false, an existing file untouched). True only when the new file is in place.
    bool writeLibraryFile (const juce::File& file) const;

    // Replaces the library by the default library file, duplicates kept, the lock held from
    // before it looks. A missing file loads nothing; a refused one leaves the library as it was and is moved aside before the next
    // write of the default library. A damaged file (cut short, or without its tail) gives its
    // whole records and is moved aside too. Waits for a write of this process still running;
    // a library whose write failed here comes back as it was, changed, instead of the file.
    // Takes the default library's lock and removes temporaries a killed write left.
    FileRefusal loadDefaultLibrary();

    // Writes the default library when it changed since the load, an emptied one too. A default
    // file this store did not load keeps a second name, "default_Lib-<n>.take5_lib", when it
    // holds programs this library lacks (the next load names it), given once the new file is
    // complete; one rename then replaces it. A link is kept: the file it leads to is replaced.
    // The check and the write hold the default library's lock. True when written; false with
    // getSaveFailure() naming the file when a write failed, the change then kept.
    bool saveDefaultLibrary();

    // Hands a changed default library to the writer thread and empties the store, so closing
    // the page costs no write; a load of the default library waits for it. A write that fails
    // there is kept for the next load in this process.
    void saveDefaultLibraryInBackground();

    // Waits until the writer thread has nothing left to write.
    static void waitForBackgroundSaves();

    bool hasChanged() const noexcept           { return changed; }

    // What the last load of the default library found: a damaged file, how many records it gave.
    bool wasDefaultDamaged() const noexcept    { return defaultDamaged; }
    int getDefaultRecordsRead() const noexcept { return defaultRecordsRead; }

    // Which file the last failed save could not write, as a sentence; empty after a good one.
    const juce::String& getSaveFailure() const noexcept { return saveFailure; }

    // The copies of the default file that saves since the last load kept aside (file names).
    const juce::StringArray& getKeptAside() const noexcept { return keptAside; }

private:
    struct Deduper;

    bool readRecordsFrom (juce::InputStream& in, juce::int64 count, RecordBuffer& into, bool dropDuplicates);
    void importDumps (juce::Array<char> dumpBytes, int count);

    void appendCategories (size_t firstRecord);

    // Rows and counts after one record was appended or removed, as rebuildRows (filterMode)
    // would leave them, without a pass over the library.
    void rowsAfterAppend (int index);
    void rowsAfterRemove (int index, uint8_t category);
    void clearSelection() noexcept             { selectedRow = -1; selectedRecord = -1; }

    RecordSlots library;
    RecordBuffer importBlock;
    std::vector<uint8_t> categoryOf; // byte 215 of each library record, so rows skip the records
    std::vector<int> shownRows;
    std::array<int, categoryCount> counts {};
    int filterMode = 0, filterCategory = 0;
    int rowsCategory = -1; // the filter category the shown rows were built for
    const int limit;
    bool changed = false;

    // The default file as this store last loaded or wrote it.
    bool ownsDefault = false, defaultKnown = false, defaultDamaged = false;
    int defaultRecordsRead = 0;
    FileStamp defaultStamp;
    juce::String saveFailure;
    juce::StringArray keptAside;

    JUCE_DECLARE_NON_COPYABLE (LibraryStore)
};

// The shown name of a record: 16 characters from byte 195, bytes 32-127 as they are, others "A".
juce::String libraryRecordName (const uint8_t* record);

// Writes a name into bytes 195-210 (16 characters, blank padded, codes 20-159 kept, others
// blank); bytes 211-214 are left alone.
void setLibraryRecordName (uint8_t* record, const juce::String& name);

// The default library file: "default_Lib.take5_lib" in the settings folder; none without one.
juce::File defaultLibraryPath();

// The lock file of the default library's loads and saves, beside it.
juce::File defaultLibraryLockFile();

// A write of the default library that failed in a process which then ended leaves a note; this
// gives it as a sentence, once, for the next start to show. Empty when there is none.
juce::String takeLostLibraryNotice();
