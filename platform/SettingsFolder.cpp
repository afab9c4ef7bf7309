/*
 * Chooses the settings folder: an environment override if it is non-empty, otherwise a fixed child
 * of a base folder, falling back to home and then temp. Nothing is created.
 */
#include "SettingsFolder.h"

#include <cstdlib>

juce::File getSettingsFolder()
{
    // A variable that is set but empty is treated as if it were unset.
    if (const char* overridden = std::getenv ("MORVIK_SETTINGS_DIR"))
        if (*overridden != 0)
            return juce::File (juce::String::fromUTF8 (overridden));

    auto appData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

    // Without an application-data folder the home folder still gives every instance the same place.
    auto base = appData.getFullPathName().isNotEmpty() ? appData.getParentDirectory()
                                                       : juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    // Even with no home folder, the temp folder still yields an absolute path.
    if (base.getFullPathName().isEmpty())
        base = juce::File::getSpecialLocation (juce::File::tempDirectory);

    return base.getChildFile ("ZoraDittings");
}
