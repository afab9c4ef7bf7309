/*
 * Tests for LibraryStore covering both library file readers, duplicate dropping on import, bank
 * and dump imports, commit limits, atomic writes of library files, record names, filtered rows,
 * the default library's save-and-set-aside rules, and copying from a bank while another thread
 * writes to it. Most tests fill the imported list with parseRecords, importLibraryFile,
 * importBankFile or importFromBank, then move it into the library with commitImport, which appends
 * when passed true and replaces when passed false. The default library file in the settings folder
 * outlives each store. The DefaultLibrary fixture clears it, along with its default_Lib-n copies,
 * before each of its tests.
 */
#include <gtest/gtest.h>
#include "core/Bank_Program.h"
#include "core/ProgramRecord.h"
#include "librarian/LibraryStore.h"
#include "platform/SettingsFolder.h"
#include "support/FileTestSupport.h"
#include <atomic>
#include <thread>
#include <unistd.h>

using filetest::makeProgramDump;
using filetest::makeRecord;

namespace
{
// Each record is 4096 bytes, as the case names below show, so a file of n records with both
// 13-byte markers is 26 + n x 4096 bytes.
constexpr int RecordSize = LibraryStore::recordSize;

// A library file image: head marker (or another 13 bytes), the records, then extra bytes.
juce::MemoryBlock libraryImage (const std::vector<juce::MemoryBlock>& records, const char* head = LibraryStore::headMarker,
                                const juce::MemoryBlock& after = juce::MemoryBlock (LibraryStore::tailMarker, 13))
{
    // Only the first 13 bytes of head are copied, so a replacement head must be at least 13 bytes
    // long.
    juce::MemoryBlock image (head, 13);
    for (const auto& r : records)
        image.append (r.getData(), r.getSize());
    // Passing an empty block leaves off the tail marker, giving 13 + n x 4096 bytes, as in the
    // "4109 bytes" case.
    image.append (after.getData(), after.getSize());
    return image;
}

// Makes distinct records with consecutive seeds and categories cycling through 0..25; records (3)
// gives seeds 1, 2, 3 in categories 0, 1, 2.
std::vector<juce::MemoryBlock> records (int count, int firstSeed = 1)
{
    std::vector<juce::MemoryBlock> out;
    for (int i = 0; i < count; ++i)
        out.push_back (makeRecord (firstSeed + i, i % 26));
    return out;
}

// Copies whole records from a raw pointer so a stored record can be compared with a MemoryBlock;
// count defaults to one record.
juce::MemoryBlock blockOf (const uint8_t* bytes, int count = 1)
{
    return juce::MemoryBlock (bytes, (size_t) count * RecordSize);
}

juce::MemoryBlock libraryBlock (const LibraryStore& store)
{
    // Records are not back to back in memory once one was removed: gather them one by one.
    juce::MemoryBlock block;
    // Reading through record (i) keeps library order, whatever the memory layout.
    for (int i = 0; i < store.getNumRecords(); ++i)
        block.append (store.record (i), RecordSize);
    return block;
}

juce::MemoryBlock importBlock (const LibraryStore& store)
{
    // Reads the imported records as one run starting at importedRecord (0); with none imported it
    // returns an empty block, so an empty expectation compares equal.
    return store.getNumImported() == 0 ? juce::MemoryBlock() : blockOf (store.importedRecord (0), store.getNumImported());
}

juce::MemoryBlock concat (const std::vector<juce::MemoryBlock>& parts)
{
    juce::MemoryBlock out;
    for (const auto& p : parts)
        out.append (p.getData(), p.getSize());
    return out;
}

void writeBlock (const juce::File& f, const juce::MemoryBlock& bytes)
{
    // The parent folder is created first, so the default library path works even before its folder
    // exists.
    f.getParentDirectory().createDirectory();
    ASSERT_TRUE (f.replaceWithData (bytes.getData(), bytes.getSize()));
}

// Default-library tests start from a settings folder without library files; what the last one
// leaves stays for the rest of the run.
class DefaultLibrary : public ::testing::Test
{
protected:
    // Deletes files and folders alike, since one case below puts a folder at the default path;
    // only direct children are searched.
    void SetUp() override
    {
        for (const auto& f : getSettingsFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "default_Lib*"))
            f.deleteRecursively();
    }

