// Device link start-up, shut-down and the edit-buffer and controller operations.
#include "support/DeviceTestSupport.h"
#include "core/FactoryImage.h"

#include <gtest/gtest.h>

using namespace devtest;

namespace
{
// Returns a copy of the device's edit buffer as Bytes, so a test can hold the state before an
// operation and compare it with the state after.
Bytes editBuffer (const MidiCntrState& d)
{
    return bytesOf (d.copyEditBuffer());
}

// Moves the device's queued event codes into a fresh list; the tests below read a second drain as
// only the events posted since the first, so each check sees one operation's events.
std::vector<int> drainEvents (MidiCntrState& d)
{
    std::vector<int> codes;
    d.takeEvents (codes);
    return codes;
}

Bytes defaultSettingsWithChannel (int channel)
{
    // A 400-byte image with only the bytes start-up is checked for set: bytes 0 to 3 and 222 as
    // the written defaults hold them, and byte 6 the channel under test; bytes 28 to 31 and 60 to
    // 63, which the written defaults fill, stay zero here.
    Bytes s (400, 0);
    s[0] = s[1] = s[2] = 0xFF;
    s[3] = 100;
    s[6] = (uint8_t) channel;
    s[222] = 100;
    return s;
}
}

TEST (DeviceStartUp, FreshFolderWritesDefaultsOpensNothingAndSendsNothing)
{
    // The folder holds no settings file, so start-up writes the defaults itself; both fake ports
    // exist, but the ports file written at start-up names NONE, so neither is opened.
    DeviceRig rig;
    rig.ports->addInput ("TAKE5 In");
    rig.ports->addOutput ("TAKE5 Out");
    auto& d = rig.start();

    const auto settings = readFile (rig.settings.file ("TAKE5_plugst.dat"));
    ASSERT_EQ (settings.size(), 400u);
    // 0x64 is 100, the same value byte 222 holds.
    EXPECT_EQ (hex ({ settings.begin(), settings.begin() + 4 }), "FF FF FF 64");
    // Read big-endian, bytes 28 to 31 hold 1000 and bytes 60 to 63 hold 1.
    EXPECT_EQ (hex ({ settings.begin() + 28, settings.begin() + 32 }), "00 00 03 E8");
    EXPECT_EQ (hex ({ settings.begin() + 60, settings.begin() + 64 }), "00 00 00 01");
    EXPECT_EQ (settings[222], 100);
    EXPECT_EQ (settings[6], 1); // the defaults with the channel start-up takes
    EXPECT_EQ (d.midiChannel.load(), 1);
    EXPECT_EQ (d.getSettingsByte (6), 1);

    EXPECT_EQ (readFile (rig.settings.file ("Take5plports.dat")), portsFile ("NONE", "NONE", "NONE", "0"));
    EXPECT_FALSE (rig.settings.file ("TAKE5_data.dat").exists());

    EXPECT_FALSE (d.ports->inputOpen.load());
    EXPECT_FALSE (d.ports->outputOpen.load());
    // Nothing was opened, so the fake port system has logged no event at all.
    EXPECT_TRUE (rig.ports->events().isEmpty());
    EXPECT_FALSE (d.isTimerRunning());
    EXPECT_EQ (d.getPendingEventCount(), 0);
    EXPECT_TRUE (d.hostToMidiOutThru.load());
    EXPECT_EQ (d.currentPreset.load(), -1);

    // 32 banks from 16 factory images: bank i and bank i + 16 both start as factory bank i.
    ASSERT_EQ (d.banks.size(), 32);

    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ (bankBytes (*d.banks[i]), factoryBank (i)) << "bank " << i;
        EXPECT_EQ (bankBytes (*d.banks[i + 16]), factoryBank (i)) << "bank " << i + 16;
    }

    EXPECT_EQ (d.banks[0]->name, "User 1");
    EXPECT_EQ (d.getProgramBank().getNumPrograms(), 128);
    EXPECT_EQ (d.sequence.programBank, &d.getProgramBank());

    rig.stop();
    // Shut-down rewrites the settings file, with channel 1 still in byte 6.
    EXPECT_EQ (readFile (rig.settings.file ("TAKE5_plugst.dat"))[6], 1);
    // The banks are the factory banks still: nothing to write.
    EXPECT_FALSE (rig.settings.file ("TAKE5_data.dat").exists());
}

