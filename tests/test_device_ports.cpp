// The ports file, opening saved ports by name and choosing ports.
#include "support/DeviceTestSupport.h"

#include <gtest/gtest.h>

using namespace devtest;

namespace
{
// Every test here reads and writes the saved ports through this one path in the rig's settings
// folder.
juce::File portsFileOf (const DeviceRig& rig) { return rig.settings.file ("Take5plports.dat"); }

// Field 0 is the input name, field 1 the output name, field 2 a third name and field 3 the chunk
// choice as text, as the later tests show by reading fields 0 and 1 after choosing ports.
juce::StringArray fields (const MidiCntrState& d) { return d.portsFileFields; }
}

// Each case starts a fresh rig on a folder holding only the given bytes and checks the four parsed
// fields and the chunk choice. For example, "12abc" keeps its leading digits as 12, and
// "99999999999" is clamped to 2147483647.
TEST (DevicePortsFile, ParsingNeverFailsAndFallsBackToNone)
{
    const struct
    {
        const char* what;
        // The literals are split after an escape whenever a hex-digit character follows, as with
        // \x11 before 1 or \x0f before B, because a hex escape would otherwise swallow those
        // characters.
        Bytes content;
        juce::StringArray expected; // fields 0 to 3
        int chunkChoice;
        // Only the two-byte and the empty file are expected to be replaced by the default
        // NONE/NONE/NONE/0 contents; every other case expects the file's bytes untouched.
        bool rewritten = false;
    } cases[] = {
        { "complete", portsFile ("Synth In", "Synth Out", "Third", "1"), { "Synth In", "Synth Out", "Third", "1" }, 1 },
        { "negative choice", portsFile ("NONE", "NONE", "NONE", "-5"), { "NONE", "NONE", "NONE", "-5" }, -5 },
        { "digits then text", portsFile ("NONE", "NONE", "NONE", "12abc"), { "NONE", "NONE", "NONE", "12" }, 12 },
        { "no number", portsFile ("NONE", "NONE", "NONE", "abc"), { "NONE", "NONE", "NONE", "0" }, 0 },
        { "huge number", portsFile ("NONE", "NONE", "NONE", "99999999999"), { "NONE", "NONE", "NONE", "2147483647" }, 2147483647 },
        { "missing 0F", bytesOf ("Synth In Synth Out\x10Third\x11" "1\x12"), { "NONE", "NONE", "NONE", "1" }, 1 },
        { "missing 11", bytesOf (std::string ("Synth In\x0f" "Synth Out\x10Third 1\x12")), { "Synth In", "NONE", "NONE", "0" }, 0 },
        { "missing 12", bytesOf ("Synth In\x0f" "Synth Out\x10Third\x11" "1"), { "Synth In", "Synth Out", "Third", "0" }, 0 },
        { "swapped 0F and 10", bytesOf ("Synth Out\x10Synth In\x0f" "Third\x11" "0\x12"), { "NONE", "NONE", "NONE", "0" }, 0 },
        { "repeated 0F", bytesOf ("A In\x0f" "B In\x0f" "C Out\x10Third\x11" "0\x12"), { "NONE", "C Out", "Third", "0" }, 0 },
        { "terminator only at 0", bytesOf ("\x0fSynth In\x10Out"), { "NONE", "NONE", "NONE", "0" }, 0 },
        { "UTF-8 name", portsFile ("Ger\xc3\xa4t \xc3\x9c", "NONE", "NONE", "0"), { juce::String::fromUTF8 ("Ger\xc3\xa4t \xc3\x9c"), "NONE", "NONE", "0" }, 0 },
        { "one byte per character", portsFile ("Ger\xe4t", "NONE", "NONE", "0"), { juce::String::fromUTF8 ("Ger\xc3\xa4t"), "NONE", "NONE", "0" }, 0 },
        { "two bytes", bytesOf ("\x0f\x10"), { "NONE", "NONE", "NONE", "0" }, 0, true },
        { "empty", {}, { "NONE", "NONE", "NONE", "0" }, 0, true },
    };

    for (auto& c : cases)
    {
        // A new rig for each case, so no parsed state or open port carries over between cases.
        DeviceRig rig;
        writeFile (portsFileOf (rig), c.content);
        auto& d = rig.start();

        EXPECT_EQ (fields (d), c.expected) << c.what;
        EXPECT_EQ (d.ports->sysExChunkChoice.load(), c.chunkChoice) << c.what;
        // The rig has no input ports at all, so no parsed input name can open anything.
        EXPECT_FALSE (d.ports->inputOpen.load()) << c.what;

        if (c.rewritten)
            EXPECT_EQ (readFile (portsFileOf (rig)), portsFile ("NONE", "NONE", "NONE", "0")) << c.what;
        else
            EXPECT_EQ (readFile (portsFileOf (rig)), c.content) << c.what << ": reading does not write";
    }
}

