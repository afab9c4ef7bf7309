#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class MorvikAudioProcessor;
class Cable_Listener;
class VyrResor;

// Why a control or a section broadcast its last change message.
enum ControlChangeCode
{
    ValueChangeCode = 1,
    ControlMenuCode = 100 // a zoom request
};

//==============================================================================
// The front-panel control of one parameter-table entry (0-230). It never writes the edit
// buffer: it reads the value it shows from there at every paint and hands each user edit to
// the processor's parameter road, which stores, sends and announces it.
class VyrCont : public juce::Component,
                public juce::ChangeBroadcaster
{
public:
    explicit VyrCont (MorvikAudioProcessor* processor);
    ~VyrCont() override;

    void bind (int index);
    void setScale (float s);

    int getValue() const;
    void setValue (int v);
    void dragTo (int v);
    void step (int delta);

    // The menu of every named value 0..maximum (item id = value + 1); shown asynchronously,
    // a choice sets the value.
    juce::PopupMenu buildValueMenu() const;
    void showValueMenu();

    static bool broadcastsChange (int index) noexcept;

    // The film-strip frame of a knob for v within [min, max].
    static int knobFrame (double v, double min, double max) noexcept;

    // Drag speed in pixels per step, 0 when the kind does not drag.
    static float dragPixelsPerStep (int kind, float maximum) noexcept;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    MorvikAudioProcessor* processor = nullptr;
    Cable_Listener* cable = nullptr; // the processor unless replaced
    int index = 0;
    int value = 0;
    int dragStartValue = 0;
    bool sectionDrawsLabel = true;
    bool reactsToChange = false;
    int changeCode = ValueChangeCode;
    int displayType = 0, width = 0, height = 0, kind = -1;
    bool dragActive = false, popupArmed = false;
    int pressY = 0, pressX = 0;
    float scale = 1.0f;
    float minimumInputScale = 0.6f;

private:
    int clampToRange (int v) const;
    void pressPositionKnob();
    void set (int v) { value = v; setValue (v); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VyrCont)
};

//==============================================================================
// A control for a value outside the program: the volume knob (1004), the sequencer switches
// (1002, 1003) and the factory-bank lamp (9000), each with its own description.
class VyROtherCont : public juce::Component,
                     public juce::ChangeBroadcaster
{
public:
    static constexpr int factoryBankLamp = 9000;

    explicit VyROtherCont (MorvikAudioProcessor* processor);
    ~VyROtherCont() override;

    void setup (int index, int section, int x, int y, int width, int height, int maximum, int kind, int displayType);
    void setScale (float s);

    int getValue() const;
    void sendValue (int v);
    void dragTo (int v);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    MorvikAudioProcessor* processor = nullptr;
    Cable_Listener* cable = nullptr;
    int index = 0;
    int value = 0;
    int section = 0;
    int changeCode = ValueChangeCode;
    int displayType = 0;
    int dragStartValue = 0;
    int width = 0, height = 0, y = 0, x = 0;
    int minimum = 0, maximum = 0;
    int kind = -1;
    bool dragActive = false, popupArmed = false;
    int pressY = 0, pressX = 0;
    float scale = 1.0f;
    float minimumInputScale = 0.6f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VyROtherCont)
};