TEST (DeviceStartUp, ChannelOutsideOneToSixteenBecomesOne)
{
    // Stored 0, 17 and 255 lie outside 1 to 16 and come back as 1; the edges 1 and 16 and an inner
    // 5 are kept.
    const struct { int stored, channel; } cases[] = { { 0, 1 }, { 17, 1 }, { 255, 1 }, { 1, 1 }, { 16, 16 }, { 5, 5 } };

    for (auto c : cases)
    {
        // A new rig per case, so each start reads only the settings file written just before it.
        DeviceRig rig;
        writeFile (rig.settings.file ("TAKE5_plugst.dat"), defaultSettingsWithChannel (c.stored));
        auto& d = rig.start();
        EXPECT_EQ (d.midiChannel.load(), c.channel) << "stored " << c.stored;
        // The correction reaches the settings bytes as well as midiChannel.
        EXPECT_EQ (d.getSettingsByte (6), c.channel) << "stored " << c.stored;
    }
}

TEST (DeviceShutDown, ClosesInputBeforeSavingAndOutputAfter)
{
    DeviceRig rig;
    rig.ports->addInput ("Synth In");
    rig.ports->addOutput ("Synth Out");
    // Naming the fake ports in the ports file makes start-up open both, which shut-down must then
    // close.
    writeFile (rig.settings.file ("Take5plports.dat"), portsFile ("Synth In", "Synth Out", "NONE", "0"));

    auto& d = rig.start();
    ASSERT_TRUE (d.ports->inputOpen.load());
    ASSERT_TRUE (d.ports->outputOpen.load());
    d.setSettingsByte (6, 9); // only the shut-down save writes this
    d.storeReceivedProgram (true, 1, 1, juce::MemoryBlock (4096, true)); // and this

    const auto bankFile = rig.settings.file ("TAKE5_data.dat");
    const auto settingsFile = rig.settings.file ("TAKE5_plugst.dat");
    // Each flag starts at the value its expectation rejects, so a close event that never comes
    // fails the test instead of passing it.
    bool filesAtInputClose = true, filesAtOutputClose = false;

    // Runs as the fake logs each event: at the input's close neither the bank file nor channel 9
    // may be on disk yet; at the output's close both must be.
    rig.ports->onEvent = [&] (const juce::String& e)
    {
        if (e == "close input Synth In")
            filesAtInputClose = bankFile.exists() || readFile (settingsFile)[6] == 9;

        if (e == "close output Synth Out")
            filesAtOutputClose = bankFile.exists() && readFile (settingsFile)[6] == 9;
    };

    rig.stop();
    // Cleared before the flags and files it captures by reference go out of scope, since the rig,
    // declared first, outlives them.
    rig.ports->onEvent = nullptr;

    EXPECT_FALSE (filesAtInputClose);
    EXPECT_TRUE (filesAtOutputClose);

    const auto events = rig.ports->events();
    EXPECT_LT (events.indexOf ("stop input Synth In"), events.indexOf ("close input Synth In"));
    EXPECT_LT (events.indexOf ("close input Synth In"), events.indexOf ("close output Synth Out"));
    // Neither port is left open after shut-down.
    EXPECT_EQ (rig.ports->openOutputCount ("Synth Out"), 0);
    EXPECT_EQ (rig.ports->openInputCount ("Synth In"), 0);
}

