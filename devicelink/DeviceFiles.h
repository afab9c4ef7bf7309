#pragma once

#include <juce_core/juce_core.h>

// The device link's files in the settings folder. Nothing is created by looking them up.
juce::File getSettingsFile();   // "TAKE5_plugst.dat"
juce::File getBankDataFile();   // "TAKE5_data.dat"
juce::File getPortsFile();      // "Take5plports.dat"

// Replaces the file atomically (see replaceFileAtomically); a folder of that name is left
// alone. True when the new content is in place.
bool writeWholeFile (const juce::File& file, const juce::MemoryBlock& block);

// The whole file; empty when it is missing, a folder, or larger than maxBytes.
juce::MemoryBlock readWholeFile (const juce::File& file, juce::int64 maxBytes);

// One byte per character (the low 8 bits of its code).
juce::MemoryBlock stringToBytes (const juce::String& text);

namespace DeviceFileLimits
{
    // Far above what the files hold, so only foreign files are refused unread.
    constexpr juce::int64 settingsFile = 64 * 1024;
    constexpr juce::int64 portsFile = 64 * 1024;
}
