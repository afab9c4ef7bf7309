/*
 * Plays notes from the computer keyboard and turns key presses into commands for listeners.
 * computerKeyNotes[note] holds the sounding key's offset + 1, or 0, which lets a release find the
 * note its key started even after the base note moved. Settings byte 220 enables playing, 221
 * holds the base note and 222 the velocity. KeyPlayClass takes key presses: special and modified
 * keys go to listeners as commands, while shifted characters play. Key releases free the notes, a
 * handled key shows the status text for 750 ms, and mouse events go to listeners in the parent's
 * coordinates.
 */
#include "KeyPlayClass.h"

#include "core/ValueTexts.h"
#include "devicelink/DeviceEvent.h"
#include "devicelink/MidiCntrState.h"

namespace
{
constexpr int playNotesByte = 220;
constexpr int baseNoteByte = 221;
constexpr int velocityByte = 222;

// The index is the semitone offset above the base note: 'z' is 0, 'x' is 2 and 'm' is 11.
const char noteCharacters[] = "zsxdcvgbhnjm";

int signedByte (int value) { return (int) (int8_t) (uint8_t) value; }

int baseNote (const MidiCntrState& state) { return signedByte (state.getSettingsByte (baseNoteByte)); }

ComputerKeys::KeyDownQuery& keyDownQuery()
{
    // Function-local, so the query exists on first use; it stays empty until setKeyDownQuery is
    // called.
    static ComputerKeys::KeyDownQuery query;
    return query;
}

// The note a key is sounding, or -1.
int noteOfKey (const MidiCntrState& state, int offset)
{
    // Linear scan; returns the first note marked with this key.
    for (int note = 0; note < 128; ++note)
        if (state.computerKeyNotes[(size_t) note] == offset + 1)
            return note;

    return -1;
}
}

namespace ComputerKeys
{
void setKeyDownQuery (KeyDownQuery query)
{
    keyDownQuery() = std::move (query);
}

bool isKeyDown (int keyCode)
{
    // An installed query replaces the JUCE lookup, for example in tests.
    if (keyDownQuery())
        return keyDownQuery() (keyCode);

    return juce::KeyPress::isKeyCurrentlyDown (keyCode);
}

int offsetOfCharacter (int character)
{
    for (int i = 0; i < 12; ++i)
        if (noteCharacters[i] == character)
            return i;

    return -1;
}

bool playComputerKey (MidiCntrState& state, int character)
{
    const int offset = offsetOfCharacter (character);

    if (offset >= 0)
    {
        playComputerNote (state, offset);
        return true;
    }

    switch (character)
    {
        case 'o': case 'p': changeComputerKeyOctave (state, character); return true;
        case 'u': case 'i': changeComputerKeyVelocity (state, character); return true;
        case '@':
            // Sends a note-off for every note from 0 to 127 and clears every mark, whether it was
            // sounding or not.
            for (int note = 0; note < 128; ++note)
                releaseComputerNote (state, note);
            return true;
        default: return false;
    }
}

bool playComputerNote (MidiCntrState& state, int offset)
{
    if (offset < 0 || offset > 11)
        return false;

    // With base 48, 'c' (offset 4) plays 52.
    const int note = offset + baseNote (state);

    // A note that is already sounding, from any key, is not started twice.
    if (note < 0 || note > 127 || state.computerKeyNotes[(size_t) note] != 0)
        return false;

    // A held key repeats: after the base moved it would start a second note that its
    // release could not find any more.
    if (noteOfKey (state, offset) >= 0)
        return false;

    state.computerKeyNotes[(size_t) note] = (uint8_t) (offset + 1);
    const int velocity = state.getSettingsByte (velocityByte);
    const int channel = state.midiChannel.load();
    // The velocity byte is sent as stored, unclamped here.
    state.sendNoteOn (channel, note, velocity);

    state.setKeyStatusText ("Play Chn: " + juce::String (channel) + " Key: " + noteName (note)
                            + " Vel: " + juce::String (velocity));
    return true;
}

void releaseComputerNote (MidiCntrState& state, int note)
{
    if (note < 0 || note > 127)
        return;

    // The mark is cleared before the note-off goes out.
    state.computerKeyNotes[(size_t) note] = 0;
    state.sendNoteOff (state.midiChannel.load(), note);
}

void changeComputerKeyOctave (MidiCntrState& state, int character)
{
    int b = baseNote (state);

    if (character == 'o' && b > 0)
        b -= 12;
    else if (character == 'p' && b < 115)
        b += 12;

    state.setSettingsByte (baseNoteByte, b);
    // Octave numbering starts at -2: base 48 shows as Octave 2.
    state.setKeyStatusText ("Octave " + juce::String (b / 12 - 2));
    // The byte is written and the event posted even when the base is already at a limit.
    state.postEvent (EventKeyOctaveChanged);
}

void changeComputerKeyVelocity (MidiCntrState& state, int character)
{
    int v = signedByte (state.getSettingsByte (velocityByte));

    // Steps of 5 that stop at the limits: 120 goes up to 125, while 125 stays, and values at 4 or
    // below do not go down.
    if (character == 'u' && v > 4)
        v -= 5;
    else if (character == 'i' && v < 122)
        v += 5;

    state.setSettingsByte (velocityByte, v);
    state.setKeyStatusText ("Note Velocity: " + juce::String (v));
    state.postEvent (EventKeyVelocityChanged);
}

bool releaseComputerKeyNotes (MidiCntrState& state)
{
    // Nothing happens unless keyboard play is enabled.
    if (state.getSettingsByte (playNotesByte) != 1)
        return false;

    state.setKeyStatusText ({});

    for (int offset = 0; offset < 12; ++offset)
    {
        const int note = noteOfKey (state, offset);

        // Letter key codes are upper-case, so the character is converted before the query.
        if (note >= 0 && ! isKeyDown (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) noteCharacters[offset])))
        {
            releaseComputerNote (state, note);
            // At most one note is released per call, returning true; later state changes release
            // the rest.
            return true;
        }
    }

    return false;
}
}

