/*
 * Builds the keyboard strip and its controls, which all share one MidiCntrState for settings bytes
 * and MIDI output. The velocity bar stores byte 222, the octave chooser stores byte 221, and the
 * two wheels send pitch bend or modulation. KeyBrd creates each child at design size in its
 * constructor; setLayout then rescales and places them whenever the width changes. The strip moves
 * vertically when dragged by its title bar or through the key player's forwarded mouse events, and
 * it sends one change message when such a drag ends.
 */
#include "KeyBrd.h"

#include "core/DeviceParameterIndex.h"
#include "devicelink/MidiCntrState.h"
#include "panel/BringToFront.h"
#include "panel/SkinArt.h"
#include "platform/Fonts.h"

namespace
{
// Truncation, not rounding: 52.5 becomes 52.
int cut (float v) { return (int) v; }
// Reads a settings byte as signed, so 200 becomes -56.
int signedByte (int value) { return (int) (int8_t) (uint8_t) value; }

juce::Rectangle<int> scaled (juce::Rectangle<int> r, float s)
{
    // Each field is truncated on its own, so (35, 38, 70, 120) at 0.75 gives (26, 28, 52, 90).
    return { cut ((float) r.getX() * s), cut ((float) r.getY() * s), cut ((float) r.getWidth() * s), cut ((float) r.getHeight() * s) };
}

juce::Rectangle<int> scaled (juce::Rectangle<float> r, float s)
{
    return { cut (r.getX() * s), cut (r.getY() * s), cut (r.getWidth() * s), cut (r.getHeight() * s) };
}

// Stretches the whole image into the target, and draws nothing if the image failed to load.
void drawWhole (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> to)
{
    if (image.isValid())
        g.drawImage (image, to.getX(), to.getY(), to.getWidth(), to.getHeight(), 0, 0, image.getWidth(), image.getHeight());
}

void placeOctaveChooser (OctaveKeyClass& chooser, float f, int width)
{
    chooser.scale = f;
    // The width comes from the caller already scaled; x, y and height scale here. At f 0.7 they
    // are 38, 25 and 11.
    chooser.setBounds (cut (55.0f * f), cut (37.0f * f), width, cut (16.0f * f));
}
}

//==============================================================================
VelIndClass::VelIndClass (MidiCntrState& state)
    : midiState (state), plateImage (SkinArt::load ("velocity_plate_png"))
{
}

VelIndClass::~VelIndClass() = default;

void VelIndClass::setVelocity (int v)
{
    // Values are clamped, so a drag above the top still gives 127.
    v = juce::jlimit (0, 127, v);

    // Velocity starts at -1, so the first call always stores and paints; later equal values skip
    // both.
    if (v == velocity)
        return;

    velocity = v;
    midiState.setSettingsByte (222, v);
    // Only the bar and the number beneath the title are repainted.
    repaint (0, cut (16.0f * scale), cut (60.0f * scale), cut (102.0f * scale));
}

void VelIndClass::mouseDown (const juce::MouseEvent& e)
{
    // Only a press over the bar, left of 40 * scale, starts a drag.
    dragging = (float) e.x < 40.0f * scale;
}

void VelIndClass::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        setVelocity (127 - e.y);
}

void VelIndClass::paint (juce::Graphics& g)
{
    const float s = scale;
    // Before the first set, the bar shows 0 rather than -1.
    const int v = juce::jmax (0, velocity);

    g.setColour (juce::Colour (0xff000000));
    drawWhole (g, plateImage, { cut (26.0f * s), cut (16.0f * s), cut (27.0f * s), cut (13.0f * s) });

    const juce::Rectangle<float> bar (0.0f, 16.0f * s, 15.0f * s, 103.0f * s);
    g.setColour (juce::Colour (0x66374c53));
    g.fillRoundedRectangle (bar, 3.0f * s);
    g.setColour (juce::Colour (0xff101010));
    // The dark cover grows from the top as velocity drops: 127 gives no cover, and 0 covers the
    // whole 103-pixel bar.
    g.fillRoundedRectangle (bar.withHeight ((float) (127 - v) * 103.0f * s / 127.0f), 3.0f * s);
    g.setColour (juce::Colour (0xff4d5051));
    g.drawRoundedRectangle (bar, 3.0f * s, 1.6f * s);

    g.setColour (juce::Colour (0xff76bdd2));
    g.setFont (MorvikFonts::arial (11.0f * s));
    g.drawText (juce::String (v), cut (26.0f * s), cut (16.0f * s), cut (25.0f * s), cut (13.0f * s), juce::Justification::centred, true);

    g.setColour (juce::Colours::white);
    g.setFont (MorvikFonts::arial (10.0f * s));
    g.drawText ("Note Velocity", 0, 0, cut (80.0f * s), cut (13.0f * s), juce::Justification::centredLeft, true);
}

