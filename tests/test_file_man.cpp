/*
 * Tests the librarian's file manager, which maps each file kind code to a chooser title and
 * wildcard patterns, runs one open or save chooser at a time and reports the outcome through a
 * callback, fixes up typed save names, and reads and writes program and bank SysEx files. The
 * chooser tests go through a recorder that captures each request and lets the test choose a file
 * or cancel. The reader tests build byte streams from generated program records and dumps, then
 * check how many whole dumps are taken, which refusal is reported, and that the target is left as
 * it was on refusal. The writer tests read the written files back and compare them byte for byte.
 */
#include <gtest/gtest.h>
#include "core/Bank_Program.h"
#include "librarian/FileMan.h"
#include "platform/SettingsFolder.h"
#include "support/FileTestSupport.h"
#include "support/GuiKit.h"

using filetest::makeProgramDump;
using filetest::makeRecord;

namespace
{
// Builds a byte array from int literals, so values above 127 such as 0xF0 can be listed without
// casts.
juce::Array<char> charsOf (std::initializer_list<int> values)
{
    juce::Array<char> out;
    for (auto v : values)
        out.add ((char) v);
    return out;
}

// A run of count copies of one byte, used for padding and for files that hold no valid message.
juce::Array<char> filled (int count, int value)
{
    juce::Array<char> out;
    out.insertMultiple (0, (char) value, count);
    return out;
}

// Concatenates the parts in order, to lay several dumps and stray bytes into one file image.
juce::Array<char> join (std::initializer_list<juce::Array<char>> parts)
{
    juce::Array<char> out;
    for (const auto& p : parts)
        out.addArray (p);
    return out;
}

// Packs a whole record with DSI_Program::packDsiData; the single-program reader is expected to
// give back the original record bytes from this form.
juce::Array<char> editBufferDump (const juce::MemoryBlock& record)
{
    return DSI_Program::packDsiData (juce::Array<char> (static_cast<const char*> (record.getData()), (int) record.getSize()));
}

// Copies the array's bytes into a MemoryBlock, so they can be compared with records, which are
// MemoryBlocks.
juce::MemoryBlock blockOf (const juce::Array<char>& a)
{
    return juce::MemoryBlock (a.getRawDataPointer(), (size_t) a.size());
}
}

//==============================================================================
TEST (FileMan, KindTable)
{
    // Load kinds run from 1 to 11 and save kinds from 101 to 111; only the codes listed below have
    // a title.
    struct Case { int kind; const char* title; juce::StringArray patterns; };
    const Case cases[] = {
        { 1,   "Load Single TAKE 5 Program",  { "*.take5_prog", "*.syx" } },
        { 3,   "Load TAKE 5 Program Bank",    { "*.take5_bank", "*.syx" } },
        { 4,   "Load TAKE 5 Program Library", { "*.take5_lib", "*.take5_bank" } },
        { 5,   "Load Sequence Templates",     { "*.take5_seq" } },
        { 6,   "Load TAKE 5 Data",            { "*.take5" } },
        { 7,   "Load Sysex File",             { "*.syx" } },
        { 10,  "Load FX Preset Bank",         { "*.fxb" } },
        { 11,  "Load FX Preset",              { "*.fxp" } },
        { 101, "Save TAKE 5 Program",         { "*.take5_prog", "*.syx" } },
        { 103, "Save TAKE 5 Program Bank",    { "*.take5_bank", "*.syx" } },
        { 104, "Save TAKE 5 Program Library", { "*.take5_lib" } },
        { 105, "Save Sequence Templates",     { "*.take5_seq" } },
        { 106, "Save TAKE 5 Data",            { "*.take5" } },
        { 110, "Save FX Preset Bank",         { "*.fxb" } },
        { 111, "Save FX Preset",              { "*.fxp" } },
    };

    for (const auto& c : cases)
    {
        FileMan fm;
        fm.setKind (c.kind);
        EXPECT_EQ (fm.title, c.title) << c.kind;
        EXPECT_EQ (fm.patterns, c.patterns) << c.kind;
    }

    // An unknown code clears the patterns but leaves the title alone: after kind 104, kind 2 still
    // shows "Save TAKE 5 Program Library" with no patterns.
    for (int unknown : { 2, 8, 100, 112 })
    {
        FileMan fresh;
        fresh.setKind (unknown);
        EXPECT_TRUE (fresh.title.isEmpty()) << unknown;
        EXPECT_TRUE (fresh.patterns.isEmpty()) << unknown;

        FileMan used;
        used.setKind (104);
        used.setKind (unknown);
        EXPECT_EQ (used.title, "Save TAKE 5 Program Library") << unknown;
        EXPECT_TRUE (used.patterns.isEmpty()) << unknown;
    }
}

