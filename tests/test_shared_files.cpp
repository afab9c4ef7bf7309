// The settings and bank-data files that every instance of both builds shares: each writes only
// what it changed, over the file as it is on disk, and a damaged file is kept and told.
#include "support/DeviceTestSupport.h"
#include "support/GuiKit.h"
#include "core/PluginProcessor.h"
#include "devicelink/DeviceFiles.h"
#include "editor/MainComp.h"
#include "panel/MsgCont.h"
#include "platform/AtomicFile.h"
#include "platform/InMemoryMidiPorts.h"

#include <gtest/gtest.h>
#include <chrono>
#include <thread>

using namespace devtest;

namespace
{
constexpr size_t bankFileSize = 2097178;

// A bank-data file whose record r is filled with (r * 7 + 3) & 0xFF.
Bytes sharedBankImage()
{
    Bytes image (bankFileSize, 0);
    const std::string head = "TAKE5   Data>", tail = "<TAKE5   Data";
    std::copy (head.begin(), head.end(), image.begin());
    std::copy (tail.begin(), tail.end(), image.end() - 13);

    for (size_t r = 0; r < 512; ++r)
        std::fill_n (image.begin() + 13 + (long) (r * 4096), 4096, (uint8_t) ((r * 7 + 3) & 0xFF));

    return image;
}

Bytes recordAt (const Bytes& image, int bank, int slot)
{
    const auto start = image.begin() + 13 + (long) ((bank * 16 + slot) * 4096);
    return Bytes (start, start + 4096);
}

// The program the instance program stores for a seed.
Bytes seededProgram (int seed)
{
    Bytes p (4096);

    for (int i = 0; i < 4096; ++i)
        p[(size_t) i] = (uint8_t) ((i * 13 + seed * 101) & 0x7F);

    return p;
}

Bytes sharedSettings()
{
    Bytes s (400, 0);
    s[6] = 7;     // MIDI channel
    s[222] = 90;  // key velocity
    s[70] = 0x01; // latency settings present (a start-up fills them in otherwise)
    s[71] = 0x4D;
    return s;
}

// Nothing posted by one test reaches the next; the editor test draws with the embedded fonts.
class SharedFiles : public gui::GuiTest {};

void waitFor (const juce::File& file)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;

    while (! file.exists() && juce::Time::getMillisecondCounter() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
}
}

#ifdef MORVIK_DEVICE_INSTANCE
//==============================================================================
// Two processes start on the same files; each closes after its changes, in either order, or one
// changes nothing: every change survives whichever closes last.
TEST_F (SharedFiles, TwoProcessesKeepEachOthersChanges)
{
    const juce::File program (MORVIK_DEVICE_INSTANCE);
    ASSERT_TRUE (program.existsAsFile());

    struct Instance { int bank, slot, seed, byte, value; };
    const Instance idle { -1, 0, 0, -1, 0 };
    const Instance keysAndBank6 { 6, 3, 5, 220, 1 }; // "Play Notes Using Computer Keys" and a program
    const Instance clockAndBank7 { 7, 0, 9, 7, 1 };

    const struct { const char* what; Instance first, second; } cases[] = {
        { "the other changed nothing", keysAndBank6, idle },
        { "both changed, the first closes first", keysAndBank6, clockAndBank7 },
        { "both changed, the other way round", clockAndBank7, keysAndBank6 },
    };

    for (const auto& c : cases)
    {
        ScopedSettingsFolder folder;
        const auto bankFile = folder.file ("TAKE5_data.dat");
        const auto settingsFile = folder.file ("TAKE5_plugst.dat");
        writeFile (bankFile, sharedBankImage());
        writeFile (settingsFile, sharedSettings());
        const auto sync = folder.folder().getChildFile ("sync");
        sync.createDirectory();

        auto start = [&] (juce::ChildProcess& p, const char* name, const Instance& i)
        {
            return p.start (juce::StringArray { program.getFullPathName(), sync.getFullPathName(), name, juce::String (i.bank),
                                                juce::String (i.slot), juce::String (i.seed), juce::String (i.byte), juce::String (i.value) });
        };

        juce::ChildProcess first, second;
        ASSERT_TRUE (start (second, "second", c.second)) << c.what;
        waitFor (sync.getChildFile ("ready-second"));
        ASSERT_TRUE (start (first, "first", c.first)) << c.what;
        waitFor (sync.getChildFile ("ready-first"));

        sync.getChildFile ("go-first").create();
        ASSERT_EQ (first.readAllProcessOutput().trim(), "closed") << c.what;
        sync.getChildFile ("go-second").create();
        ASSERT_EQ (second.readAllProcessOutput().trim(), "closed") << c.what;

        const auto banks = readFile (bankFile);
        const auto settings = readFile (settingsFile);
        ASSERT_EQ (banks.size(), bankFileSize) << c.what;
        ASSERT_EQ (settings.size(), 400u) << c.what;

        for (const auto& i : { c.first, c.second })
        {
            if (i.bank >= 0)
                EXPECT_EQ (recordAt (banks, i.bank, i.slot), seededProgram (i.seed)) << c.what << ": bank " << i.bank;

            if (i.byte >= 0)
                EXPECT_EQ (settings[(size_t) i.byte], i.value) << c.what << ": settings byte " << i.byte;
        }

        // What nobody changed is as it was.
        EXPECT_EQ (recordAt (banks, 8, 8), recordAt (sharedBankImage(), 8, 8)) << c.what;
        EXPECT_EQ (settings[6], 7) << c.what;
        EXPECT_EQ (settings[222], 90) << c.what;
    }
}
#endif