//==============================================================================
KeyPlayClass::KeyPlayClass (MidiCntrState& state, int id)
    : midiState (state), panelId (id)
{
    setWantsKeyboardFocus (true);
    setSize (10, 10);
}

KeyPlayClass::~KeyPlayClass()
{
    stopTimer();
}

int KeyPlayClass::specialKeyCode (int k)
{
    using KP = juce::KeyPress;
    using namespace KeyCommandCodes;

    if (k == KP::spaceKey)      return keySpace;
    if (k == KP::escapeKey)     return keyEscape;
    if (k == KP::returnKey)     return keyReturn;
    if (k == KP::tabKey)        return keyTab;
    if (k == KP::backspaceKey)  return keyBackspace;
    if (k == KP::deleteKey)     return keyDelete;
    if (k == KP::insertKey)     return keyInsert;
    if (k == KP::pageUpKey)     return keyPageUp;
    if (k == KP::pageDownKey)   return keyPageDown;
    if (k == KP::homeKey)       return keyHome;
    if (k == KP::endKey)        return keyEnd;
    if (k == KP::leftKey)       return keyLeft;
    if (k == KP::rightKey)      return keyRight;
    if (k == KP::upKey)         return keyUp;
    if (k == KP::downKey)       return keyDown;

    // F-key codes are assumed consecutive from keyF1.
    const int functionKeys[] = { KP::F1Key, KP::F2Key, KP::F3Key, KP::F4Key, KP::F5Key, KP::F6Key,
                                 KP::F7Key, KP::F8Key, KP::F9Key, KP::F10Key, KP::F11Key, KP::F12Key };
    for (int i = 0; i < 12; ++i)
        if (k == functionKeys[i])
            return keyF1 + i;

    return -1;
}

bool KeyPlayClass::keyPressed (const juce::KeyPress& key)
{
    // The status is cleared first, so a key that only works as a command shows the listener's text
    // or nothing.
    midiState.setKeyStatusText ({});

    const int k = key.getKeyCode();
    const auto mods = key.getModifiers();
    const bool shift = mods.isShiftDown(), alt = mods.isAltDown(), ctrl = mods.isCtrlDown();

    auto command = [&] (int code)
    {
        // callAny reports whether any listener took the command; KeyBrd takes none.
        return listeners.callAny ([&] (KeyPlayListener& l) { return l.keyCommand (panelId, code, shift, alt, ctrl, ctrl); });
    };

    bool handled = false;
    const int special = specialKeyCode (k);

    if (special >= 0)
        handled = command (special);
    else if ((shift || alt || ctrl) && command (k & 0xFF))
        handled = true;
    else if (k <= 255 && midiState.getSettingsByte (220) == 1 && shift)
        handled = ComputerKeys::playComputerKey (midiState, k + 32); // letters arrive upper-case

    if (handled)
    {
        displayText = midiState.keyStatusText;
        repaint();
        // The timer clears the text again after 750 ms; a new key restarts it.
        startTimer (750);
    }

    return handled;
}

bool KeyPlayClass::keyStateChanged (bool)
{
    // Returns true when a note was released.
    return ComputerKeys::releaseComputerKeyNotes (midiState);
}

void KeyPlayClass::timerCallback()
{
    // One-shot: stopped at once so the text clears a single time.
    stopTimer();
    displayText = {};
    repaint();
}

void KeyPlayClass::mouseDown (const juce::MouseEvent& e)
{
    // The position is converted to the parent's coordinates by adding this component's position.
    const int x = e.x + getX(), y = e.y + getY();
    listeners.call ([&] (KeyPlayListener& l) { l.handleMouseDown (x, y); });
}

void KeyPlayClass::mouseDrag (const juce::MouseEvent& e)
{
    const int x = e.x + getX(), y = e.y + getY();
    listeners.call ([&] (KeyPlayListener& l) { l.handleMouseDrag (x, y); });
}

void KeyPlayClass::mouseUp (const juce::MouseEvent& e)
{
    const int x = e.x + getX(), y = e.y + getY();
    listeners.call ([&] (KeyPlayListener& l) { l.handleMouseUp (x, y); });
}

void KeyPlayClass::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setColour (textColour);
    g.setFont (juce::Font ("Arial", fontSize, juce::Font::plain));
    g.drawText (displayText, 0, 0, 400, getHeight(), juce::Justification::centredLeft, true);
}
