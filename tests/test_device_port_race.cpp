// Sends from other threads while the message thread changes, closes and loses output ports.
// Meant to run under ThreadSanitizer as well (suite PortRaceThreads).
#include "support/DeviceTestSupport.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>

using namespace devtest;

namespace
{
juce::MemoryBlock blankSysEx (int size)
{
    juce::MemoryBlock block ((size_t) size, true);
    auto* b = static_cast<uint8_t*> (block.getData());
    b[0] = 0xF0;
    b[size - 1] = 0xF7;
    return block;
}
}

TEST (PortRaceThreads, SendsRacingPortChangesNeverUseAClosedOutput)
{
    DeviceRig rig;
    rig.ports->addOutput ("Out A");
    rig.ports->addOutput ("Out B");
    rig.ports->setSendDelay ("Out A", 20); // each send holds the output a while
    rig.ports->setSendDelay ("Out B", 20);
    writeFile (rig.settings.file ("Take5plports.dat"), portsFile ("NONE", "Out A", "NONE", "0"));

    auto& d = rig.start();
    ASSERT_TRUE (d.ports->outputOpen.load());

    std::atomic<bool> stop { false };
    std::atomic<int> rounds { 0 };
    std::vector<std::thread> threads;

    // Audio-thread-like: short and timed sends, controller parameters.
    threads.emplace_back ([&]
    {
        juce::MidiBuffer block;
        block.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 0);
        block.addEvent (juce::MidiMessage::controllerEvent (1, 7, 101), 64);

        while (! stop.load())
        {
            d.ports->sendControlChange (1, 74, 10);
            d.ports->sendBlockAtTime (block, 5, 48000.0);
            d.ports->sendMessageWithDelay (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 32, 5, 48000.0);
            d.sendControllerValue (1118, 8192);
            ++rounds;
        }
    });

    // MIDI-input-thread-like: SysEx, long ones stop and restart the output thread.
    threads.emplace_back ([&]
    {
        while (! stop.load())
        {
            d.ports->sendSysEx (blankSysEx (600));
            d.ports->sendSysEx (blankSysEx (100));
            d.ports->sendNoteOff (1, 60);
        }
    });

    // Message thread: switch outputs, choose none, lose a device and get it back.
    for (int i = 0; i < 400; ++i)
    {
        switch (i % 5)
        {
            case 0:  d.selectOutputPort (1); break;
            case 1:  d.selectOutputPort (2); break;
            case 2:  d.selectOutputPort (0); break;
            case 3:  rig.ports->removeOutput ("Out B"); d.selectOutputPort (1); break;
            default: rig.ports->addOutput ("Out B"); d.openOutputPort (2); break;
        }

        d.ports->sysExChunkChoice = i & 1;
        rig.ports->clearOutputLog ("Out A");
        rig.ports->clearOutputLog ("Out B");
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    stop = true;

    for (auto& t : threads)
        t.join();

    EXPECT_EQ (rig.ports->closedDuringSendCount(), 0);
    EXPECT_GT (rounds.load(), 0);

    rig.stop();
    EXPECT_EQ (rig.ports->openOutputCount ("Out A"), 0);
    EXPECT_EQ (rig.ports->openOutputCount ("Out B"), 0);
}
