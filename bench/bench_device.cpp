// Times the construction and destruction of one processor with a full bank-data file in the
// settings folder: construction reads the 2 MB file, destruction writes it back.
// Usage: morvik_bench_device [runs]
#include "BenchSettings.h"
#include "BenchTiming.h"
#include "core/PluginProcessor.h"
#include "platform/InMemoryMidiPorts.h"
#include "platform/MidiPorts.h"

#include <juce_events/juce_events.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
struct Times
{
    std::vector<double> build, destroy;
};

Times measure (int runs)
{
    Times t;

    for (int i = 0; i < runs; ++i)
    {
        const double start = bench::now();
        auto processor = std::make_unique<MorvikAudioProcessor>();
        const double built = bench::now();
        processor.reset();
        const double destroyed = bench::now();

        t.build.push_back (built - start);
        t.destroy.push_back (destroyed - built);
    }

    return t;
}

void report (const char* what, std::vector<double> ms) { bench::report (what, std::move (ms), { 12, 2, 7 }); }
}

int main (int argc, char** argv)
{
    const int runs = bench::runsFromArgs (argc, argv, 20);
    juce::ScopedJuceInitialiser_GUI juce;

    const BenchSettingsFolder settings;
    const auto& folder = settings.folder;

    // The first instance writes the full bank-data file when it ends.
    std::make_unique<MorvikAudioProcessor>().reset();
    const auto bankFile = folder.getChildFile ("TAKE5_data.dat");
    std::printf ("bank-data file: %lld bytes, %d runs each\n", (long long) bankFile.getSize(), runs);

    std::printf ("framework MIDI ports (none open):\n");
    auto t = measure (runs);
    report ("construction", t.build);
    report ("destruction", t.destroy);

    // Saved ports present and opened: the start-up path of a user's machine.
    auto ports = std::make_shared<InMemoryMidiPorts>();
    ports->addInput ("TAKE5 In");
    ports->addOutput ("TAKE5 Out");
    setDefaultMidiPortSystem (ports);
    const char portsFile[] = "TAKE5 In\x0fTAKE5 Out\x10NONE\x11" "0\x12";
    folder.getChildFile ("Take5plports.dat").replaceWithData (portsFile, sizeof (portsFile) - 1);

    std::printf ("in-memory MIDI ports (input and output opened):\n");
    t = measure (runs);
    report ("construction", t.build);
    report ("destruction", t.destroy);

    setDefaultMidiPortSystem (nullptr);
    return 0;
}
