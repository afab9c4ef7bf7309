/*
 * Turns mouse input on panel controls into parameter edits. A VyrCont takes its geometry, kind and
 * display type from the processor's table entry and reads its value from the edit buffer. It
 * routes each edit through clampToRange and setValue, which pass it to the cable and, for the
 * indices in broadcastsChange, post a change message. Presses act by kind, knobs drag from the
 * value held at the press, and the wheel steps by one; a right press or a scale under
 * minimumInputScale posts ControlMenuCode instead of editing. VyROtherCont does the same for
 * values held in device atomics, over 0..maximum.
 */
#include "VyrCont.h"
#include "ControlPainting.h"
#include "core/PluginProcessor.h"
#include "core/ValueTexts.h"
#include "platform/MenuPresenter.h"

#include <cmath>

namespace
{
// Truncates toward zero: 75.75 becomes 75.
int cut (float v) noexcept { return (int) v; }

bool isRight (const juce::MouseEvent& e) noexcept { return e.mods.isRightButtonDown(); }

// The 20-pixel strip in the middle of a switch is its only active part.
bool inSwitchStrip (int pressX, int width, float s) noexcept
{
    // The strip uses the unscaled width but pressX is in scaled pixels: width 60 at scale 1.5
    // accepts 30 < pressX < 60, ends excluded.
    const int c = (width - 20) / 2;
    return (float) c * s < (float) pressX && (float) pressX < (float) (c + 20) * s;
}

// Drag value: right or up raises, left or down lowers; single precision, cut toward zero.
int dragValue (int start, int x, int pressX, int y, int pressY, float p) noexcept
{
    // Measured from the press, not from the last event, so rounding does not build up. Start 50, p
    // 1.5, 9 px right and 6 px up gives 50 + 6 + 4 = 60.
    return (int) ((float) start + (float) (x - pressX) / p - (float) (y - pressY) / p);
}
}

//==============================================================================
VyrCont::VyrCont (MorvikAudioProcessor* p)
    : processor (p), cable (p)
{
}

VyrCont::~VyrCont() = default;

bool VyrCont::broadcastsChange (int i) noexcept
{
    switch (i)
    {
        // Only these indices post a change message on an edit; all others post none from setValue.
        case 46: case 50: case 89: case 90: case 92: case 93:
        case 95: case 96: case 98: case 99: case 107:
            return true;
        default:
            return false;
    }
}

int VyrCont::knobFrame (double v, double min, double max) noexcept
{
    // The range is truncated to int, and an empty or inverted range gives frame 0.
    const int r = (int) (max - min);

    if (r <= 0)
        return 0;

    // Measured down from max: with min 0 and max 127, v 64 gives (300 - 148.8) / 4.7 = 32.2, frame
    // 32. v 127 gives 63.8, clamped to 60, so the last frame is reached from v 119 on.
    const double f = juce::jlimit (0.0, 60.0, (300.0 - (max - v) * 300.0 / (double) r) / 4.7);
    return (int) std::nearbyint (f); // ties to even
}

float VyrCont::dragPixelsPerStep (int k, float m) noexcept
{
    if (k == 3)
    {
        // Kind 3 is graded by maximum: below 15 a step takes 15 px, 15 to 200 take 1.5 px (127
        // steps span about 190 px), 201 to 1000 take one pixel, and above 1000 there are ten steps
        // per pixel.
        if (m < 15.0f)   return 15.0f;
        if (m > 1000.0f) return 0.1f;
        if (m > 200.0f)  return 1.0f;
        return 1.5f;
    }

    if (k == 9)
        return m < 15.0f ? 20.0f : 0.5f;

    // Any other kind gets 0, which mouseDrag treats as no drag.
    return 0.0f;
}

void VyrCont::bind (int i)
{
    index = i;
    const auto& t = processor->table;
    // The index is used unchecked, so bind needs a valid table entry, and it must come before
    // setScale and any value access.
    const auto u = (size_t) i;
    width = t.width[u];
    height = t.height[u];
    kind = t.controlKind[u];
    displayType = t.displayType[u];
    // Uses the unscaled table position; setScale rescales it.
    setBounds (t.x[u], t.y[u], width, height);
}

void VyrCont::setScale (float s)
{
    scale = s;
    const auto& t = processor->table;
    // Each value is truncated: x 101 at scale 0.75 gives 75.
    setBounds (cut ((float) t.x[(size_t) index] * s), cut ((float) t.y[(size_t) index] * s),
               cut ((float) width * s), cut ((float) height * s));
}

int VyrCont::getValue() const
{
    return processor->device.getEditBufferValue (index);
}

int VyrCont::clampToRange (int v) const
{
    // The maximum is compared as a float and truncated on return: 130 with a maximum of 127 gives
    // 127, and anything under the table minimum gives the minimum.
    const float maximum = processor->table.getMaximum (index);

    if ((float) v > maximum)
        return (int) maximum;

    return juce::jmax (v, processor->table.minimum[(size_t) index]);
}

