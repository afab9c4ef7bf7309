// Times a sweep of getParameterText over all host parameters, as a host does when it draws a
// generic editor. Not a test: prints the time per sweep.
#include "BenchSettings.h"
#include "core/PluginProcessor.h"
#include <chrono>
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
        const auto start = std::chrono::steady_clock::now();

        for (int s = 0; s < sweeps; ++s)
            for (int i = 0; i < processor.getNumParameters(); ++i)
                characters += (size_t) processor.getParameterText (i).length();

        const auto elapsed = std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count();
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE

        std::printf ("getParameterText sweep over %d parameters: %.1f us per sweep (%zu characters)\n",
                     processor.getNumParameters(), elapsed / sweeps, characters / sweeps);
    }

    return 0;
}
