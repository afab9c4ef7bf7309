// The settings file and the bank-data file.
#include "support/DeviceTestSupport.h"
#include "core/FactoryImage.h"
#include "devicelink/DeviceFiles.h"
#include "platform/SettingsFolder.h"
#include "support/FileTestSupport.h"

#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace devtest;

namespace
{
// Twenty-six bytes over 512 records of 4096 (2097152): a 13-byte head marker before the records
// and a 13-byte tail marker after them, which is what the round-trip test reads back at both ends.
constexpr size_t bankImageSize = 2097178;

// The bytes outside offsets 6 and 222 all hold the fill byte. Only a file long enough to reach
// offset 222 gets byte 6 set to 2 and byte 222 set to 90. Those are the channel and byte-222
// values the size test expects when a file is taken.
Bytes settingsOfSize (size_t size, uint8_t fill)
{
    Bytes s (size, fill);

    if (size > 222)
    {
        s[6] = 2;
        s[222] = 90;
    }

    return s;
}

// A bank-data image whose record r is filled with (r * 7 + 3) & 0xFF.
Bytes patternImage (size_t size)
{
    // Only the head marker is copied, never a tail marker, so an image of bankImageSize ends in
    // pattern bytes. In it, byte 13 + 4096 belongs to record 1 and holds 10, and record 37 holds
    // 262 & 0xFF = 6.
    Bytes image (size, 0);
    const char* head = "TAKE5   Data>";
    // Clamped to the image size so a short or empty image gets no marker bytes written past its
    // end.
    std::copy (head, head + std::min<size_t> (13, size), image.begin());

    for (size_t i = 13; i < size; ++i)
        image[i] = (uint8_t) ((((i - 13) / 4096) * 7 + 3) & 0xFF);

    return image;
}

// Returns record r as the 4096 bytes starting at 13 + r * 4096, zero-filled where the image ends
// early. For a 2097152-byte image, record 511 has only 4083 bytes in the file, so its last 13 read
// as zero.
Bytes recordOf (const Bytes& image, int record)
{
    Bytes r (4096, 0);
    const size_t start = 13 + (size_t) record * 4096;

    for (size_t i = 0; i < 4096 && start + i < image.size(); ++i)
        r[i] = image[start + i];

    return r;
}
}

// Each case starts a fresh rig. Files from 400 bytes up are taken and a save keeps their length,
// but only up to DeviceFileLimits::settingsFile, so the largest case reads its own bytes yet saves
// exactly cap bytes.
TEST (DeviceSettingsFile, SizeDecidesBetweenFileAndDefaults)
{
    constexpr size_t cap = (size_t) DeviceFileLimits::settingsFile;
    const struct { size_t size; bool taken; size_t sizeAfterSave; } cases[] = {
        { 399, false, 400 },
        { 400, true, 400 },
        { 500, true, 500 },
        { 0, false, 400 },
        { cap + 1000, true, cap }, // above the reader's cap: still its settings, never defaults
    };

    for (auto& c : cases)
    {
        DeviceRig rig;
        const auto file = rig.settings.file ("TAKE5_plugst.dat");
        const auto content = settingsOfSize (c.size, 0x05);
        writeFile (file, content);

        auto& d = rig.start();
        // A whole file stays as it is; a short one was set aside and the defaults written.
        EXPECT_EQ (file.getSize(), c.taken ? (juce::int64) c.size : 400) << "size " << c.size;
        EXPECT_EQ ((size_t) d.settings.getSize(), c.taken ? c.sizeAfterSave : 400u) << c.size;
        EXPECT_EQ (d.midiChannel.load(), c.taken ? 2 : 1) << c.size;
        EXPECT_EQ (d.getSettingsByte (222), c.taken ? 90 : 100) << c.size;
        EXPECT_EQ (d.getSettingsByte (399), c.taken ? 0x05 : 0) << c.size;

        // Byte 7 lies below offset 300, so this change does not disturb the comparison of bytes
        // from 300 on.
        d.setSettingsByte (7, 1);
        d.loadSaveSettingsFile (1);
        const auto saved = readFile (file);
        EXPECT_EQ (saved.size(), c.sizeAfterSave) << c.size;

        // For a taken file, everything past the first 300 bytes is written back as it was read, up
        // to the saved length. A file over the cap loses only what lies past cap.
        if (c.taken)
            EXPECT_EQ (Bytes (saved.begin() + 300, saved.end()), Bytes (content.begin() + 300, content.begin() + (long) c.sizeAfterSave)) << c.size;
    }
}

