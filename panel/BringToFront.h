#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// In front of all its siblings, the always-on-top ones too, and kept above those that come later
// without the flag. Turning the flag off first makes the framework move a component that had it
// already.
inline void bringToFront (juce::Component& c)
{
    c.setAlwaysOnTop (false);
    c.setAlwaysOnTop (true);
}
