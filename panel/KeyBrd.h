#pragma once

#include "panel/KeyPlayClass.h"
#include "panel/PianoKeys.h"
#include "panel/WidgetListeners.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class MidiCntrState;

// The velocity bar of the keyboard strip: shows and sets the computer-key velocity
// (settings byte 222).
class VelIndClass : public juce::Component
{
public:
    explicit VelIndClass (MidiCntrState& state);
    ~VelIndClass() override;

    void setVelocity (int v);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

    MidiCntrState& midiState;
    juce::Rectangle<int> designBounds { 35, 38, 70, 120 };
    float scale = 1.0f;
    bool dragging = false;
    int velocity = -1; // -1 until first set, so the first value always lands
    juce::Image plateImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelIndClass)
};

// The pitch wheel (centre 64, sends 14-bit bend) or the modulation wheel (CC 1).
class WheelCnt : public juce::Component,
                 public juce::ChangeBroadcaster
{
public:
    WheelCnt (MidiCntrState& state, int initialValue, bool isPitch);
    ~WheelCnt() override;

    // send false only moves the wheel (following the synthesizer).
    void setValue (int v, bool send);
    void setScale (float s);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    MidiCntrState& midiState;
    float scale = 1.0f;
    float value = -1.0f;
    float framesPerValue = 34.0f / 127.0f;
    int frame = 0;
    float minimum = 0.0f, maximum = 127.0f;
    bool isPitch = false;
    juce::Rectangle<float> designBounds;
    juce::Image filmStrip;
    int dragStartY = 0, dragStartValue = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WheelCnt)
};

// The small octave chooser: the bright part shows the keys the on-screen keyboard plays;
// a click or drag sets the base note (settings byte 221).
class OctaveKeyClass : public juce::Component,
                       public juce::ChangeBroadcaster
{
public:
    explicit OctaveKeyClass (MidiCntrState& state);
    ~OctaveKeyClass() override;

    void setBaseNote (int note);

    // Position of a note in pixels of the octave image.
    static int keyX (int note);
    // The white key's note at a position in image pixels.
    static int noteAt (float position);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

    MidiCntrState& midiState;
    float scale = 1.0f;
    int baseNote = 0;
    int keySpan = 65;
    juce::Image octaveImage;

private:
    void chooseAt (float x);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OctaveKeyClass)
};

// The strip under the panel that plays the synthesizer: velocity bar, wheels, octave chooser,
// on-screen keyboard and key player; its title bar is a handle that moves it over the panel.
class KeyBrd : public juce::Component,
               public KeyPlayListener,
               public juce::ChangeListener,
               public juce::ChangeBroadcaster
{
public:
    explicit KeyBrd (MidiCntrState& state);
    ~KeyBrd() override;

    void setLayout (float newScale, int spare, int y, int width, int height);
    void setStatusText (const juce::String& text);

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    // KeyPlayListener: the key player is a drag handle too.
    bool keyCommand (int, int, bool, bool, bool, bool) override { return false; }
    void handleMouseDown (int x, int y) override;
    void handleMouseDrag (int x, int y) override;
    void handleMouseUp (int x, int y) override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    MidiCntrState& midiState;
    float scale = 1.0f;
    int lastWidth = 0;
    juce::String statusText { "OFF-LINE" };
    std::unique_ptr<VelIndClass> velocityIndicator;
    std::unique_ptr<PianoPad> pianoPad;
    std::unique_ptr<WheelCnt> pitchWheel, modWheel;
    std::unique_ptr<OctaveKeyClass> octaveStrip;
    std::unique_ptr<KeyPlayClass> keyPlayer;
    juce::Image titleBarImage, wheelWellImage;
    int dragStartY = 0;
    bool dragging = false;

private:
    void moveTo (int pointerY);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyBrd)
};