TEST (DeviceSettingsFile, KeyVelocityBelowTwentyAsSignedByteBecomesHundred)
{
    // Byte 222 is read as a signed byte. Stored as 200 or 0x80 it is negative, so like 5 and 19 it
    // falls below 20 and loads as 100, while 20 and 127 load unchanged.
    const struct { uint8_t stored, loaded; } cases[] = { { 5, 100 }, { 200, 100 }, { 0x80, 100 }, { 19, 100 }, { 20, 20 }, { 127, 127 } };

    for (auto c : cases)
    {
        DeviceRig rig;
        auto content = settingsOfSize (400, 0);
        content[222] = c.stored;
        writeFile (rig.settings.file ("TAKE5_plugst.dat"), content);
        EXPECT_EQ (rig.start().getSettingsByte (222), c.loaded) << (int) c.stored;
    }
}

TEST (DeviceSettingsFile, IntsAreBigEndianAndScaleAndEditorSizeFallBack)
{
    DeviceRig rig;
    auto& d = rig.start();

    d.setSettingsInt (20, 1000);
    // 1000 is 0x000003E8, stored high byte first at offsets 20 to 23.
    EXPECT_EQ (hex ({ (uint8_t) d.getSettingsByte (20), (uint8_t) d.getSettingsByte (21),
                      (uint8_t) d.getSettingsByte (22), (uint8_t) d.getSettingsByte (23) }), "00 00 03 E8");
    EXPECT_EQ (d.getSettingsInt (20), 1000);
    // -2 is 0xFFFFFFFE in two's complement, so byte 40 holds FF and byte 43 holds FE.
    d.setSettingsInt (40, -2);
    EXPECT_EQ (d.getSettingsByte (40), 0xFF);
    EXPECT_EQ (d.getSettingsByte (43), 0xFE);
    EXPECT_EQ (d.getSettingsInt (40), -2);

    // Offsets past the block neither read nor write.
    d.setSettingsInt (398, 0x01020304);
    // The two bytes that fall inside the 400-byte block are still written, and they are the high
    // ones, 01 and 02.
    EXPECT_EQ (d.getSettingsByte (398), 1);
    EXPECT_EQ (d.getSettingsByte (399), 2);
    EXPECT_EQ (d.getSettingsByte (400), 0);

    // Offset 28 holds the scale in thousandths: 100 to 1000 read as 0.1 to 1.0. Anything outside
    // that range, such as 99, 1001 or -500, reads as 1.0.
    const struct { int stored; float scale; } scales[] = { { 1000, 1.0f }, { 500, 0.5f }, { 100, 0.1f }, { 99, 1.0f }, { 1001, 1.0f }, { -500, 1.0f } };

    for (auto s : scales)
    {
        d.setSettingsInt (28, s.stored);
        EXPECT_FLOAT_EQ (d.getUiScale(), s.scale) << s.stored;
    }

    // 0.7319 times 1000 is stored as 731, cut off rather than rounded to 732.
    d.setUiScale (0.7319f);
    EXPECT_EQ (d.getSettingsInt (28), 731);

    // Width is read at offset 20 and height at offset 24, both set to the same stored value in
    // each case. A width of 454 falls back to 1000 while 455 is kept, and a height of 300 is kept
    // while 298 falls back to 712. The fallbacks and upper limits depend on the screen size set
    // before each case.
    const struct { int stored, screenW, screenH, width, height; } sizes[] = {
        { 1200, 1920, 1080, 1200, 712 },
        { 455, 1920, 1080, 455, 455 },
        { 454, 1920, 1080, 1000, 454 },
        { 298, 1920, 1080, 1000, 712 },
        { 0, 3000, 800, 2760, 712 },
        { 2000, 1920, 712, 1000, 700 },
        { 300, 1920, 1080, 1000, 300 },
    };

    for (auto s : sizes)
    {
        d.setScreenSize (s.screenW, s.screenH);
        d.setSettingsInt (20, s.stored);
        d.setSettingsInt (24, s.stored);
        EXPECT_EQ (d.getEditorWidth(), s.width) << s.stored;
        EXPECT_EQ (d.getEditorHeight(), s.height) << s.stored;
    }
}