TEST (FileMan, SaveChooserStartsInSettingsFolderWithLegalName)
{
    gui::FileChooserRecorder chooser;
    FileMan fm;

    struct Case { const char* defaultName; const char* startName; };
    // Whatever name is given, the start file must sit in the settings folder and end in the kind's
    // extension; an empty name falls back to "Untitled".
    const Case cases[] = {
        { "Untitled", "Untitled.take5_lib" },
        { "", "Untitled.take5_lib" },
        { "Bass 1/2", nullptr },              // stays in the settings folder, whatever the legal form
        { "Pads.take5_lib", "Pads.take5_lib" },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (fm.showChooser (FileMan::saveMode, 104, c.defaultName, nullptr));
        const auto& request = chooser.last();
        EXPECT_TRUE (request.save);
        EXPECT_EQ (request.title, "Save TAKE 5 Program Library");
        EXPECT_EQ (request.filters, "*.take5_lib");
        EXPECT_EQ (request.startFile.getParentDirectory(), getSettingsFolder()) << c.defaultName;
        EXPECT_TRUE (request.startFile.getFileName().endsWith (".take5_lib")) << c.defaultName;

        if (c.startName != nullptr)
            EXPECT_EQ (request.startFile.getFileName(), c.startName);

        // Cancel closes the chooser, so the next showChooser call in the loop is not refused as
        // busy.
        chooser.cancel();
    }

    // Open mode ignores the default name and starts nowhere in particular.
    ASSERT_TRUE (fm.showChooser (FileMan::openMode, 1, "Ignored", nullptr));
    EXPECT_FALSE (chooser.last().save);
    EXPECT_EQ (chooser.last().title, "Load Single TAKE 5 Program");
    EXPECT_EQ (chooser.last().filters, "*.take5_prog;*.syx");
    EXPECT_EQ (chooser.last().startFile, juce::File());
    chooser.cancel();
}

TEST (FileMan, ExtensionRule)
{
    gui::FileChooserRecorder chooser;
    filetest::TempFolder dir ("ext");
    dir.file ("f.old").createDirectory();
    dir.write ("exists.take5_lib", "x", 1);
    dir.write ("kept.take5_lib", "x", 1);

    struct Case { const char* typed; const char* expected; bool appendedOverExisting; };
    // The expected names show the rule: no extension, an empty one ("name.") or a one-letter one
    // ("x.y") gets the kind's extension appended, a two-letter one ("ab.cd") is kept, and a dot in
    // a folder name ("f.old/") does not count.
    const Case cases[] = {
        { "Untitled",        "Untitled.take5_lib",       false },
        { "a.take5_lib",     "a.take5_lib",              false },
        { "x.y",             "x.y.take5_lib",            false },
        { "name.",           "name..take5_lib",          false },
        { "ab.cd",           "ab.cd",                    false },
        { "f.old/inside",    "f.old/inside.take5_lib",   false },
        { "exists",          "exists.take5_lib",         true },
        { "kept.take5_lib",  "kept.take5_lib",           false }, // the dialog itself asked
    };

    for (const auto& c : cases)
    {
        FileMan fm;
        bool answered = false, chosen = false;
        ASSERT_TRUE (fm.showChooser (FileMan::saveMode, 104, "Untitled", [&] (bool ok) { answered = true; chosen = ok; }));
        // choose answers the open chooser, so the callback runs before the expectations below.
        ASSERT_TRUE (chooser.choose (dir.file (c.typed)));
        EXPECT_TRUE (answered && chosen) << c.typed;
        EXPECT_EQ (fm.chosenPath, dir.file (c.expected).getFullPathName()) << c.typed;
        EXPECT_EQ (fm.appendedOverExisting, c.appendedOverExisting) << c.typed;
    }

    // Open mode never changes the chosen name.
    FileMan fm;
    fm.showChooser (FileMan::openMode, 4, {}, nullptr);
    chooser.choose (dir.file ("x.y"));
    EXPECT_EQ (fm.chosenPath, dir.file ("x.y").getFullPathName());
}

