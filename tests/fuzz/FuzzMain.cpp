// Set-up shared by the libFuzzer targets: the framework once, and a settings folder of the run's
// own, so no fuzzing session touches the user's files.
#include "FuzzTarget.h"

#include <juce_events/juce_events.h>
#include <cstdlib>

namespace
{
juce::File& fuzzRunFolder()
{
    static juce::File folder;
    return folder;
}

// Every device file is replaced with a flush to disk; on a memory file system that costs
// nothing, which keeps the targets that start and stop a device link fast.
juce::File fuzzRunBase()
{
    const juce::File memory ("/dev/shm");
    return memory.isDirectory() && memory.hasWriteAccess() ? memory
                                                           : juce::File::getSpecialLocation (juce::File::tempDirectory);
}
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Never shut down: a run ends by exit(), and the framework's shutdown must not race the
    // targets' own statics.
    static auto* framework = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (framework);
    fuzzRunFolder() = fuzzRunBase().getChildFile ("morvik-fuzz-" + juce::String (juce::Time::currentTimeMillis())
                                                  + "-" + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30)));
    fuzzRunFolder().createDirectory();
    setenv ("MORVIK_SETTINGS_DIR", fuzzRunFolder().getFullPathName().toRawUTF8(), 1);
    std::atexit ([] { fuzzRunFolder().deleteRecursively(); });
    return 0;
}