    // The n-th copy set aside from the default library, e.g. aside (2) is
    // "default_Lib-2.take5_lib".
    static juce::File aside (int n)
    {
        return getSettingsFolder().getChildFile ("default_Lib-" + juce::String (n) + ".take5_lib");
    }
};
}

//==============================================================================
TEST (LibraryFile, BothReadersTakeWholeRecordsFromTheHead)
{
    // Each case is written once to a plain file for the import reader and once to the default path
    // for the default reader, so the two readers' verdicts can differ on the same bytes.
    filetest::TempFolder dir ("libread");
    const auto three = records (3);
    // Two program dumps, each cut to its first 4695 bytes, with no library head: the import reader
    // takes them as dumps, while the default reader refuses them as foreign.
    const auto bankDumps = concat ({ juce::MemoryBlock (makeProgramDump (three[0]).getRawDataPointer(), 4695),
                                     juce::MemoryBlock (makeProgramDump (three[1]).getRawDataPointer(), 4695) });

    // The head plus one byte short of a record is 13 + 4095 = 4108 bytes: no whole record, so the
    // import reader says noProgram while the default reader loads zero records without refusing.
    juce::MemoryBlock short4108 (LibraryStore::headMarker, 13);
    short4108.append (three[0].getData(), RecordSize - 1);

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        int imported;            // by the import reader
        FileRefusal importWhy;
        int loaded;              // by the default reader
        FileRefusal defaultWhy;
        int expectedFirstSeed = 1;
    };

    // The middle cases show that a missing, partial or extra tail does not matter: only whole
    // 4096-byte records after the head are taken.
    const Case cases[] = {
        { "4108 bytes",        short4108,                                                     0, FileRefusal::noProgram, 0, FileRefusal::none },
        { "4109 bytes",        libraryImage ({ three[0] }, LibraryStore::headMarker, {}),   1, FileRefusal::none,    1, FileRefusal::none },
        { "26 + 3 x 4096",     libraryImage (three),                                          3, FileRefusal::none,    3, FileRefusal::none },
        { "13 + 2 x 4096 + k", libraryImage ({ three[0], three[1] }, LibraryStore::headMarker, juce::MemoryBlock (100, true)),
                                                                                              2, FileRefusal::none,    2, FileRefusal::none },
        { "tail only partly",  libraryImage ({ three[0] }, LibraryStore::headMarker, juce::MemoryBlock ("<ZQ", 3)),
                                                                                              1, FileRefusal::none,    1, FileRefusal::none },
        { "wrong head",        libraryImage (three, "ZQ______Libr)"),                         0, FileRefusal::foreign, 0, FileRefusal::foreign },
        { "bank file",         bankDumps,                                                     2, FileRefusal::none,    0, FileRefusal::foreign },
        { "text",              juce::MemoryBlock ("hello", 5),                                0, FileRefusal::foreign, 0, FileRefusal::foreign },
    };

    for (const auto& c : cases)
    {
        const auto file = dir.file ("case.take5_lib");
        writeBlock (file, c.bytes);

        LibraryStore importer;
        EXPECT_EQ (importer.importLibraryFile (file), c.importWhy) << c.name;
        ASSERT_EQ (importer.getNumImported(), c.imported) << c.name;
        for (int i = 0; i < c.imported; ++i)
            EXPECT_EQ (blockOf (importer.importedRecord (i)), three[(size_t) i]) << c.name << " record " << i;

        writeBlock (defaultLibraryPath(), c.bytes);
        {
            LibraryStore loader;
            EXPECT_EQ (loader.loadDefaultLibrary(), c.defaultWhy) << c.name;
            ASSERT_EQ (loader.getNumRecords(), c.loaded) << c.name;
            for (int i = 0; i < c.loaded; ++i)
                EXPECT_EQ (blockOf (loader.record (i)), three[(size_t) i]) << c.name << " record " << i;
        }
        defaultLibraryPath().deleteFile();
    }

    // Over 1 GiB: refused before anything is read.
    const auto huge = filetest::makeSparseFile (dir.file ("huge.take5_lib"), LibraryStore::maxLibraryFileBytes + 1);
    // A fresh importer, so the final check proves that none of these refusals leaves records
    // behind.
    LibraryStore importer;
    EXPECT_EQ (importer.importLibraryFile (huge), FileRefusal::tooLarge);
    EXPECT_EQ (importer.importLibraryFile (dir.file ("missing.take5_lib")), FileRefusal::unreadable);
    // A folder given as the file is refused the same way as a missing file.
    EXPECT_EQ (importer.importLibraryFile (dir.folder), FileRefusal::unreadable);
    EXPECT_EQ (importer.getNumImported(), 0);
}

