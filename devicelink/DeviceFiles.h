#pragma once

#include <juce_core/juce_core.h>

// The device link's files in the settings folder. Nothing is created by looking them up.
juce::File getSettingsFile();   // "TAKE5_plugst.dat"
juce::File getBankDataFile();   // "TAKE5_data.dat"
juce::File getPortsFile();      // "Take5plports.dat"

// Every instance of either build reads and merges its changes into the settings and bank-data
// files under this lock (a FileLock), so no instance writes over what another wrote meanwhile.
juce::File getDeviceFilesLockFile();

// Replaces the file atomically (see replaceFileAtomically). A folder, FIFO or anything else
// that is not a regular file at that name is left alone. True when the new content is in place.
bool writeWholeFile (const juce::File& file, const juce::MemoryBlock& block);

// The whole file; empty when it is missing, not a regular file, or larger than maxBytes.
juce::MemoryBlock readWholeFile (const juce::File& file, juce::int64 maxBytes);

// A damaged settings or bank-data file is renamed to "<name>-N<ext>" (the first free N) before
// anything replaces it, and the copy is noted for the next editor that opens, in whichever
// instance. Call under the device-files lock. The copy, or no file when it could not be renamed.
juce::File setDamagedFileAside (const juce::File& file);

// The notice for the copies set aside since the last editor opened (empty when none); it is
// told once.
juce::String takeSetAsideNotice();

// One byte per character (the low 8 bits of its code).
juce::MemoryBlock stringToBytes (const juce::String& text);

namespace DeviceFileLimits
{
    // Far above what the files hold, so only foreign files are refused unread.
    constexpr juce::int64 settingsFile = 64 * 1024;
    constexpr juce::int64 portsFile = 64 * 1024;
    constexpr juce::int64 setAsideNotes = 64 * 1024;
}