void VyrCont::setValue (int v)
{
    const int c = clampToRange (v);

    // value and the repaint follow only a real change, but the cable is told every time, including
    // of an unchanged value.
    if (c != getValue())
    {
        value = c;
        repaint();
    }

    if (cable != nullptr)
        cable->deviceParameterChanged (index, c);

    if (broadcastsChange (index))
    {
        // The code is set before posting so listeners reading changeCode can tell a value change
        // from a menu request.
        changeCode = ValueChangeCode;
        sendChangeMessage();
    }
}

void VyrCont::dragTo (int v)
{
    const int c = clampToRange (v);
    value = c;

    // Repeated drag events on the same step send nothing.
    if (c != getValue())
        setValue (c);
}

void VyrCont::step (int delta)
{
    // Unlike dragTo, this sends even when clamping leaves the value unchanged, as at the maximum
    // with the wheel still turning up.
    const int c = clampToRange (getValue() + delta);
    value = c;
    setValue (c);
}

juce::PopupMenu VyrCont::buildValueMenu() const
{
    juce::PopupMenu menu;
    const int maximum = (int) processor->table.getMaximum (index);

    for (int i = 0; i <= maximum; ++i)
    {
        const auto text = formatParameterValue (displayType, i);

        if (text != "*/*")
            menu.addItem (i + 1, text, true, false);
    }

    return menu;
}

void VyrCont::showValueMenu()
{
    auto menu = buildValueMenu();

    // The look-and-feel lives as long as the menu's answer is pending, not as long as the control.
    std::shared_ptr<juce::LookAndFeel> look (makePopupMenuLookAndFeel());
    menu.setLookAndFeel (look.get());

    showMenu (menu, juce::PopupMenu::Options().withTargetComponent (this),
              [safe = juce::Component::SafePointer<VyrCont> (this), look] (int id)
              {
                  auto* self = safe.getComponent();
                  // Dismissal returns 0, giving r = -1, which changes nothing; a control deleted
                  // while the menu was open is skipped through the SafePointer.
                  const int r = id - 1;

                  if (self != nullptr && r >= 0)
                      self->set (r);

                  // The closing menu may still refer to it: let it go on the next turn.
                  juce::MessageManager::callAsync ([look] {});
              });
}

void VyrCont::pressPositionKnob()
{
    const float s = scale;
    const int minimum = processor->table.minimum[(size_t) index];
    const int maximum = (int) processor->table.getMaximum (index);

    // The left 28-pixel column holds three 20-pixel bands: the top sets 2, the middle 1 and the
    // bottom 0, and below 60 nothing happens. At scale 1 a press at (10, 25) sets 1, clamped into
    // the range.
    if ((float) pressX < 28.0f * s)
    {
        int row = -1;

        if ((float) pressY < 20.0f * s)       row = 2;
        else if ((float) pressY < 40.0f * s)  row = 1;
        else if ((float) pressY < 60.0f * s)  row = 0;

        if (row >= 0)
            set (juce::jlimit (minimum, juce::jmax (minimum, maximum), row));

        return;
    }

    // Elsewhere it cycles, and only for a range starting at 0: with maximum 2 it goes 0, 1, 2, 0,
    // and a value outside the range restarts at 0.
    if (minimum != 0)
        return;

    const int v = getValue();
    set ((v >= 0 && v < maximum) ? v + 1 : 0);
}

void VyrCont::mouseDown (const juce::MouseEvent& e)
{
    const float s = scale;

    // A right press, or any press while the control is drawn smaller than minimumInputScale (0.6
    // by default), edits nothing and asks listeners for ControlMenuCode.
    if (isRight (e) || s < minimumInputScale)
    {
        dragActive = false;
        changeCode = ControlMenuCode;
        sendChangeMessage();
        return;
    }

    // Stored in scaled component pixels; the kind tests below scale their unscaled limits by s to
    // match.
    pressX = e.getPosition().x;
    pressY = e.getPosition().y;

    const int minimum = processor->table.minimum[(size_t) index];
    const int maximum = (int) processor->table.getMaximum (index);

    switch (kind)
    {
        case KindValueField:
            // This only arms the popup; mouseUp opens the menu if the release also falls in the
            // top band.
            if ((float) pressY < 18.0f * s)
                popupArmed = true;
            break;

        case KindKnob:
        case KindOctaveKnob:
            dragActive = true;
            // The drag is relative to the value at the press; mouseDrag does the rest.
            dragStartValue = getValue();
            break;

        case KindPositionKnob:
            pressPositionKnob();
            break;

        case KindLampColumn:
        {
            // Five equal rows: height 100, scale 1 and pressY 45 give row 2; row 4 with maximum 3
            // is clamped to 3; a zero height gives row 0.
            const float rowHeight = (float) height * s / 5.0f;
            const int row = rowHeight > 0.0f ? (int) ((float) pressY / rowHeight) : 0;
            set (juce::jlimit (minimum, juce::jmax (minimum, maximum), row));
            break;
        }

        case KindRoutingButton:
            // Only the part below 140 scaled pixels cycles the value, wrapping from the maximum to
            // 0.
            if ((float) pressY > 140.0f * s)
            {
                const int v = getValue();
                set (v < maximum ? v + 1 : 0);
            }
            break;

        case KindSwitch:
            if (inSwitchStrip (pressX, width, s))
                set (getValue() == 0 ? 1 : 0);
            break;

        default:
            break;
    }
}

