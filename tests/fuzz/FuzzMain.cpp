// Set-up shared by the libFuzzer targets: the framework once, and a settings folder of the run's
// own, so no fuzzing session touches the user's files.
#include "FuzzTarget.h"

#include <juce_events/juce_events.h>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Never shut down: a run ends by exit(), and the framework's shutdown must not race the
    // targets' own statics.
    static auto* framework = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (framework);
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("morvik-fuzz-" + juce::String (juce::Time::currentTimeMillis()));
    folder.createDirectory();
    setenv ("MORVIK_SETTINGS_DIR", folder.getFullPathName().toRawUTF8(), 1);
    return 0;
}
