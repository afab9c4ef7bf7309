#include "SkinArt.h"
#include "SkinData.h"

namespace SkinArt
{
Data find (const char* resourceName)
{
    int size = 0;
    const char* bytes = SkinData::getNamedResource (resourceName, size);
    return { bytes, bytes != nullptr ? size : 0 };
}

juce::Image load (const char* resourceName)
{
    const auto data = find (resourceName);

    if (data.bytes == nullptr || data.size <= 0)
        return {};

    return juce::ImageCache::getFromMemory (data.bytes, data.size);
}

const juce::StringArray& allImageNames()
{
    static const juce::StringArray names = []
    {
        juce::StringArray result;

        for (int i = 0; i < SkinData::namedResourceListSize; ++i)
            if (juce::String (SkinData::originalFilenames[i]).endsWithIgnoreCase (".png"))
                result.add (SkinData::namedResourceList[i]);

        return result;
    }();

    return names;
}
}