// Garbage of 3 to 66 bytes, where about half the bytes come from the separator range 0x0F to 0x12,
// so separators appear repeated, swapped and missing.
TEST (DevicePortsFile, GarbageNeverCrashes)
{
    DeviceRig rig;
    rig.ports->addOutput ("Synth Out");
    auto& d = rig.start();
    // The fixed seed makes the same 500 files appear on every run.
    juce::Random random (99);

    for (int round = 0; round < 500; ++round)
    {
        Bytes garbage ((size_t) random.nextInt (64) + 3);

        for (auto& b : garbage)
            b = (uint8_t) (random.nextBool() ? 0x0F + random.nextInt (4) : random.nextInt (256));

        writeFile (portsFileOf (rig), garbage);
        // This re-reads the file on the running device; the save test below passes 1 to write it.
        d.loadSavePortsFile (0);
        // However broken the input, the parse must give exactly four fields, with no separator
        // byte left inside any of them.
        ASSERT_EQ (d.portsFileFields.size(), 4);

        for (auto& field : d.portsFileFields)
            for (auto c : field)
                ASSERT_FALSE (c >= 0x0F && c <= 0x12) << "round " << round;
    }
}

TEST (DevicePortsFile, SavedFileHoldsTheChoicesAndRoundTripsNonAsciiNames)
{
    DeviceRig rig;
    const auto name = juce::String::fromUTF8 ("Ger\xc3\xa4t \xc3\x9c Out");
    rig.ports->addOutput ("Other Out");
    rig.ports->addOutput (name, "id-u");

    {
        auto& d = rig.start();
        // Menu index 0 means none, so 2 picks the second output, which appears as list index 1
        // after the restart.
        d.selectOutputPort (2);
        d.ports->sysExChunkChoice = 1;
        d.loadSavePortsFile (1);
        // No input was chosen, so field 0 is saved as NONE, and the output name is written as its
        // UTF-8 bytes.
        EXPECT_EQ (readFile (portsFileOf (rig)), portsFile ("NONE", name.toStdString(), "NONE", "1"));
        rig.stop();
    }

    // A second start reads the saved name back and reopens the port by name.
    auto& again = rig.start();
    EXPECT_TRUE (again.ports->outputOpen.load());
    EXPECT_EQ (again.ports->selectedOutputIndex.load(), 1);
    EXPECT_EQ (again.ports->sysExChunkChoice.load(), 1);
}

