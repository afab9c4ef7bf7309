/*
 * Builds the global settings panel from one static table. Each row gives a control's label, NRPN
 * number, kind, design bounds, maximum value, label position and text type. GlbCont controls read
 * their values from MidiCntrState's atomic globals at their row index, write accepted changes back
 * there, and send the value as an NRPN. globalValueText turns a stored value into the text shown
 * both on the panel and in the value menus. Global_Container creates one control per row, draws
 * the background and labels into an image on each resize, and tells its listeners when the close
 * box is pressed.
 */
#include "panel/GlobalPanel.h"
#include "panel/SkinArt.h"
#include "core/ValueTexts.h"
#include "devicelink/MidiCntrState.h"
#include "platform/MenuPresenter.h"

#include <cmath>

//==============================================================================
namespace
{
// x, y, w and h are the control's design bounds; max is its highest value, the lowest always being
// 0; labelX and labelY place the label the container draws; textType picks a case of
// globalValueText.
struct GlobalRow
{
    const char* label;
    int nrpn, kind, x, y, w, h, max, labelX, labelY, textType;
};

// A row's position is its control id, which also indexes MidiCntrState's globals, so the order
// matters.
const GlobalRow rows[GlobalTable::count] = {
    { "COARSE",              1025, GlbCont::knob,     44,  44,  64, 62, 24, 54,  107, 1 },
    { "FINE",                1024, GlbCont::knob,     114, 44,  64, 62, 100, 134, 107, 2 },
    { "MIDI CHANNEL:",       1026, GlbCont::valueBox, 340, 50,  100, 30, 16, 230, 51,  3 },
    { "MIDI CLOCK MODE",     1027, GlbCont::valueBox, 160, 148, 100, 30, 3,  40,  149, 4 },
    { "MIDI CLOCK PORT",     1028, GlbCont::valueBox, 160, 182, 100, 30, 1,  40,  183, 5 },
    { "MIDI PARAM SEND",     1029, GlbCont::valueBox, 160, 216, 100, 30, 2,  40,  217, 6 },
    { "MIDI PARAM RECV",     1030, GlbCont::valueBox, 160, 250, 100, 30, 2,  40,  251, 7 },
    { "MIDI CONTROLLER ENA", 1031, GlbCont::toggle,   500, 148, 40,  30, 1,  334, 149, 8 },
    { "MIDI SYSEX PORT",     1032, GlbCont::valueBox, 160, 284, 100, 30, 1,  40,  285, 9 },
    { "MIDI OUT SELECT",     1033, GlbCont::valueBox, 160, 318, 100, 30, 3,  40,  319, 10 },
    { "LOCAL CONTROL",       1035, GlbCont::toggle,   378, 78,  100, 30, 1,  230, 79,  8 },
    { "SEQ JACK",            1039, GlbCont::valueBox, 464, 182, 100, 30, 3,  334, 183, 12 },
    { "POT MODE",            1037, GlbCont::valueBox, 464, 318, 100, 30, 2,  334, 319, 11 },
    { "SUSTAIN POLARITY",    1040, GlbCont::valueBox, 464, 216, 100, 30, 3,  334, 217, 13 },
    { "VELOCITY CURVE",      1041, GlbCont::valueBox, 464, 250, 100, 30, 3,  334, 251, 50 },
    { "PRESSURE CURVE",      1042, GlbCont::valueBox, 464, 284, 100, 30, 3,  334, 285, 51 },
    { "MONO/STEREO",         1043, GlbCont::valueBox, 340, 106, 100, 30, 1,  230, 107, 16 },
    { "ALT TUNINGS",         1044, GlbCont::valueBox, 572, 106, 140, 30, 16, 462, 107, 17 },
};

const GlobalRow& row (int id)
{
    // An id out of range reads the first or the last row rather than failing.
    return rows[juce::jlimit (0, GlobalTable::count - 1, id)];
}

juce::String fromList (std::initializer_list<const char*> texts, int value)
{
    // Values past the list show as their numbers: fromList ({ "MIDI", "USB" }, 2) gives "2".
    if (value >= 0 && value < (int) texts.size())
        return texts.begin()[value];

    return juce::String (value);
}

// Truncates toward zero, as scaledBox does.
int cut (float v) { return (int) v; }
}

