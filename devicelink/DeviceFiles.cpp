#include "DeviceFiles.h"
#include "platform/AtomicFile.h"
#include "platform/SettingsFolder.h"

juce::File getSettingsFile() { return getSettingsFolder().getChildFile ("TAKE5_plugst.dat"); }
juce::File getBankDataFile() { return getSettingsFolder().getChildFile ("TAKE5_data.dat"); }
juce::File getPortsFile()    { return getSettingsFolder().getChildFile ("Take5plports.dat"); }

bool writeWholeFile (const juce::File& file, const juce::MemoryBlock& block)
{
    return replaceFileAtomically (file, block.getData(), block.getSize());
}

juce::MemoryBlock readWholeFile (const juce::File& file, juce::int64 maxBytes)
{
    return readFileUpTo (file, maxBytes);
}

juce::MemoryBlock stringToBytes (const juce::String& text)
{
    juce::MemoryBlock block;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto b = (uint8_t) (p.getAndAdvance() & 0xFF);
        block.append (&b, 1);
    }

    return block;
}