TEST (DeviceSettingsFile, FolderInTheWayIsLeftAloneAndDefaultsUsed)
{
    DeviceRig rig;
    // Directories sitting at both file paths cannot be read as files, so the settings load as
    // defaults and bank 5 as factory bank 5.
    rig.settings.file ("TAKE5_plugst.dat").createDirectory();
    rig.settings.file ("TAKE5_data.dat").createDirectory();

    auto& d = rig.start();
    EXPECT_EQ (d.getSettingsByte (222), 100);
    EXPECT_EQ (bankBytes (*d.banks[5]), factoryBank (5));

    // Stopping runs the saves, yet both directories remain afterwards, so nothing deleted or
    // replaced them.
    rig.stop();
    EXPECT_TRUE (rig.settings.file ("TAKE5_plugst.dat").isDirectory());
    EXPECT_TRUE (rig.settings.file ("TAKE5_data.dat").isDirectory());
}

// A save that cannot write says so, and the settings stay in memory for the next save.
TEST (DeviceSettingsFile, FailedSavesAreToldAndTheNextSaveWritesThem)
{
    DeviceRig rig;
    auto& d = rig.start();
    const auto settingsFile = rig.settings.file ("TAKE5_plugst.dat");
    const auto portsFile = rig.settings.file ("Take5plports.dat");

    // Each case pairs one action that makes both saves fail with one that undoes it.
    struct Case { const char* name; std::function<void()> block, unblock; };
    std::unique_ptr<filetest::ScopedReadOnlyFolder> readOnly;
    const Case cases[] = {
        { "folder in the way",
          [&] { settingsFile.deleteFile(); portsFile.deleteFile(); settingsFile.createDirectory(); portsFile.createDirectory(); },
          [&] { settingsFile.deleteRecursively(); portsFile.deleteRecursively(); } },
        { "read-only folder",
          [&] { readOnly = std::make_unique<filetest::ScopedReadOnlyFolder> (rig.settings.folder()); },
          [&] { readOnly.reset(); } },
    };

    int value = 41;

    for (const auto& c : cases)
    {
        c.block();
        // Where making the folder read-only does not actually stop writes, as for a process
        // allowed to write anyway, the case is skipped.
        if (readOnly != nullptr && ! readOnly->blocks())
        {
            readOnly.reset();
            continue;
        }

        // A change each time: a save with nothing changed has nothing to write.
        d.setSettingsByte (7, ++value);
        EXPECT_FALSE (d.loadSaveSettingsFile (1)) << c.name;
        EXPECT_FALSE (d.loadSavePortsFile (1)) << c.name;
        // The failed saves leave the new byte in memory.
        EXPECT_EQ (d.getSettingsByte (7), value) << c.name;

        c.unblock();
        // Once unblocked, both saves succeed, and the byte on disk is the one set while saving was
        // blocked.
        EXPECT_TRUE (d.loadSaveSettingsFile (1)) << c.name;
        EXPECT_TRUE (d.loadSavePortsFile (1)) << c.name;
        EXPECT_EQ (readFile (settingsFile)[7], value) << c.name;
    }
}

