/*
 * Plays notes from an on-screen piano through the shared MIDI state. PianoPad creates the keys,
 * lays them out in setScale with the white keys first and the black keys on top, and gives their
 * pointers to a KeyOverlay above them. The overlay maps mouse positions to keys and calls press
 * and release, which send note-on and note-off and schedule a delayed repaint. The overlay ignores
 * the mouse until setScale sets its keyCount.
 */
#include "PianoKeys.h"

#include "devicelink/MidiCntrState.h"
#include "panel/BringToFront.h"

namespace
{
// Reads a stored byte as signed: 200 becomes -56, and 100 stays 100.
int signedByte (int value) { return (int) (int8_t) (uint8_t) value; }
int cut (float v) { return (int) v; }
}

//==============================================================================
PianoKey::PianoKey (MidiCntrState& state, int black, int keyIndex)
    : midiState (state), isBlack (black), index (keyIndex)
{
    setOpaque (true);
}

PianoKey::~PianoKey()
{
    stopTimer();
}

void PianoKey::press (int y)
{
    if (keyDown)
        return;

    // When byte 222 is 5 or less, the velocity follows the click height. A white key measures from
    // 52 px down and plays nothing below 152. A black key uses y itself, and a click below its 100
    // px counts as 127. The result is multiplied by 1.27 and kept within 5 to 127. For a white key
    // at y 102: 50 * 1.27 gives 63.
    int v = signedByte (midiState.getSettingsByte (222));

    if (v <= 5)
    {
        if (y > 152)
            return;

        const int e = isBlack != 0 ? (y <= 100 ? y : 127) : juce::jmax (0, y - 52);
        v = juce::jlimit (5, 127, (int) (e * 1.27));
    }

    velocity = v;

    // Byte 221 is the lowest key's note: with base 36, key 12 plays 48.
    const int note = signedByte (midiState.getSettingsByte (221)) + index;

    // A base note near either end leaves some keys without a note.
    if (note < 0 || note > 127)
        return;

    midiState.sendNoteOn (midiState.midiChannel.load(), note, v);
    soundingNote = note;
    keyDown = true;
    // The art follows keyDown, but the repaint waits for the one-shot timer: 20 ms after a press,
    // 30 ms after a release.
    startTimer (20);
}

void PianoKey::release()
{
    if (! keyDown)
        return;

    velocity = 0;
    midiState.sendNoteOff (midiState.midiChannel.load(), soundingNote);
    soundingNote = -1;
    keyDown = false;
    startTimer (30);
}

void PianoKey::timerCallback()
{
    stopTimer();
    repaint();
}

void PianoKey::paint (juce::Graphics& g)
{
    // Opaque: the stretched key art leaves its edges part-covered, and nothing is painted beneath.
    g.fillAll (juce::Colour (0xff000000));
    g.setColour (juce::Colour (0xff000000));

    // A strip wider than the design widens the keys: the key picture is stretched across.
    const int designWidth = juce::jmax (1, cut ((isBlack != 0 ? 16.0f : 25.0f) * scale));

    if (getWidth() != designWidth)
        g.addTransform (juce::AffineTransform::scale ((float) getWidth() / (float) designWidth, 1.0f));

    if (isBlack != 0)
        midiState.skinImages.drawBlackKey (g, scale, keyDown);
    else
        midiState.skinImages.drawWhiteKey (g, scale, keyDown);
}

//==============================================================================
KeyOverlay::KeyOverlay() {}
KeyOverlay::~KeyOverlay() {}

// keys[1] is black, so its height splits the strip. Above that height every key counts, and the
// last key whose hitLeft is at or left of x wins, which lets a black key claim its area. Below it
// only white keys count, by their left edge.
int KeyOverlay::keyAt (int x, int y) const
{
    if (keyCount < 2 || keys.size() < keyCount)
        return -1;

    const float fx = (float) x;

    if ((float) y < keys[1]->keyBounds.getHeight())
    {
        int found = 0;

        for (int j = 0; j < keyCount; ++j)
            if (keys[j]->hitLeft <= fx)
                found = j;

        return found;
    }

    int found = -1;

    for (int j = 0; j < keyCount; ++j)
        if (keys[j]->isBlack == 0 && keys[j]->keyBounds.getX() <= fx)
            found = j;

    return found;
}

void KeyOverlay::mouseDown (const juce::MouseEvent& e)
{
    const int j = keyAt (e.x, e.y);

    if (j >= 0 && j < keyCount)
        keys[j]->press (e.y);
}

