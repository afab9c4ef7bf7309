#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// Where the editor's windows may go. The usable area of the display under a point comes from
// an injectable source (tests set a display of their own); without a display it is 1920 x 1080.
// Desktop windows (library, sequencer) are put on the desktop only when a display exists, so
// headless runs build and show them as plain components.
namespace DisplayArea
{
using Source = std::function<juce::Rectangle<int> (juce::Point<int> where)>;

juce::Rectangle<int> usableAreaAt (juce::Point<int> where);

// Replaces the source until the returned object goes; nested installs restore in order.
class ScopedSource
{
public:
    explicit ScopedSource (Source source);
    // A fixed display of that size at (0, 0).
    ScopedSource (int width, int height);
    ~ScopedSource();

private:
    Source previous;
    JUCE_DECLARE_NON_COPYABLE (ScopedSource)
};

bool desktopAvailable();

// Adds a top-level window to the desktop when there is one; a no-op headless.
void addToDesktopIfAvailable (juce::TopLevelWindow& window);

// Full screen and back, and minimising. A window that is not on a desktop fills the usable
// area and gets its old bounds back; it cannot be minimised.
void toggleFullScreen (juce::ResizableWindow& window);
bool isFullScreen (const juce::ResizableWindow& window);
void minimise (juce::ResizableWindow& window);
}