TEST (FileMan, ChooserCancelBusyAndLateAnswers)
{
    gui::FileChooserRecorder chooser;
    filetest::TempFolder dir ("chooser");

    FileMan fm;
    int calls = 0;
    bool lastChosen = false;
    auto done = [&] (bool ok) { ++calls; lastChosen = ok; };

    // The first chooser is answered with a file, which is the first call of done.
    ASSERT_TRUE (fm.showChooser (FileMan::openMode, 3, {}, done));
    chooser.choose (dir.file ("first.syx"));
    // Kept so the check after the cancel can tell whether the chosen path was overwritten.
    const auto first = fm.chosenPath;

    // Cancel keeps the chosen path.
    ASSERT_TRUE (fm.showChooser (FileMan::openMode, 3, {}, done));
    EXPECT_TRUE (fm.isChooserOpen());

    // A second request while one is open is refused and never calls back.
    EXPECT_FALSE (fm.showChooser (FileMan::saveMode, 104, "x", [&] (bool) { ADD_FAILURE(); }));
    // Two requests were shown, and the refused save request did not apply its kind 104, as the
    // unchanged title shows.
    EXPECT_EQ (chooser.shownCount(), 2);
    EXPECT_EQ (fm.title, "Load TAKE 5 Program Bank");

    chooser.cancel();
    // The cancel is the second call of done, and it reports false.
    EXPECT_EQ (calls, 2);
    EXPECT_FALSE (lastChosen);
    EXPECT_EQ (fm.chosenPath, first);
    EXPECT_FALSE (fm.isChooserOpen());

    // Another mode shows nothing but sets the kind.
    EXPECT_FALSE (fm.showChooser (97, 10, {}, done));
    EXPECT_EQ (fm.title, "Load FX Preset Bank");
    EXPECT_EQ (chooser.shownCount(), 2);

    // The owner goes while its chooser is open: the late answer reaches nothing.
    {
        auto owned = std::make_unique<FileMan>();
        ASSERT_TRUE (owned->showChooser (FileMan::saveMode, 104, "Untitled", [&] (bool) { ADD_FAILURE(); }));
        // The FileMan is destroyed while its chooser is still open; the later answer must not call
        // its callback, so calls stays at 2.
        owned.reset();
    }
    EXPECT_TRUE (chooser.choose (dir.file ("late")));
    EXPECT_EQ (calls, 2);
}

//==============================================================================
TEST (FileManReaders, BankReaderCases)
{
    filetest::TempFolder dir ("bank");
    const auto dumpA = makeProgramDump (makeRecord (1), 3, 4);
    const auto dumpB = makeProgramDump (makeRecord (2));
    auto overlapped = dumpA;
    // Putting F0 at offset 100 starts a new message inside dumpA, so dumpA is no longer whole.
    overlapped.set (100, (char) 0xF0); // a second SysEx starting inside the first

    // One byte removed and the new last byte made F7, so this dump runs 4694 bytes from F0 to F7,
    // one short of a whole dump.
    juce::Array<char> shortDump = dumpA;
    shortDump.removeLast();
    shortDump.set (shortDump.size() - 1, (char) 0xF7);

    auto longDump = dumpA; // a stray data byte inside: 4696 bytes from F0 to F7
    longDump.insert (2000, (char) 0x33);

    struct Case { const char* name; juce::Array<char> bytes; int dumps; FileRefusal why; };
    // Each file holds whole, broken or foreign messages; dumps is how many whole program dumps the
    // reader must take and why is the refusal it reports.
    const Case cases[] = {
        { "one.syx",        dumpA,                                           1, FileRefusal::none },
        { "4694.syx",       shortDump,                                       0, FileRefusal::noProgram },
        { "nine.syx",       filled (9, 0xF0),                                0, FileRefusal::tooShort },
        { "global.syx",     join ({ charsOf ({ 0xF0, 0x01, 0x35, 0x0F, 1, 2, 3, 0xF7 }), dumpA, dumpB }), 2, FileRefusal::none },
        { "editbuf.syx",    join ({ dumpA, editBufferDump (makeRecord (9)), dumpB }), 2, FileRefusal::none },
        { "overlap.syx",    join ({ overlapped, dumpB }),                    1, FileRefusal::none },
        { "4696.syx",       longDump,                                        0, FileRefusal::noProgram },
        { "long-then-b.syx", join ({ longDump, dumpB, shortDump }),          1, FileRefusal::none },
        { "stray.syx",      join ({ charsOf ({ 1, 2, 3 }), dumpA, charsOf ({ 4 }) }), 1, FileRefusal::none },
    };

    for (const auto& c : cases)
    {
        DSI_Program dumps;
        FileRefusal why = FileRefusal::none;
        const auto before = dumps.data;
        EXPECT_EQ (FileMan::readProgramBankSysex (dir.write (c.name, c.bytes), dumps, why), c.dumps > 0) << c.name;
        EXPECT_EQ (why, c.why) << c.name;

        // On refusal the target's data must be exactly as before, not partly filled.
        if (c.dumps == 0)
        {
            EXPECT_EQ (dumps.data, before) << c.name;
            continue;
        }

        EXPECT_EQ (dumps.dumpCount, c.dumps) << c.name;
        // The dumps are stored back to back, so the data size is the count times programDumpSize.
        ASSERT_EQ (dumps.data.size(), c.dumps * DSI_Program::programDumpSize) << c.name;
    }

    // Only whole dumps are taken: the broken ones around dumpB are passed over, never shifted.
    for (const char* name : { "overlap.syx", "long-then-b.syx" })
    {
        DSI_Program dumps;
        ASSERT_TRUE (FileMan::readProgramBankSysex (dir.file (name), dumps)) << name;
        // dumpB must be the first dump taken, starting at offset 0, with its bytes unchanged.
        EXPECT_EQ (0, std::memcmp (dumps.data.getRawDataPointer(), dumpB.getRawDataPointer(), (size_t) dumpB.size())) << name;
    }

    // Nothing to read.
    dir.file ("folder.syx").createDirectory();
    // A missing file, a folder and an empty File are all refused as unreadable.
    for (const auto& f : { dir.file ("missing.syx"), dir.file ("folder.syx"), juce::File() })
    {
        FileRefusal why = FileRefusal::none;
        DSI_Program p;
        EXPECT_FALSE (FileMan::readProgramBankSysex (f, p, why)) << f.getFullPathName();
        EXPECT_EQ (why, FileRefusal::unreadable);
    }
}