TEST (DevicePorts, SavedPortsOpenByExactNameAndStartUpSendsNothing)
{
    // Names must match exactly, including letter case. The port "In" exists in the list, yet its
    // case expects it to stay closed.
    const struct { const char* what; const char* input; const char* output; bool inputOpen, outputOpen; } cases[] = {
        { "both present", "TAKE5 In", "TAKE5 Out", true, true },
        { "letter case differs", "take5 in", "TAKE5 OUT", false, false },
        { "two-character name", "In", "TAKE5 Out", false, true },
        { "unplugged", "Gone In", "Gone Out", false, false },
        { "NONE", "NONE", "NONE", false, false },
    };

    for (auto& c : cases)
    {
        DeviceRig rig;
        rig.ports->addInput ("Other In");
        rig.ports->addInput ("In");
        rig.ports->addInput ("TAKE5 In");
        rig.ports->addOutput ("TAKE5 Out");
        writeFile (portsFileOf (rig), portsFile (c.input, c.output, "NONE", "0"));

        auto& d = rig.start();
        EXPECT_EQ (d.ports->inputOpen.load(), c.inputOpen) << c.what;
        EXPECT_EQ (d.ports->outputOpen.load(), c.outputOpen) << c.what;
        // Index 2 is where "TAKE5 In" sits after "Other In" and "In"; a closed port reports -1.
        EXPECT_EQ (d.ports->selectedInputIndex.load(), c.inputOpen ? 2 : -1) << c.what;
        EXPECT_EQ (d.ports->selectedOutputIndex.load(), c.outputOpen ? 0 : -1) << c.what;
        // The injected note is only accepted when the input is open.
        EXPECT_EQ (rig.ports->sendToInput ("TAKE5 In", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)), c.inputOpen) << c.what;
        // Starting up sends nothing to the output and leaves no event pending, even after an
        // incoming note.
        EXPECT_TRUE (rig.ports->sentMessages ("TAKE5 Out").empty()) << c.what;
        EXPECT_EQ (d.getPendingEventCount(), 0) << c.what;
    }
}

TEST (DevicePorts, ChoosingNoneClosesAndSwitchingClosesTheOldPortFirst)
{
    DeviceRig rig;
    rig.ports->addOutput ("Out A");
    rig.ports->addOutput ("Out B");
    rig.ports->addInput ("In A");
    writeFile (portsFileOf (rig), portsFile ("In A", "Out A", "NONE", "0"));
    auto& d = rig.start();
    ASSERT_TRUE (d.ports->outputOpen.load());

    d.selectOutputPort (2);
    auto events = rig.ports->events();
    // indexOf gives -1 for a missing entry, which would pass this comparison, so the next line
    // checks that the close was logged at all.
    EXPECT_LT (events.indexOf ("close output Out A"), events.indexOf ("open output Out B"));
    EXPECT_GE (events.indexOf ("close output Out A"), 0);
    EXPECT_EQ (rig.ports->openOutputCount ("Out A"), 0);
    EXPECT_EQ (d.portsFileFields[1], "Out B");

    d.ports->sendControlChange (1, 7, 100);
    EXPECT_EQ (rig.ports->sentMessages ("Out B").size(), 1u);
    EXPECT_TRUE (rig.ports->sentMessages ("Out A").empty());

    d.selectOutputPort (0);
    // Choosing none a second time must leave everything closed, with nothing else changing.
    d.selectOutputPort (0);
    EXPECT_FALSE (d.ports->outputOpen.load());
    EXPECT_EQ (d.ports->selectedOutputIndex.load(), -1);
    EXPECT_EQ (d.portsFileFields[1], "NONE");
    EXPECT_EQ (rig.ports->openOutputCount ("Out B"), 0);

    d.ports->sendControlChange (1, 7, 100);
    // With no output open, both a short message and a 5000-byte SysEx must reach no port, so Out B
    // keeps its single earlier message.
    d.ports->sendSysEx (juce::MemoryBlock (5000, true));
    EXPECT_EQ (rig.ports->sentMessages ("Out B").size(), 1u);

    // A menu index past the list changes neither the field nor opens anything.
    d.selectOutputPort (9);
    EXPECT_EQ (d.portsFileFields[1], "NONE");
    EXPECT_FALSE (d.ports->outputOpen.load());

    // Input NONE twice, then shut-down: the input is closed exactly once.
    d.selectInputPort (0);
    d.selectInputPort (0);
    EXPECT_FALSE (d.ports->inputOpen.load());
    rig.stop();

    events = rig.ports->events();
    // The input is closed only once over the double NONE and the shut-down, and it is the last
    // logged event.
    int closes = 0;

    for (auto& e : events)
        closes += e == "close input In A" ? 1 : 0;

    EXPECT_EQ (closes, 1);
    EXPECT_EQ (events[events.size() - 1], "close input In A") << "nothing touches it after";
}