// A damaged or unreadable file is kept whole beside it before anything replaces it; the settings
// or banks start from the defaults, the next save writes a whole file and the notice names the copy.
TEST (DeviceSettingsFile, DamagedFilesAreSetAsideBeforeTheyAreReplaced)
{
    // copyNumber is the suffix the kept copy must get. When a -1 file already exists with other
    // bytes, the copy becomes -2 and the -1 file is left alone.
    const struct { const char* what; const char* name; size_t size; bool unreadable; int copyNumber; } cases[] = {
        { "settings one byte short", "TAKE5_plugst.dat", 399, false, 1 },
        { "settings unreadable", "TAKE5_plugst.dat", 400, true, 1 },
        { "bank data half a program short", "TAKE5_data.dat", bankImageSize - 2048, false, 1 },
        { "bank data cut in half, a copy already there", "TAKE5_data.dat", bankImageSize / 2, false, 2 },
        { "bank data oversized", "TAKE5_data.dat", 3 * 1024 * 1024, false, 1 },
        { "bank data unreadable", "TAKE5_data.dat", bankImageSize, true, 1 },
    };

    for (const auto& c : cases)
    {
        DeviceRig rig;
        const bool settingsFile = juce::String (c.name) == "TAKE5_plugst.dat";
        const auto file = rig.settings.file (c.name);
        auto content = settingsFile ? settingsOfSize (c.size, 0x05) : patternImage (c.size);

        // Byte 6 set to 7 differs from the default channel of 1, so the channel check below shows
        // the damaged file's values were not used.
        if (settingsFile)
            content[6] = 7;

        writeFile (file, content);
        const auto stem = file.getFileNameWithoutExtension() + "-";
        const auto copy = file.getSiblingFile (stem + juce::String (c.copyNumber) + file.getFileExtension());

        if (c.copyNumber > 1)
            writeFile (file.getSiblingFile (stem + "1" + file.getFileExtension()), bytesOf (std::string ("older")));

        if (c.unreadable)
        {
            // Mode 0 removes all permissions, so an ordinary user cannot open the file.
            file.setReadOnly (true);
            ::chmod (file.getFullPathName().toRawUTF8(), 0);

            if (::access (file.getFullPathName().toRawUTF8(), R_OK) == 0)
                continue; // root reads it anyway
        }

        auto& d = rig.start();
        ::chmod (copy.getFullPathName().toRawUTF8(), 0644);
        EXPECT_EQ (readFile (copy), content) << c.what;

        if (settingsFile)
        {
            EXPECT_EQ (d.midiChannel.load(), 1) << c.what;
            // Byte 220 changes so the stop has something to save.
            d.setSettingsByte (220, 1);
        }
        else
        {
            // Bank 20 comes out as factory bank 4, because banks 16 to 31 repeat factory banks 0
            // to 15.
            EXPECT_EQ (bankBytes (*d.banks[20]), factoryBank (4)) << c.what;
            // Storing program 1 of bank 2 changes record 2 * 16 + 1 = 33, which is checked below
            // at offset 13 + 33 * 4096.
            d.storeReceivedProgram (true, 2, 1, juce::MemoryBlock (Bytes (4096, 0x21).data(), 4096));
        }

        rig.stop();
        // After the save the copy still matches the damaged file byte for byte, and the new file
        // has full length.
        EXPECT_EQ (readFile (copy), content) << c.what;
        const auto saved = readFile (file);
        ASSERT_EQ (saved.size(), settingsFile ? 400u : bankImageSize) << c.what;
        EXPECT_EQ (saved[settingsFile ? 220 : 13 + 33 * 4096], settingsFile ? 1 : 0x21) << c.what;

        // The notice can be taken only once; a second take returns an empty string.
        EXPECT_EQ (takeSetAsideNotice(), juce::String (c.name) + " was damaged: kept as " + copy.getFileName() + ".") << c.what;
        EXPECT_EQ (takeSetAsideNotice(), juce::String()) << c.what;
    }
}

// A file damaged while the instance runs is set aside by the save that would replace it.
TEST (DeviceSettingsFile, FileDamagedWhileRunningIsSetAsideBySave)
{
    DeviceRig rig;
    auto& d = rig.start();
    const auto file = rig.settings.file ("TAKE5_plugst.dat");
    const auto cut = settingsOfSize (120, 0x09);
    // Written after start, so the instance keeps the settings it loaded while the file on disk is
    // only 120 bytes.
    writeFile (file, cut);

    d.setSettingsByte (220, 1);
    // The save finds the short file, moves it to TAKE5_plugst-1.dat and then writes the in-memory
    // settings over the original name.
    ASSERT_TRUE (d.loadSaveSettingsFile (1));
    EXPECT_EQ (readFile (rig.settings.file ("TAKE5_plugst-1.dat")), cut);
    EXPECT_EQ (readFile (file), bytesOf (d.settings.toMemoryBlock()));
    EXPECT_TRUE (takeSetAsideNotice().contains ("TAKE5_plugst-1.dat"));
}