//==============================================================================
TEST (LibraryStore, DuplicatesWithinAnImport)
{
    filetest::TempFolder dir ("dups");
    const auto a = makeRecord (1, 2, "Same");
    auto lastByte = a;
    // Flipping the last byte leaves category and name the same but makes a different record, so it
    // must not be dropped as a duplicate.
    static_cast<uint8_t*> (lastByte.getData())[RecordSize - 1] ^= 1; // same category and name

    // A record twice in a file is imported once; the default reader keeps both.
    const auto image = libraryImage ({ a, lastByte, a });
    writeBlock (dir.file ("dup.take5_lib"), image);
    LibraryStore store;
    ASSERT_EQ (store.importLibraryFile (dir.file ("dup.take5_lib")), FileRefusal::none);
    // The third record equals the first and is dropped; first-occurrence order is kept.
    EXPECT_EQ (importBlock (store), concat ({ a, lastByte }));

    // Appending records the library already holds doubles them.
    store.commitImport (true);
    store.commitImport (true);
    EXPECT_EQ (libraryBlock (store), concat ({ a, lastByte, a, lastByte }));
    // Replacing instead of appending leaves just the import, wiping out the doubled records.
    store.commitImport (false);
    EXPECT_EQ (libraryBlock (store), concat ({ a, lastByte }));

    // A device bank of 16 equal programs gives one record.
    Bank_Program bank ("User 1", 16);
    for (int slot = 0; slot < 16; ++slot)
        bank.setProgramFromBlock (slot, a);
    // Sixteen equal slots give one imported record, so bank imports apply the same duplicate rule
    // as file imports.
    store.importFromBank (bank, 16);
    EXPECT_EQ (importBlock (store), a);

    // A bank shorter than the count is read as zeros past its data.
    Bank_Program shortBank ("", 16, false);
    shortBank.setProgramFromBlock (0, a);
    // Reading 3 slots gives a followed by two all-zero records; those two are equal, so only one
    // zero record is kept.
    store.importFromBank (shortBank, 3);
    EXPECT_EQ (importBlock (store), concat ({ a, juce::MemoryBlock (RecordSize, true) }));
}

TEST (LibraryStore, DuplicateDropMatchesThePairwiseRule)
{
    // 2,000 records drawn from 500 distinct ones, some differing only in their last byte or
    // only in a name byte, so both the hash and the early rejections are exercised.
    juce::Random random (20);
    std::vector<juce::MemoryBlock> pool;
    for (int i = 0; i < 500; ++i)
    {
        // Groups of three share a seed and category: i % 3 == 0 is the base, 1 flips the last byte
        // and 2 changes name byte 19. For example, i = 4 has seed 1001, category 1 and a flipped
        // last byte.
        auto r = makeRecord (1000 + i / 3, (i / 3) % 4, "Twin");
        auto* bytes = static_cast<uint8_t*> (r.getData());
        if (i % 3 == 1) bytes[RecordSize - 1] ^= 0x55;
        if (i % 3 == 2) bytes[ProgramRecord::nameOffset + 19] = 'x';
        pool.push_back (r);
    }

    // Both blocks are sized once: growing them a record at a time copies gigabytes under ASan.
    juce::MemoryBlock source (2000 * (size_t) RecordSize);
    for (int i = 0; i < 2000; ++i)
    {
        // Draws with replacement from a fixed-seed generator, so each run sees the same 2000
        // records.
        const auto& r = pool[(size_t) random.nextInt ((int) pool.size())];
        source.copyFrom (r.getData(), i * RecordSize, r.getSize());
    }

    juce::MemoryBlock reference (source.getSize());
    size_t kept = 0;
    const auto* src = static_cast<const uint8_t*> (source.getData());
    // The reference applies containsRecord against the records kept so far, one record at a time,
    // giving the expected first-occurrence result without any hashing.
    for (int i = 0; i < 2000; ++i)
        if (! LibraryStore::containsRecord (static_cast<const uint8_t*> (reference.getData()), kept, src + i * RecordSize))
            reference.copyFrom (src + i * RecordSize, (int) (kept++ * RecordSize), RecordSize);
    reference.setSize (kept * RecordSize);

    LibraryStore store;
    store.parseRecords (source, 0);
    // Guards against a sample so small that the comparison would prove little.
    EXPECT_GT (reference.getSize() / RecordSize, 300u);
    EXPECT_EQ (importBlock (store), reference);
}