//==============================================================================
WheelCnt::WheelCnt (MidiCntrState& state, int initialValue, bool pitch)
    : midiState (state), isPitch (pitch), filmStrip (SkinArt::load ("wheel_strip_png"))
{
    // The value starts at -1, so the initial value always lands; passing false means nothing is
    // sent to MIDI here.
    setValue (initialValue, false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

WheelCnt::~WheelCnt() = default;

void WheelCnt::setValue (int v, bool send)
{
    const float clamped = juce::jlimit (minimum, maximum, (float) v);

    if (clamped == value)
        return;

    value = clamped;
    const int iv = (int) clamped;
    // The frame maps 0 to 127 onto frames 0 to 34: 64 gives 17, and 127 gives 34.
    frame = (int) ((float) iv * 34.0f / 127.0f);

    if (send)
    {
        // In the instrument build the senders also queue the pair for the host (1118 or 863).
        if (isPitch)
            midiState.sendPitchWheel (midiState.midiChannel.load(), iv * 128);
        else
            midiState.sendModWheel (midiState.midiChannel.load(), iv);
    }

    repaint();
}

void WheelCnt::setScale (float s)
{
    scale = s;
    setBounds (scaled (designBounds, s));
}

void WheelCnt::mouseDown (const juce::MouseEvent& e)
{
    dragStartY = e.y;
    dragStartValue = (int) value;
}

void WheelCnt::mouseDrag (const juce::MouseEvent& e)
{
    // Moving upward raises the value one step per pixel: starting at 64 with y 50, a pointer at y
    // 40 gives 74.
    const int target = dragStartValue + dragStartY - e.y;

    if ((float) target != value)
        setValue (target, true);
}

void WheelCnt::mouseUp (const juce::MouseEvent&)
{
    // Only the pitch wheel springs back to the centre, and it sends the centre value. The
    // modulation wheel keeps its value.
    if (isPitch)
        setValue (64, true);
}

void WheelCnt::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Each wheel event moves a single step, however large the delta is.
    if (wheel.deltaY > 0.0f)
        setValue ((int) value + 1, true);
    else if (wheel.deltaY < 0.0f)
        setValue ((int) value - 1, true);
}

void WheelCnt::paint (juce::Graphics& g)
{
    if (! filmStrip.isValid())
        return;

    // Frames sit 54 pixels apart in the strip; a frame past the strip's width leaves sw at or
    // below zero, so nothing is drawn.
    const int sx = 54 * frame;
    const int sw = juce::jmin (55, filmStrip.getWidth() - sx);

    if (sw <= 0)
        return;

    g.setColour (juce::Colour (0xff000000));
    g.drawImage (filmStrip, 0, 0, cut (31.0f * scale), cut (112.0f * scale), sx, 0, sw, juce::jmin (200, filmStrip.getHeight()));
}

//==============================================================================
OctaveKeyClass::OctaveKeyClass (MidiCntrState& state)
    : midiState (state), octaveImage (SkinArt::load ("octave_keyboard_png"))
{
    setOpaque (true);
    setSize (269, 18);
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

OctaveKeyClass::~OctaveKeyClass() = default;

void OctaveKeyClass::setBaseNote (int note)
{
    // Snaps to a whole octave between 0 and 72: 40 becomes 36, 100 becomes 72, and anything below
    // 12 becomes 0.
    baseNote = note < 12 ? 0 : juce::jmin (72, note - note % 12);
    repaint();
}

int OctaveKeyClass::keyX (int note)
{
    static constexpr int offsets[12] = { 0, 4, 6, 9, 10, 11, 14, 16, 20, 22, 23, 26 };
    note = juce::jmax (0, note);
    // Each octave spans 25 image pixels, and the table gives each semitone's position within it:
    // note 38 gives 75 + 6 = 81.
    return 25 * (note / 12) + offsets[note % 12];
}

int OctaveKeyClass::noteAt (float position)
{
    static constexpr int extra[7] = { 0, 1, 2, 2, 3, 4, 5 };

    // Left of the first key is the first key: the table has no entry for it.
    const float w = juce::jmax (0.0f, position) / 3.573f;
    const int o = (int) (w / 7.0f);
    const int c = juce::jlimit (0, 6, (int) w - 7 * o);
    return (int) (w + (float) extra[c]) + 5 * o;
}

void OctaveKeyClass::chooseAt (float x)
{
    // A point outside the widget, or a scale that is not positive, changes nothing.
    if (x < 0.0f || x > (float) getWidth() || scale <= 0.0f)
        return;

    // setBaseNote snaps the chosen note down to its octave before it is stored in byte 221.
    setBaseNote (noteAt (x / scale - 25.0f * scale));
    midiState.setSettingsByte (221, baseNote);
}

void OctaveKeyClass::mouseDown (const juce::MouseEvent& e) { chooseAt (e.position.x); }
void OctaveKeyClass::mouseDrag (const juce::MouseEvent& e) { chooseAt (e.position.x); }

void OctaveKeyClass::paint (juce::Graphics& g)
{
    const float f = scale;
    // Opaque, and the art is scaled to a size that need not match the bounds.
    g.fillAll (juce::Colour (0xff000000));
    g.setColour (juce::Colour (0xff000000));
    drawWhole (g, octaveImage, { 0, 0, cut (269.0f * f), cut (18.0f * f) });

    g.setColour (juce::Colour (0x66000000));
    // Keys below the base note and from base + keySpan upward are dimmed. With base 36 and span 65
    // the bright part runs from 75 to 211 image pixels, times f.
    const float right = juce::jmax (0.0f, (float) keyX (baseNote + keySpan) * f);
    g.fillRect (juce::Rectangle<float> (right, 0.0f, (float) juce::roundToInt (270.0f * f), 18.0f * f));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, (float) keyX (baseNote) * f, 18.0f * f));
}

