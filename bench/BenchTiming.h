#pragma once

#include <juce_core/juce_core.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace juce
{
// The framework's one-message dispatch (modal loops are compiled out).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace bench
{
inline double now() { return juce::Time::getMillisecondCounterHiRes(); }

// Runs what the timed step posted, so the next step starts from a quiet queue.
inline void deliverMessages()
{
    for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i) {}
}

// The run count from the command line, at least one.
inline int runsFromArgs (int argc, char** argv, int fallback)
{
    return argc > 1 ? std::max (1, std::atoi (argv[1])) : fallback;
}

// Milliseconds per call of fn (run), averaged over all runs.
template <typename Fn>
double msEach (int runs, Fn&& fn)
{
    const double start = now();
    for (int r = 0; r < runs; ++r)
        fn (r);
    return (now() - start) / runs;
}

template <typename Fn>
double microsEach (int runs, Fn&& fn)
{
    return msEach (runs, fn) * 1000.0;
}

inline double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}

// How one benchmark lines up its figures.
struct ReportFormat
{
    int labelWidth = 34;
    int decimals = 3;
    int figureWidth = 8;
    bool withMax = true;
};

// One line: min, median and (unless left out) max of the timings in ms.
inline void report (const char* what, std::vector<double> ms, ReportFormat f = {})
{
    std::sort (ms.begin(), ms.end());
    std::printf ("  %-*s min %*.*f ms   median %*.*f ms", f.labelWidth, what,
                 f.figureWidth, f.decimals, ms.front(), f.figureWidth, f.decimals, ms[ms.size() / 2]);
    if (f.withMax)
        std::printf ("   max %*.*f ms", f.figureWidth, f.decimals, ms.back());
    std::printf ("\n");
}
}
