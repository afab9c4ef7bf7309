// Times the librarian's transfers and files: receiving one bank and all 32 banks from the
// simulated synthesizer (total, and the editor's time per program), loading and saving a bank
// file through the bank view's FILE menu, and handing one program dump to the port.
// Usage: morvik_bench_librarian [runs]
#include "core/Bank_Program.h"
#include "editor/PluginEditor.h"
#include "editor/MainComp.h"
#include "editor/ProgBar.h"
#include "platform/FileChooserPresenter.h"
#include "platform/Fonts.h"
#include "platform/MenuPresenter.h"
#include "support/ProcessorRig.h"
#include "support/SimulatedSynth.h"

#include <juce_events/juce_events.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace juce
{
// Declared here because this file does not include BenchTiming.h. It lets the loops below pump the
// message queue one message at a time.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
double now() { return juce::Time::getMillisecondCounterHiRes(); }

// Returns the time spent delivering messages.
double deliverMessages()
{
    const double t0 = now();
    // Delivers at most 10,000 messages and stops early once the queue is empty. The time returned
    // is added to the editor's share of a transfer.
    for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i) {}
    return now() - t0;
}

void report (const char* what, std::vector<double> ms)
{
    std::sort (ms.begin(), ms.end());
    std::printf ("  %-40s min %9.3f ms   median %9.3f ms   max %9.3f ms\n", what, ms.front(), ms[ms.size() / 2], ms.back());
}

struct Chooser : MenuPresenter
{
    // Answers every menu at once with id and shows nothing. The caller therefore sets id before
    // each call to choose the FILE menu entry.
    void present (const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void (int)> onChosen) override { onChosen (id); }
    int id = 0;
};

struct FileAnswer : FileChooserPresenter
{
    // Hands back `file` at once for every request.
    void present (const Request&, std::function<void (const juce::File&)> onDone) override { onDone (file); }
    juce::File file;
};
}

int main (int argc, char** argv)
{
    const int runs = argc > 1 ? std::max (1, std::atoi (argv[1])) : 5;
    juce::ScopedJuceInitialiser_GUI juce;
    ScopedDefaultFonts fonts;

    devtest::ProcessorRig rig;
    devtest::SimulatedSynth synth (rig.ports, devtest::rigOutput, devtest::rigInput);
    synth.fillPrograms (99);
    rig.processor->device.splashShown = true;
    auto editor = std::make_unique<MorvikAudioProcessorEditor> (*rig.processor);
    // Lets the simulator answer whatever the new editor sent and then delivers the results, all
    // before any timing.
    synth.waitUntilIdle();
    deliverMessages();
    auto& main = *editor->getMainComp();
    main.toggleBankView();
    deliverMessages();

    std::printf ("Librarian, %d runs each\n", runs);

    for (const int job : { (int) MainComp::jobReceiveBank, (int) MainComp::jobReceiveAll })
    {
        std::vector<double> totals, perProgram;
        // The number of programs each job moves, used to turn editor time into time per program.
        const int programs = job == MainComp::jobReceiveAll ? 512 : 16;

        for (int r = 0; r < runs; ++r)
        {
            double editorMs = 0.0;
            const double t0 = now();
            main.startTransfer (job, 3);

            // Loops until the progress bar is gone or 60 s pass. The synthesizer works during
            // waitUntilIdle, and only message delivery counts as editor time. So 32 ms over a
            // 16-program bank gives 2 ms a program.
            while (main.getProgressBar() != nullptr && now() - t0 < 60000.0)
            {
                synth.waitUntilIdle();
                editorMs += deliverMessages();
            }

            totals.push_back (now() - t0);
            perProgram.push_back (editorMs / programs);
        }

        report (job == MainComp::jobReceiveAll ? "receive all banks, total" : "receive one bank, total", totals);
        report ("  editor time per program", perProgram);
    }

    {
        Chooser menu;
        FileAnswer files;
        MenuPresenter::ScopedInstall installMenu (menu);
        FileChooserPresenter::ScopedInstall installFiles (files);
        // Save and load use the same file, so each load reads the bank the save just wrote.
        files.file = rig.settings.file ("bench_bank.syx");
        std::vector<double> saves, loads;

        for (int r = 0; r < runs; ++r)
        {
            double t0 = now();
            menu.id = 204; // Save User Program Bank, User 5
            main.showBankFileMenu();
            deliverMessages();
            saves.push_back (now() - t0);

            t0 = now();
            // The id handed to the menu for the timed load.
            menu.id = 105;
            main.showBankFileMenu();
            deliverMessages();
            loads.push_back (now() - t0);
        }

        report ("save a bank file", saves);
        report ("load a bank file", loads);
    }

    {
        std::vector<double> hands;
        // Takes twenty samples per run, with the program cycling through 16.
        for (int r = 0; r < runs * 20; ++r)
        {
            const double t0 = now();
            main.transmitProgram (2, 2, r % 16);
            hands.push_back (now() - t0);
            // Waited for outside the timing, so the simulator's handling is not counted and each
            // send starts from an idle synthesizer.
            synth.waitUntilIdle();
        }

        report ("one program dump to the port", hands);
    }

    // The editor is torn down and its messages delivered before the synthesizer and rig are
    // destroyed.
    editor.reset();
    deliverMessages();
    return 0;
}
