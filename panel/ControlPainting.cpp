/*
 * Draws each kind of parameter control from skin images plus centred text, working in design units
 * that scaledBox turns into pixels by multiplying by the control's scale and truncating.
 * paintControl looks up the control's width, minimum and maximum in the processor's table by index
 * and then switches on the control's kind. paintOtherControl does the same for controls that carry
 * their own width and range. All text goes through drawText, which sets Arial plain and skips
 * empty text or a height that is not positive.
 */
#include "ControlPainting.h"
#include "VyrCont.h"
#include "VyrResor.h"
#include "core/PluginProcessor.h"
#include "core/ValueTexts.h"

namespace
{
constexpr juce::uint32 white = 0xffffffff;
constexpr juce::uint32 valueFieldText = 0xfff7d8d2;
const juce::Justification centred (36);

// Position, size and font height are all design values scaled here, so callers pass unscaled
// numbers.
void text (juce::Graphics& g, juce::uint32 colour, const juce::String& t, int x, int y, int w, int h, float fontHeight, float s)
{
    g.setColour (juce::Colour (colour));
    ControlPainting::drawText (g, t, ControlPainting::scaledBox (x, y, w, h, s), fontHeight * s, centred);
}

// Four positions (entry 221) or three (entry 220): knob frame and lamp row by value, the
// highest value at the top.
void paintPositionKnob (const VyrCont& c, juce::Graphics& g, const VyrResor& skin, int v, int w, float s)
{
    // frame is the knob image frame; lampY is the lamp's design y, or -1 for no lamp.
    struct Position { int frame, lampY; };

    const bool fourPositions = c.index == 221;
    static constexpr Position four[] = { { 1, -1 }, { 20, 41 }, { 40, 24 }, { 59, 7 } };
    static constexpr Position three[] = { { 1, 41 }, { 30, 24 }, { 59, 7 } };

    const int count = fourPositions ? 4 : 3;

    // A value outside the table draws nothing at all, not even the knob.
    if (! juce::isPositiveAndBelow (v, count))
        return;

    const auto p = fourPositions ? four[v] : three[v];
    // The knob is offset by (w - 50) / 2 + 6 where plain knobs pass 0; for a width of 80 that is
    // 21.
    skin.drawKnob (g, (w - 50) / 2 + 6, w, p.frame, s);

    // Entry 221 at 0 is "off": no lamp and no text.
    if (p.lampY < 0)
        return;

    skin.drawLitLed (g, 15.0f, (float) p.lampY, s);
    // The value text sits at y 47 for four positions and 46 for three.
    text (g, white, formatParameterValue (c.displayType, v), 0, fourPositions ? 47 : 46, w, 18, 11.0f, s);
}
}

namespace ControlPainting
{
juce::Rectangle<int> scaledBox (int x, int y, int w, int h, float s) noexcept
{
    // Each side is truncated on its own, so x + w can fall short of the scaled right edge: at s =
    // 0.75, x 3 and w 5 give 2 and 3, a right edge of 5 against 6.
    return { (int) ((float) x * s), (int) ((float) y * s), (int) ((float) w * s), (int) ((float) h * s) };
}

void drawText (juce::Graphics& g, const juce::String& t, juce::Rectangle<int> box, float fontHeight,
               juce::Justification justification, bool ellipsis)
{
    if (t.isEmpty() || fontHeight <= 0.0f)
        return;

    g.setFont (juce::Font ("Arial", fontHeight, juce::Font::plain));
    g.drawText (t, box, justification, ellipsis);
}

void paintControl (const VyrCont& c, juce::Graphics& g, const VyrResor& skin)
{
    const auto& table = c.processor->table;
    const auto u = (size_t) c.index;
    const int w = table.width[u];
    const float s = c.scale;
    const int v = c.getValue();

    // A lambda, so only the knob cases that draw a frame compute it; the maximum comes from
    // getMaximum rather than a stored field.
    const auto frame = [&] { return VyrCont::knobFrame (v, table.minimum[u], table.getMaximum (c.index)); };

    switch (c.kind)
    {
        case KindValueField:
            skin.drawValueBar (g, w, s);
            text (g, valueFieldText, formatParameterValue (c.displayType, v), 0, 0, w, 18, 12.0f, s);
            break;

        case KindKnob:
            // This one entry gets the large knob, with its text lower down and no label.
            if (c.index == 27)
            {
                skin.drawLargeKnob (g, w, frame(), s);
                text (g, white, formatParameterValue (c.displayType, v), 0, 60, w, 18, 11.0f, s);
                break;
            }

            skin.drawKnob (g, 0, w, frame(), s);
            text (g, white, formatParameterValue (c.displayType, v), 0, 40, w - 2, 18, 11.0f, s);

            // When sectionDrawsLabel is set, the section painter draws the label, so it is not
            // drawn twice.
            if (! c.sectionDrawsLabel)
                text (g, white, table.getLabel (c.index), 0, 50, w, 18, 12.0f, s);
            break;

        case KindOctaveKnob:
            skin.drawSelectorKnob (g, v, s);
            break;

        case KindPositionKnob:
            paintPositionKnob (c, g, skin, v, w, s);
            break;

        case KindLampColumn:
            // A single lamp moves down 17 design units per value: value 0 at 10, value 2 at 44.
            skin.drawLitLed (g, 23.0f, (float) (v * 17 + 10), s);
            break;

        case KindRoutingButton:
        {
            skin.drawSwitchOffAt (g, 2.0f, 150.0f, s);

            // Values 1 and 2 share the upper lamp; the lower one tells them apart.
            static constexpr int lamps[3][2] = { { 10, 95 }, { 28, 112 }, { 28, 130 } };

            // Values outside 0 to 2 leave only the switch drawn off.
            if (juce::isPositiveAndBelow (v, 3))
                for (int y : lamps[v])
                    skin.drawLitLed (g, 28.0f, (float) y, s);
            break;
        }

        case KindSwitch:
            skin.drawSwitch (g, w, v, s);

            if (! c.sectionDrawsLabel)
                text (g, white, table.getLabel (c.index), 0, 38, w, 18, 12.0f, s);
            break;

        default:
            break;
    }
}

void paintOtherControl (const VyROtherCont& c, juce::Graphics& g, const VyrResor& skin)
{
    const int v = c.getValue();
    const float s = c.scale;

    // Only knobs and switches draw; no label is drawn, and any other kind draws nothing.
    if (c.kind == KindKnob)
    {
        skin.drawKnob (g, 0, c.width, VyrCont::knobFrame (v, c.minimum, c.maximum), s);
        text (g, white, formatParameterValue (c.displayType, v), 0, 40, c.width, 18, 11.0f, s);
    }
    else if (c.kind == KindSwitch)
    {
        skin.drawSwitch (g, c.width, v, s);
    }
}
}
