// The port senders: SysEx chunking, the guards of the short messages and send times.
#include "support/DeviceTestSupport.h"

#include <gtest/gtest.h>
#include <chrono>
#include <thread>

using namespace devtest;
using Action = InMemoryMidiPorts::Action;

namespace
{
struct SenderRig : DeviceRig
{
    SenderRig()
    {
        ports->addOutput ("Synth Out");
        writeFile (settings.file ("Take5plports.dat"), portsFile ("NONE", "Synth Out", "NONE", "0"));
        start();
        ports->clearOutputLog ("Synth Out");
    }

    MIDI_PORTS_Control& out() { return *device->ports; }
    std::vector<InMemoryMidiPorts::LogEntry> log() { return ports->outputLog ("Synth Out"); }
};

juce::MemoryBlock patternSysEx (int size)
{
    juce::MemoryBlock block ((size_t) size);
    auto* b = static_cast<uint8_t*> (block.getData());

    for (int i = 0; i < size; ++i)
        b[i] = (uint8_t) (i % 101);

    b[0] = 0xF0;
    b[size - 1] = 0xF7;
    return block;
}
}

TEST (DeviceSenders, LongSysExGoesOutInChunksThroughTheQueue)
{
    const struct { int size, choice; std::vector<int> pieces; } cases[] = {
        { 4693, 0, { 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 85 } },
        { 512, 0, { 256, 256 } },
        { 257, 0, { 256, 1 } },
        { 258, 0, { 256, 2 } },
        { 6001, 1, { 6000, 1 } },
        { 256, 0, {} },
        { 4695, 1, {} },
        { 6000, 1, {} },
        { 3, 0, {} },
    };

    for (auto& c : cases)
    {
        SenderRig rig;
        rig.out().sysExChunkChoice = c.choice;
        const auto block = patternSysEx (c.size);
        rig.out().sendSysEx (block);
        const auto log = rig.log();

        if (c.pieces.empty())
        {
            ASSERT_EQ (log.size(), 1u) << c.size;
            EXPECT_EQ (log[0].action, Action::block) << c.size;
            EXPECT_EQ (log[0].bytes, bytesOf (block)) << c.size;
            continue;
        }

        // Queued on the ordered path like everything else: nothing discarded, no thread stopped.
        ASSERT_EQ (log.size(), c.pieces.size()) << c.size;
        Bytes joined;

        for (size_t i = 0; i < c.pieces.size(); ++i)
        {
            const auto& piece = log[i];
            EXPECT_EQ (piece.action, Action::block) << c.size;
            EXPECT_EQ ((int) piece.bytes.size(), c.pieces[i]) << c.size << " piece " << i;
            joined.insert (joined.end(), piece.bytes.begin(), piece.bytes.end());
        }

        EXPECT_EQ (joined, bytesOf (block)) << c.size;
        EXPECT_TRUE (rig.ports->isBackgroundThreadRunning ("Synth Out")) << c.size;
    }
}

TEST (DeviceSenders, ShortMessagesAreGuardedAndMasked)
{
    SenderRig rig;
    auto& p = rig.out();

    const struct { const char* what; std::function<void()> send; const char* bytes; } cases[] = {
        { "note on, velocity above 127", [&] { p.sendNoteOn (1, 60, 200); }, "90 3C 7F" },
        { "note on, velocity 256 is byte 0", [&] { p.sendNoteOn (1, 60, 256); }, "90 3C 00" },
        { "note on, channel 16", [&] { p.sendNoteOn (16, 200, 127); }, "9F 48 7F" },
        { "note off", [&] { p.sendNoteOff (2, 61); }, "81 3D 00" },
        { "note off, channel 17", [&] { p.sendNoteOff (17, 61); }, "" },
        { "control change, channel 17", [&] { p.sendControlChange (17, 7, 100); }, "" },
        { "control change, channel -1", [&] { p.sendControlChange (-1, 7, 100); }, "" },
        { "control change, channel 0 as 1", [&] { p.sendControlChange (0, 7, 100); }, "B0 07 64" },
        { "control change, masked", [&] { p.sendControlChange (16, 200, 300); }, "BF 48 2C" },
        { "program change", [&] { p.sendProgramChange (0, 5); }, "C0 05" },
        { "program change 128", [&] { p.sendProgramChange (1, 128); }, "" },
        { "program change -1", [&] { p.sendProgramChange (1, -1); }, "" },
        { "program change, channel -3 as 1", [&] { p.sendProgramChange (-3, 5); }, "C0 05" },
        { "program change, channel 17 as 16", [&] { p.sendProgramChange (17, 5); }, "CF 05" },
        { "poly pressure", [&] { p.sendPolyPressure (2, 130, 64); }, "A1 02 40" },
        { "poly pressure, channel 17", [&] { p.sendPolyPressure (17, 1, 1); }, "" },
        { "channel pressure", [&] { p.sendChannelPressure (3, 255); }, "D2 7F" },
        { "channel pressure, channel 18", [&] { p.sendChannelPressure (18, 1); }, "" },
        { "pitch bend centre", [&] { p.sendPitchBend (2, 8192); }, "E1 00 40" },
        { "pitch bend top", [&] { p.sendPitchBend (1, 16383); }, "E0 7F 7F" },
        { "pitch bend bottom", [&] { p.sendPitchBend (1, 0); }, "E0 00 00" },
        { "pitch bend, channel 17", [&] { p.sendPitchBend (17, 0); }, "" },
    };

    for (auto& c : cases)
    {
        rig.ports->clearOutputLog ("Synth Out");
        c.send();
        const auto log = rig.log();

        if (*c.bytes == 0)
        {
            EXPECT_TRUE (log.empty()) << c.what;
            continue;
        }

        ASSERT_EQ (log.size(), 1u) << c.what;
        EXPECT_EQ (log[0].action, Action::block) << c.what;
        EXPECT_EQ (hex (log[0].bytes), c.bytes) << c.what;
        EXPECT_DOUBLE_EQ (log[0].timeMs, 5000.0) << c.what << ": leaves at once";
    }
}

