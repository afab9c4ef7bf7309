// Times a sweep of getParameterText over all host parameters, as a host does when it draws a
// generic editor. Not a test: prints the time per sweep.
#include "BenchSettings.h"
#include "BenchTiming.h"
#include "core/PluginProcessor.h"
#include <cstdio>

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    const BenchSettingsFolder settings;

    {
        MorvikAudioProcessor processor;
        constexpr int sweeps = 200;
        size_t characters = 0;

        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        const double start = bench::now();

        for (int s = 0; s < sweeps; ++s)
            for (int i = 0; i < processor.getNumParameters(); ++i)
                characters += (size_t) processor.getParameterText (i).length();

        const double elapsed = (bench::now() - start) * 1000.0;
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE

        std::printf ("getParameterText sweep over %d parameters: %.1f us per sweep (%zu characters)\n",
                     processor.getNumParameters(), elapsed / sweeps, characters / sweeps);
    }

    return 0;
}
