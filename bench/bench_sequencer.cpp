// Times sequence edits through the whole road (model, host notification, parameter setter, NRPN
// to an open output) and the model reads of one full editor refresh.
#include "BenchSettings.h"
#include "BenchTiming.h"
#include "core/PluginProcessor.h"
#include "platform/InMemoryMidiPorts.h"
#include "platform/MillisecondClock.h"

#include <cstdio>

// Both are called at the end of main with the same processor after the host listener is removed,
// so their work is not in the host counts printed here.
void benchSequencerControls (MorvikAudioProcessor& processor); // bench_sequencer_controls.cpp
void benchSequencerWindow (MorvikAudioProcessor& processor);   // bench_sequencer_window.cpp

namespace
{
// A host that counts what it is told, as a DAW's parameter view would receive it.
struct CountingHost : juce::AudioProcessorListener
{
    // Only value changes and gesture begin/end calls are counted; begin and end add to the same
    // counter, so one gesture shows as two.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++values; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestures; }

    long values = 0, gestures = 0;
};
}

int main()
{
    // Keeps JUCE's GUI subsystem initialised for the whole run, including the component-building
    // benches called at the end.
    juce::ScopedJuceInitialiser_GUI juce;
    const BenchSettingsFolder settings;

    auto ports = std::make_shared<InMemoryMidiPorts>();
    ports->addOutput ("OUT", "OUT");
    ports->setOutputLogging ("OUT", false); // the plug-in's work is timed, not the test log
    // The file is written before the processor is constructed; if the output is not open after
    // construction, main prints a message and returns 1.
    settings.folder.getChildFile ("Take5plports.dat").replaceWithText (juce::String ("NONE\x0f" "OUT\x10" "NONE\x11" "0\x12"));

    {
        MorvikAudioProcessor processor (BuildVariant::instrument, ports, getDefaultMillisecondClock());
        CountingHost host;
        // Registered before the first timed edit, so the notifications from all four edit
        // measurements reach the counters.
        processor.addListener (&host);
        auto& seq = processor.getDeviceLink().sequence;

        if (! processor.getDeviceLink().isOutputOpen())
        {
            std::printf ("the in-memory output did not open\n");
            return 1;
        }

        seq.setLength (63);

        // 20000 single edits spread over tracks 0..4, steps 0..63 and velocities 1..127; for r =
        // 130 that is track 0, step 2, velocity 4.
        const double oneEdit = bench::microsEach (20000, [&] (int r) { seq.setVelocity (r % 5, r % 64, 1 + r % 127); });

        // Each run is 127 edits of one step: even runs climb 1..127 and odd runs fall 127..1, so
        // the result is the time for one whole drag.
        const double drag = bench::microsEach (200, [&] (int r)
        {
            for (int v = 1; v <= 127; ++v)
                seq.setVelocity (r % 5, 10, (r % 2) ? 128 - v : v);
        });

        // Each run makes 128 edits, a note and then a velocity on each of 64 steps; notes stay
        // within 36..83, e.g. s = 50, r = 3 gives 36 + 53 % 48 = 41.
        const double refill = bench::microsEach (200, [&] (int r)
        {
            for (int s = 0; s < 64; ++s)
            {
                seq.notifyNote (r % 5, s, 36 + (s + r) % 48);
                seq.setVelocity (r % 5, s, 1 + (s * 7 + r) % 127);
            }
        });

        // What the note grid (6 lanes x 64 steps of blocks) and the lanes (3 x 64 cells) read.
        long sink = 0;
        // sink accumulates every read and is printed, so the reads feed into the output; lane 5 is
        // read even though only tracks 0..4 were edited above.
        const double refresh = bench::microsEach (20000, [&] (int)
        {
            for (int lane = 0; lane < 6; ++lane)
                for (int s = 0; s < 64; ++s)
                    if (seq.hasNote (lane, s))
                        sink += seq.getNote (lane, s) + seq.tiedLength (lane, s) + seq.isTied (lane, s);

            for (int s = 0; s < 64; ++s)
                sink += seq.getVelocity (0, s) + seq.isTied (0, s) + (seq.hasNote (0, s) ? 1 : 0);
        });

        // Unregistered before the later benches run and before host, which was declared after
        // processor, is destroyed.
        processor.removeListener (&host);

        std::printf ("one sequence edit through the road:        %8.2f us\n", oneEdit);
        std::printf ("velocity drag of 127 steps:                %8.2f us\n", drag);
        std::printf ("refilling one track (128 edits):           %8.2f us\n", refill);
        std::printf ("model reads of one editor refresh:         %8.2f us (384 blocks, 192 cells; %ld)\n",
                     refresh, sink % 10);
        // The counts cover only the four edit measurements; the message count is what was sent to
        // OUT while its logging was off.
        std::printf ("host told %ld values, %ld gesture calls; %d messages sent\n", host.values, host.gestures,
                     ports->unloggedMessageCount ("OUT"));

        benchSequencerControls (processor);
        benchSequencerWindow (processor);
    }

    return 0;
}
