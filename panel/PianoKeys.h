#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>

class MidiCntrState;
class PianoKey;

// The 65-key on-screen keyboard of the keyboard strip. The lowest key plays the computer-key
// base note (settings byte 221); the velocity is settings byte 222, or follows the click
// height when that is 5 or less.

// One key: plays, ends and draws its note.
class PianoKey : public juce::Component,
                 public juce::ChangeBroadcaster,
                 public juce::Timer
{
public:
    PianoKey (MidiCntrState& state, int isBlack, int index);
    ~PianoKey() override;

    // y: the click's height in pixels from the key's top.
    void press (int y);
    void release();

    void paint (juce::Graphics&) override;
    void timerCallback() override;

    MidiCntrState& midiState;
    bool keyDown = false;
    float scale = 1.0f;
    int isBlack = 0;
    int index = 0;
    int velocity = 0;
    // The note the press sent; the release ends this one even if the base note moved since.
    int soundingNote = -1;
    juce::Rectangle<float> keyBounds;
    float hitLeft = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoKey)
};

// Lies over all keys, takes the mouse and decides which key is meant.
class KeyOverlay : public juce::Component
{
public:
    KeyOverlay();
    ~KeyOverlay() override;

    // The key under (x, y), or -1.
    int keyAt (int x, int y) const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    juce::Array<PianoKey*> keys;
    int keyCount = 0; // ignores the mouse until the pad's first layout
    int lastKey = -1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyOverlay)
};

class PianoPad : public juce::Component
{
public:
    static constexpr int keyCount = 65;

    explicit PianoPad (MidiCntrState& state);
    ~PianoPad() override;

    // stripWidth: the keyboard strip's width, which the piano spans when it is wider.
    void setScale (float s, int stripWidth = 0);
    void paint (juce::Graphics&) override;

    MidiCntrState& midiState;
    juce::Rectangle<float> designBounds { 232.0f, 20.0f, 900.0f, 151.0f };
    juce::OwnedArray<PianoKey> keys;
    float scale = 1.0f;
    KeyOverlay overlay;
    // Per pitch class from C: black or white, and a white key's width or a black key's left
    // edge within its octave, in pixels at scale 1.
    std::array<int, 144> keyIsBlack {};
    std::array<int, 144> keyOffset {};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoPad)
};
