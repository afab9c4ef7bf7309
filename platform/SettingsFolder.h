#pragma once

#include <juce_core/juce_core.h>

// The folder shared by every instance of both plug-ins for their settings, bank data, ports
// and library files: "ZoraDittings" beside the user's application-data folder. The variable
// MORVIK_SETTINGS_DIR, when set, names the folder instead (tests use it). Nothing is created.
juce::File getSettingsFolder();
