/*
 * Exercises processBlock's MIDI exchange between the host buffer, the rig's output port and the
 * device link. With hostToMidiOutThru on, host events go out timestamped from their sample
 * positions. NRPN, bank-select and program-change messages never go out, and a repeated program
 * change selects only once. Notes the link queued from the synthesizer are written into the host
 * buffer, spread over the block, after the note rules are applied. Notes older than 500 ms are
 * dropped, across the 32-bit counter wrap too.
 */
#include <gtest/gtest.h>
#include "support/ProcessorRig.h"

#include <cmath>

using namespace devtest;

namespace
{
struct HostThru : ::testing::Test
{
    ProcessorRig rig;
    MorvikAudioProcessor& p = *rig.processor;
    MidiCntrState& link = p.getDeviceLink();
    // A stereo buffer of the prepared 512 samples; its audio is never checked.
    juce::AudioBuffer<float> audio { 2, 512 };

    void SetUp() override
    {
        // The rate and block size are set before prepareToPlay so that processBlock converts
        // sample positions at 48 kHz.
        p.setRateAndBufferSizeDetails (48000.0, 512);
        p.prepareToPlay (48000.0, 512);
        // Discards the output and events produced while preparing, so each test checks only what
        // its own blocks cause.
        rig.ports->clearOutputLog (rigOutput);
        rig.events();
    }

    // Builds a host MIDI buffer with each message at its given sample position.
    juce::MidiBuffer block (std::initializer_list<std::pair<juce::MidiMessage, int>> events)
    {
        juce::MidiBuffer midi;
        for (const auto& e : events)
            midi.addEvent (e.first, e.second);
        return midi;
    }

    // Returns each message sent to the rig output as hex bytes plus its time in ms to three
    // decimals. It then clears the log, so the next call sees only newer messages.
    std::vector<std::string> sentWithTimes()
    {
        std::vector<std::string> out;
        for (const auto& e : rig.ports->sentMessages (rigOutput))
            out.push_back (hex (e.bytes) + "@" + juce::String (e.timeMs, 3).toStdString());
        rig.ports->clearOutputLog (rigOutput);
        return out;
    }

    // Writes a note-on straight into the device note queue with an explicit stamp, skipping
    // queueDeviceNoteOn and its rules. deviceLock is held while the queue is touched.
    void queueDeviceNote (int stamp, int note)
    {
        const juce::ScopedLock sl (link.deviceLock);
        link.deviceNoteQueue.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), stamp);
    }
};

// Lists each event of a buffer as uppercase hex bytes with its sample position.
std::vector<std::string> timedEvents (const juce::MidiBuffer& midi)
{
    std::vector<std::string> out;
    for (const auto meta : midi)
        out.push_back (juce::String::toHexString (meta.data, meta.numBytes).toUpperCase().toStdString()
                       + "@" + std::to_string (meta.samplePosition));
    return out;
}
}

TEST_F (HostThru, ForwardsWithTheirPositionsAndLeavesOnlyDeviceNotes)
{
    ASSERT_TRUE (link.hostToMidiOutThru.load());
    auto midi = block ({ { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 100 },
                         { juce::MidiMessage::controllerEvent (1, 7, 99), 200 } });
    p.processBlock (audio, midi);

    // 5000 ms on the clock; positions 100 and 200 at 48 kHz.
    EXPECT_EQ (sentWithTimes(), (std::vector<std::string> { "90 3C 5A@5002.083", "B0 07 63@5004.167" }));
    // The host's events are consumed, and with no device notes queued the buffer comes back empty.
    // Only the note reaches the rig's event record.
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_EQ (rig.events(), (std::vector<int> { DeviceEventCode::midiLike (0x90, 1, 60, 90) }));
}

TEST_F (HostThru, NrpnControllersBankSelectAndProgramChangeAreNeverForwarded)
{
    // Controllers 99, 98, 6 and 38 (NRPN select and data entry), controller 32 (bank select LSB)
    // and the program change stay off the output whether thru is on or off.
    for (bool thru : { true, false })
    {
        link.hostToMidiOutThru = thru;
        auto midi = block ({ { juce::MidiMessage::controllerEvent (1, 99, 1), 0 }, { juce::MidiMessage::controllerEvent (1, 98, 2), 1 },
                             { juce::MidiMessage::controllerEvent (1, 6, 3), 2 }, { juce::MidiMessage::controllerEvent (1, 38, 4), 3 },
                             { juce::MidiMessage::controllerEvent (1, 32, 40), 4 }, { juce::MidiMessage::programChange (1, 40), 5 } });
        p.processBlock (audio, midi);
        EXPECT_TRUE (sentWithTimes().empty()) << thru;
    }

    // Outside the banks and slots the link holds, nothing is selected.
    EXPECT_EQ (link.currentBank.load(), 0);
    EXPECT_EQ (link.currentProgram.load(), 0);

    link.hostToMidiOutThru = false;
    // With thru off, a pitch wheel on channel 2 and a controller on channel 16 still reach the
    // event record, yet nothing is sent to the output.
    auto pitch = block ({ { juce::MidiMessage::pitchWheel (2, 8192), 0 }, { juce::MidiMessage::controllerEvent (16, 1, 5), 1 } });
    p.processBlock (audio, pitch);
    EXPECT_TRUE (sentWithTimes().empty());
    EXPECT_EQ (rig.events(), (std::vector<int> { (0xE1 << 20) + 64, (0xBF << 20) + 133 }));
}

