#pragma once

#include <juce_core/juce_core.h>

// A popup-list description: item texts with parallel ids (an id of 0 or less is a separator).
struct ParDes
{
    void addItem (int id, const juce::String& text)
    {
        itemIds.add (id);
        itemTexts.add (text);
    }

    juce::Array<int> itemIds;
    juce::StringArray itemTexts;
};
