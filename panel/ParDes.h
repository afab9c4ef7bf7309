#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A popup-list description: item texts with parallel ids (an id of 0 or less, or no id at
// that index, is a separator). Never shown; members of panels or built on the stack.
class ParDes : public juce::Component
{
public:
    ParDes() = default;

    void addItem (int id, const juce::String& text)
    {
        itemIds.add (id);
        itemTexts.add (text);
    }

    bool isItem (int index) const noexcept
    {
        return juce::isPositiveAndBelow (index, itemIds.size()) && itemIds.getUnchecked (index) > 0;
    }

    // The menu that showing the list presents: one entry per text, in order; an item
    // (id, text), enabled and unticked, where the id is above 0, otherwise a separator.
    juce::PopupMenu buildMenu() const
    {
        juce::PopupMenu menu;

        for (int i = 0; i < itemTexts.size(); ++i)
        {
            if (isItem (i))
            {
                menu.addItem (itemIds.getUnchecked (i), itemTexts[i], true, false);
            }
            else
            {
                // Added as an item: addSeparator would fold neighbours and a leading one.
                juce::PopupMenu::Item separator;
                separator.isSeparator = true;
                menu.addItem (std::move (separator));
            }
        }

        return menu;
    }

    juce::StringArray itemTexts;
    juce::Array<int> itemIds;

private:
    JUCE_DECLARE_NON_COPYABLE (ParDes)
};
