// Times the MIDI settings page: opening it with 0, 8 and 64 in-memory devices of each kind, and
// a port switch against the simulated synthesizer up to on-line and up to the scan's end.
// Usage: morvik_bench_midi_setup [runs]
#include "BenchSettings.h"
#include "BenchTiming.h"
#include "editor/PluginEditor.h"
#include "core/PluginProcessor.h"
#include "editor/MIDI_Setup.h"
#include "editor/MIDI_scan.h"
#include "editor/MainComp.h"
#include "panel/Indicators.h"
#include "platform/Fonts.h"
#include "platform/InMemoryMidiPorts.h"
#include "platform/MenuPresenter.h"
#include "support/SimulatedSynth.h"

#include <juce_events/juce_events.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
using bench::deliverMessages;
using bench::now;

// Forwards to bench::report with this file's fixed pair { 34, 3 }; every figure below is printed
// through it.
void report (const char* what, std::vector<double> ms) { bench::report (what, std::move (ms), { 34, 3 }); }

// Answers every menu with one id at once.
struct Chooser : MenuPresenter
{
    // Calls onChosen at once with the stored id and shows nothing, so a port menu's choice is
    // applied inside the showPortMenu call that is being timed.
    void present (const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void (int)> onChosen) override { onChosen (id); }
    int id = 0;
};
}

int main (int argc, char** argv)
{
    const int runs = bench::runsFromArgs (argc, argv, 20);
    juce::ScopedJuceInitialiser_GUI juce;
    ScopedDefaultFonts fonts;
    const BenchSettingsFolder settings;

    std::printf ("MIDI settings page, %d runs each\n", runs);

    // Each pass builds its own port system, processor and editor, so the page only ever sees this
    // pass's devices.
    for (int devices : { 0, 8, 64 })
    {
        auto ports = std::make_shared<InMemoryMidiPorts>();

        for (int i = 0; i < devices; ++i)
        {
            ports->addInput ("IN " + juce::String (i), "IN " + juce::String (i));
            ports->addOutput ("OUT " + juce::String (i), "OUT " + juce::String (i));
        }

        // Replaced on every pass; the previous pass's editor and processor are already destroyed
        // when this runs.
        setDefaultMidiPortSystem (ports);
        MorvikAudioProcessor processor;
        processor.device.splashShown = true;
        auto editor = std::make_unique<MorvikAudioProcessorEditor> (processor);
        // Lets the messages posted while the editor was built run before any timing starts.
        deliverMessages();
        auto& main = *editor->getMainComp();

        std::vector<double> opens;

        for (int r = 0; r < runs; ++r)
        {
            const double t0 = now();
            // Only the open is timed; closing and delivering messages happen outside the measured
            // span.
            main.toggleMidiSetup();
            opens.push_back (now() - t0);

            // Checked on the first run only; the page must list one more input name than there are
            // devices, so 8 devices give 9 names. The null test keeps a page that failed to open
            // from being read.
            if (r == 0 && (main.getMidiSetup() == nullptr || main.getMidiSetup()->inputNames.size() != devices + 1))
                std::printf ("  the page did not list %d devices\n", devices);

            // Closed each run so that the next toggleMidiSetup opens the page again rather than
            // closing it.
            main.closeMidiSetup();
            deliverMessages();
        }

        // The temporary string lives until the end of this statement, so the raw pointer stays
        // valid for the whole report call.
        report ((juce::String ("open, ") + juce::String (devices) + " devices").toRawUTF8(), opens);
        editor.reset();
        deliverMessages();
    }

    {
        auto ports = std::make_shared<InMemoryMidiPorts>();
        ports->addInput ("TAKE 5 IN", "TAKE 5 IN");
        ports->addOutput ("TAKE 5 OUT", "TAKE 5 OUT");
        setDefaultMidiPortSystem (ports);

        devtest::SimulatedSynth synth (ports, "TAKE 5 OUT", "TAKE 5 IN");
        synth.setGlobal (7, 1);
        synth.setGlobal (6, 2);
        synth.setGlobal (5, 2);

        MorvikAudioProcessor processor;
        processor.device.splashShown = true;
        auto editor = std::make_unique<MorvikAudioProcessorEditor> (processor);
        deliverMessages();
        auto& main = *editor->getMainComp();
        // The page is opened once, before the timed runs; the wait and delivery let any exchange
        // it starts settle first.
        main.toggleMidiSetup();
        synth.waitUntilIdle();
        deliverMessages();

        Chooser chooser;
        // For the rest of this block every menu goes to the chooser, until install leaves scope.
        MenuPresenter::ScopedInstall install (chooser);
        std::vector<double> online, scanEnd;

        // The synthesizer's input first, so that its answers come in.
        chooser.id = 2;
        main.getMidiSetup()->showPortMenu (SetupInputPort);
        synth.waitUntilIdle();
        deliverMessages();

        for (int r = 0; r < runs; ++r)
        {
            // Fetched anew each run rather than held across runs.
            auto* page = main.getMidiSetup();
            chooser.id = 2; // the synthesizer's output
            const double t0 = now();
            page->showPortMenu (SetupOutputPort);

            // Polls until the label shows the on-line text, capped at 5000 ms; a run that times
            // out is still recorded, at about 5000.
            while (page->statusLabel->text != MainComp::statusText (true) && now() - t0 < 5000.0)
                deliverMessages();

            online.push_back (now() - t0);

            // The scan reads the flag on its next tick.
            while (page->getScan() != nullptr && now() - t0 < 5000.0)
            {
                // Drives the scan's timer by hand on each turn instead of waiting for it to fire;
                // the loop ends once getScan returns null.
                page->getScan()->timerCallback();
                deliverMessages();
            }

            // Measured from the same t0, so this figure includes the time to on-line.
            scanEnd.push_back (now() - t0);
        }

        report ("port switch to on-line", online);
        report ("port switch to the scan's end", scanEnd);
        main.closeMidiSetup();
        editor.reset();
        deliverMessages();
    }

    // Cleared only after every processor and editor built on these ports is gone.
    setDefaultMidiPortSystem (nullptr);
    return 0;
}