juce::String globalValueText (int textType, int value)
{
    switch (textType)
    {
        // Coarse shows -12 to +12 for stored 0 to 24; fine shows -50 to +50 for stored 0 to 100.
        case 1:  return juce::String (value - 12);
        case 2:  return juce::String (value - 50);
        case 3:
            if (value == 0) return "All Channels";
            if (value >= 1 && value <= 16) return "Channel " + juce::String (value);
            // Above 16 the text is empty; negatives show as numbers.
            return value > 16 ? juce::String() : juce::String (value);
        case 4:  return fromList ({ "OFF", "Out Master", "Slave", "Slave Thru" }, value);
        case 5:  return fromList ({ "MIDI port", "USB" }, value);
        case 6:
        case 7:  return fromList ({ "OFF", "CC", "NRPN" }, value);
        // Toggles carry no text; their switch image shows the state.
        case 8:  return {};
        case 9:  return fromList ({ "MIDI", "USB" }, value);
        // Value 3 has no name of its own here; like any unnamed value it shows its number.
        case 10: return fromList ({ "MIDI", "USB", "MIDI/USB" }, value);
        case 11: return fromList ({ "Relative", "PassThru", "Jump" }, value);
        case 12: return fromList ({ "Normal", "Trigger", "Gate", "Trigger+Gate" }, value);
        case 13: return fromList ({ "Norm Open", "Norm Closed", "Sus O/Seq C", "Sus C/Seq O" }, value);
        case 50:
        // Stored 0 to 3 shows as Curve 1 to 4; anything else shows its number.
        case 51: return value >= 0 && value <= 3 ? "Curve " + juce::String (value + 1) : juce::String (value);
        case 16: return fromList ({ "Stereo", "Mono" }, value);
        case 17: return fromList ({ "Equal Temperam.", "HrmA1-60", "HrmA-12T", "Meantone", "1/4 Tone Equal Temp.",
                                    "19 Tone Equal Temp.", "31 Tone Equal Temp.", "Pythagorean C", "JI A7/5D",
                                    "3-5 Latt A", "3-7 Latt A", "7 Lim Blk C", "Pel Slen B", "JI Maj Yam",
                                    "JI Min Yam", "Partch 11", "Arabian C" }, value);
        default: return juce::String (value);
    }
}

namespace GlobalTable
{
int kind (int id)                       { return row (id).kind; }
int nrpn (int id)                       { return row (id).nrpn; }
int textType (int id)                   { return row (id).textType; }
int maxValue (int id)                   { return row (id).max; }
juce::Rectangle<int> bounds (int id)    { const auto& r = row (id); return { r.x, r.y, r.w, r.h }; }
juce::Point<int> labelPosition (int id) { return { row (id).labelX, row (id).labelY }; }
juce::String label (int id)             { return row (id).label; }
}

//==============================================================================
GlbCont::GlbCont (MidiCntrState* state) : midiState (state) {}

GlbCont::~GlbCont() = default;

void GlbCont::setup (int id)
{
    // Clamped like the table lookups, so controlId always names a real row.
    controlId = juce::jlimit (0, GlobalTable::count - 1, id);
    const auto b = GlobalTable::bounds (controlId);
    designX = b.getX();
    designY = b.getY();
    designWidth = b.getWidth();
    designHeight = b.getHeight();
    controlKind = GlobalTable::kind (controlId);
    minValue = 0;
    maxValue = GlobalTable::maxValue (controlId);
    textType = GlobalTable::textType (controlId);
    knobFrame = 0;

    // The bounds use the scale at this moment, each side truncated on its own.
    setBounds (cut ((float) designX * scale), cut ((float) designY * scale),
               cut ((float) designWidth * scale), cut ((float) designHeight * scale));
}

int GlbCont::storedValue() const
{
    // Without a state object every control reads 0.
    return midiState != nullptr ? (int) midiState->globals[(size_t) controlId].load() : 0;
}

juce::String GlbCont::valueText() const
{
    return globalValueText (textType, storedValue());
}

void GlbCont::setValue (int code)
{
    // lastCode gates storeAndSend: only menu choices, direct edits and host updates go through it.
    lastCode = code;

    if (code == menuChoice)
    {
        // The menu supplies the value later, through its callback.
        showValueMenu();
        return;
    }

    storeAndSend();
}