TEST (LibraryStore, BankFileImportKeepsEveryDump)
{
    filetest::TempFolder dir ("bankimport");

    // Both dump counts are checked through importBankFile and through importLibraryFile, which
    // must also recognise a file of bare dumps.
    for (int count : { 20, 99 })
    {
        juce::Array<char> bytes;
        for (int i = 0; i < count; ++i)
            bytes.addArray (makeProgramDump (makeRecord (500 + i), 0, i % 16));
        const auto file = dir.write ("bank.syx", bytes);

        for (bool asLibrary : { false, true })
        {
            LibraryStore store;
            EXPECT_EQ (asLibrary ? store.importLibraryFile (file) : store.importBankFile (file), FileRefusal::none);
            ASSERT_EQ (store.getNumImported(), count);
            for (int i = 0; i < count; ++i)
                EXPECT_EQ (blockOf (store.importedRecord (i)), makeRecord (500 + i)) << count << " dumps, record " << i;
        }
    }

    LibraryStore store;
    // Text holding no dump is refused as noProgram and imports nothing.
    EXPECT_EQ (store.importBankFile (dir.write ("none.syx", "not a bank at all", 17)), FileRefusal::noProgram);
    EXPECT_EQ (store.getNumImported(), 0);
}

TEST (LibraryStore, CommitPastTheLimitIsRefusedWhole)
{
    // A store limited to 3 records. Appending 2 to 2 would make 4, so the second append is refused
    // whole and the library keeps 2.
    LibraryStore store (3);
    store.parseRecords (concat (records (2)), 0);
    EXPECT_EQ (store.commitImport (true), FileRefusal::none);
    EXPECT_EQ (store.commitImport (true), FileRefusal::libraryFull);
    EXPECT_EQ (store.getNumRecords(), 2);
    EXPECT_EQ (store.commitImport (false), FileRefusal::none);

    store.parseRecords (concat (records (4, 10)), 0);
    // Replacing with 4 records is also over the limit, and the library keeps its previous 2
    // records untouched.
    EXPECT_EQ (store.commitImport (false), FileRefusal::libraryFull);
    EXPECT_EQ (libraryBlock (store), concat (records (2)));
}

//==============================================================================
TEST (LibraryFile, WritingReadsBackAndFailsSafely)
{
    filetest::TempFolder dir ("libwrite");
    const auto recs = records (5);
    LibraryStore store;
    store.parseRecords (concat (recs), 0);
    store.commitImport (false);

    // The "sub" folder does not exist yet; writing must create it.
    const auto file = dir.file ("sub/saved.take5_lib");
    ASSERT_TRUE (store.writeLibraryFile (file));
    juce::MemoryBlock written;
    file.loadFileAsData (written);
    EXPECT_EQ (written, libraryImage (recs));
    // buildLibraryImage gives exactly the bytes that writeLibraryFile stores.
    EXPECT_EQ (written, store.buildLibraryImage());

    LibraryStore reader;
    reader.importLibraryFile (file);
    reader.commitImport (false);
    EXPECT_EQ (libraryBlock (reader), libraryBlock (store));

    // An empty library writes nothing and leaves an existing file alone.
    LibraryStore empty;
    EXPECT_FALSE (empty.writeLibraryFile (dir.file ("new.take5_lib")));
    EXPECT_FALSE (dir.file ("new.take5_lib").exists());
    // Writing from an empty store fails and leaves the earlier 5-record file at its full size.
    EXPECT_FALSE (empty.writeLibraryFile (file));
    EXPECT_EQ (file.getSize(), 26 + 5 * RecordSize);
    EXPECT_TRUE (empty.buildLibraryImage().isEmpty());
    EXPECT_FALSE (store.writeLibraryFile (dir.folder));

    // A folder that takes no new file: false, the old file whole, no temporary left.
    const auto old = dir.write ("old.take5_lib", "old", 3);
    // A snapshot of the folder's names, used to show that a failed write leaves no temporary file.
    const auto names = dir.listNames();
    {
        filetest::ScopedReadOnlyFolder readOnly (dir.folder);
        // Some systems or users cannot make a folder read-only; the rest of the test is skipped
        // there.
        if (! readOnly.blocks())
            GTEST_SKIP() << "no way to make a folder read-only here";
        EXPECT_FALSE (store.writeLibraryFile (old));
    }
    EXPECT_EQ (old.loadFileAsString(), "old");
    EXPECT_EQ (dir.listNames(), names);
}

