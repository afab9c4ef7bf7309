#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "panel/WidgetListeners.h"
#include <memory>

class MidiCntrState;

enum { GlobalsCloseCode = 2222 };

class Global_Listener
{
public:
    virtual ~Global_Listener() = default;
    virtual void globalAction (int code, int value) = 0;
};

// The text of a global value by its text type; the empty text for the switches.
juce::String globalValueText (int textType, int value);

// The per-id lookups of the 18 global controls.
namespace GlobalTable
{
constexpr int count = 18;
int kind (int id);
int nrpn (int id);
int textType (int id);
int maxValue (int id);
juce::Rectangle<int> bounds (int id);
juce::Point<int> labelPosition (int id);
juce::String label (int id);
}

// One global parameter: edits its byte of the device link's globals and sends each stored
// change at once as an NRPN.
class GlbCont : public juce::Component,
                public juce::ChangeBroadcaster
{
public:
    enum Kind { valueBox = 0, knob = 3, toggle = 515 };
    enum Code { menuChoice = 99, direct = 1, fromHost = 64, ignoredPress = 100 };

    explicit GlbCont (MidiCntrState* state);
    ~GlbCont() override;

    void setup (int id);
    // Code 99 asks the value menu first; the menu's answer arrives later and is stored then.
    void setValue (int code);
    void setValueIfChanged (int value);
    void showValueMenu();

    int storedValue() const;
    juce::String valueText() const;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    MidiCntrState* midiState = nullptr;
    int designX = 0, designY = 0, designWidth = 0, designHeight = 0;
    int controlId = 0;
    int pendingValue = 0;
    int lastCode = 0;
    int minValue = 0, maxValue = 0;
    int textType = 0;
    bool repaintOnChange = true;
    bool repaintPending = false;
    int dragStartValue = 0;
    int controlKind = 0;
    bool dragging = false, menuArmed = false;
    int knobFrame = 0;
    int pressX = 0, pressY = 0;
    float scale = 1.0f;
    float minEditScale = 0.6f;

    static int knobFrameFor (int value, int maxValue);

private:
    void storeAndSend();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlbCont)
};

// The panel of the synthesizer's global settings, opened over the MIDI settings page.
class Global_Container : public juce::Component
{
public:
    explicit Global_Container (MidiCntrState* state);
    ~Global_Container() override;

    void addListener (Global_Listener* listener)    { listeners.add (listener); }
    void removeListener (Global_Listener* listener) { listeners.remove (listener); }

    GlbCont* control (int id) const { return controls[id]; }

    void drawBackground (juce::Graphics&);
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    WidgetListeners<Global_Listener> listeners;
    MidiCntrState* midiState = nullptr;
    juce::OwnedArray<GlbCont> controls;
    juce::Image closeImage;
    juce::Image backgroundImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Global_Container)
};
