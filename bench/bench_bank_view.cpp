// Times the bank view and the write dialog: building and laying out a bank view with its grid
// filled, opening it in the window, a bank button's round trip (select, send, refill, the
// window's reload of the new edit buffer), the category listing over the 256 user programs,
// and opening the write dialog.
// Usage: morvik_bench_bank_view [runs]
#include "BenchSettings.h"
#include "BenchTiming.h"
#include "editor/PluginEditor.h"
#include "core/PluginProcessor.h"
#include "editor/BankComp.h"
#include "editor/MainComp.h"
#include "panel/VyrBut.h"
#include "panel/VyrGrid.h"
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

// Labels get a column 40 wide and figures three decimals. The figure width and the max column keep
// the ReportFormat defaults.
void report (const char* what, std::vector<double> ms) { bench::report (what, std::move (ms), { 40, 3 }); }
}

int main (int argc, char** argv)
{
    // Twenty runs unless the first argument gives a count. A zero or unparsable argument still
    // gives one run.
    const int runs = bench::runsFromArgs (argc, argv, 20);
    juce::ScopedJuceInitialiser_GUI juce;
    ScopedDefaultFonts fonts;

    // Made before the processor, so MORVIK_SETTINGS_DIR already points at the fresh temporary
    // folder when the processor is constructed.
    const BenchSettingsFolder settings;
    // Installed before the processor exists and cleared only after the block below ends, so the
    // processor's whole life uses in-memory ports.
    setDefaultMidiPortSystem (std::make_shared<InMemoryMidiPorts>());

    {
        MorvikAudioProcessor processor;
        auto& device = processor.device;
        // These two values are the ones the progress line below prints as the editor's size.
        device.setSettingsInt (20, 1200);
        device.setSettingsInt (24, 560);
        device.splashShown = true;

        auto editor = std::make_unique<MorvikAudioProcessorEditor> (processor);
        editor->setVisible (true);
        // Delivering what opening posted here keeps that work out of the first run's figures.
        deliverMessages();
        auto& main = *editor->getMainComp();

        std::printf ("editor 1200 x 560, %d runs each\n", runs);
        std::vector<double> builds, opens, roundTrips, listings, dialogs;

        for (int r = 0; r < runs; ++r)
        {
            double t0 = now();
            {
                // Built in its own scope, so the build figure also includes destroying the view.
                BankComp view (&processor);
                view.layout (24, 1200, 516);
            }
            builds.push_back (now() - t0);

            t0 = now();
            // The view is closed at the end of every run, so each toggle here opens it.
            main.toggleBankView();
            opens.push_back (now() - t0);

            auto& view = *main.getBankView();

            if (r == 0)
                std::printf ("  (view open: %d, %d items)\n", (int) main.bankViewOpen, view.getGrid().itemCount);
            t0 = now();
            // Cycles through the 32 bank buttons. The delivery is inside the timing, so the reload
            // the click posts to the window is counted.
            view.buttonClicked (view.bankButtons[r % 32], 0);
            deliverMessages();
            roundTrips.push_back (now() - t0);

            if (r == 1)
                std::printf ("  (bank %d, %d codes left)\n", device.currentBank.load(), device.getPendingEventCount());

            t0 = now();
            // No delivery follows, so only the click's own work is timed. At run 26 the index
            // wraps back to the first category.
            view.buttonClicked (view.categoryButtons[r % 26], 0);
            listings.push_back (now() - t0);

            // Closed and drained outside the timing, so the next run's open starts from a closed
            // view and a quiet queue.
            main.closeBankView();
            deliverMessages();

            t0 = now();
            main.toggleWriteDialog();
            dialogs.push_back (now() - t0);
            main.closeWriteDialog();
            deliverMessages();
        }

        report ("bank view: build, layout, grid fill", builds);
        report ("bank view: open in the window", opens);
        report ("bank button: select, send, refill, reload", roundTrips);
        report ("category listing (256 user programs)", listings);
        report ("write dialog: open", dialogs);

        // The editor goes first, and its teardown messages run while the processor still exists.
        editor.reset();
        deliverMessages();
    }

    setDefaultMidiPortSystem (nullptr);
    return 0;
}
