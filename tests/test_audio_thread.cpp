#include <gtest/gtest.h>
#include "support/AllocationCounter.h"
#include "support/ProcessorRig.h"
#include "support/PlayingHead.h"
#include "support/GuiKit.h"
#include "editor/PluginEditor.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

using namespace devtest;

namespace
{
// The host's audio thread, in step with the message thread: each job runs there while the
// message thread waits, then the message thread delivers what the job posted, as a host's
// would between two blocks. The two never run at once.
class LockstepAudioThread
{
public:
    LockstepAudioThread() : worker ([this] { loop(); }) {}

    ~LockstepAudioThread()
    {
        run (nullptr);
        worker.join();
    }

    void run (std::function<void()> job)
    {
        std::unique_lock<std::mutex> lock (mutex);
        pending = std::move (job);
        hasJob = true;
        wake.notify_all();
        wake.wait (lock, [this] { return ! hasJob; });
    }

private:
    void loop()
    {
        for (;;)
        {
            std::unique_lock<std::mutex> lock (mutex);
            wake.wait (lock, [this] { return hasJob; });
            const bool stop = ! pending;

            if (pending)
                pending();

            hasJob = false;
            wake.notify_all();

            if (stop)
                return;
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::function<void()> pending;
    bool hasJob = false;
    std::thread worker;
};
}

// Each road that reaches the audio thread of a playing host, alone and all together: after a
// warm-up, block processing allocates nothing (malloc, calloc, realloc and new all count).
TEST (AudioThreadAllocations, ProcessBlockOnEveryRoad)
{
    {
        // The counter sees what JUCE's containers allocate through malloc.
        ScopedAllocationCount counter;
        juce::MidiBuffer fresh;
        fresh.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        ASSERT_GT (counter.count(), 0);
    }

    using Road = std::function<void (MorvikAudioProcessor&, juce::MidiBuffer&, int block)>;

    const Road clockOnly = [] (MorvikAudioProcessor&, juce::MidiBuffer&, int) {};
    const Road thru = [] (MorvikAudioProcessor&, juce::MidiBuffer& midi, int i)
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, 60 + i % 12, (juce::uint8) 100), 10);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60 + (i + 6) % 12), 15);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, i % 128), 20);
    };
    const Road automation = [] (MorvikAudioProcessor& p, juce::MidiBuffer&, int i)
    {
        p.setParameter (15, (float) (i % 100) / 100.0f);  // CUTOFF: NRPN
        p.setParameter (936, (float) (i % 128) / 127.0f); // CC 74
    };
    const Road bankAndProgram = [] (MorvikAudioProcessor&, juce::MidiBuffer& midi, int i)
    {
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 32, 3 + i % 2), 30);
        midi.addEvent (juce::MidiMessage::programChange (1, i % 16), 31);
    };
    const Road deviceNotes = [] (MorvikAudioProcessor& p, juce::MidiBuffer&, int i)
    {
        p.getDeviceLink().queueDeviceNoteOn (1, 48 + i % 12, 90);
        p.getDeviceLink().queueDeviceNoteOff (1, 48 + (i + 6) % 12);
    };

    // With an editor open, whatever the audio thread posts for the window must not allocate
    // either: the message thread delivers between blocks, so every block could post anew.
    const struct { const char* what; std::vector<Road> roads; bool editorOpen; } cases[] = {
        { "clock running", { clockOnly }, false },
        { "host thru of notes and CC 74", { thru }, false },
        { "automation of 15 and 936", { automation }, false },
        { "host CC 32 and program change", { bankAndProgram }, false },
        { "device notes for the host", { deviceNotes }, false },
        { "all at once", { thru, automation, bankAndProgram, deviceNotes }, false },
        { "automation, editor open", { automation }, true },
        { "host thru, editor open", { thru }, true },
        { "all at once, editor open", { thru, automation, bankAndProgram, deviceNotes }, true },
    };

    for (auto& c : cases)
    {
        ScopedDefaultFonts fonts;
        ProcessorRig rig;
        auto& p = *rig.processor;
        std::unique_ptr<MorvikAudioProcessorEditor> editor;

        if (c.editorOpen)
        {
            editor = std::make_unique<MorvikAudioProcessorEditor> (p);
            gui::deliverPendingMessages();
        }

        LockstepAudioThread audioThread;
        auto& link = p.getDeviceLink();
        link.clockEnabled = true;
        link.hostToMidiOutThru = true;
        link.storeLatencySettings (401, { 5, 5, 5, 5, 5, 5, 5 }); // delayed sends too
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

            for (auto& road : c.roads)
                road (p, midi, i);

            p.processBlock (audio, midi);
            head.beats += 256 * 2.0 / 48000.0;
            rig.clock->advance (256 * 1000.0 / 48000.0);
        };

        for (int i = 0; i < 50; ++i)
        {
            audioThread.run ([&] { oneBlock (i); });
            gui::deliverPendingMessages();
        }

        const int sentBefore = rig.ports->unloggedMessageCount (rigOutput);
        int allocations = 0;

        for (int i = 50; i < 100; ++i)
        {
            audioThread.run ([&]
            {
                ScopedAllocationCount counter;
                oneBlock (i);
                allocations += counter.count();
            });
            gui::deliverPendingMessages();
        }

        EXPECT_EQ (allocations, 0) << c.what;
        EXPECT_GT (rig.ports->unloggedMessageCount (rigOutput), sentBefore) << c.what << ": something did go out";
        p.setPlayHead (nullptr);
        editor.reset();
        gui::deliverPendingMessages();
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