void KeyOverlay::mouseDrag (const juce::MouseEvent& e)
{
    const int j = keyAt (e.x, e.y);

    if (j < 0 || j >= keyCount || j == lastKey)
        return;

    // lastKey of -1 means the drag holds nothing. A press on a key that is already down returns
    // early, so the first drag after mouseDown only records that key.
    if (lastKey == -1)
    {
        lastKey = j;
        keys[j]->press (e.y);
    }
    else
    {
        // The key under the pointer is pressed by the next drag event.
        keys[lastKey]->release();
        lastKey = -1;
    }
}

void KeyOverlay::mouseUp (const juce::MouseEvent&)
{
    // Releases every held key, not only lastKey, so a key pressed by mouseDown also ends.
    for (int j = 0; j < keys.size(); ++j)
        if (keys[j]->keyDown)
            keys[j]->release();
}

//==============================================================================
PianoPad::PianoPad (MidiCntrState& state) : midiState (state)
{
    setOpaque (true);

    static constexpr int black[12] = { 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0 };
    static constexpr int offset[12] = { 25, 15, 25, 44, 25, 25, 90, 25, 116, 25, 142, 25 };

    // The 144 entries repeat the 12-step pattern; only the first keyCount of them are read.
    for (size_t i = 0; i < keyIsBlack.size(); ++i)
    {
        keyIsBlack[i] = black[i % 12];
        keyOffset[i] = offset[i % 12];
    }

    addChildComponent (overlay);

    for (int i = 0; i < keyCount; ++i)
    {
        auto* key = keys.add (new PianoKey (midiState, keyIsBlack[(size_t) i], i));
        addAndMakeVisible (key);
        overlay.keys.add (key);
    }

    overlay.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    overlay.setVisible (true);
}

PianoPad::~PianoPad()
{
    // overlay.keys points at the keys without owning them, and it is emptied before the OwnedArray
    // deletes them.
    overlay.keys.clear();
}

void PianoPad::setScale (float s, int stripWidth)
{
    scale = s;
    // The 65 keys include 38 white ones, so d is the white width that fills the strip. At scale 1
    // with a strip of 1400: (1400 - 232) / 38 = 30, so widen is 1.2. A strip width of 0 keeps the
    // design width of 25.
    const int left = cut (232.0f * s), designKey = juce::jmax (1, cut (25.0f * s));
    // A wider strip widens the white keys, so the piano reaches its right edge.
    const int d = juce::jmax (designKey, (stripWidth - left) / 38);
    const float widen = (float) d / (float) designKey;
    setBounds (left, cut (20.0f * s), juce::jmax (38 * d, stripWidth - left), cut (151.0f * s));

    for (auto* key : keys)
        key->scale = s;

    int x = 0;

    for (auto* key : keys)
    {
        if (key->isBlack != 0)
            continue;

        key->keyBounds = { (float) x, 0.0f, (float) d, (float) cut (152.0f * s) };
        key->setBounds (key->keyBounds.toNearestInt());
        key->hitLeft = (float) x;
        x += d;
    }

    for (auto* key : keys)
    {
        if (key->isBlack == 0)
            continue;

        const int i = key->index;
        // Each octave is 7 white keys wide. At scale 1 with d 25, key 13 sits at 175 + 15 = 190.
        const int bx = cut ((float) (7 * d * (i / 12)) + (float) keyOffset[(size_t) i] * s * widen);
        const int w = cut (16.0f * s * widen), h = cut (100.0f * s);
        key->keyBounds = { (float) bx, 0.0f, (float) w, (float) h };
        key->setBounds (bx, 0, w, h);
        key->hitLeft = (float) bx;

        // Moves the next white key's hit edge 2 scaled px right of the black key, so the upper
        // area just beside the black key still selects the black key.
        if (i + 1 < keyCount)
            keys[i + 1]->hitLeft = (float) (bx + w) + 2.0f * s;

        // Black keys and then the overlay are brought to the front, so the black keys cover the
        // white ones and the overlay receives every click.
        bringToFront (*key);
    }

    overlay.setBounds (0, 0, getWidth(), cut (152.0f * s));
    bringToFront (overlay);
    // Set last, because keyAt returns -1 until keyCount is set, which happens only after all hit
    // edges are laid out.
    overlay.keyCount = keyCount;
}

void PianoPad::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff111111));
}
