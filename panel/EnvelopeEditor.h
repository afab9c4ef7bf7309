#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>

class VyrResor;

// Codes of the envelope editor's change messages.
enum EnvelCode
{
    EnvelDragged = 1,
    EnvelReleased = 66,
    EnvelPressed = 67,
    EnvelZoomRequest = 100
};

// The small envelope screen: attack, decay, sustain and release (0-127 each) drawn as a filled
// shape, changed by dragging three handles. Knows nothing of parameters: its owner copies the
// values in and reads them back after a change message.
class Envel : public juce::Component,
              public juce::ChangeBroadcaster,
              public juce::Timer
{
public:
    explicit Envel (VyrResor* skinImages);
    ~Envel() override;

    void setDefaults();
    void setValue (int which, int value);
    void setValues (int attack, int decay, int sustain, int release);
    void updateShape();

    // The handle under a point in component pixels: 0 attack peak, 1 sustain segment, 2 release
    // end, -1 none. Not the component's own hit test, which it leaves as it is.
    int hitTest (int x, int y) const;

    void notifyPressed();
    void notifyReleased();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override { updateShape(); }
    void timerCallback() override;

    VyrResor* skinImages = nullptr;
    int changeCode = 0;
    float attack = 30.0f, decay = 30.0f, sustain = 30.0f, release = 30.0f;
    float scale = 1.0f;
    float minimumInputScale = 0.6f;
    float originX = 5.0f, topY = 4.0f, shapeHeight = 64.0f;
    float unitSize = 58.0f / 127.0f;
    int maxTime = 127, maxLevel = 127;
    std::array<float, 5> pointX {}, pointY {};
    juce::Path shape;
    int activeHandle = -1;
    bool dragging = false;
    int pressX = 0, pressY = 0;
    float startAttack = 0, startDecay = 0, startSustain = 0, startRelease = 0;
    int lastDragX = 0, lastDragY = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Envel)
};