//==============================================================================
// An instance that changed nothing leaves both files untouched (the same file, not a copy of
// it); a save in the session writes its change over what another instance saved meanwhile.
TEST_F (SharedFiles, OnlyChangesAreWrittenOverTheFileOnDisk)
{
    DeviceRig rig;
    const auto bankFile = rig.settings.file ("TAKE5_data.dat");
    const auto settingsFile = rig.settings.file ("TAKE5_plugst.dat");
    writeFile (bankFile, sharedBankImage());
    writeFile (settingsFile, sharedSettings());
    const auto bankStamp = getFileStamp (bankFile);
    const auto settingsStamp = getFileStamp (settingsFile);

    auto& d = rig.start();
    EXPECT_TRUE (d.loadSaveSettingsFile (1));
    rig.stop();
    EXPECT_EQ (getFileStamp (bankFile), bankStamp);
    EXPECT_EQ (getFileStamp (settingsFile), settingsStamp);

    // Another instance saves while this one runs.
    auto& e = rig.start();
    auto other = sharedSettings();
    other[7] = 1;
    writeFile (settingsFile, other);
    auto otherBanks = sharedBankImage();
    std::fill_n (otherBanks.begin() + 13 + 2 * 4096, 4096, (uint8_t) 0x44);
    writeFile (bankFile, otherBanks);

    e.setSettingsByte (220, 1);
    ASSERT_TRUE (e.loadSaveSettingsFile (1));
    other[7] = 0; // and changes its mind after this save
    other[220] = 1;
    writeFile (settingsFile, other);
    e.setSettingsByte (221, 48);
    e.storeReceivedProgram (true, 6, 3, juce::MemoryBlock (seededProgram (5).data(), 4096));
    rig.stop();

    const auto settings = readFile (settingsFile);
    EXPECT_EQ (settings[7], 0) << "a byte saved before was written again";
    EXPECT_EQ (settings[220], 1);
    EXPECT_EQ (settings[221], 48);
    EXPECT_EQ (settings[6], 7);

    const auto banks = readFile (bankFile);
    EXPECT_EQ (recordAt (banks, 0, 2), Bytes (4096, 0x44));
    EXPECT_EQ (recordAt (banks, 6, 3), seededProgram (5));
    EXPECT_EQ (recordAt (banks, 9, 1), recordAt (sharedBankImage(), 9, 1));
}

// Two instances start on the same settings; a channel that start-up corrects (0 becomes 1) is no
// change, so closing the second keeps the channel the first chose.
TEST_F (SharedFiles, StartUpCorrectionsAreNotWrittenOverAnotherInstancesChoice)
{
    for (const bool fresh : { true, false })
    {
        DeviceRig rig;

        if (! fresh)
            writeFile (rig.settings.file ("TAKE5_plugst.dat"), Bytes (400, 0));

        auto& first = rig.start();
        auto second = std::make_unique<MidiCntrState> (rig.ports, rig.clock);
        ASSERT_EQ (second->midiChannel.load(), 1);

        first.setSettingsByte (6, 7);
        ASSERT_TRUE (first.loadSaveSettingsFile (1));
        second.reset();

        const auto saved = readFile (rig.settings.file ("TAKE5_plugst.dat"));
        EXPECT_EQ (saved[6], 7) << (fresh ? "fresh" : "channel 0");
    }
}

//==============================================================================
// The first editor that opens, in whichever instance, names the copies of damaged files; the
// next one says nothing more.
TEST_F (SharedFiles, FirstEditorNamesTheCopyOfADamagedFile)
{
    ScopedSettingsFolder folder;
    auto damaged = sharedBankImage();
    damaged.resize (bankFileSize - 2048);
    writeFile (folder.file ("TAKE5_data.dat"), damaged);
    writeFile (folder.file ("TAKE5_plugst.dat"), Bytes (399, 0x07));

    auto ports = std::make_shared<InMemoryMidiPorts>();
    auto clock = std::make_shared<SteppedMillisecondClock> (5000.0);
    MorvikAudioProcessor withoutEditor (BuildVariant::control, ports, clock);
    MorvikAudioProcessor processor (BuildVariant::instrument, ports, clock);
    processor.device.splashShown = true;

    {
        MainComp main (processor);
        auto* box = main.getMessageBox();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->textLabel->getText(), "Damaged files kept as TAKE5_plugst-1.dat, TAKE5_data-1.dat.");
    }

    EXPECT_EQ (readFile (folder.file ("TAKE5_data-1.dat")), damaged);

    MainComp again (processor);
    EXPECT_EQ (again.getMessageBox(), nullptr);
}