//==============================================================================
KeyBrd::KeyBrd (MidiCntrState& state)
    : midiState (state),
      titleBarImage (SkinArt::load ("title_bar_png")),
      wheelWellImage (SkinArt::load ("wheel_well_png"))
{
    setOpaque (true);

    // Children start at design bounds; setLayout replaces these with scaled bounds.
    velocityIndicator = std::make_unique<VelIndClass> (midiState);
    velocityIndicator->setBounds (0, 0, 70, 118);
    addAndMakeVisible (*velocityIndicator);
    // The stored velocity and base note are loaded into the children so they show the current
    // settings.
    velocityIndicator->setVelocity (midiState.getSettingsByte (222));

    pianoPad = std::make_unique<PianoPad> (midiState);
    pianoPad->setBounds (232, 20, 900, 151);
    addAndMakeVisible (*pianoPad);
    pianoPad->setScale (scale);

    pitchWheel = std::make_unique<WheelCnt> (midiState, 64, true);
    pitchWheel->designBounds = { 110.0f, 45.0f, 31.0f, 112.0f };
    pitchWheel->setBounds (110, 45, 31, 112);
    addAndMakeVisible (*pitchWheel);

    modWheel = std::make_unique<WheelCnt> (midiState, 0, false);
    modWheel->designBounds = { 170.0f, 45.0f, 31.0f, 112.0f };
    modWheel->setBounds (170, 45, 31, 112);
    addAndMakeVisible (*modWheel);

    octaveStrip = std::make_unique<OctaveKeyClass> (midiState);
    const float f = 0.5f * scale;
    // The chooser starts at half scale; setLayout later places it at 0.7 of the scale.
    placeOctaveChooser (*octaveStrip, f, cut ((float) cut (269.0f * scale) * f));
    addAndMakeVisible (*octaveStrip);
    octaveStrip->setBaseNote (signedByte (midiState.getSettingsByte (221)));

    keyPlayer = std::make_unique<KeyPlayClass> (midiState, 0);
    keyPlayer->setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    // The strip listens to the key player, so a press on it can also drag the strip.
    keyPlayer->addListener (this);
    keyPlayer->setWantsKeyboardFocus (true);
    // The alpha is zero, so the key player's background is invisible over the title bar.
    keyPlayer->backgroundColour = juce::Colour (0x000a0a0a);
    keyPlayer->textColour = juce::Colour (0xffffffff);
    keyPlayer->fontSize = 10.0f;
    keyPlayer->setBounds (400, 4, 200, 12);
    addAndMakeVisible (*keyPlayer);
}

