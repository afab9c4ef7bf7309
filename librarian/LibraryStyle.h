#pragma once

#include "core/ValueTexts.h"
#include "librarian/ProgramList.h"
#include "panel/ParDes.h"
#include "panel/VyrBut.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

// The status line at the foot of the librarian's pages and window, all drawn alike.
inline std::unique_ptr<juce::Label> makeLibraryStatusLabel()
{
    auto label = std::make_unique<juce::Label>();
    label->setFont (juce::Font (15.0f, juce::Font::plain));
    label->setJustificationType (juce::Justification::centredLeft);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, juce::Colour (0xffcebdbd));
    label->setSize (400, 24);
    return label;
}

// The program list as both librarian pages draw it.
inline void styleLibraryList (ProgramList& list)
{
    list.setColumnWidths ({ 50, 180, 0, 0 });
    list.columnCount = 2;
    list.rowHeight = 34;
    list.fontSizes[0] = 14;
    list.fontSizes[1] = 15;
    list.fontSizes[2] = 12;
    list.colours = ProgramList::Colours();
}

// The LOAD menus' device banks: all 32, the second 16 after a separator.
inline void addDeviceBankItems (ParDes& items, int firstId)
{
    for (int bank = 0; bank < 32; ++bank)
    {
        if (bank == 16)
            items.addItem (0, {});

        items.addItem (firstId + bank, "Load From " + formatBankName (bank, true, false));
    }
}

// The id of the page's own button that was clicked, found by pointer: an overlay's buttons share
// ids with the page's. -1 for any other button.
template <typename Buttons>
int ownLibButId (const Buttons& buttons, const LibBut* clicked)
{
    for (const auto& b : buttons)
        if (b.get() == clicked)
            return b->id;

    return -1;
}
