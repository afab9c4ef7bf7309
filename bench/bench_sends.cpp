// Times what the message thread spends on the long sends when the wire is slow: one step of a
// bank transmit, WRITE and SEND, each a program dump of 4,693 or 4,695 bytes, with the in-memory
// output paced at 31,250 baud (1.5 s of wire time a dump). Target: under 5 ms each.
// Usage: morvik_bench_sends [runs]
#include "editor/PluginEditor.h"
#include "editor/MainComp.h"
#include "platform/Fonts.h"
#include "support/ProcessorRig.h"

#include <juce_events/juce_events.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
double now() { return juce::Time::getMillisecondCounterHiRes(); }

void deliverMessages()
{
    for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i) {}
}

void report (const char* what, std::vector<double> ms)
{
    std::sort (ms.begin(), ms.end());
    std::printf ("  %-34s min %8.3f ms   median %8.3f ms   max %8.3f ms\n", what, ms.front(), ms[ms.size() / 2], ms.back());
}

std::vector<double> timeEach (int runs, const std::function<void()>& prepare, const std::function<void()>& send)
{
    std::vector<double> ms;

    for (int r = 0; r < runs; ++r)
    {
        prepare();
        const double t0 = now();
        send();
        ms.push_back (now() - t0);
        deliverMessages();
    }

    return ms;
}
}

int main (int argc, char** argv)
{
    const int runs = argc > 1 ? std::max (1, std::atoi (argv[1])) : 8;
    juce::ScopedJuceInitialiser_GUI juce;
    ScopedDefaultFonts fonts;

    devtest::ProcessorRig rig;
    auto& device = rig.processor->device;
    device.splashShown = true;

    // The output is opened again, paced like a 5-pin DIN wire.
    rig.ports->setPacedBaud (devtest::rigOutput, 31250);
    device.selectOutputPort (0);
    device.selectOutputPort (1);

    auto editor = std::make_unique<MorvikAudioProcessorEditor> (*rig.processor);
    deliverMessages();
    auto& main = *editor->getMainComp();
    main.toggleBankView();
    deliverMessages();

    std::printf ("Message-thread cost of one long send, output paced at 31,250 baud, %d runs each\n", runs);

    main.startTransfer (MainComp::jobTransmitBank, 3);
    report ("transmit step (4,695 bytes)", timeEach (std::min (runs, 16), [] {}, [&] { main.timerCallback(); }));
    main.endTransfer();
    deliverMessages();

    report ("WRITE (4,695 bytes)", timeEach (runs, [&] { main.toggleWriteDialog(); deliverMessages(); }, [&] { main.writeProgram(); }));
    report ("SEND (4,693 bytes)", timeEach (runs, [] {}, [&] { main.sendEditBuffer(); }));

    const int dumps = std::min (runs, 16) + 2 * runs;
    std::printf ("  (the wire needs about %.1f s for these %d dumps)\n", dumps * 4695 * 10.0 / 31250.0, dumps);
    const double t0 = now();
    editor.reset();
    deliverMessages();
    std::printf ("  closing the editor and the ports took %.1f ms\n", now() - t0);
    return 0;
}