TEST (FileManReaders, OversizedFilesAreRefusedUnread)
{
    filetest::TempFolder dir ("huge");
    // One byte over the limit is enough to be refused before anything is read.
    const auto huge = filetest::makeSparseFile (dir.file ("huge.syx"), FileMan::maxSysexFileBytes + 1);
    ASSERT_EQ (huge.getSize(), FileMan::maxSysexFileBytes + 1);

    DSI_Program program;
    const auto before = program.data;
    FileRefusal why = FileRefusal::none;
    EXPECT_FALSE (FileMan::readProgramBankSysex (huge, program, why));
    EXPECT_EQ (why, FileRefusal::tooLarge);
    why = FileRefusal::none;
    EXPECT_FALSE (FileMan::readSingleProgramSysex (huge, program, why));
    EXPECT_EQ (why, FileRefusal::tooLarge);
    // Both readers left the target untouched, and readFile gives back nothing at all.
    EXPECT_EQ (program.data, before);
    EXPECT_TRUE (FileMan::readFile (huge).isEmpty());
}

TEST (FileManReaders, ProgramReaderCases)
{
    filetest::TempFolder dir ("prog");
    const auto record = makeRecord (7, 3, "Lead Sync");
    const auto recordBytes = juce::Array<char> (static_cast<const char*> (record.getData()), (int) record.getSize());

    // A 4096-byte message is taken as the raw record, F0 and F7 included.
    auto raw = recordBytes;
    // The record is framed by hand: first byte F0 and last byte F7, with every F7 inside changed
    // to 0x77 so that it cannot end the message early.
    raw.set (0, (char) 0xF0);
    for (int i = 1; i < raw.size() - 1; ++i)
        if ((uint8_t) raw[i] == 0xF7)
            raw.set (i, 0x77);
    raw.set (raw.size() - 1, (char) 0xF7);

    struct Case { const char* name; juce::Array<char> bytes; bool loads; juce::Array<char> expected; };
    // expected is what program.data must hold after a load; when the file is refused the data must
    // still hold the "Untouched" name.
    const Case cases[] = {
        { "edit.syx",      editBufferDump (record),                                        true,  recordBytes },
        { "program.syx",   makeProgramDump (record, 5, 6),                                 true,  recordBytes },
        { "raw.syx",       raw,                                                            true,  raw },
        { "padded.syx",    join ({ charsOf ({ 1, 2, 0xF7 }), editBufferDump (record), filled (50, 0xF0) }), true, recordBytes },
        { "request.syx",   join ({ charsOf ({ 0xF0, 0x01, 0x35, 0x06, 0xF7 }), makeProgramDump (record) }), false, {} },
        { "nof0.syx",      filled (5000, 0x10),                                            false, {} },
        { "nof7.syx",      join ({ charsOf ({ 0xF0 }), filled (5000, 0x10) }),             false, {} },
        { "nine.syx",      charsOf ({ 0xF0, 0, 0, 0, 0, 0, 0, 0, 0xF7 }),                  false, {} },
    };

    for (const auto& c : cases)
    {
        DSI_Program program;
        program.setName ("Untouched");
        const auto before = program.data;
        EXPECT_EQ (FileMan::readSingleProgramSysex (dir.write (c.name, c.bytes), program), c.loads) << c.name;
        EXPECT_EQ (program.data, c.loads ? c.expected : before) << c.name;
    }

    DSI_Program program;
    const auto before = program.data;
    EXPECT_FALSE (FileMan::readSingleProgramSysex (dir.file ("missing.syx"), program));
    EXPECT_FALSE (FileMan::readSingleProgramSysex (dir.folder, program));
    EXPECT_EQ (program.data, before);
}