TEST (DeviceSenders, TimedBlocksStartAtNowPlusTheDelay)
{
    SenderRig rig;
    auto& p = rig.out();
    rig.clock->set (7000.25);

    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage::controllerEvent (1, 7, 1), 0);
    block.addEvent (juce::MidiMessage::controllerEvent (1, 7, 2), 480);

    p.sendBlockAtTime (block, 25, 48000.0);
    p.sendBlockNow (block);
    p.sendMessageWithDelay (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0, 10, 48000.0);
    p.sendMessageWithDelay (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 90), 480, 10, 48000.0);

    const auto log = rig.log();
    ASSERT_EQ (log.size(), 6u);

    // At the high-resolution time plus the delay, positions counted in samples.
    EXPECT_DOUBLE_EQ (log[0].timeMs, 7025.25);
    EXPECT_DOUBLE_EQ (log[1].timeMs, 7035.25);

    // Now, at whole milliseconds, positions counted in milliseconds.
    EXPECT_DOUBLE_EQ (log[2].timeMs, 7000.0);
    EXPECT_DOUBLE_EQ (log[3].timeMs, 7480.0);

    // Host thru: the millisecond counter plus the delay, the position within the block.
    EXPECT_DOUBLE_EQ (log[4].timeMs, 7010.0);
    EXPECT_DOUBLE_EQ (log[5].timeMs, 7020.0);
    EXPECT_EQ (hex (log[5].bytes), "90 3D 5A");
}

namespace
{
// A link whose output "Paced Out" carries 31,250 baud, its log empty.
MidiCntrState& startOnPacedWire (DeviceRig& rig)
{
    rig.ports->addOutput ("Paced Out");
    rig.ports->setPacedBaud ("Paced Out", 31250);
    writeFile (rig.settings.file ("Take5plports.dat"), portsFile ("NONE", "Paced Out", "NONE", "0"));
    auto& d = rig.start();
    rig.ports->clearOutputLog ("Paced Out");
    return d;
}
}

// On a wire paced at 31,250 baud a 4695-byte dump takes 1.5 s to leave. The caller only queues
// it; it leaves on the output's thread, after the parameter block queued before it and before
// the one queued after it.
TEST (DeviceSendersThreads, ADumpOnAPacedWireLeavesInOrderWithoutHoldingTheCaller)
{
    DeviceRig rig;
    auto& d = startOnPacedWire (rig);

    const auto dump = patternSysEx (4695);
    d.sendParameterNow (27, 100);
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE (d.sendSysExDump (dump));
    const double queuedMs = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - t0).count();
    d.sendParameterNow (27, 300);
    EXPECT_LT (queuedMs, 50.0);

    std::vector<InMemoryMidiPorts::LogEntry> log;
    for (int i = 0; i < 400; ++i)
    {
        log = rig.ports->outputLog ("Paced Out");
        if (log.size() >= 4 + 19 + 2)
            break;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    ASSERT_EQ (log.size(), 4u + 19u + 2u);
    Bytes joined;
    for (size_t i = 4; i < 4 + 19; ++i)
        joined.insert (joined.end(), log[i].bytes.begin(), log[i].bytes.end());
    EXPECT_EQ (joined, bytesOf (dump));
    EXPECT_EQ (log[3].bytes, (Bytes { 0xB0, 38, 100 }));
    EXPECT_EQ (log[23].bytes, (Bytes { 0xB0, 6, 2 }));
    EXPECT_EQ (log[24].bytes, (Bytes { 0xB0, 38, 300 % 128 }));
}

