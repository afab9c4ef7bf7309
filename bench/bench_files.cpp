// Times reading a SysEx bank file: read, scan for program dumps and unpack them into a
// temporary bank, for a 512-dump file (2.4 MB) and a 14,000-dump file (just under 64 MiB).
// Usage: morvik_bench_files [runs]
#include "BenchDumps.h"
#include "BenchSettings.h"
#include "BenchTiming.h"
#include "core/Bank_Program.h"
#include "core/DSI_Program.h"
#include "librarian/FileMan.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// Writes `dumps` program dumps whose record bytes are (b * 7 + i) & 0xFF, so each dump differs
// from the others. Banks wrap after 512 dumps: dump 600 lands in bank 5, program 8.
juce::File writeBankFile (const juce::File& file, int dumps)
{
    juce::Array<char> record;
    record.resize (DSI_Program::recordSize);
    juce::MemoryOutputStream out;

    for (int i = 0; i < dumps; ++i)
    {
        for (int b = 0; b < record.size(); ++b)
            record.set (b, (char) ((b * 7 + i) & 0xFF));

        bench::writeProgramDump (out, record, i);
    }

    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}

struct Times
{
    std::vector<double> read, scan, unpack;
};

// Labels are eight characters wide with two decimals, and there is no max column.
void report (const char* what, std::vector<double> ms) { bench::report (what, std::move (ms), { 8, 2, 8, false }); }

void measure (const juce::File& file, int expected, int runs, double targetMs)
{
    Times t;
    std::vector<double> total;

    for (int r = 0; r < runs; ++r)
    {
        const double start = bench::now();
        // Only the read is timed here. The copy into a char array below counts toward the scan
        // time.
        auto bytes = FileMan::readFile (file);
        const double read = bench::now();
        juce::Array<char> fileBytes (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
        // The file's block is freed before scanning, so only the char array holds the bytes while
        // the dumps are counted.
        bytes.reset();
        DSI_Program dumps;
        const int found = dumps.countDumps (std::move (fileBytes));
        const double scanned = bench::now();
        Bank_Program temporary ("", 16, false);
        temporary.importSysEx (dumps.data);
        const double unpacked = bench::now();

        // A wrong count of dumps or programs ends the program with status 1, so no figures from a
        // bad parse are reported.
        if (found != expected || temporary.getNumPrograms() != expected)
        {
            std::printf ("  wrong result: %d dumps, %d programs\n", found, temporary.getNumPrograms());
            std::exit (1);
        }

        t.read.push_back (read - start);
        t.scan.push_back (scanned - read);
        t.unpack.push_back (unpacked - scanned);
        total.push_back (unpacked - start);
    }

    // The target is only printed beside the figures. Nothing compares the times against it.
    std::printf ("%d dumps, %.1f MB, %d runs (target %.0f ms in all):\n", expected, (double) file.getSize() / 1.0e6, runs, targetMs);
    report ("read", t.read);
    report ("scan", t.scan);
    report ("unpack", t.unpack);
    report ("all", total);
}
}

int main (int argc, char** argv)
{
    const int runs = bench::runsFromArgs (argc, argv, 7);
    juce::ScopedJuceInitialiser_GUI juce;
    const BenchSettingsFolder settings;

    // Each file is written once before its runs, so writing it is never timed.
    measure (writeBankFile (settings.folder.getChildFile ("512.syx"), 512), 512, runs, 30.0);
    measure (writeBankFile (settings.folder.getChildFile ("14000.syx"), 14000), 14000, runs, 700.0);
    return 0;
}
