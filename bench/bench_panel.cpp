// Times the front panel: building the editor (the first open in a process decodes the images,
// every open builds the 21 sections) and repainting the whole panel at scales 1.0 and 0.5.
// Usage: morvik_bench_panel [runs]
#include "BenchEditor.h"
#include "BenchSettings.h"
#include "BenchTiming.h"
#include "editor/PluginEditor.h"
#include "core/PluginProcessor.h"
#include "editor/EditorPanel.h"
#include "editor/MainComp.h"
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
using bench::openEditor;

// Forwards to bench::report with this file's fixed pair { 26, 2 }.
void report (const char* what, std::vector<double> ms) { bench::report (what, std::move (ms), { 26, 2 }); }
}

int main (int argc, char** argv)
{
    // Falls back to 20 runs when no count is given on the command line.
    const int runs = bench::runsFromArgs (argc, argv, 20);
    juce::ScopedJuceInitialiser_GUI juce;

    const BenchSettingsFolder settings;
    setDefaultMidiPortSystem (std::make_shared<InMemoryMidiPorts>());

    {
        MorvikAudioProcessor processor;
        // The two values set here are the ones the next printf shows as the editor's size.
        processor.device.setSettingsInt (20, 2760);
        processor.device.setSettingsInt (24, 560);

        std::printf ("editor %d x 560, %d runs each\n", 2760, runs);

        // The first open is timed once, apart from the runs, so its one-off cost does not skew the
        // later-opens figure.
        const double start = now();
        auto editor = openEditor (processor);
        std::printf ("  %-26s %8.2f ms\n", "first open (decode + build)", now() - start);
        editor.reset();

        std::vector<double> opens;

        for (int i = 0; i < runs; ++i)
        {
            const double t0 = now();
            // Only the open is timed; the reset and the message delivery are left outside the
            // span.
            editor = openEditor (processor);
            opens.push_back (now() - t0);
            editor.reset();
            deliverMessages();
        }

        report ("later opens (build)", opens);

        editor = openEditor (processor);
        auto* main = editor->getMainComp();

        for (auto [height, label] : { std::pair { 540, "repaint whole panel, 1.0" }, { 289, "repaint whole panel, 0.5" } })
        {
            main->applyZoom (MainComp::zoomRescaleAndRepaint, height);
            deliverMessages();

            // Made after the zoom so that it matches the editor's size at this scale; true clears
            // it first.
            juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
            std::vector<double> paints;

            for (int i = 0; i < runs; ++i)
            {
                // Done before t0, so marking the sections is not counted. Each run marks them
                // again, so every paint redraws all of them.
                main->getEditorPanel()->repaintAllSections();
                const double t0 = now();
                {
                    // Scoped so that the Graphics is destroyed before the clock is read, which
                    // counts its teardown in the paint time.
                    juce::Graphics g (image);
                    editor->paintEntireComponent (g, true);
                }
                paints.push_back (now() - t0);
            }

            report (label, paints);
        }

        // The editor goes before the processor it was built on, which leaves scope at the end of
        // this block.
        editor.reset();
        deliverMessages();
    }

    setDefaultMidiPortSystem (nullptr);
    return 0;
}