void GlbCont::storeAndSend()
{
    // Any other code, such as ignoredPress from a press at too small a scale, stores and sends
    // nothing.
    if (lastCode != menuChoice && lastCode != direct && lastCode != fromHost)
        return;

    // Clamped before the null check, so pendingValue stays within range even without a state
    // object.
    pendingValue = juce::jlimit (minValue, maxValue, pendingValue);

    if (midiState == nullptr)
        return;

    if (pendingValue != storedValue())
    {
        midiState->globals[(size_t) controlId].store ((uint8_t) pendingValue);

        // With repaintOnChange off, repaintPending is set instead of repainting now.
        if (repaintOnChange)
            repaint();
        else
            repaintPending = true;
    }

    // Sent even when unchanged: choosing the current value in the menu sends it again.
    midiState->sendNrpn (GlobalTable::nrpn (controlId), storedValue());
}

void GlbCont::setValueIfChanged (int value)
{
    pendingValue = juce::jlimit (minValue, maxValue, value);

    // An equal value stops here with no store and no NRPN, unlike a menu choice. At the maximum, a
    // wheel step up clamps back to the same value and sends nothing.
    if (pendingValue != storedValue())
        setValue (direct);
}

void GlbCont::showValueMenu()
{
    juce::PopupMenu menu;

    for (int v = 0; v <= maxValue; ++v)
    {
        const auto text = globalValueText (textType, v);

        if (text != "*/*")
            menu.addItem (v + 1, text);
    }

    // The callback keeps the shared look-and-feel, so it lives as long as the open menu.
    std::shared_ptr<juce::LookAndFeel> look (makePopupMenuLookAndFeel());
    menu.setLookAndFeel (look.get());

    showMenu (menu, juce::PopupMenu::Options().withTargetComponent (this),
              [safe = juce::Component::SafePointer<GlbCont> (this), look] (int id)
              {
                  // Dismissed, or the panel went while the menu was open: nothing is stored or sent.
                  if (auto* self = safe.getComponent(); self != nullptr && id > 0)
                  {
                      self->lastCode = menuChoice;
                      self->pendingValue = id - 1;
                      self->storeAndSend();
                  }

                  // The empty posted lambda holds a copy of look, so the last reference can go on
                  // a later turn of the message loop rather than inside the menu's own callback.
                  juce::MessageManager::callAsync ([look] {});
              });
}

int GlbCont::knobFrameFor (int value, int max)
{
    if (max <= 0)
        return 0;

    // Maps 0 to max onto about 0 to 63.8 frames, then clamps to 60. With max 24, value 12 gives
    // (300 - 12 * 12.5) / 4.7 = 31.9, so frame 32; value 24 gives 63.8, clamped to 60.
    const double frame = (300.0 - (double) (max - value) * (300.0 / (double) max)) / 4.7;
    return (int) std::nearbyint (juce::jlimit (0.0, 60.0, frame));
}

void GlbCont::paint (juce::Graphics& g)
{
    const float s = scale;
    const int v = storedValue();
    const auto text = globalValueText (textType, v);

    if (controlKind == valueBox)
    {
        if (midiState != nullptr)
            midiState->skinImages.drawValueBar (g, designWidth, s);

        g.setColour (juce::Colour (0xfff7d8d2));
        g.setFont (juce::Font ("Arial", 12.0f * s, juce::Font::plain));
        g.drawText (text, juce::Rectangle<float> (0.0f, 0.0f, (float) designWidth * s, 18.0f * s), juce::Justification::centred, false);
    }
    else if (controlKind == knob)
    {
        // The frame is worked out from the stored value on every paint.
        knobFrame = knobFrameFor (v, maxValue);

        if (midiState != nullptr)
            midiState->skinImages.drawKnob (g, 0, designWidth, knobFrame, s);

        g.setColour (juce::Colour (0xffcccccc));
        g.setFont (juce::Font ("Arial", 11.0f * s, juce::Font::plain));
        g.drawText (text, juce::Rectangle<float> (0.0f, 48.0f * s, (float) designWidth * s, 18.0f * s), juce::Justification::centred, false);
    }
    else if (midiState != nullptr)
    {
        // At the left, where a press toggles it.
        midiState->skinImages.drawSwitch (g, 21, v != 0 ? 1 : 0, s);
    }
}

