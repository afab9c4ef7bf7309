#pragma once

#include <juce_core/juce_core.h>
#include <cstdlib>

// A fresh settings folder for one benchmark run, so the user's real files are never touched.
struct BenchSettingsFolder
{
    BenchSettingsFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("morvik-bench-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())))
    {
        folder.createDirectory();
        setenv ("MORVIK_SETTINGS_DIR", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~BenchSettingsFolder() { folder.deleteRecursively(); }

    const juce::File folder;
};
