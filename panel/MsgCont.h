#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "panel/VyrBut.h"
#include "panel/WidgetListeners.h"
#include <memory>

//==============================================================================
// The modal notice box: a dark layer over the owner's whole area with a 460 x 100 box, one
// line of text and "OK". Releasing OK inside tells the listeners; the box never closes
// itself: the listener dismisses it and hands it to a DeferredDelete.
class MsgCont : public juce::Component,
                public WexButListener
{
public:
    static constexpr int boxW = 460, boxH = 100;

    MsgCont (const juce::String& text, int width, int height);
    ~MsgCont() override;

    void addListener (msgListener* listener) { listeners.add (listener); }

    // Leaves the modal state and hides the box; safe from inside its own callback.
    void dismiss();

    void wexButEvent (int action, int buttonId) override;
    // While it shows, every key press is its own: Return answers OK, Escape CANCEL when it
    // shows, else OK.
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void paint (juce::Graphics&) override;
    void parentHierarchyChanged() override;

    WidgetListeners<msgListener> listeners;
    bool modal = true;
    std::unique_ptr<juce::Label> textLabel;
    int boxX = 0, boxHeight = boxH, boxY = 0, boxWidth = boxW;
    int tag = 0;
    std::unique_ptr<WexBut> cancelButton, okButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MsgCont)
};

//==============================================================================
// The check box of the MIDI settings page: a press toggles it and sends a change message.
// The owning page draws the caption beside it (drawCaption) unless the box draws its own.
class Check_But : public juce::Component,
                  public juce::ChangeBroadcaster
{
public:
    Check_But();
    ~Check_But() override;

    void setup (const juce::String& caption, int y, int width, float fontSize);
    // The settings pages' form, with an unused fourth argument.
    void setup (const juce::String& caption, int y, int width, int unused, float fontSize);
    void drawCaption (juce::Graphics& ownerGraphics) const;
    // Sends no change message.
    void setChecked (bool shouldBeChecked);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    bool isChecked = false;
    juce::Colour captionColour { 0xff000000 };
    float captionFontSize = 14.0f;
    juce::String caption;
    bool pressed = false;
    bool drawsOwnCaption = false; // cleared by setup
    juce::Image checkedImage, uncheckedImage, pressedImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Check_But)
};

//==============================================================================
// A check box with its own caption and background; a press toggles it and tells the listeners
// the new state. Owners may set isChecked directly (nobody is told).
class SimpleCheckClass : public juce::Component
{
public:
    SimpleCheckClass (const juce::String& caption, float fontSize);
    ~SimpleCheckClass() override;

    void addListener (SimpleCheckListener* listener) { listeners.add (listener); }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    WidgetListeners<SimpleCheckListener> listeners;
    bool isChecked = false;
    juce::String caption;
    juce::Colour backgroundColour { 0xff161515 };
    juce::Colour textColour { 0xffffffff };
    float fontSize = 14.0f;
    juce::Image boxImage;  // off frame at x 0, on frame at x 12, each 11 x 10

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleCheckClass)
};