TEST (FileManReaders, TemporaryBanksHoldEveryDump)
{
    filetest::TempFolder dir ("temp");
    juce::Array<char> twenty;
    for (int i = 0; i < 20; ++i)
        twenty.addArray (makeProgramDump (makeRecord (100 + i), 0, i % 16));

    DSI_Program dumps;
    ASSERT_TRUE (FileMan::readProgramBankSysex (dir.write ("twenty.syx", twenty), dumps));

    // A bank built with false as its third argument grows to hold all 20 dumps, while the device
    // bank below stays at 16 programs.
    Bank_Program temporary ("", 16, false);
    temporary.importSysEx (dumps.data);
    EXPECT_EQ (temporary.getNumPrograms(), 20);
    EXPECT_EQ (temporary.getProgramBytes (19), makeRecord (119));

    Bank_Program device ("User 1", 16);
    device.initBank (false);
    device.importSysEx (dumps.data);
    EXPECT_EQ (device.getNumPrograms(), 16);
    EXPECT_EQ (device.getProgramBytes (15), makeRecord (115));
}

TEST (FileManReaders, LoadersReadTheChosenFile)
{
    gui::FileChooserRecorder chooser;
    filetest::TempFolder dir ("load");
    const auto record = makeRecord (11);
    const auto progFile = dir.write ("one.take5_prog", editBufferDump (record));
    const auto bankFile = dir.write ("two.take5_bank", join ({ makeProgramDump (record), makeProgramDump (makeRecord (12)) }));

    FileMan fm;
    DSI_Program program, dumps;
    int results = 0;
    bool loaded = false;
    auto done = [&] (bool ok) { ++results; loaded = ok; };

    // The loaders open the chooser with the matching kind and read the chosen file when the user
    // answers.
    ASSERT_TRUE (fm.loadSingleProgramFile (program, done));
    EXPECT_EQ (chooser.last().title, "Load Single TAKE 5 Program");
    chooser.choose (progFile);
    EXPECT_TRUE (loaded);
    EXPECT_EQ (blockOf (program.data), record);

    ASSERT_TRUE (fm.loadProgramBankFile (dumps, done));
    EXPECT_EQ (chooser.last().title, "Load TAKE 5 Program Bank");
    chooser.choose (bankFile);
    EXPECT_TRUE (loaded);
    EXPECT_EQ (dumps.dumpCount, 2);

    // A cancelled chooser reads nothing and reports nothing; a foreign file reports why.
    ASSERT_TRUE (fm.loadProgramBankFile (dumps, done));
    chooser.cancel();
    // results is still 2, so a cancelled load did not call done.
    EXPECT_EQ (results, 2);
    ASSERT_TRUE (fm.loadSingleProgramFile (program, done));
    chooser.choose (dir.write ("text.syx", filled (20, 'a')));
    EXPECT_FALSE (loaded);
    EXPECT_EQ (fm.lastRefusal, FileRefusal::noProgram);
    // The refused load left the program from the first load in place.
    EXPECT_EQ (blockOf (program.data), record);
}

