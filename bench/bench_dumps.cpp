// Times the program dump conversion and the receive of all 512 programs from a simulated
// synthesizer that answers at once.
// Usage: morvik_bench_dumps [runs]
#include "BenchTiming.h"
#include "core/DSI_Program.h"
#include "support/SimulatedSynth.h"

#include <juce_events/juce_events.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
// One dump of 4695 bytes at 31,250 baud, ten bits a byte.
constexpr double wireMsPerDump = 4695.0 * 10.0 / 31.25;

using bench::median;
using bench::now;

// Packs and unpacks one random record 2000 times a run, giving microseconds per program. The fixed
// seed 7 builds the same record on every call.
void benchConversion (int runs)
{
    juce::Array<char> record;
    record.resize (DSI_Program::recordSize);
    juce::Random random (7);

    for (auto& b : record)
        b = (char) random.nextInt (256);

    const int perRun = 2000;
    std::vector<double> packUs, unpackUs;
    uint8_t unpacked[DSI_Program::recordSize];
    juce::Array<char> packed;
    // Each pack and unpack adds one byte of its result into this volatile value, so every result
    // is read and the loops' work has to be done.
    volatile int sink = 0;

    for (int r = 0; r < runs; ++r)
    {
        double t0 = now();

        for (int i = 0; i < perRun; ++i)
        {
            packed = DSI_Program::packDsiData (record);
            sink = sink + packed[100];
        }

        // Milliseconds over 2000 calls, times 1000, gives microseconds per call. For example, 4 ms
        // for a run is 2 us a program.
        packUs.push_back ((now() - t0) * 1000.0 / perRun);

        t0 = now();

        for (int i = 0; i < perRun; ++i)
        {
            // Starts four bytes into the packed array and reads packedSize bytes into the plain
            // record buffer.
            DSI_Program::unpackInto (packed.getRawDataPointer() + 4, DSI_Program::packedSize, unpacked);
            sink = sink + unpacked[100];
        }

        unpackUs.push_back ((now() - t0) * 1000.0 / perRun);
    }

    // unpacked holds the last run's result, which always exists because there is at least one run.
    // Any difference from the source record is printed.
    if (std::memcmp (unpacked, record.getRawDataPointer(), sizeof (unpacked)) != 0)
        std::printf ("  round trip MISMATCH\n");

    const double p = median (packUs), u = median (unpackUs);
    std::printf ("Program dump conversion (median of %d runs of %d):\n", runs, perRun);
    // Percent of wire time is p us / 1000 / wireMs * 100, folded into p / 10 / wireMs. A dump
    // takes 1502.4 ms on the wire, so 20 us prints 0.00133 %.
    std::printf ("  pack    %8.2f us per program   (%.5f %% of a dump's %.0f ms on the wire)\n", p, p / 10.0 / wireMsPerDump, wireMsPerDump);
    std::printf ("  unpack  %8.2f us per program   (%.5f %% of a dump's %.0f ms on the wire)\n", u, u / 10.0 / wireMsPerDump, wireMsPerDump);
}

// Times the whole 512-program receive from the simulator while another thread keeps taking the
// device lock. It then times the link's dispatch of prebuilt dumps on its own.
void benchReceive (int runs)
{
    std::vector<double> wholeMs, ownUs, maxLockWaitUs;

    for (int r = 0; r < runs; ++r)
    {
        devtest::SynthRig rig;
        auto& link = rig.link();
        rig.synth->chunkSize = 4096;

        // Something else wants the lock all the time, as the audio thread would.
        std::atomic<bool> running { true };
        std::atomic<double> worstWait { 0.0 };
        // Takes and releases the lock in a loop and keeps the longest wait. Only this thread
        // writes worstWait, so a plain load-then-store maximum is enough.
        std::thread contender ([&]
        {
            while (running.load())
            {
                const double t0 = now();
                {
                    const juce::ScopedLock sl (link.deviceLock);
                }
                worstWait = std::max (worstWait.load(), now() - t0);
                std::this_thread::yield();
            }
        });

        // The job number matches the one passed to startBankReceive just below.
        link.transferJob = 7;
        link.transferRunning = true;
        const double t0 = now();
        link.startBankReceive (7, 0);

        // A receive that never goes idle is reported but its time is still recorded, so it shows
        // as a long whole-chain figure.
        if (! rig.synth->waitUntilIdle (600000))
            std::printf ("  receive did not finish\n");

        wholeMs.push_back (now() - t0);
        running = false;
        contender.join();
        maxLockWaitUs.push_back (worstWait.load() * 1000.0);

        // The link's own part: the dispatch of ready dumps, as the input thread runs it.
        link.transferRunning = false;
        // All 512 dumps are built before the clock starts, as bank i / 16 and program i % 16, so
        // only handleSysEx is timed.
        std::vector<juce::Array<juce::uint8>> dumps;

        for (int i = 0; i < 512; ++i)
        {
            const auto d = rig.synth->buildProgramDump (i / 16, i % 16);
            dumps.emplace_back (d.data(), (int) d.size());
        }

        const double t1 = now();

        for (auto& d : dumps)
            link.handleSysEx (d);

        ownUs.push_back ((now() - t1) * 1000.0 / 512);
        rig.events();
    }

    std::printf ("Receive of all 512 programs, synthesizer answering at once (median of %d runs):\n", runs);
    // Median ms times 1000 over 512 programs gives microseconds per program. For example, 512 ms
    // for the whole chain prints 1000 us a program.
    std::printf ("  whole chain      %8.2f ms   (%.2f us per program, simulator included)\n", median (wholeMs), median (wholeMs) * 1000.0 / 512);
    std::printf ("  link's own part  %8.2f us per program (size checks, unpack, store under the lock)\n", median (ownUs));
    std::printf ("  longest wait of another thread for the device lock: %.2f us\n", median (maxLockWaitUs));
    // 1502.4 ms a dump times 512 dumps is about 769 s.
    std::printf ("  on a 31,250-baud wire the same receive takes %.0f s\n", wireMsPerDump * 512 / 1000.0);
}
}

int main (int argc, char** argv)
{
    const int runs = bench::runsFromArgs (argc, argv, 5);
    juce::ScopedJuceInitialiser_GUI juce;

    benchConversion (runs);
    benchReceive (runs);
    return 0;
}
