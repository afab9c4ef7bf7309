#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "panel/WidgetListeners.h"

class WinMovCan;

enum WindowToolCode { WindowToolMinimise = 120, WindowToolFullScreen = 121, WindowToolClose = 122, WindowToolMove = 123 };

class winToolListener
{
public:
    virtual ~winToolListener() = default;
    virtual void windowToolCode (WinMovCan* sender, int code) = 0;
};

// The close button in the corner of the library and sequencer windows, and the way those
// windows send their window-tool codes (122 close, 123 move) to the main window.
class WinMovCan : public juce::Component
{
public:
    WinMovCan();
    ~WinMovCan() override;

    void addListener (winToolListener* listener) { listeners.add (listener); }
    void sendCode (int code);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    WidgetListeners<winToolListener> listeners;
    juce::Image buttonImage;

private:
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WinMovCan)
};