// With a latency delay, parameter blocks are due at now + delay. Bank select, program change and
// dumps are due no earlier than anything already queued, so the synthesizer gets the knob and the
// written program before it switches programs; what follows the selection stays behind it.
TEST (DeviceSenders, ProgramSelectionAndDumpsWaitForWhatIsQueued)
{
    struct Case { const char* what; bool write; };
    for (const auto& c : { Case { "knob on 0/0, then select 3/4", false }, Case { "knob, WRITE to 3/4, then select 3/4", true } })
    {
        SCOPED_TRACE (c.what);
        DeviceRig rig;
        rig.ports->addOutput ("Synth Out");
        rig.ports->setDueTimeOrder ("Synth Out", true);
        writeFile (rig.settings.file ("Take5plports.dat"), portsFile ("NONE", "Synth Out", "NONE", "0"));
        auto& d = rig.start();
        d.storeLatencySettings (401, { 120, 120, 120, 120, 120, 120, 120 });
        d.sampleRateCode = 0;
        rig.ports->deliverDue ("Synth Out");
        rig.ports->clearOutputLog ("Synth Out");

        d.sendParameterWithLatency (27, 300);
        rig.clock->advance (1);
        if (c.write)
            ASSERT_NE (d.sendSysExDump (patternSysEx (4695)), nullptr);
        rig.clock->advance (4);
        d.selectProgram (3, 4, true, true);
        d.sendParameterNow (27, 301); // the sequence road: no delay
        rig.ports->deliverDue ("Synth Out");

        std::vector<std::string> order;
        for (const auto& e : rig.ports->outputLog ("Synth Out"))
            if (e.bytes.size() <= 3 || order.empty() || order.back() != "dump") // a dump's pieces as one
                order.push_back (e.bytes.size() > 3 ? "dump" : hex (e.bytes));

        std::vector<std::string> expected { "B0 63 00", "B0 62 1D", "B0 06 02", "B0 26 2C" };
        if (c.write)
            expected.push_back ("dump");
        for (const char* m : { "B0 20 03", "C0 04", "B0 63 00", "B0 62 1D", "B0 06 02", "B0 26 2D" })
            expected.push_back (m);
        EXPECT_EQ (order, expected);
    }
}

// The sender's queue of short messages is full while a dump holds the wire: what it refuses is
// reported unsent (and a refused parameter block is sent again whole later), and a dump queued
// meanwhile still leaves, whole, after what was accepted.
TEST (DeviceSendersThreads, AFullQueueRefusesWhatItDropsAndNeverADump)
{
    DeviceRig rig;
    auto& d = startOnPacedWire (rig);

    // The first dump takes the wire for 1.5 s; the sender takes nothing new meanwhile.
    const auto first = d.sendSysExDump (patternSysEx (4695));
    ASSERT_NE (first, nullptr);
    for (int i = 0; i < 400 && first->state() != SysExTicket::sending; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    ASSERT_EQ (first->state(), SysExTicket::sending);

    int accepted = 0;
    juce::MidiBuffer volume;
    for (int i = 0; i < 8300; ++i)
    {
        volume.clear();
        volume.addEvent (juce::MidiMessage::controllerEvent (1, 7, i % 128), 0);
        accepted += d.ports->sendBlockIfCurrent (volume, 5000.0, MIDI_PORTS_Control::anyGeneration) ? 1 : 0;
    }
    EXPECT_LT (accepted, 8300);

    d.sendParameterNow (27, 300); // refused: the queue is full
    const auto second = d.sendSysExDump (patternSysEx (700));
    ASSERT_NE (second, nullptr);
    rig.ports->setPacedBaud ("Paced Out", 0); // the rest leaves without wire time

    for (int i = 0; i < 1000 && ! second->isFinished(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    EXPECT_EQ (first->state(), SysExTicket::sent);
    EXPECT_EQ (second->state(), SysExTicket::sent);

    d.sendParameterNow (27, 300);
    for (int i = 0; i < 200 && rig.ports->sentMessages ("Paced Out").back().bytes != Bytes { 0xB0, 38, 300 % 128 }; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (2));

    const auto log = rig.ports->sentMessages ("Paced Out");
    int volumes = 0;
    Bytes dumps;
    for (const auto& e : log)
    {
        if (e.bytes.size() == 3 && e.bytes[1] == 7)
            ++volumes;
        else if (e.bytes.size() > 3 || e.bytes[0] == 0xF0 || e.bytes[0] < 0x80)
            dumps.insert (dumps.end(), e.bytes.begin(), e.bytes.end());
    }

    EXPECT_EQ (volumes, accepted);
    auto expectedDumps = bytesOf (patternSysEx (4695));
    const auto tail = bytesOf (patternSysEx (700));
    expectedDumps.insert (expectedDumps.end(), tail.begin(), tail.end());
    EXPECT_EQ (dumps, expectedDumps);

    ASSERT_GE (log.size(), 4u);
    std::vector<std::string> last;
    for (size_t i = log.size() - 4; i < log.size(); ++i)
        last.push_back (hex (log[i].bytes));
    EXPECT_EQ (last, (std::vector<std::string> { "B0 63 00", "B0 62 1D", "B0 06 02", "B0 26 2C" }));
}