TEST (DeviceBankData, AllBanksRoundTripThroughTheFile)
{
    DeviceRig rig;
    // A fixed seed makes the random banks the same on every run.
    juce::Random random (1234);
    std::vector<Bytes> written;

    {
        auto& d = rig.start();

        for (int b = 0; b < 32; ++b)
        {
            // 65536 bytes is 16 records of 4096, one whole bank.
            Bytes bank (65536);

            for (auto& x : bank)
                x = (uint8_t) random.nextInt (256);

            d.banks[b]->data.clearQuick();
            d.banks[b]->data.addArray (reinterpret_cast<const char*> (bank.data()), (int) bank.size());
            written.push_back (bank);
        }

        // Stopping writes the bank-data file, which the second start reads back.
        rig.stop();
    }

    const auto file = readFile (rig.settings.file ("TAKE5_data.dat"));
    ASSERT_EQ (file.size(), bankImageSize);
    EXPECT_EQ (std::string (file.begin(), file.begin() + 13), "TAKE5   Data>");
    EXPECT_EQ (std::string (file.end() - 13, file.end()), "<TAKE5   Data");

    auto& again = rig.start();

    for (int b = 0; b < 32; ++b)
        EXPECT_EQ (bankBytes (*again.banks[b]), written[(size_t) b]) << "bank " << b;
}

TEST (DeviceBankData, FileSizeDecidesBetweenFileAndFactoryBanks)
{
    // Sizes from 2097152 up to 512 * 4096 + 4095 are taken, and any missing bytes read as zero.
    // 2097000 leaves fewer than 512 whole records after the head, and 513 * 4096 is the first size
    // above the taken range, so both fall back to factory banks.
    const struct { size_t size; bool taken; const char* what; } cases[] = {
        { bankImageSize, true, "exact size" },
        { 2097152, true, "512 records, no markers: zero tail" },
        { 2097164, true, "tail marker missing" },
        { 512 * 4096 + 4095, true, "largest size taken" },
        { 2097000, false, "511 records" },
        { 513 * 4096, false, "513 records" },
        { 0, false, "empty" },
        { 3 * 1024 * 1024, false, "oversized" },
    };

    for (auto& c : cases)
    {
        DeviceRig rig;
        auto image = patternImage (c.size);

        // Records end 13 bytes before the end of the image, so recordOf never compares these tail
        // bytes.
        if (c.size == bankImageSize)
            std::fill (image.end() - 13, image.end(), 'x'); // damaged marker texts are not checked

        writeFile (rig.settings.file ("TAKE5_data.dat"), image);
        auto& d = rig.start();

        for (int b : { 0, 15, 16, 31 })
        {
            if (c.taken)
            {
                Bytes expected;

                // Bank b holds records b * 16 to b * 16 + 15, so bank 31 ends with record 511.
                for (int r = 0; r < 16; ++r)
                {
                    const auto rec = recordOf (image, b * 16 + r);
                    expected.insert (expected.end(), rec.begin(), rec.end());
                }

                EXPECT_EQ (bankBytes (*d.banks[b]), expected) << c.what << ", bank " << b;
            }
            else
            {
                // Banks 16 to 31 repeat factory banks 0 to 15.
                EXPECT_EQ (bankBytes (*d.banks[b]), factoryBank (b % 16)) << c.what << ", bank " << b;
            }
        }
    }
}