TEST_F (HostThru, ProgramChangeFromTheHostSelectsOnce)
{
    link.hostToMidiOutThru = false;
    // Program 5 is current, so the change to 6 is a real change and loads bank 0 program 6 into
    // the edit buffer.
    link.currentProgram = 5;

    auto midi = block ({ { juce::MidiMessage::programChange (1, 6), 0 } });
    p.processBlock (audio, midi);
    EXPECT_EQ (link.currentProgram.load(), 6);
    EXPECT_EQ (link.copyEditBuffer(), link.getBank (0)->getProgramBytes (6));

    // Marks the edit buffer so that a reload caused by the repeated message would show.
    link.setEditBufferValue (23, 1);
    auto again = block ({ { juce::MidiMessage::programChange (1, 6), 0 } });
    p.processBlock (audio, again);
    EXPECT_EQ (link.getEditBufferValue (23), 1); // a repeat selects nothing
}

TEST_F (HostThru, DeviceNotesAreSpreadOverTheBlock)
{
    queueDeviceNote (1000, 60);
    queueDeviceNote (1005, 61);
    queueDeviceNote (1010, 62);

    juce::MidiBuffer midi;
    p.processBlock (audio, midi);
    // The three stamps span 10 ms. The first lands at 0, and the 5 ms and 10 ms offsets land at
    // 233 and 465, so 5 ms takes about half the samples of 10 ms.
    EXPECT_EQ (timedEvents (midi), (std::vector<std::string> { "90 3C 64@0", "90 3D 64@233", "90 3E 64@465" }));

    queueDeviceNote (7000, 64);
    juce::MidiBuffer single;
    p.processBlock (audio, single);
    // A single queued note lands at position 0, and an empty queue adds nothing.
    EXPECT_EQ (timedEvents (single), (std::vector<std::string> { "90 40 64@0" }));

    juce::MidiBuffer empty;
    p.processBlock (audio, empty);
    EXPECT_TRUE (empty.isEmpty());
}

TEST_F (HostThru, NotesTheHostDidNotTakeWithin500MsAreDropped)
{
    // Note 50 is 501 ms old when note 51 arrives, so only note 51 (33 50) is written out.
    ASSERT_TRUE (rig.ports->sendToInput (rigInput, juce::MidiMessage::noteOn (1, 50, (juce::uint8) 80)));
    rig.clock->advance (501.0);
    ASSERT_TRUE (rig.ports->sendToInput (rigInput, juce::MidiMessage::noteOn (1, 51, (juce::uint8) 80)));

    juce::MidiBuffer midi;
    p.processBlock (audio, midi);
    EXPECT_EQ (timedEvents (midi), (std::vector<std::string> { "90 33 50@0" }));
}

// Notes from the synthesizer take the note rules on their way in, and keep their order and
// spacing wherever the 32-bit millisecond counter stands, across 2^31 and its wrap included.
TEST_F (HostThru, DeviceNotesTakeTheNoteRulesAndCrossTheCounterWrap)
{
    // Starts of 10000 ms, 5 ms before 2^31 and 5 ms before 2^32, so the clock step to start + 10
    // crosses 2^31 or wraps to near 0.
    const double starts[] = { 10000.0, 2147483648.0 - 5.0, 4294967296.0 - 5.0 };

    for (double start : starts)
    {
        rig.clock->set (start);
        link.queueDeviceNoteOn (0, 60, 200);  // channel 0 is 1; velocity above 127 is 127
        link.queueDeviceNoteOn (17, 61, 100); // no such channel
        link.queueDeviceNoteOn (-1, 61, 100);
        link.queueDeviceNoteOn (2, 130, 5);   // note masked to 7 bits

        // The counter moves on, through 2^31 or its wrap.
        rig.clock->set (std::fmod (start + 10.0, 4294967296.0));
        link.queueDeviceNoteOff (20, 62);     // a note-off's channel is clamped

        juce::MidiBuffer midi;
        p.processBlock (audio, midi);
        // Channel 0 comes out as status 90 and velocity 200 as 7F. Note 130 & 127 = 2 on channel 2
        // gives 91 02 05. Channels 17 and −1 give nothing, and the note-off on channel 20 becomes
        // 8F. That note-off lands at 465 because it is 10 ms after the others.
        EXPECT_EQ (timedEvents (midi), (std::vector<std::string> { "90 3C 7F@0", "91 02 05@0", "8F 3E 00@465" })) << start;

        // Older than 500 ms when the next note comes: dropped, whatever the counter did.
        rig.clock->set (std::fmod (start + 20.0, 4294967296.0));
        // Note 1, stamped at start + 20, is 501 ms old when note 2 arrives at start + 521, so only
        // 90 02 02 remains.
        link.queueDeviceNoteOn (1, 1, 1);
        rig.clock->set (std::fmod (start + 521.0, 4294967296.0));
        link.queueDeviceNoteOn (1, 2, 2);
        midi.clear();
        p.processBlock (audio, midi);
        EXPECT_EQ (timedEvents (midi), (std::vector<std::string> { "90 02 02@0" })) << start;
    }
}

TEST_F (HostThru, ARateNoHostMeansLeavesTheDeviceRateInItsRange)
{
    // NaN, a far too high rate, a negative rate and infinity must each leave the link's sampleRate
    // within 0..1e7 and its rate code at 0.
    const double rates[] = { std::nan (""), 1.0e12, -48000.0, HUGE_VAL };

    for (double rate : rates)
    {
        p.setRateAndBufferSizeDetails (rate, 512);
        juce::MidiBuffer midi;
        p.processBlock (audio, midi);

        EXPECT_GE (link.sampleRate.load(), 0.0) << rate;
        EXPECT_LE (link.sampleRate.load(), 1.0e7) << rate;
        EXPECT_EQ (link.sampleRateCode.load(), 0) << rate;
    }
}
