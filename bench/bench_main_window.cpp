// Times the main window (headless: opens, zoom and scroll steps are the layout work; painting is
// timed on its own): the first and later editor opens at 2760 x 712 with the keyboard strip
// shown and hidden, one zoom step while dragging (321) and the release (322), one scroll step at
// scales 1.0 and 0.5, and whole repaints of the window at scale 1 (from the caches, and with
// every section redrawn).
// Usage: morvik_bench_main_window [runs]
#include "BenchEditor.h"
#include "BenchSettings.h"
#include "BenchTiming.h"
#include "editor/PluginEditor.h"
#include "core/PluginProcessor.h"
#include "editor/EditorPanel.h"
#include "editor/HorScrollClass.h"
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

void report (const char* what, std::vector<double> ms) { bench::report (what, std::move (ms), { 34, 2 }); }

template <typename Step>
std::vector<double> timeRuns (int runs, Step&& step)
{
    std::vector<double> ms;

    for (int i = 0; i < runs; ++i)
    {
        const double t0 = now();
        step (i);
        ms.push_back (now() - t0);
    }

    return ms;
}
}

int main (int argc, char** argv)
{
    const int runs = bench::runsFromArgs (argc, argv, 20);
    juce::ScopedJuceInitialiser_GUI juce;

    const BenchSettingsFolder settings;
    setDefaultMidiPortSystem (std::make_shared<InMemoryMidiPorts>());

    for (bool keys : { true, false })
    {
        MorvikAudioProcessor processor;
        processor.device.setSettingsInt (20, 2760);
        processor.device.setSettingsInt (24, 712);
        processor.device.keyboardShown = keys;

        std::printf ("editor 2760 x 712, keyboard strip %s, %d runs each\n", keys ? "shown" : "hidden", runs);

        const double start = now();
        auto editor = openEditor (processor); // the first of the instance: images, splash
        std::printf ("  %-34s %8.2f ms\n", keys ? "first open (images decoded)" : "first open of a new instance", now() - start);
        editor.reset();
        deliverMessages();

        report ("later opens", timeRuns (runs, [&] (int)
        {
            editor = openEditor (processor);
            editor.reset();
            deliverMessages();
        }));

        editor = openEditor (processor);
        auto* main = editor->getMainComp();

        report ("zoom step while dragging (321)", timeRuns (runs, [&] (int i)
        {
            main->applyZoom (MainComp::zoomRescale, i % 2 == 0 ? 400 : 420);
            deliverMessages();
        }));

        report ("zoom release (322)", timeRuns (runs, [&] (int i)
        {
            main->applyZoom (MainComp::zoomRescaleAndRepaint, i % 2 == 0 ? 540 : 289);
            deliverMessages();
        }));

        for (auto [height, label] : { std::pair { 540, "scroll step, 1.0" }, { 289, "scroll step, 0.5" } })
        {
            main->applyZoom (MainComp::zoomRescaleAndRepaint, height);
            editor->setSize (1000, editor->getHeight());
            deliverMessages();
            auto& strip = main->getEditorPanel()->getScrollStrip();

            report (label, timeRuns (runs, [&] (int i)
            {
                strip.moveBy (i % 2 == 0 ? 1 : -1);
                deliverMessages();
            }));
        }

        main->applyZoom (MainComp::zoomRescaleAndRepaint, 540);
        editor->setSize (2760, editor->getHeight());
        deliverMessages();
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);

        // The window exposed again: every part that did not change comes from its cache.
        report ("whole window repaint, 1.0", timeRuns (runs, [&] (int)
        {
            editor->repaint();
            juce::Graphics g (image);
            editor->paintEntireComponent (g, true);
        }));

        // After a program change: every section draws itself anew.
        report ("repaint with all sections redrawn", timeRuns (runs, [&] (int)
        {
            main->getEditorPanel()->repaintAllSections();
            juce::Graphics g (image);
            editor->paintEntireComponent (g, true);
        }));

        editor.reset();
        deliverMessages();
    }

    setDefaultMidiPortSystem (nullptr);
    return 0;
}