void VyrCont::mouseDrag (const juce::MouseEvent& e)
{
    if (scale < minimumInputScale || ! dragActive)
        return;

    const float p = dragPixelsPerStep (kind, processor->table.getMaximum (index));

    // Kinds without a drag speed do nothing, even with dragActive set.
    if (p <= 0.0f)
        return;

    dragTo (dragValue (dragStartValue, e.getPosition().x, pressX, e.getPosition().y, pressY, p));
}

void VyrCont::mouseUp (const juce::MouseEvent& e)
{
    if (isRight (e))
        return;

    // Only a value field keeps state until the release; every other kind clears its flags. A right
    // release leaves them as they were.
    if (kind != KindValueField)
    {
        dragActive = popupArmed = false;
        return;
    }

    if (popupArmed && (float) e.getPosition().y < 18.0f * scale)
        showValueMenu();

    popupArmed = false;
}

void VyrCont::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // One step per event whatever its size; wheel up raises the value.
    if (wheel.deltaY > 0.0f)
        step (1);
    else if (wheel.deltaY < 0.0f)
        step (-1);
}

void VyrCont::paint (juce::Graphics& g)
{
    ControlPainting::paintControl (*this, g, processor->device.skinImages);
}

//==============================================================================
VyROtherCont::VyROtherCont (MorvikAudioProcessor* p)
    : processor (p), cable (p)
{
}

VyROtherCont::~VyROtherCont() = default;

void VyROtherCont::setup (int i, int sectionNumber, int left, int top, int w, int h, int maximumValue, int k, int display)
{
    index = i;
    section = sectionNumber;
    x = left;
    y = top;
    width = w;
    height = h;
    // The minimum is always 0 here, and the bounds stay unscaled until setScale.
    minimum = 0;
    maximum = maximumValue;
    kind = k;
    displayType = display;
    setBounds (x, y, width, height);
}

void VyROtherCont::setScale (float s)
{
    scale = s;
    setBounds (cut ((float) x * s), cut ((float) y * s), cut ((float) width * s), cut ((float) height * s));
}

int VyROtherCont::getValue() const
{
    const auto& device = processor->device;

    switch (index)
    {
        case 1002: return device.sequencerPlay.load();
        case 1003: return device.sequencerRecord.load();
        case 1004: return device.volume.load();
        // The lamp reads 1 when the current bank is above 15: bank 16 gives 1, bank 15 gives 0.
        case factoryBankLamp: return device.currentBank.load() > 15 ? 1 : 0;
        // Any other index reads 0.
        default: return 0;
    }
}

void VyROtherCont::sendValue (int v)
{
    // The lamp only shows state: it never sends, and repaints so that paint reads getValue again.
    if (index == factoryBankLamp)
    {
        repaint();
        return;
    }

    if (cable != nullptr)
        cable->deviceParameterChanged (index, v);
}

void VyROtherCont::dragTo (int v)
{
    // Range is 0..maximum; as in VyrCont::dragTo, an unchanged value sends nothing.
    const int c = juce::jlimit (0, maximum, v);
    value = c;

    if (c != getValue())
        sendValue (c);
}

void VyROtherCont::mouseDown (const juce::MouseEvent& e)
{
    if (isRight (e) || scale < minimumInputScale)
    {
        dragActive = false;
        changeCode = ControlMenuCode;
        sendChangeMessage();
        return;
    }

    pressX = e.getPosition().x;
    pressY = e.getPosition().y;

    // Only KindKnob drags here. A switch toggles between 0 and 1 inside the middle strip, and the
    // lamp ignores presses.
    if (kind == KindKnob)
    {
        dragActive = true;
        dragStartValue = getValue();
    }
    else if (kind == KindSwitch && index != factoryBankLamp && inSwitchStrip (pressX, width, scale))
    {
        value = getValue() == 0 ? 1 : 0;
        sendValue (value);
    }
}

void VyROtherCont::mouseDrag (const juce::MouseEvent& e)
{
    if (scale < minimumInputScale || ! dragActive)
        return;

    // maximum is an int here and is converted for the shared speed table.
    const float p = VyrCont::dragPixelsPerStep (kind, (float) maximum);

    if (p > 0.0f)
        dragTo (dragValue (dragStartValue, e.getPosition().x, pressX, e.getPosition().y, pressY, p));
}

void VyROtherCont::mouseUp (const juce::MouseEvent& e)
{
    if (! isRight (e))
        dragActive = popupArmed = false;
}

void VyROtherCont::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (index == factoryBankLamp || wheel.deltaY == 0.0f)
        return;

    // One step per event; unlike dragTo, this sends even when clamping leaves the value unchanged.
    value = juce::jlimit (0, maximum, getValue() + (wheel.deltaY > 0.0f ? 1 : -1));
    sendValue (value);
}

void VyROtherCont::paint (juce::Graphics& g)
{
    ControlPainting::paintOtherControl (*this, g, processor->device.skinImages);
}
