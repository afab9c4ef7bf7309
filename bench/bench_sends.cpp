// Long sends on a wire paced at 31,250 baud (a 5-pin cable: 1.5 s of wire time a program dump).
// A transmit of one bank runs through the message loop while a knob turns every 20 ms: the
// longest message-thread call meanwhile (target: under 5 ms), and the time from the last byte
// of the last dump to the overlay's close (target: under one dump's wire time). Then the
// message thread's cost of WRITE and SEND, each a dump of 4,695 or 4,693 bytes.
// Usage: morvik_bench_sends [runs]
#include "BenchTiming.h"
#include "editor/PluginEditor.h"
#include "editor/MainComp.h"
#include "platform/Fonts.h"
#include "support/ProcessorRig.h"

#include <juce_events/juce_events.h>
#include <atomic>
#include <functional>
#include <thread>

namespace
{
using bench::now;
using bench::deliverMessages;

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

constexpr double dumpWireMs = 4695 * 10 * 1000.0 / 31250.0;
}

int main (int argc, char** argv)
{
    const int runs = bench::runsFromArgs (argc, argv, 8);
    juce::ScopedJuceInitialiser_GUI juce;
    ScopedDefaultFonts fonts;

    devtest::ProcessorRig rig;
    auto& device = rig.processor->device;
    device.splashShown = true;

    // The output is opened again, paced like a 5-pin DIN wire; the end of every dump is noted.
    rig.ports->setPacedBaud (devtest::rigOutput, 31250);
    device.selectOutputPort (0);
    device.selectOutputPort (1);
    std::atomic<double> lastDumpByte { 0.0 };
    std::atomic<int> dumpsOut { 0 };
    rig.ports->setOutputReceiver (devtest::rigOutput, [&] (const uint8_t* bytes, int size, double)
    {
        if (size > 16 && bytes[size - 1] == 0xF7)
        {
            lastDumpByte = now();
            ++dumpsOut;
        }
    });

    auto editor = std::make_unique<MorvikAudioProcessorEditor> (*rig.processor);
    deliverMessages();
    auto& main = *editor->getMainComp();
    main.toggleBankView();
    deliverMessages();

    std::printf ("Transmit of one bank, output paced at 31,250 baud (%.0f ms a dump), a knob turned every 20 ms\n", dumpWireMs);

    double longest = 0.0, knobLongest = 0.0;
    int calls = 0, knobs = 0;
    const auto timed = [&] (const std::function<bool()>& call, double& worst)
    {
        const double t0 = now();
        const bool did = call();
        const double ms = now() - t0;
        worst = std::max (worst, ms);
        longest = std::max (longest, ms);
        return did;
    };

    const double start = now();
    timed ([&] { main.startTransfer (MainComp::jobTransmitBank, 3); return true; }, longest);
    double nextKnob = start;

    while (main.getProgressBar() != nullptr && now() - start < 120000.0)
    {
        if (timed ([] { return juce::dispatchNextMessageOnSystemQueue (true); }, longest))
            ++calls;
        else
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        if (now() >= nextKnob)
        {
            const int value = 20 + (knobs++ % 100);
            timed ([&] { rig.processor->deviceParameterChanged (27, value); return true; }, knobLongest);
            nextKnob += 20.0;
        }
    }

    const double done = now();
    std::printf ("  %d dumps left in %.1f s; %d message-thread calls and %d knob turns meanwhile\n",
                 dumpsOut.load(), (done - start) / 1000.0, calls, knobs);
    std::printf ("  longest message-thread call          %8.3f ms   (knob turn alone: %.3f ms; target under 5 ms)\n",
                 longest, knobLongest);
    std::printf ("  last byte of the last dump to done   %8.1f ms   (target under %.0f ms)\n",
                 done - lastDumpByte.load(), dumpWireMs);

    // Anything still on the wire leaves before the next figures.
    for (int i = 0; i < 100 && dumpsOut.load() < 16; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (20));

    std::printf ("Message-thread cost of one long send on the same wire, %d runs each\n", runs);
    bench::report ("WRITE (4,695 bytes)", timeEach (runs, [&] { main.toggleWriteDialog(); deliverMessages(); }, [&] { main.writeProgram(); }));
    bench::report ("SEND (4,693 bytes)", timeEach (runs, [] {}, [&] { main.sendEditBuffer(); }));
    std::printf ("  (the wire needs about %.1f s for these %d dumps)\n", 2 * runs * dumpWireMs / 1000.0, 2 * runs);

    const double t0 = now();
    editor.reset();
    deliverMessages();
    std::printf ("  closing the editor and the ports took %.1f ms\n", now() - t0);
    return 0;
}
