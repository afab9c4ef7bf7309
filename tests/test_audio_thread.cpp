#include <gtest/gtest.h>
#include "support/AllocationCounter.h"
#include "support/ProcessorRig.h"
#include "support/PlayingHead.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

using namespace devtest;

// Steady state of a playing host: clock on, host MIDI thru, automation and device notes.
TEST (AudioThread, ProcessBlockAllocatesNothingInSteadyState)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    auto& link = p.getDeviceLink();
    link.clockEnabled = true;
    link.hostToMidiOutThru = true;
    rig.ports->setOutputLogging (rigOutput, false);

    PlayingHead head;
    p.setPlayHead (&head);
    p.setRateAndBufferSizeDetails (48000.0, 256);
    p.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    auto oneBlock = [&] (int i)
    {
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 60 + i % 12, (juce::uint8) 100), 10);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, i % 128), 20);
        {
            const juce::ScopedLock sl (link.deviceLock);
            link.deviceNoteQueue.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 90), 7000 + i);
        }
        p.setParameter (15, (float) (i % 100) / 100.0f);   // automation of CUTOFF
        p.processBlock (audio, midi);
        head.beats += 256 * 2.0 / 48000.0;
    };

    for (int i = 0; i < 50; ++i)
        oneBlock (i);

    int allocations = 0;
    for (int i = 50; i < 100; ++i)
    {
        ScopedAllocationCount counter;
        oneBlock (i);
        allocations += counter.count();
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_GT (rig.ports->unloggedMessageCount (rigOutput), 100); // thru, clock and NRPN did go out
    p.setPlayHead (nullptr);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