void GlbCont::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;

    // Below minEditScale a press edits nothing, and lastCode is set so a later store is refused.
    if (scale < minEditScale)
    {
        dragging = false;
        lastCode = ignoredPress;
        return;
    }

    pressX = e.x;
    pressY = e.y;

    if (controlKind == valueBox)
    {
        // Only a press on the top 18 scaled pixels, the value bar, arms the menu; mouseUp opens
        // it.
        menuArmed = (float) e.y < 18.0f * scale;
    }
    else if (controlKind == knob)
    {
        dragging = true;
        dragStartValue = storedValue();
    }
    else if (controlKind == toggle && (float) e.x < 25.0f * scale)
    {
        pendingValue = storedValue() == 0 ? 1 : 0;
        setValue (direct);
    }
}

void GlbCont::mouseDrag (const juce::MouseEvent& e)
{
    if (controlKind != knob || ! dragging || scale < minEditScale)
        return;

    // Ranges above 24 move one step per 1.5 pixels and smaller ones one per 6; right and up both
    // increase. For coarse (max 24), 12 pixels right and 6 up give (12 + 6) / 6 = 3 steps,
    // truncated toward zero.
    const double speed = maxValue > 24 ? 1.5 : 6.0;
    const int dx = e.x - pressX, dy = e.y - pressY;
    setValueIfChanged (dragStartValue + (int) ((double) (dx - dy) / speed));
}

void GlbCont::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;

    if (controlKind == valueBox)
    {
        // Opens only when both the press and the release were on the value bar.
        const bool open = menuArmed && (float) e.y < 18.0f * scale;
        menuArmed = false;

        if (open)
            setValue (menuChoice);
    }
    else
    {
        dragging = false;
        menuArmed = false;
    }
}

void GlbCont::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // One step per wheel event, whatever the size of the delta; the range clamp happens in
    // setValueIfChanged.
    if (wheel.deltaY > 0.0f)
        setValueIfChanged (storedValue() + 1);
    else if (wheel.deltaY < 0.0f)
        setValueIfChanged (storedValue() - 1);
}

//==============================================================================
Global_Container::Global_Container (MidiCntrState* state) : midiState (state)
{
    // The control ids equal the table rows, so controls[i] takes row i's bounds and label.
    for (int id = 0; id < GlobalTable::count; ++id)
    {
        auto* c = controls.add (new GlbCont (state));
        c->setup (id);
        addAndMakeVisible (c);
    }

    closeImage = SkinArt::load ("close_box_png");
    setSize (600, 400);
}

Global_Container::~Global_Container()
{
    // Detaches the controls before the members are destroyed.
    removeAllChildren();
}

void Global_Container::resized()
{
    // A panel of zero size keeps no image, and paint then draws nothing.
    if (getWidth() <= 0 || getHeight() <= 0)
    {
        backgroundImage = {};
        return;
    }

    // The background and labels are drawn once per resize; paint only copies this image.
    backgroundImage = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);
    juce::Graphics g (backgroundImage);
    drawBackground (g);
}

void Global_Container::drawBackground (juce::Graphics& g)
{
    const auto area = juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth(), (float) getHeight());

    // Opaque: the settings page's diagram and texts must not show between the rows.
    g.setColour (juce::Colour (0xff000000));
    g.fillRoundedRectangle (area, 10.0f);
    g.setColour (juce::Colour (0xff457089));
    g.drawRoundedRectangle (area, 10.0f, 3.0f);

    g.setColour (juce::Colours::white);

    for (auto* c : controls)
    {
        const float s = c->scale;
        const auto at = GlobalTable::labelPosition (c->controlId);
        g.setFont (juce::Font ("Arial", 12.0f * s, juce::Font::plain));
        g.drawText (GlobalTable::label (c->controlId),
                    juce::Rectangle<float> ((float) at.x * s, (float) at.y * s, 200.0f, 18.0f * s),
                    juce::Justification::centredLeft, false);
    }

    if (closeImage.isValid())
    {
        g.setColour (juce::Colours::black);
        // Draws the close image's 30 by 30 source at 15 by 15 in the top right, near the area
        // mouseDown tests.
        g.drawImage (closeImage, getWidth() - 25, 10, 15, 15, 0, 0, 30, 30);
    }
}

void Global_Container::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        g.drawImageAt (backgroundImage, 0, 0);
}

void Global_Container::mouseDown (const juce::MouseEvent& e)
{
    const int w = getWidth();

    // Unscaled panel pixels measured from the right edge, so the close area follows any width.
    if (e.x > w - 27 && e.x < w - 10 && e.y >= 9 && e.y <= 24)
        listeners.call ([] (Global_Listener& l) { l.globalAction (GlobalsCloseCode, 0); });
}