// Names of the system's full length (255 bytes, in ASCII and in two-byte characters) are written
// and read back, with no temporary left; the temporary's name never makes the name too long.
TEST (LibraryFile, LongestNamesAreWritten)
{
    filetest::TempFolder dir ("libnames");
    LibraryStore store;
    store.parseRecords (concat (records (2)), 0);
    store.commitImport (false);

    const juce::String ext (".take5_lib");
    // One character that takes two bytes in UTF-8.
    const juce::String twoByte (juce::CharPointer_UTF8 ("\xc3\xa9"));
    juce::String wide;
    // Grows in two-byte steps while 12 more bytes still fit in 255: it stops at 244 bytes, giving
    // a name of 254 bytes with the extension.
    while (wide.getNumBytesAsUTF8() + 2 + ext.length() <= 255)
        wide += twoByte;

    // The names come to 255 ASCII bytes, 254 bytes with two-byte characters, and 234 bytes.
    for (const auto& name : { juce::String::repeatedString ("n", 255 - ext.length()) + ext, wide + ext,
                              juce::String::repeatedString ("m", 234 - ext.length()) + ext })
    {
        SCOPED_TRACE (name.getNumBytesAsUTF8());
        const auto file = dir.file (name);
        ASSERT_TRUE (store.writeLibraryFile (file));
        LibraryStore reader;
        EXPECT_EQ (reader.importLibraryFile (file), FileRefusal::none);
        EXPECT_EQ (reader.getNumImported(), 2);
        // Writing over an existing file of the longest name must still succeed; the check that
        // follows shows that no temporary is left beside it.
        ASSERT_TRUE (store.writeLibraryFile (file)); // over itself
        EXPECT_EQ (dir.listNames(), juce::StringArray { name });
        file.deleteFile();
    }
}

// The store's limit and its readers' agree: a full library's file (262,144 records) passes the
// size check of both readers, one byte more does not. Sparse files: no disk, no reading.
TEST (LibraryFile, AFullLibrarysFileIsNotTooLarge)
{
    constexpr auto fullFile = 26 + (juce::int64) LibraryStore::maxRecords * LibraryStore::recordSize;
    // 262,144 records of 4096 bytes plus the two 13-byte markers.
    static_assert (fullFile == 1073741850);
    EXPECT_EQ (LibraryStore::maxLibraryFileBytes, fullFile);

    const auto file = defaultLibraryPath();
    // This test does not use the fixture, so it clears the default files itself.
    for (const auto& f : getSettingsFolder().findChildFiles (juce::File::findFiles, false, "default_Lib*"))
        f.deleteFile();

    // A store one record short of full refuses the file for its count, after the size check.
    writeBlock (file, juce::MemoryBlock (LibraryStore::headMarker, 13));
    // Extends the head-only file to exactly the full size without writing the records.
    ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) fullFile), 0);
    {
        // A limit one below the maximum makes the count check fail while the size check still
        // passes.
        LibraryStore shortOfFull (LibraryStore::maxRecords - 1);
        EXPECT_EQ (shortOfFull.loadDefaultLibrary(), FileRefusal::libraryFull);
    }

    // One byte over the full size is refused by both readers before any reading.
    filetest::makeSparseFile (file, fullFile + 1);
    LibraryStore store;
    EXPECT_EQ (store.loadDefaultLibrary(), FileRefusal::tooLarge);
    EXPECT_EQ (store.importLibraryFile (file), FileRefusal::tooLarge);
    file.deleteFile();
}