TEST (DeviceEditBuffer, SetEditBufferValueWritesBytesOrPseudoParameters)
{
    DeviceRig rig;
    auto& d = rig.start();

    // Index 2 takes 300 as its low byte 44 (300 & 0xFF) at offset 2 and the remaining 1 (300 >> 8)
    // at offset 4, not 3; index 27 splits 511 into 255 and 1 at offsets 27 and 28; index 100 keeps
    // only the low byte of 0x1FF; 1004, 1100 and -1 change no edit-buffer byte.
    const struct { int index, value; std::vector<std::pair<int, int>> bytes; } cases[] = {
        { 2, 300, { { 2, 44 }, { 4, 1 } } },
        { 27, 511, { { 27, 255 }, { 28, 1 } } },
        { 100, 0x1FF, { { 100, 0xFF } } },
        { 1004, 90, {} },
        { 1100, 5, {} },
        { -1, 5, {} },
    };

    for (auto& c : cases)
    {
        // The expected buffer starts from the current one, so writes from earlier cases carry over
        // and only this case's bytes differ.
        auto expected = editBuffer (d);

        for (auto [offset, value] : c.bytes)
            expected[(size_t) offset] = (uint8_t) value;

        d.setEditBufferValue (c.index, c.value);
        EXPECT_EQ (editBuffer (d), expected) << "index " << c.index;
    }

    // Of the cases that change no byte, only 1004 leaves a trace, the volume; 1100 and -1 moved
    // neither bank nor program.
    EXPECT_EQ (d.volume.load(), 90);
    EXPECT_EQ (d.currentBank.load(), 0);
    EXPECT_EQ (d.currentProgram.load(), 0);

    // Indices 1000 to 1003 set bank, program, play and record, and none of these pseudo-parameters
    // posts an event.
    d.setEditBufferValue (1000, 7);
    d.setEditBufferValue (1001, 12);
    d.setEditBufferValue (1002, 1);
    d.setEditBufferValue (1003, 1);
    EXPECT_EQ (d.currentBank.load(), 7);
    EXPECT_EQ (d.currentProgram.load(), 12);
    EXPECT_EQ (d.sequencerPlay.load(), 1);
    EXPECT_EQ (d.sequencerRecord.load(), 1);
    EXPECT_EQ (d.getPendingEventCount(), 0);
}

TEST (DeviceEditBuffer, LoadCurrentProgramWithNoPresetLoadsPresetZero)
{
    DeviceRig rig;
    auto& d = rig.start();
    d.getProgramBank().setProgramName (0, "Slot Zero");
    // Edit byte 10 is changed so the buffer differs from slot 0 before the load, and the
    // comparison after it shows the copy.
    d.setEditBufferValue (10, 99);

    // currentPreset is -1 after start-up, so the load takes preset 0 and sets currentPreset to it.
    d.loadCurrentProgramToEditBuffer();

    EXPECT_EQ (d.currentPreset.load(), 0);
    EXPECT_EQ (editBuffer (d), bytesOf (d.getProgramBank().getProgramBytes (0)));
    EXPECT_EQ (drainEvents (d), std::vector<int> { EventEditBufferLoaded });
}

