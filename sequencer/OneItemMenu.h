#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// A yes-or-no question as a one-item popup menu at the owner. onYes runs only when the item
// is chosen and the owner still exists; a dismissed menu does nothing.
void askWithMenu (juce::Component& owner, const juce::String& text, std::function<void()> onYes);
