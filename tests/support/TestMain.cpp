// Test entry: JUCE initialised without a display, and a fresh settings folder for every run so
// that no test touches the real one.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <cstdlib>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    auto settings = juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getChildFile ("morvik-tests-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    settings.createDirectory();
    setenv ("MORVIK_SETTINGS_DIR", settings.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    settings.deleteRecursively();
    return result;
}
