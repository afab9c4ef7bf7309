#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "panel/WidgetListeners.h"

// The editor's own push buttons. Each draws itself and reports to its own listener interface,
// last-added listener first. A listener may be told while the button is still inside its
// mouse callback: owners never delete a button from there (see DeferredDelete).

namespace ButtonArt
{
// One of the four button backgrounds by the height the button is set up with:
// up to 16, 17-18, 19-20, 21 and more.
juce::Image backgroundForHeight (int height);

// The image look shared by VyrBut and WexBut style 0. sourceHeight is the part of the image
// (from its top) stretched over the button's height.
struct ImageLook
{
    juce::Image background;
    int sourceHeight = 0;
    int imageHeight = 18;
    bool hover = false, pressed = false;
    juce::String caption;
    float fontSize = 12.0f;
    juce::Colour captionColour;
};

void paintImageLook (juce::Graphics& g, int width, int height, const ImageLook& look);
}

// The x, y, width and height a button was last set up with.
struct ButtonPlacement
{
    int x = 0, y = 0, width = 0, height = 0;
};

//==============================================================================
// Captioned push button of the menu bar, bank view and dialogs: a press released inside
// (edges included) is a click.
class VyrBut : public juce::Component,
               public juce::SettableTooltipClient
{
public:
    VyrBut (const juce::String& caption, int id);
    ~VyrBut() override;

    // Picks the background by height and sets the caption look; places the button only when
    // applyBounds is true.
    void setup (int x, int y, int width, int height, bool applyBounds);
    void setPosition (int x, int y);
    void addListener (vyrbutListener* listener) { listeners.add (listener); }

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    WidgetListeners<vyrbutListener> listeners;
    ButtonPlacement placement;
    juce::String caption;
    int id = 0;
    juce::Colour captionColour { 0xff000000 }, pressedCaptionColour { 0xffffffff };
    int imageHeight = 18;
    float fontSize = 12.0f;
    bool pressed = false, hover = false;
    juce::Image backgroundImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VyrBut)
};

//==============================================================================
// Push button that reports both the press (1215) and a release inside (1216), and sends a
// change message on each click. Style 0 is the image look; any other style the flat look,
// which shows the on state instead of hover and press.
class WexBut : public juce::Component,
               public juce::ChangeBroadcaster
{
public:
    enum Style { imageLook = 0, flatLook = 2 };

    WexBut (const juce::String& caption, int id, int style);
    ~WexBut() override;

    void setup (int x, int y, int width, int height, int spare = 0);
    // Flat look only; repaints only when the state changes.
    void setOn (bool shouldBeOn);
    void setLit (bool shouldBeLit) { setOn (shouldBeLit); }
    void setPosition (int x, int y);
    void addListener (WexButListener* listener) { listeners.add (listener); }

    bool isFlat() const noexcept { return style != imageLook; }

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    WidgetListeners<WexButListener> listeners;
    ButtonPlacement placement;
    bool on = false;
    juce::String caption;
    int id = 0;
    juce::Colour captionColour { 0xff000000 }, pressedCaptionColour { 0xffffffff };
    int style = imageLook;
    int imageHeight = 18;
    float fontSize = 12.0f;
    bool pressed = false, hover = false;
    juce::Image backgroundImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WexBut)
};

//==============================================================================
// The 100 x 34 button of the library pages: the press itself is the click; entering and
// leaving are reported so that owners can show helpText.
class LibBut : public juce::Component
{
public:
    LibBut (const juce::String& caption, int id, float fontSize);
    ~LibBut() override;

    void setPosition (int x, int y);
    void addListener (LibButListener* listener) { listeners.add (listener); }

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    WidgetListeners<LibButListener> listeners;
    juce::String helpText;
    juce::String caption;
    int id = 0;
    float fontSize = 12.0f;
    juce::Image bodyImage, endImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibBut)
};