TEST (DeviceEditBuffer, StoreReceivedProgramKeepsToOneSlotAndPostsInOrder)
{
    DeviceRig rig;
    auto& d = rig.start();
    const auto nextBankBefore = bankBytes (*d.banks[4]);
    const auto editBefore = editBuffer (d);

    // A block longer than one record must not spill into the next bank.
    juce::MemoryBlock longBlock (8192);
    // The two halves differ, so any byte taken from past 4096 would show as 0x22.
    std::memset (longBlock.getData(), 0x11, 4096);
    std::memset (static_cast<char*> (longBlock.getData()) + 4096, 0x22, 4096);
    d.storeReceivedProgram (true, 3, 15, std::move (longBlock));

    EXPECT_EQ (bytesOf (d.banks[3]->getProgramBytes (15)), Bytes (4096, 0x11));
    EXPECT_EQ (d.banks[3]->getNumPrograms(), 16);
    EXPECT_EQ (bankBytes (*d.banks[4]), nextBankBefore);
    EXPECT_EQ (editBuffer (d), editBefore);
    // A bank store posts EventBankChanged before EventEditBufferLoaded, even though the edit
    // buffer itself did not change.
    EXPECT_EQ (drainEvents (d), (std::vector<int> { EventBankChanged, EventEditBufferLoaded }));

    juce::MemoryBlock shortBlock (100);
    std::memset (shortBlock.getData(), 0x33, 100);
    // With false the block goes to the edit buffer instead of a bank; its 100 bytes fill the
    // start, and the other 3996 become zero rather than keeping their old values.
    d.storeReceivedProgram (false, 0, 0, std::move (shortBlock));

    auto expected = Bytes (4096, 0);
    std::fill (expected.begin(), expected.begin() + 100, 0x33);
    EXPECT_EQ (editBuffer (d), expected);
    EXPECT_EQ (drainEvents (d), std::vector<int> { EventEditBufferLoaded });

    // Outside 0-31 / 0-15 nothing is stored and nothing posted.
    const std::pair<int, int> outside[] = { { 32, 0 }, { -1, 0 }, { 0, 16 }, { 0, -1 } };

    // Bank 32 and -1 fail the bank range; slot 16 and -1 fail the slot range.
    for (auto [bank, slot] : outside)
    {
        d.storeReceivedProgram (true, bank, slot, juce::MemoryBlock (4096, true));
        EXPECT_TRUE (drainEvents (d).empty()) << bank << "/" << slot;
    }

    // Bank 0 still equals its factory image, so the slot 16 and -1 cases wrote nothing into it.
    EXPECT_EQ (bankBytes (*d.banks[0]), factoryBank (0));
}

TEST (DeviceController, ControllerRangeSendsOnTheDeviceChannelAndPostsWheels)
{
    DeviceRig rig;
    rig.ports->addOutput ("Synth Out");
    writeFile (rig.settings.file ("Take5plports.dat"), portsFile ("NONE", "Synth Out", "NONE", "0"));
    auto& d = rig.start();
    // midiChannel counts from 1, so channel 3 gives the status low nibble 2: B2, A2, E2, D2.
    d.midiChannel = 3;

    // Indices from 862 send controllers by offset (869 is controller 7, 863 controller 1); 1050
    // sends key pressure, 1118 a 14-bit pitch bend split into low then high seven bits (8192 gives
    // 00 40), and 1119 channel pressure; 861 and 1120 send nothing. Only controller 1 and the bend
    // post an event: the status shifted left by 20, plus 128 plus the value for the controller, or
    // plus the high seven bits for the bend.
    const struct { int index, value; const char* bytes; int event; } cases[] = {
        { 869, 100, "B2 07 64", 0 },
        { 863, 64, "B2 01 40", (0xB2 << 20) + 128 + 64 },
        { 1050, 70, "A2 3C 46", 0 },
        { 1118, 8192, "E2 00 40", (0xE2 << 20) + 64 },
        { 1118, 16383, "E2 7F 7F", (0xE2 << 20) + 127 },
        { 1119, 5, "D2 05", 0 },
        { 861, 1, "", 0 },
        { 1120, 1, "", 0 },
    };

    for (auto& c : cases)
    {
        // The output log is cleared per case, so sent[0] is this case's message.
        rig.ports->clearOutputLog ("Synth Out");
        d.sendControllerValue (c.index, c.value);

        const auto sent = rig.ports->sentMessages ("Synth Out");
        // An empty expected string means no message at all.
        EXPECT_EQ (sent.empty() ? std::string() : hex (sent[0].bytes), c.bytes) << "index " << c.index;
        EXPECT_LE (sent.size(), 1u);
        EXPECT_EQ (drainEvents (d), c.event != 0 ? std::vector<int> { c.event } : std::vector<int>()) << "index " << c.index;
    }

    // A controller that belongs to NRPN messages makes the next parameter send complete.
    d.lastNrpnParameter = 42;
    // 862 + 99 is controller 99 by the same offset; the send drops lastNrpnParameter from 42 to
    // -1.
    d.sendControllerValue (862 + 99, 3);
    EXPECT_EQ (d.lastNrpnParameter.load(), -1);
}
