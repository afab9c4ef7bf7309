/*
 * Checks the program bank store and the places it gets data from: the built-in factory image,
 * factory bank loading and initialisation, slot access at and past the ends, dumps imported from
 * memory, and dumps read from files. The helpers build 4096-byte records filled with a single
 * value and wrap them as back-to-back dumps, so each imported slot can be recognised by its fill
 * value. Factory programs are read straight from the image at 13 marker bytes plus 4096 bytes per
 * program.
 */
#include <gtest/gtest.h>
#include "core/Bank_Program.h"
#include "core/DSI_Program.h"
#include "core/FactoryImage.h"
#include "core/ProgramRecord.h"
#include "librarian/FileMan.h"

namespace
{
juce::Array<char> recordFilledWith (char value)
{
    juce::Array<char> r;
    r.insertMultiple (0, value, 4096);
    return r;
}

// n program dumps back to back; dump i holds a record filled with i + 1.
juce::Array<char> programDumps (int n)
{
    juce::Array<char> out;

    for (int i = 0; i < n; ++i)
    {
        const auto packed = DSI_Program::packDsiData (recordFilledWith ((char) (i + 1)));
        // Six header bytes ending in 0 and i % 16, then 4688 packed bytes taken from offset 4 of
        // packDsiData's result, then F7: 4695 bytes per dump.
        out.add ((char) 0xF0, 0x01, 0x35, 0x02, 0, (char) (i % 16));
        out.addArray (packed.getRawDataPointer() + 4, 4688);
        out.add ((char) 0xF7);
    }

    return out;
}

const char* factoryProgram (int n)
{
    // Skips the 13-byte marker at the start of the image; program n follows at 13 + n * 4096.
    return reinterpret_cast<const char*> (FactoryImage::data()) + 13 + n * 4096;
}
}

TEST (Banks, FactoryImageLayout)
{
    // 13 marker bytes, 256 records of 4096 bytes and 13 more: 13 + 1048576 + 13 = 1048602.
    ASSERT_EQ (FactoryImage::size(), 1048602);
    EXPECT_EQ (std::memcmp (FactoryImage::data(), "TAKE5   Data>", 13), 0);
    EXPECT_EQ (std::memcmp (FactoryImage::data() + 13 + 256 * 4096, "<TAKE5   Data", 13), 0);

    // Every factory program has its own name and a category in range.
    juce::StringArray names;
    for (int n = 0; n < 256; ++n)
    {
        // Names are the 20 bytes from offset 195 with trailing blanks trimmed; 256 distinct names
        // means no two programs share a name.
        names.addIfNotAlreadyThere (juce::String (factoryProgram (n) + 195, 20).trimEnd());
        // Byte 215, the category, must be below 26.
        EXPECT_LT ((uint8_t) factoryProgram (n)[215], 26);
    }
    EXPECT_EQ (names.size(), 256);
}

TEST (Banks, FactoryBanksAndInitialisation)
{
    Bank_Program bank ("User A", 16);
    bank.loadFactoryBank (3);
    ASSERT_EQ (bank.data.size(), 65536);
    // Factory bank 3 is programs 48 to 63, since 3 * 16 = 48, making 65536 bytes.
    EXPECT_EQ (std::memcmp (bank.data.getRawDataPointer(), factoryProgram (48), 65536), 0);

    // A factory bank number outside 0..15 reads nothing and keeps the bank.
    for (int n : { -1, 16, 1000 })
    {
        bank.loadFactoryBank (n);
        EXPECT_EQ (std::memcmp (bank.data.getRawDataPointer(), factoryProgram (48), 65536), 0) << n;
    }

    Bank_Program presets ("Program Bank", 128);
    presets.initBank (true);
    ASSERT_EQ (presets.getNumPrograms(), 128);
    EXPECT_EQ (std::memcmp (presets.data.getRawDataPointer(), factoryProgram (0), 128 * 4096), 0);
    EXPECT_EQ (presets.getEditBufferBlock(), makeDefaultProgramBlock());

    // Without factory data, every slot gets the default record named Basic Program.
    bank.initBank (false);
    EXPECT_EQ (bank.getNumPrograms(), 16);
    EXPECT_EQ (bank.getProgramName (5), "Basic Program");
    EXPECT_EQ (bank.getProgramBytes (15), makeDefaultProgramBlock());
}

