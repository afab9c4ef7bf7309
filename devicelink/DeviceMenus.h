#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

class ParDes;

// The popup menus that choose the MIDI channel, a program category or an entry of a prepared
// list. Each is built apart from being shown; showing goes through the menu presenter and is
// asynchronous: the chosen id (0 when dismissed) arrives in the callback. The channel menu is
// MidiCntrState::chooseMidiChannel, defined with these.

// The look of every menu here (the popup-menu colours, the embedded fonts); owned by the caller,
// who keeps it alive while its menu is open.
std::unique_ptr<juce::LookAndFeel_V2> makeMidiMenuLookAndFeel();

namespace DeviceMenus
{
// "Channel 1" to "Channel 16" with ids 1 to 16, none ticked.
juce::PopupMenu buildMidiChannelMenu();
// The 26 categories, id = category + 1.
juce::PopupMenu buildCategoryMenu();

// Shows a built menu in the look above (one shared look that lives until the framework shuts
// down), attached to a component (none: at the mouse).
void show (juce::PopupMenu menu, juce::Component* attachTo, std::function<void (int chosenId)> onChosen);
}

// The category menu; the callback gets the chosen id: category + 1, or 0.
void showCategoryPopup (juce::Component* attachTo, std::function<void (int chosenId)> onChosen);

// The items of a list (an id of 0 or less, or a missing id, is a separator); the callback gets
// the chosen id or 0.
void showListPopup (const ParDes& items, juce::Component* attachTo, std::function<void (int chosenId)> onChosen);