TEST (DeviceBankData, ImageAlwaysHoldsFiveHundredTwelveRecords)
{
    DeviceRig rig;
    auto& d = rig.start();

    // However a bank came to hold fewer programs, the image keeps every slot.
    d.banks[3]->data.removeRange (3 * 4096, 13 * 4096);
    ASSERT_EQ (d.banks[3]->getNumPrograms(), 3);

    const auto image = bytesOf (d.buildBankDataImage());
    ASSERT_EQ (image.size(), bankImageSize);
    EXPECT_EQ (recordOf (image, 3 * 16 + 2), bytesOf (d.banks[3]->getProgramBytes (2)));
    // The emptied slot is written as zeros, so bank 4 still starts at record 64.
    EXPECT_EQ (recordOf (image, 3 * 16 + 3), Bytes (4096, 0));
    EXPECT_EQ (recordOf (image, 4 * 16), bytesOf (d.banks[4]->getProgramBytes (0)));

    // The file written matches the image built in memory byte for byte.
    ASSERT_TRUE (d.writeBankDataFile());
    EXPECT_EQ (readFile (rig.settings.file ("TAKE5_data.dat")), image);
}

TEST (DeviceBankData, FailedWriteLeavesTheOldFileWhole)
{
    DeviceRig rig;
    auto& d = rig.start();
    const auto file = rig.settings.file ("TAKE5_data.dat");
    // The pattern image has no tail marker, so the expected file differs from the old one at
    // record 66 and in its last 13 bytes.
    const auto old = patternImage (bankImageSize);
    writeFile (file, old);
    d.storeReceivedProgram (true, 4, 2, juce::MemoryBlock (Bytes (4096, 0x33).data(), 4096));
    auto expected = old;
    const auto stored = bytesOf (d.banks[4]->getProgramBytes (2));
    // Record 4 * 16 + 2 = 66 starts at 13 + 66 * 4096.
    std::copy (stored.begin(), stored.end(), expected.begin() + 13 + (4 * 16 + 2) * 4096);
    const std::string tail = "<TAKE5   Data"; // written whole, with its markers
    std::copy (tail.begin(), tail.end(), expected.end() - 13);

    // Cap the size of any file this process writes: the new image cannot be written whole.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    // The 1 MiB soft limit is below the 2097178-byte image. With SIGXFSZ ignored above, going past
    // the limit makes the write fail with an error instead of ending the process.
    rlimit previousLimit {};
    getrlimit (RLIMIT_FSIZE, &previousLimit);
    rlimit capped = previousLimit;
    capped.rlim_cur = 1024 * 1024;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &capped), 0);

    const bool written = d.writeBankDataFile();

    // The limit and the handler are restored before any check, so a failed expectation cannot
    // leave later tests capped.
    setrlimit (RLIMIT_FSIZE, &previousLimit);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (written);
    EXPECT_EQ (readFile (file), old);

    // No half-written temporary is left behind: the settings, bank-data and ports files and the lock.
    EXPECT_EQ (rig.settings.folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 4);
    EXPECT_EQ (rig.settings.folder().findChildFiles (juce::File::findFiles, false, "*.tmp-*").size(), 0);

    // The change goes over the file as it is on disk.
    EXPECT_TRUE (d.writeBankDataFile());
    EXPECT_EQ (readFile (file), expected);
}

TEST (DeviceSettingsFolder, BesideTheApplicationDataFolderUnlessOverridden)
{
    ScopedSettingsFolder scoped; // restores the variable afterwards
    // While the scoped override is alive, getSettingsFolder returns its folder.
    EXPECT_EQ (getSettingsFolder(), scoped.folder());

    const auto expected = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getParentDirectory().getChildFile ("ZoraDittings");

    // An empty MORVIK_SETTINGS_DIR is treated like an unset one. Both give the child ZoraDittings
    // of the application data directory's parent, and the bank-data file sits inside it.
    for (const char* value : { "", static_cast<const char*> (nullptr) })
    {
        if (value != nullptr)
            setenv ("MORVIK_SETTINGS_DIR", value, 1);
        else
            unsetenv ("MORVIK_SETTINGS_DIR");

        EXPECT_EQ (getSettingsFolder(), expected);
        EXPECT_EQ (getBankDataFile(), expected.getChildFile ("TAKE5_data.dat"));
    }
}
