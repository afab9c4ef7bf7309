#pragma once

#include "panel/WidgetListeners.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class MidiCntrState;

// The codes keyCommand gets for the special keys (KeyPlayClass::specialKeyCode); a key with a
// modifier comes as its own code's low byte.
namespace KeyCommandCodes
{
enum : int
{
    keyHome = 1, keyEnd = 4, keyInsert = 5, keyBackspace = 8, keyTab = 9, keyPageUp = 11,
    keyPageDown = 12, keyReturn = 13, keyEscape = 27, keyLeft = 28, keyRight = 29, keyUp = 30,
    keyDown = 31, keySpace = 32, keyDelete = 127,
    keyF1 = 200, keyF2, keyF3, keyF4, keyF5, keyF6, keyF7, keyF8, keyF9, keyF10, keyF11, keyF12
};
}

// Computer-key notes. They act on the device link so that a note started in one window is
// ended whichever window has the focus when its key goes up; the main window's find box
// calls the same operations. Message thread only.
//
// computerKeyNotes[note] is non-zero while a key's note sounds; the value is that key's
// offset + 1, so the key ends the note it started even after the base note moved.
namespace ComputerKeys
{
// Asks whether a key (upper-case letter code) is held. The framework's own query is always
// false without a display, so tests put their own in.
using KeyDownQuery = std::function<bool (int keyCode)>;
void setKeyDownQuery (KeyDownQuery query); // empty: the framework's query
bool isKeyDown (int keyCode);

// One of "zsxdcvgbhnjm", "o", "p", "u", "i" or "@"; false for any other character.
bool playComputerKey (MidiCntrState& state, int character);
// Starts base note + offset; false when nothing was started.
bool playComputerNote (MidiCntrState& state, int offset);
void releaseComputerNote (MidiCntrState& state, int note);
void changeComputerKeyOctave (MidiCntrState& state, int character);
void changeComputerKeyVelocity (MidiCntrState& state, int character);
// Ends at most one note whose key is no longer held; true when one was ended.
bool releaseComputerKeyNotes (MidiCntrState& state);

// The key offset (0-11) of a note character, -1 for others.
int offsetOfCharacter (int character);
}

// Takes a window's keyboard focus: special keys and modified keys become key commands for
// its listeners, Shift + note letters play notes, and the key status text shows for 750 ms.
class KeyPlayClass : public juce::Component,
                     public juce::Timer
{
public:
    KeyPlayClass (MidiCntrState& state, int panelId);
    ~KeyPlayClass() override;

    void addListener (KeyPlayListener* listener) { listeners.add (listener); }

    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    void paint (juce::Graphics&) override;

    // The command code of a special key (KeyCommandCodes), or -1.
    static int specialKeyCode (int keyCode);

    MidiCntrState& midiState;
    WidgetListeners<KeyPlayListener> listeners;
    juce::Colour backgroundColour { 0xff000000 };
    juce::Colour textColour { 0xffffffff };
    float fontSize = 12.0f;
    juce::String displayText;
    int panelId = 0;

    void timerCallback() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyPlayClass)
};