TEST (DevicePorts, PortThatFailsToOpenLeavesTheLinkClosed)
{
    DeviceRig rig;
    rig.ports->addOutput ("Busy Out");
    rig.ports->setOpenFails ("Busy Out", true);
    writeFile (portsFileOf (rig), portsFile ("NONE", "Busy Out", "NONE", "0"));

    // The failed open leaves the link closed with index -1, and later sends are dropped rather
    // than queued.
    auto& d = rig.start();
    EXPECT_FALSE (d.ports->outputOpen.load());
    EXPECT_EQ (d.ports->selectedOutputIndex.load(), -1);

    d.ports->sendNoteOn (1, 60, 100);
    EXPECT_TRUE (rig.ports->sentMessages ("Busy Out").empty());

    rig.ports->setOpenFails ("Busy Out", false);
    // Once opening no longer fails, choosing the same menu entry opens it.
    d.selectOutputPort (1);
    EXPECT_TRUE (d.ports->outputOpen.load());
}

TEST (DevicePorts, RebuiltListKeepsPresentDevicesWithTheirOpenState)
{
    DeviceRig rig;
    rig.ports->addInput ("First In");
    rig.ports->addInput ("Synth In");
    writeFile (portsFileOf (rig), portsFile ("Synth In", "NONE", "NONE", "0"));
    auto& d = rig.start();
    // Index 1 is "Synth In" behind "First In".
    ASSERT_EQ (d.ports->selectedInputIndex.load(), 1);

    rig.ports->removeInput ("First In");
    // This refreshes only the names; the device list is rebuilt by the next call.
    d.ports->refreshInputNames();
    EXPECT_EQ (d.ports->inputNames, juce::StringArray ("Synth In"));

    // The rebuilt list keeps the open device open and moves its index from 1 to 0, and the open
    // count of 1 shows it was not opened a second time.
    d.ports->refreshDeviceList (true);
    ASSERT_EQ (d.ports->inputDevices.size(), 1);
    EXPECT_NE (d.ports->inputDevices[0]->input, nullptr);
    EXPECT_EQ (d.ports->selectedInputIndex.load(), 0);
    EXPECT_TRUE (rig.ports->sendToInput ("Synth In", juce::MidiMessage::noteOff (1, 60)));
    EXPECT_EQ (rig.ports->openInputCount ("Synth In"), 1);

    // Unplugging the open device closes it when the list is rebuilt.
    rig.ports->removeInput ("Synth In");
    // The open device has gone from the list, so the rebuild closes it and resets the index.
    d.ports->refreshDeviceList (true);
    EXPECT_FALSE (d.ports->inputOpen.load());
    EXPECT_EQ (d.ports->selectedInputIndex.load(), -1);
    EXPECT_EQ (rig.ports->openInputCount ("Synth In"), 0);
}

TEST (DevicePorts, FrameworkPortsWithoutDevicesLeaveTheLinkClosed)
{
    auto system = makeJuceMidiPortSystem();

    // The test runs against the real framework ports, so it only means something on a machine with
    // no MIDI devices.
    if (! system->getAvailableInputs().isEmpty() || ! system->getAvailableOutputs().isEmpty())
        GTEST_SKIP() << "this machine has MIDI devices";

    ScopedSettingsFolder folder;
    writeFile (folder.file ("Take5plports.dat"), portsFile ("TAKE5 In", "TAKE5 Out", "NONE", "0"));

    // Built directly, without a rig, on the real port system and clock.
    MidiCntrState d (system, std::make_shared<SystemMillisecondClock>());
    EXPECT_FALSE (d.ports->inputOpen.load());
    EXPECT_FALSE (d.ports->outputOpen.load());
    d.ports->refreshInputNames();
    d.ports->refreshOutputNames();
    EXPECT_TRUE (d.ports->inputNames.isEmpty());
    EXPECT_TRUE (d.ports->outputNames.isEmpty());

    // Menu index 1 lies past the empty list, so nothing opens and the SysEx leaves no pending
    // event.
    d.selectOutputPort (1);
    EXPECT_FALSE (d.ports->outputOpen.load());
    d.ports->sendSysEx (juce::MemoryBlock (300, true));
    EXPECT_EQ (d.getPendingEventCount(), 0);
}
