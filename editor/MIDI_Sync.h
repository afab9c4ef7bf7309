#pragma once

#include "panel/Indicators.h"
#include <juce_gui_basics/juce_gui_basics.h>

// "44100 Hz" ... "192000 Hz" for the sample-rate codes 0 to 5, empty for any other.
juce::String sampleRateCodeText (int code);
// "USER", "SMALL", "MEDIUM", "LARGE" for 400 to 403, empty for any other.
juce::String latencyPresetName (int code);

// The delay slider: 200 x 18, an arrow square at each end and a 164-pixel track between them
// for 0 to 1000 ms. Arrows step by 1 ms every 100 ms while held; a drag sets the value from
// the pointer. Every change from the user is broadcast (asynchronously).
class RateSlider : public juce::Component,
                   public juce::ChangeBroadcaster,
                   public juce::Timer
{
public:
    static constexpr int arrowWidth = 18;
    static constexpr int trackWidth = 164;
    static constexpr int stepMs = 100;

    RateSlider();
    ~RateSlider() override;

    void setValue (int milliseconds);
    void setValueAndNotify (int milliseconds);
    int getValue() const noexcept { return (int) value; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void timerCallback() override;

    bool leftHeld = false, rightHeld = false, dragging = false;
    float value = 0.0f;
    float maximum = 1000.0f;
    float pixelsPerMs = (float) trackWidth / 1000.0f;
    int step = 0;
    juce::Image faceImage, pressedImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RateSlider)
};

// The latency panel of the MIDI settings page: the host's sample rate and the delay the device
// link adds for it. Broadcasts after every slider change; the owner then reads presetCode and
// delays.
class MIDI_Sync : public juce::Component,
                  public juce::ChangeListener,
                  public juce::ChangeBroadcaster
{
public:
    MIDI_Sync();
    ~MIDI_Sync() override;

    void setState (int presetCode, int sampleRateCode, const juce::Array<int>& delays);

    void paint (juce::Graphics&) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // The preset menu of the (never shown) preset label.
    void showPresetMenu();
    void applyPreset (int code);

    VyrLabel presetLabel, rateLabel;
    RateSlider slider;
    juce::Label delayLabel;
    int presetCode = 0;
    int rateCode = 0;
    juce::Array<int> delays;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_Sync)
};