//==============================================================================
TEST (FileManWriters, ProgramAndBankFilesReadBackIdentical)
{
    // Left in the test run's settings folder, where the save chooser starts.
    const auto folder = getSettingsFolder();
    // The name holds a slash, while the file is written under a name without it.
    const auto record = makeRecord (21, 4, "Bass 1/2");
    const auto progFile = folder.getChildFile ("Bass 12.take5_prog");
    ASSERT_TRUE (FileMan::writeProgramFile (progFile, record));
    EXPECT_EQ (progFile.getSize(), DSI_Program::editBufferDumpSize);

    DSI_Program program;
    ASSERT_TRUE (FileMan::readSingleProgramSysex (progFile, program));
    EXPECT_EQ (blockOf (program.data), record);

    Bank_Program bank ("User 3", 16);
    for (int slot = 0; slot < 16; ++slot)
        bank.setProgramFromBlock (slot, makeRecord (200 + slot));

    const auto bankFile = folder.getChildFile ("User 3.take5_bank");
    ASSERT_TRUE (FileMan::writeProgramBankFile (bankFile, bank, 2));
    // 16 dumps of 4695 bytes each, the length that the 4694 and 4696 byte cases fall one byte
    // either side of: 16 × 4695 = 75120.
    EXPECT_EQ (bankFile.getSize(), 75120);

    DSI_Program dumps;
    ASSERT_TRUE (FileMan::readProgramBankSysex (bankFile, dumps));
    ASSERT_EQ (dumps.dumpCount, 16);

    for (int slot = 0; slot < 16; ++slot)
    {
        const auto* dump = reinterpret_cast<const uint8_t*> (dumps.data.getRawDataPointer()) + slot * DSI_Program::programDumpSize;
        // Each dump begins with the same four header bytes, then the bank number passed to the
        // writer (2) and the dump's slot.
        EXPECT_EQ (juce::MemoryBlock (dump, 6), blockOf (charsOf ({ 0xF0, 0x01, 0x35, 0x02, 2, slot })));
    }

    Bank_Program fresh ("User 3", 16);
    fresh.initBank (false);
    fresh.importSysEx (dumps.data);
    // Importing the dumps into a fresh bank gives back the written bank exactly.
    EXPECT_EQ (fresh.data, bank.data);

    // Writing again gives the same bytes.
    juce::MemoryBlock first;
    bankFile.loadFileAsData (first);
    ASSERT_TRUE (FileMan::writeProgramBankFile (bankFile, fresh, 2));
    juce::MemoryBlock second;
    bankFile.loadFileAsData (second);
    EXPECT_EQ (first, second);
}

TEST (FileManWriters, RefusalsLeaveTheOldFileWhole)
{
    filetest::TempFolder dir ("write");
    Bank_Program bank ("b", 16);
    bank.initBank (false);

    // Bad arguments and folder paths.
    EXPECT_FALSE (FileMan::writeProgramFile (dir.folder, makeRecord (1)));
    // A folder is never overwritten by a file, for programs or for banks.
    EXPECT_FALSE (FileMan::writeProgramBankFile (dir.folder, bank, 0));
    EXPECT_FALSE (FileMan::writeProgramFile (juce::File(), makeRecord (1)));
    // A record of 4095 bytes is refused, one short of the 4096 bytes the raw case above takes as a
    // record.
    EXPECT_FALSE (FileMan::writeProgramFile (dir.file ("short.syx"), juce::MemoryBlock (4095)));
    // Bank numbers 32 and -1 are refused while 0 and 2 are taken; no file may be created on
    // refusal.
    EXPECT_FALSE (FileMan::writeProgramBankFile (dir.file ("bank.syx"), bank, 32));
    EXPECT_FALSE (FileMan::writeProgramBankFile (dir.file ("bank.syx"), bank, -1));
    EXPECT_FALSE (dir.file ("short.syx").exists());
    EXPECT_FALSE (dir.file ("bank.syx").exists());

    // A folder that takes no new file: false, the old file whole, no temporary left.
    const auto old = dir.write ("old.take5_prog", "old bytes", 9);
    const auto namesBefore = dir.listNames();
    {
        filetest::ScopedReadOnlyFolder readOnly (dir.folder);

        // GTEST_SKIP returns from the test, so readOnly's destructor still runs.
        if (! readOnly.blocks())
            GTEST_SKIP() << "no way to make a folder read-only here";

        EXPECT_FALSE (FileMan::writeProgramFile (old, makeRecord (2)));
        EXPECT_FALSE (FileMan::writeProgramBankFile (old, bank, 0));
    }
    EXPECT_EQ (old.loadFileAsString(), "old bytes");
    // The folder's listing is unchanged, so the failed writes left no new file behind.
    EXPECT_EQ (dir.listNames(), namesBefore);
}
