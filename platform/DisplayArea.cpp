/*
 * Answers where windows may go and handles full screen, with or without a real desktop.
 * usableAreaAt asks an installed source first and falls back to the framework's displays;
 * ScopedSource swaps that source in and back out. When a window is not on the desktop, full screen
 * is imitated by saving its bounds in its properties and filling the usable area.
 */
#include "DisplayArea.h"

namespace DisplayArea
{
namespace
{
// A function-local static, created on first use; empty until a ScopedSource installs something.
Source& installed()
{
    static Source source;
    return source;
}

// The fixed 1920 x 1080 area is also returned when no display covers the point.
juce::Rectangle<int> systemArea (juce::Point<int> where)
{
    if (! desktopAvailable())
        return { 0, 0, 1920, 1080 };

    if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (where))
        return display->userArea;

    return { 0, 0, 1920, 1080 };
}
}

juce::Rectangle<int> usableAreaAt (juce::Point<int> where)
{
    if (auto& source = installed())
        return source (where);

    return systemArea (where);
}

// The old source is saved before the new one goes in and is put back by the destructor, so nested
// sources must be destroyed in reverse order.
ScopedSource::ScopedSource (Source source) : previous (std::move (installed()))
{
    installed() = std::move (source);
}

ScopedSource::ScopedSource (int width, int height)
    : ScopedSource ([width, height] (juce::Point<int>) { return juce::Rectangle<int> (0, 0, width, height); })
{
}

ScopedSource::~ScopedSource()
{
    installed() = std::move (previous);
}

bool desktopAvailable()
{
   #if JUCE_LINUX || JUCE_BSD
    // The environment is read once per process; the primary display is still checked on every
    // call.
    static const bool available = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()
                                  || juce::SystemStats::getEnvironmentVariable ("WAYLAND_DISPLAY", {}).isNotEmpty();
    return available && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
   #else
    return true;
   #endif
}

void addToDesktopIfAvailable (juce::TopLevelWindow& window)
{
    if (desktopAvailable())
        window.addToDesktop();
}

namespace
{
const juce::Identifier restoreBoundsKey ("morvikRestoreBounds");
}

void toggleFullScreen (juce::ResizableWindow& window)
{
    if (window.isOnDesktop())
    {
        window.setFullScreen (! window.isFullScreen());
        return;
    }

    auto& properties = window.getProperties();

    // A saved bounds property means the window is in the imitated full screen: the old bounds come
    // back and the marker goes, so isFullScreen turns false.
    if (properties.contains (restoreBoundsKey))
    {
        window.setBounds (juce::Rectangle<int>::fromString (properties[restoreBoundsKey].toString()));
        properties.remove (restoreBoundsKey);
    }
    else
    {
        // Saved first, then the window fills the usable area of the display under its own centre.
        properties.set (restoreBoundsKey, window.getBounds().toString());
        window.setBounds (usableAreaAt (window.getBounds().getCentre()));
    }
}

bool isFullScreen (const juce::ResizableWindow& window)
{
    return window.isOnDesktop() ? window.isFullScreen() : window.getProperties().contains (restoreBoundsKey);
}

// A window that is not on the desktop stays as it is.
void minimise (juce::ResizableWindow& window)
{
    if (window.isOnDesktop())
        window.setMinimised (true);
}
}