//==============================================================================
TEST (LibraryStore, NamesKeepTheirOwnRules)
{
    LibraryStore store;
    auto r = makeRecord (1);
    auto* bytes = static_cast<uint8_t*> (r.getData());
    // These four bytes follow the 16 that setLibraryRecordName writes, as the expected bytes below
    // show, and must be left as they are.
    for (int i = 211; i <= 214; ++i)
        bytes[i] = 'W';
    store.parseRecords (r, 0);
    store.commitImport (false);

    store.setLibraryRecordName (0, "Twenty One Characters");
    // 22 characters are cut to the first 16.
    EXPECT_EQ (store.libraryRecordName (0), "Twenty One Chara");
    EXPECT_TRUE (store.hasChanged());

    juce::String odd;
    odd << "a" << juce::String::charToString ((juce::juce_wchar) 0x263A) << juce::String::charToString ((juce::juce_wchar) 19)
        << juce::String::charToString ((juce::juce_wchar) 20) << juce::String::charToString ((juce::juce_wchar) 159)
        << juce::String::charToString ((juce::juce_wchar) 160) << "z";
    // Traced from the expected bytes: U+263A, 19 and 160 each become a space, while 20 and 159 are
    // stored as those byte values, and the name is padded with spaces to 16.
    store.setLibraryRecordName (0, odd);
    const auto* stored = store.record (0) + ProgramRecord::nameOffset;
    const uint8_t expected[] = { 'a', ' ', ' ', 20, 159, ' ', 'z', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 'W', 'W', 'W', 'W' };
    EXPECT_EQ (0, std::memcmp (stored, expected, sizeof (expected)));

    // Shown: bytes below 32 and from 128 as "A".
    EXPECT_EQ (store.libraryRecordName (0), "a  AA z         ");
    // An index past the last record gives an empty name.
    EXPECT_TRUE (store.libraryRecordName (5).isEmpty());
}