TEST (Banks, SlotsNamesAndCategories)
{
    Bank_Program bank ("User 1", 16);
    bank.initBank (false);

    // Slot 16 is one past the end and gives an empty name and an empty program, while a negative
    // slot reads slot 0.
    EXPECT_EQ (bank.getProgramName (16), "");
    EXPECT_TRUE (bank.getProgram (16).isEmpty());
    EXPECT_EQ (bank.getProgram (-3), bank.getProgram (0));

    bank.setProgramName (2, "ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ (bank.getProgramName (2), "ABCDEFGHIJKLMNOP");

    bank.setCategory (4, 300);
    // The category is kept as a byte: 300 - 256 = 44.
    EXPECT_EQ (bank.getCategory (4), 44);

    bank.setEditBufferValue (27, 512);
    bank.setEditBufferValue (35, 1);
    // commitEditBuffer copies the edit buffer into slot 5 and returns the stored block.
    EXPECT_EQ (bank.commitEditBuffer (5), bank.getEditBufferBlock());
    EXPECT_EQ (bank.getProgramBytes (5), bank.getEditBufferBlock());
    // Slot 5 carries the edit buffer's values for 27 and 35; slot 4 still holds the default and
    // shows nothing.
    EXPECT_EQ (bank.uniText (5), "Uni");
    EXPECT_EQ (bank.uniText (4), "");

    bank.setEditBufferValue (218, 1);
    EXPECT_EQ (bank.arpMarker(), "(A)");

    // Exporting a negative index exports slot 0.
    EXPECT_EQ (bank.exportProgramSysEx (-1), bank.exportProgramSysEx (0));
    EXPECT_EQ (bank.exportProgramSysEx (0).size(), 4693);

    // A short edit-buffer array is padded with zeros.
    juce::Array<char> two;
    two.add (9, 9);
    bank.setEditBufferArray (two);
    const auto eb = bank.getEditBufferArray();
    EXPECT_EQ (eb[1], 9);
    // The two bytes given plus 4094 zeros make 4096.
    EXPECT_EQ (std::count (eb.begin() + 2, eb.end(), (char) 0), 4094);
}

TEST (Banks, DeviceBanksNeverGrow)
{
    Bank_Program bank ("User 1", 16);
    bank.initBank (false);

    // Writes to slots 16, 20 and 99 are all past a 16-slot bank and leave its size at 16 * 4096 =
    // 65536.
    bank.setProgram (16, recordFilledWith (7));
    bank.setProgramName (20, "Outside");
    bank.setCategory (99, 3);
    EXPECT_EQ (bank.getNumPrograms(), 16);
    EXPECT_EQ (bank.data.size(), 65536);
}

TEST (Banks, SysExImport)
{
    struct Case { int dumps; bool fixed; int programsAfter; };

    // A fixed bank stays at 16 slots whatever the count; a bank that can grow keeps 16 slots for 3
    // dumps and grows to 32 or 99 to hold every dump.
    for (const auto& c : { Case { 3, true, 16 }, Case { 32, true, 16 }, Case { 99, true, 16 },
                           Case { 3, false, 16 }, Case { 32, false, 32 }, Case { 99, false, 99 } })
    {
        Bank_Program bank ("bank", 16, c.fixed);
        bank.initBank (false);
        bank.importSysEx (programDumps (c.dumps));

        EXPECT_EQ (bank.getNumPrograms(), c.programsAfter) << c.dumps << " fixed " << c.fixed;
        // Dump i fills its record with i + 1, so byte 100 of slot 2 is 3.
        EXPECT_EQ (bank.getProgram (0)[100], 1);
        EXPECT_EQ (bank.getProgram (2)[100], 3);

        if (c.dumps == 3)
            EXPECT_EQ (bank.getProgramName (3), "Basic Program"); // slots past the import keep theirs
        else
            EXPECT_EQ ((int) bank.getProgram (c.programsAfter - 1)[100], c.programsAfter);
    }

    Bank_Program bank ("bank", 16);
    bank.initBank (false);
    const auto before = bank.data;
    bank.importSysEx ({});
    juce::Array<char> almost = programDumps (1);
    almost.removeLast();
    // An empty input and a dump missing its final F7 both leave every byte as it was.
    bank.importSysEx (almost);
    EXPECT_EQ (bank.data, before);
}

TEST (Banks, ReadProgramBankSysexFile)
{
    auto dir = juce::File::createTempFile ("sysex");
    dir.createDirectory();

    auto write = [&] (const char* name, const juce::Array<char>& bytes)
    {
        auto f = dir.getChildFile (name);
        f.replaceWithData (bytes.getRawDataPointer(), (size_t) bytes.size());
        return f;
    };

    juce::Array<char> withStray;
    // Three stray bytes before the dumps and one after them.
    withStray.add (1, 2, 3);
    withStray.addArray (programDumps (3));
    withStray.add (4);

    DSI_Program dumps;
    ASSERT_TRUE (FileMan::readProgramBankSysex (write ("three.syx", withStray), dumps));
    // The stray bytes are skipped and the three dumps counted.
    EXPECT_EQ (dumps.dumpCount, 3);

    Bank_Program bank ("bank", 16);
    bank.initBank (false);
    bank.importSysEx (dumps.data);
    EXPECT_EQ (bank.getProgram (2)[0], 3);
    EXPECT_EQ (bank.getProgramName (3), "Basic Program");

    juce::Array<char> nine;
    // Nine F0 bytes are too short for a dump, and 5000 bytes of 0x10 hold no F0 at all.
    nine.insertMultiple (0, (char) 0xF0, 9);
    juce::Array<char> noDump;
    noDump.insertMultiple (0, 0x10, 5000);

    for (const auto& f : { write ("short.syx", nine), write ("none.syx", noDump) })
    {
        DSI_Program p;
        EXPECT_FALSE (FileMan::readProgramBankSysex (f, p)) << f.getFileName();
        EXPECT_EQ (p.dumpCount, 0);
    }

    DSI_Program missing;
    // A file that does not exist also returns false.
    EXPECT_FALSE (FileMan::readProgramBankSysex (dir.getChildFile ("missing.syx"), missing));
    dir.deleteRecursively();
}