KeyBrd::~KeyBrd() = default;

void KeyBrd::setLayout (float newScale, int, int y, int width, int height)
{
    // A scale above 1 is ignored and the previous scale is kept.
    if (newScale <= 1.0f)
        scale = newScale;

    // A call with the same width as the last one changes nothing else, even when the scale is new.
    if (width == lastWidth)
        return;

    lastWidth = width;
    setBounds (0, y, width, cut ((float) height * scale));

    const float f = 0.7f * scale;
    placeOctaveChooser (*octaveStrip, f, cut (269.0f * f));

    pitchWheel->setScale (scale);
    modWheel->setScale (scale);
    pianoPad->setScale (scale, width);

    velocityIndicator->scale = scale;
    velocityIndicator->setBounds (scaled (velocityIndicator->designBounds, scale));

    // Keeps the strip above the panel after each layout.
    bringToFront (*this);
}

void KeyBrd::setStatusText (const juce::String& text)
{
    statusText = text;
    // Only the status text area of the title bar is repainted.
    repaint (20, 0, 300, 20);
}

void KeyBrd::paint (juce::Graphics& g)
{
    const float s = scale;
    g.fillAll (juce::Colour (0xff111214));

    g.setColour (juce::Colour (0xff000000));
    drawWhole (g, titleBarImage, { 0, 0, getWidth(), cut (20.0f * s) });
    // Each well is drawn slightly larger than its wheel and offset up and left, so it frames the
    // wheel.
    drawWhole (g, wheelWellImage, scaled (juce::Rectangle<int> (109, 43, 43, 116), s));
    drawWhole (g, wheelWellImage, scaled (juce::Rectangle<int> (169, 43, 43, 116), s));

    g.setColour (juce::Colour (0xfff0e5e5));
    g.setFont (MorvikFonts::arial (12.0f * s));
    g.drawText (statusText, cut (20.0f * s), 0, cut (1000.0f * s), cut (20.0f * s), juce::Justification::centredLeft, true);
}

void KeyBrd::mouseMove (const juce::MouseEvent& e)
{
    // The handle is the title bar without its rightmost 60 pixels.
    const bool onHandle = (float) e.y < 20.0f * scale && e.x < getWidth() - 60;
    setMouseCursor (onHandle ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void KeyBrd::mouseDown (const juce::MouseEvent& e)
{
    // Any press raises the strip, but only a press on the title bar starts a drag.
    bringToFront (*this);
    dragging = false;

    if ((float) e.y < 20.0f * scale)
    {
        dragStartY = e.y;
        dragging = true;
    }
}

void KeyBrd::mouseDrag (const juce::MouseEvent& e)
{
    // Dragging into the right 60 pixels cancels the drag, so the release sends no message.
    if (e.x > getWidth() - 60)
    {
        dragging = false;
        return;
    }

    if (dragging)
        moveTo (e.y);
}

void KeyBrd::mouseUp (const juce::MouseEvent&)
{
    // The owner is told once per drag, when it ends.
    if (dragging)
        sendChangeMessage();
}

void KeyBrd::moveTo (int pointerY)
{
    // The pointer is local to the strip, and the strip moves with the pointer, so the top moves by
    // the pointer's offset from where it was pressed.
    int newY = getY() - dragStartY + pointerY;
    const float lowest = (float) (midiState.getEditorHeight() + 18) * scale;

    if ((float) newY > lowest)
        newY = cut (lowest);

    // The upper limit is applied last, so it wins when the lower limit would be below 24. With
    // editor height 500 at scale 0.8, the lowest top is 414.
    if (newY < 24)
        newY = 24;

    setBounds (0, newY, getWidth(), getHeight());
}

// The key player passes coordinates in this strip's space, and a press on it always starts a drag,
// title bar or not.
void KeyBrd::handleMouseDown (int, int y)
{
    bringToFront (*this);
    dragStartY = y;
    dragging = true;
}

void KeyBrd::handleMouseDrag (int, int y)
{
    if (dragging)
        moveTo (y);
}

void KeyBrd::handleMouseUp (int, int)
{
    if (dragging)
        sendChangeMessage();
}
