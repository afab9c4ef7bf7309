// Times the main window's side of the device events and the find-program box: the drain of one
// program's events (862 parameter refreshes and the edit-buffer reload), a burst of 1000 wheel
// codes, opening the find box (512 names read and sorted) and one search keystroke.
// Usage: morvik_bench_device_events [runs]
#include "BenchSettings.h"
#include "BenchTiming.h"
#include "editor/PluginEditor.h"
#include "core/PluginProcessor.h"
#include "devicelink/DeviceEvent.h"
#include "editor/ContainerClass.h"
#include "editor/MainComp.h"
#include "platform/Fonts.h"
#include "platform/InMemoryMidiPorts.h"
#include "platform/MidiPorts.h"

#include <juce_events/juce_events.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
using bench::deliverMessages;
using bench::now;

void report (const char* what, std::vector<double> ms) { bench::report (what, std::move (ms), { 34, 3 }); }
}

int main (int argc, char** argv)
{
    const int runs = bench::runsFromArgs (argc, argv, 20);
    juce::ScopedJuceInitialiser_GUI juce;
    ScopedDefaultFonts fonts;

    const BenchSettingsFolder settings;
    setDefaultMidiPortSystem (std::make_shared<InMemoryMidiPorts>());

    {
        MorvikAudioProcessor processor;
        auto& device = processor.device;
        // These two values are the size the progress line below prints.
        device.setSettingsInt (20, 2760);
        device.setSettingsInt (24, 560);

        auto editor = std::make_unique<MorvikAudioProcessorEditor> (processor);
        editor->setVisible (true); // repaints climb the whole way, as on screen
        deliverMessages();
        auto& main = *editor->getMainComp();
        // Closed and drained before the runs, so no run pays for the panel or its closing
        // messages.
        main.closeAboutPanel();
        deliverMessages();

        std::printf ("editor 2760 x 560, %d runs each\n", runs);

        std::vector<double> program, wheels, opens, keys;

        for (int r = 0; r < runs; ++r)
        {
            // One code per parameter plus the edit-buffer code makes the 863 in the report label.
            for (int i = 0; i < 862; ++i)
                device.postEvent (EventParameterChanged + i);
            device.postEvent (EventEditBufferLoaded);

            // Read before the drain. The first run prints it with the count left afterwards, so an
            // incomplete drain shows.
            const int queued = device.getPendingEventCount();
            double t0 = now();
            main.drainNow();
            program.push_back (now() - t0);

            if (r == 0)
                std::printf ("  (%d codes queued, %d left after the drain)\n", queued, device.getPendingEventCount());

            // Posts 1000 codes whose last value cycles through 0 to 127. For example, i = 130
            // gives 2, which keeps the value in seven bits.
            for (int i = 0; i < 1000; ++i)
                device.postEvent (DeviceEventCode::midiLike (0xB0, 1, 1, i & 127));

            t0 = now();
            main.drainNow();
            wheels.push_back (now() - t0);

            t0 = now();
            // The box is closed at the end of each run, so every run times a fresh opening.
            main.showFindProgramBox();
            opens.push_back (now() - t0);

            auto* box = main.getFindBox();
            const juce::KeyPress altS ('S', juce::ModifierKeys::altModifier, 0);
            t0 = now();
            // The keystroke goes straight to the box's handler. The figure therefore leaves out
            // key dispatch and anything the keystroke posts.
            box->keyPressed (altS);
            keys.push_back (now() - t0);

            // Closed and drained outside the timing.
            main.closeFindProgramBox();
            deliverMessages();
        }

        report ("drain: one program (863 codes)", program);
        report ("drain: 1000 wheel codes", wheels);
        report ("find box: open (512 sorted)", opens);
        report ("find box: one search keystroke", keys);

        // The editor is torn down before the processor, with its last messages delivered while the
        // processor still exists.
        editor.reset();
        deliverMessages();
    }

    setDefaultMidiPortSystem (nullptr);
    return 0;
}