TEST (LibraryStore, RowsCountsAndAdding)
{
    LibraryStore store;
    // Six records, two of them in category 3; category 31 falls outside the counted categories.
    const int categories[] = { 3, 5, 3, 27, 31, 0 };
    std::vector<juce::MemoryBlock> recs;
    for (int i = 0; i < 6; ++i)
        recs.push_back (makeRecord (300 + i, categories[i]));
    store.parseRecords (concat (recs), 0);
    store.commitImport (false);

    // Right after a commit every record is shown, in library order.
    EXPECT_EQ (store.getShownRows(), (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ (store.getCategoryCount (3), 2);
    EXPECT_EQ (store.getCategoryCount (27), 1);   // counted ...
    int total = 0;
    for (int c = 0; c < LibraryStore::categoryCount; ++c)
        total += store.getCategoryCount (c);
    EXPECT_EQ (total, 5);                           // ... 31 nowhere

    store.setFilterCategory (3);
    // Filter mode 1 with category 3 shows only records 0 and 2.
    store.rebuildRows (1);
    EXPECT_EQ (store.getShownRows(), (std::vector<int> { 0, 2 }));

    // ... but category 27 is shown by no filter.
    for (int c = 0; c < 40; ++c)
    {
        store.setFilterCategory (c);
        store.rebuildRows (1);
        EXPECT_EQ (store.findShownRow (3), -1) << c;
    }
    store.setFilterCategory (3);
    store.rebuildRows (1);

    // Another category in filter mode 1: appended, nothing selected.
    EXPECT_EQ (store.addProgram ("Other", makeRecord (400, 5)), -1);
    EXPECT_EQ (store.getNumRecords(), 7);
    EXPECT_EQ (store.selectedRow, -1);

    // The filter's category: appended and its row selected.
    EXPECT_EQ (store.addProgram ("Mine", makeRecord (401, 3)), 2);
    EXPECT_EQ (store.selectedRecord, 7);

    // A record already held: nothing appended, that record's row selected (not the last).
    const auto held = blockOf (store.record (0));
    // The same bytes are found at record 0, so the count stays 8 and row 0 is selected instead of
    // a new last row.
    EXPECT_EQ (store.addProgram (libraryRecordName (store.record (0)), held), 0);
    EXPECT_EQ (store.getNumRecords(), 8);
    EXPECT_EQ (store.selectedRecord, 0);

    store.rebuildRows (0);
    // With mode 0 showing every record, row number equals record index, so record 5 is found at
    // row 5.
    EXPECT_EQ (store.addProgram (libraryRecordName (store.record (5)), blockOf (store.record (5))), 5);

    // Removing by library index.
    EXPECT_FALSE (store.removeSelectedRecord (8));
    EXPECT_TRUE (store.removeSelectedRecord (0));
    // Later records shift down by one after a removal.
    EXPECT_EQ (blockOf (store.record (0)), recs[1]);
    EXPECT_EQ (store.getNumRecords(), 7);
    EXPECT_EQ (store.getCategoryCount (3), 2); // records 2 and the added one
    store.setRecordCategory (0, 3);
    store.setFilterCategory (3);
    store.rebuildRows (1);
    // Rows 0 (former record 1, now category 3), 1 (former record 2) and 6 (the record added in
    // category 3, formerly index 7).
    EXPECT_EQ (store.getShownRows(), (std::vector<int> { 0, 1, 6 }));
    store.clearLibrary();
    EXPECT_EQ (store.getNumRecords(), 0);
    // Clearing the library empties the shown rows as well.
    EXPECT_TRUE (store.getShownRows().empty());
}

//==============================================================================
TEST_F (DefaultLibrary, WrittenOnlyWhenChanged)
{
    const auto file = defaultLibraryPath();
    // The default library is "default_Lib.take5_lib" directly in the settings folder.
    ASSERT_EQ (file, getSettingsFolder().getChildFile ("default_Lib.take5_lib"));
    const auto recs = records (3);
    writeBlock (file, libraryImage (recs));
    // Moving the time two hours back makes any rewrite show up as a changed modification time.
    file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (2));
    const auto past = file.getLastModificationTime();

    // Unchanged: not touched.
    {
        LibraryStore store;
        ASSERT_EQ (store.loadDefaultLibrary(), FileRefusal::none);
        EXPECT_EQ (store.getNumRecords(), 3);
        EXPECT_EQ (store.getCategoryCount (2), 1);
        EXPECT_EQ (store.getShownRows().size(), 3u);
        store.rebuildRows (0);
        // Neither loading nor rebuilding rows counts as a change, so nothing is saved.
        EXPECT_FALSE (store.saveDefaultLibrary());
    }
    EXPECT_EQ (file.getLastModificationTime(), past);

    // Changed: written on destruction, nothing set aside.
    {
        LibraryStore store;
        store.loadDefaultLibrary();
        store.addProgram ("New One", makeRecord (77));
    }
    LibraryStore check;
    check.loadDefaultLibrary();
    EXPECT_EQ (check.getNumRecords(), 4);
    EXPECT_EQ (check.libraryRecordName (3), "New One         ");
    // The file on disk was the one this store loaded, so it is overwritten rather than set aside.
    EXPECT_FALSE (aside (1).exists());

    // A store that never loaded the default library leaves it alone.
    {
        LibraryStore other;
        other.addProgram ("Elsewhere", makeRecord (78));
    }
    // Still 4 records: the other store's destruction did not write its own record.
    EXPECT_EQ (file.getSize(), 26 + 4 * RecordSize);
}

TEST_F (DefaultLibrary, FilesNotLoadedAreSetAside)
{
    const auto file = defaultLibraryPath();

    struct Case { const char* name; std::function<void()> make; FileRefusal why; };
    // Each case puts something at the default path that loadDefaultLibrary refuses, for a
    // different reason.
    const Case cases[] = {
        { "foreign",    [&] { writeBlock (file, juce::MemoryBlock ("not a library, just text", 24)); }, FileRefusal::foreign },
        { "too large",  [&] { filetest::makeSparseFile (file, LibraryStore::maxLibraryFileBytes + 1); }, FileRefusal::tooLarge },
        { "unreadable", [&] { file.createDirectory(); },                                                   FileRefusal::unreadable },
    };

    for (const auto& c : cases)
    {
        // The fixture's cleanup is repeated so each case starts with no default files.
        SetUp();
        c.make();
        // Records what kind of entry was refused, and its size, so the set-aside copy can be
        // matched with it.
        const bool wasFolder = file.isDirectory();
        const auto size = file.getSize();
        {
            LibraryStore store;
            EXPECT_EQ (store.loadDefaultLibrary(), c.why) << c.name;
            EXPECT_EQ (store.getNumRecords(), 0) << c.name;
            // Adding makes the store changed, so on destruction it moves the refused entry to
            // aside (1) and writes a new one-record default.
            store.addProgram ("Kept", makeRecord (9));
        }
        EXPECT_EQ (aside (1).isDirectory(), wasFolder) << c.name;
        EXPECT_EQ (aside (1).getSize(), size) << c.name;
        LibraryStore check;
        EXPECT_EQ (check.loadDefaultLibrary(), FileRefusal::none) << c.name;
        EXPECT_EQ (check.getNumRecords(), 1) << c.name;
    }
}

TEST_F (DefaultLibrary, TwoStoresBothSurvive)
{
    const auto file = defaultLibraryPath();
    writeBlock (file, libraryImage (records (1)));

    {
        // Both stores load the same one-record file, then each adds its own record.
        LibraryStore first, second;
        first.loadDefaultLibrary();
        second.loadDefaultLibrary();
        // Same sizes, written within the same second: only the file's identity tells them apart.
        first.addProgram ("First", makeRecord (61));
        second.addProgram ("Second", makeRecord (62));
    } // second goes first, then first finds a default file it did not load

    // After the close: first, on finding a default file it did not load, set second's file aside
    // as aside (1), then wrote its own, so the default holds "First" and the copy holds "Second".
    LibraryStore latest, earlier;
    latest.loadDefaultLibrary();
    EXPECT_EQ (latest.getNumRecords(), 2);
    EXPECT_EQ (latest.libraryRecordName (1), "First           ");
    ASSERT_EQ (earlier.importLibraryFile (aside (1)), FileRefusal::none);
    EXPECT_EQ (earlier.getNumImported(), 2);
    EXPECT_EQ (libraryRecordName (earlier.importedRecord (1)), "Second          ");
    // Only one copy was set aside.
    EXPECT_FALSE (aside (2).exists());
}

TEST_F (DefaultLibrary, ForeignFileAsideAndNewDefaultStayReadable)
{
    // Leaves both files in the run's settings folder: the aside copy takes the lowest free number.
    writeBlock (aside (1), libraryImage (records (1)));
    const auto foreign = juce::MemoryBlock ("someone else's file", 19);
    writeBlock (defaultLibraryPath(), foreign);
    {
        LibraryStore store;
        EXPECT_EQ (store.loadDefaultLibrary(), FileRefusal::foreign);
        store.addProgram ("Survivor", makeRecord (5));
    }

    juce::MemoryBlock setAside;
    ASSERT_TRUE (aside (2).loadFileAsData (setAside));
    EXPECT_EQ (setAside, foreign);
    LibraryStore check;
    ASSERT_EQ (check.loadDefaultLibrary(), FileRefusal::none);
    EXPECT_EQ (check.libraryRecordName (0), "Survivor        ");
}

//==============================================================================
TEST (LibraryStoreThreads, ProgramBankImportWhileAnotherThreadStores)
{
    // Slot i holds the record seeded i, so each slot's seed can be read back from its name.
    Bank_Program programBank ("Program Bank", 128);
    for (int i = 0; i < 128; ++i)
        programBank.setProgramFromBlock (i, makeRecord (i));

    // The same lock is held by the storer around each slot write and passed to importFromBank for
    // its copies.
    juce::CriticalSection deviceLock;
    std::vector<juce::MemoryBlock> incoming;
    for (int i = 0; i < 8; ++i)
        incoming.push_back (makeRecord (1000 + i));

    // The other thread keeps rewriting the first four slots, so copies of them often meet a store.
    std::atomic<bool> stop { false };
    std::thread storer ([&]
    {
        for (int n = 0; ! stop.load(); ++n)
        {
            {
                const juce::ScopedLock sl (deviceLock);
                // Slot n % 4 receives incoming[(n / 4) % 8]; for example, n = 13 writes
                // incoming[3] to slot 1.
                programBank.setProgramFromBlock (n % 4, incoming[(size_t) (n / 4) % incoming.size()]);
            }
            std::this_thread::yield(); // lets the per-slot copies in between
        }
    });

    // Every imported record is one whole program, never a mix of two.
    int torn = 0;
    for (int round = 0; round < 200; ++round)
    {
        LibraryStore store;
        store.importFromBank (programBank, 128, &deviceLock);

        for (int i = 0; i < store.getNumImported(); ++i)
        {
            // Rebuilds the expected record from the seed written after "Prog " in the name; a copy
            // that mixes two programs will not equal that record.
            const auto name = libraryRecordName (store.importedRecord (i)).trim();
            const int seed = name.fromFirstOccurrenceOf ("Prog ", false, false).getIntValue();
            torn += blockOf (store.importedRecord (i)) == makeRecord (seed) ? 0 : 1;
        }
    }

    stop = true;
    storer.join();
    // Every record imported in all 200 rounds must be whole.
    EXPECT_EQ (torn, 0);
}
