// The painters of the 21 front-panel sections: panel art, control captions, fixed captions.
#include "SectionPainting.h"
#include "ControlPainting.h"
#include "GroupClass.h"
#include "SkinArt.h"
#include "core/PluginProcessor.h"

namespace
{
// Truncates toward zero, the rounding used for every scaled coordinate here: cut(-101.0 * 0.75) is
// -75, not -76.
int cut (double v) noexcept { return (int) v; }

const juce::Justification centred (36);
constexpr juce::uint32 white = 0xffffffff;

void drawArt (juce::Graphics& g, const juce::Image& image, int dx, int dy, float s)
{
    if (! image.isValid())
        return;

    // The whole image is scaled, so the art is always drawn entire at 0.8 times the UI scale; an
    // invalid image draws nothing.
    const auto size = SectionPainting::drawnSize (image, s);
    g.drawImage (image, dx, dy, size.getWidth(), size.getHeight(), 0, 0, image.getWidth(), image.getHeight());
}

void setCaptionFont (juce::Graphics& g, float s, int style = juce::Font::plain, float height = 12.0f)
{
    // Sets both the font and the white colour for the captions that follow, with the height scaled
    // by the UI scale.
    g.setFont (juce::Font ("Arial", height * s, style));
    g.setColour (juce::Colour (white));
}
}

namespace SectionPainting
{
juce::Rectangle<int> drawnSize (const juce::Image& image, float s) noexcept
{
    // For example, a 500 by 200 image at s = 1.5 is drawn 600 by 240.
    return { 0, 0, cut (image.getWidth() * artScale * (double) s), cut (image.getHeight() * artScale * (double) s) };
}
}

//==============================================================================
// Caption boxes: derived from the entry's control rectangle, centred, no ellipsis.

void GroupClass::drawLabelBox (juce::Graphics& g, const juce::String& text, int left, int top, int w) const
{
    const float s = scale;
    // All four values are design units scaled by s, and the box is 20 units tall. An empty text
    // leaves the box undrawn.
    const juce::Rectangle<int> box (cut (left * (double) s), cut (top * (double) s), cut (w * (double) s), cut (20.0 * s));

    if (text.isNotEmpty())
        g.drawText (text, box, centred, false);
}

void GroupClass::drawUpperLabel (juce::Graphics& g, int entry) const
{
    const auto& t = processor->table;
    const auto u = (size_t) entry;
    // The box spans 100 units either side of the control and starts 20 units below its y. A
    // control at x 300 with width 60 gives a box from 200 to 460 units, which at scale 1.5 is 300
    // px from the left and 390 px wide.
    drawLabelBox (g, t.getLabel (entry), t.x[u] - 100, t.y[u] + 20, t.width[u] + 200);
}

void GroupClass::drawUpperLabelShifted (juce::Graphics& g, int entry) const
{
    const auto& t = processor->table;
    const auto u = (size_t) entry;
    // The same box, moved 2 units further left.
    drawLabelBox (g, t.getLabel (entry), t.x[u] - 102, t.y[u] + 20, t.width[u] + 200);
}

void GroupClass::drawLowerLabel (juce::Graphics& g, int entry, int offset) const
{
    const auto& t = processor->table;
    const auto u = (size_t) entry;
    // This box sits 50 units below the control's y, plus offset for the few captions placed lower.
    drawLabelBox (g, t.getLabel (entry), t.x[u] - 100, t.y[u] + 50 + offset, t.width[u] + 200);
}

void GroupClass::drawCaption (juce::Graphics& g, const juce::String& text, int centreX, int top) const
{
    // A fixed caption in a 200-unit box centred on centreX.
    drawLabelBox (g, text, centreX - 100, top, 200);
}

//==============================================================================
// Common scheme: the art, then white 12-point captions.

void GroupClass::paintCommon (juce::Graphics& g, const char* image, int dx, int dy) const
{
    // Sections are opaque: nothing of an older picture may show where the art is transparent.
    g.fillAll (juce::Colours::black);
    // The art is drawn after the fill, at the given pixel offset, which callers scale themselves.
    // The caption font is left set for the label calls that follow.
    drawArt (g, SkinArt::load (image), dx, dy, scale);
    setCaptionFont (g, scale);
}

void GroupClass::paintSection1 (juce::Graphics& g)
{
    paintCommon (g, "panel_oscillators_png", 0, 0);
    // Entry 1's caption sits 26 units lower than the others.
    drawLowerLabel (g, 1, 26);

    for (int e : { 2, 3, 6, 7 })
        drawLowerLabel (g, e);

    for (int e : { 12, 10, 11, 182 })
        drawUpperLabelShifted (g, e);
}

void GroupClass::paintSection2 (juce::Graphics& g)
{
    paintCommon (g, "panel_mixer_png", 0, 0);

    for (int e : { 23, 24, 25, 26 })
        drawLowerLabel (g, e);

    drawUpperLabelShifted (g, 177);
}

void GroupClass::paintSection3 (juce::Graphics& g)
{
    paintCommon (g, "panel_texture_png", 0, 0);
    drawLowerLabel (g, 34);
    drawLowerLabel (g, 31);
}

void GroupClass::paintSection4 (juce::Graphics& g)
{
    paintCommon (g, "panel_filter_png", 0, 0);

    for (int e : { 27, 29, 30 })
        drawLowerLabel (g, e);
}

void GroupClass::paintSection5 (juce::Graphics& g)
{
    paintCommon (g, "panel_output_png", 0, 0);
    drawLowerLabel (g, 44);
    drawCaption (g, "VOLUME", 55, 82);
    drawLowerLabel (g, 43);
}

void GroupClass::paintSection6 (juce::Graphics& g)
{
    // Draws the envelope art only, with no captions and no caption font.
    g.fillAll (juce::Colours::black);
    drawArt (g, SkinArt::load ("panel_envelopes_png"), 0, 0, scale);
}

void GroupClass::paintSection7 (juce::Graphics& g)
{
    // Uses the same envelope image as sections 6 and 8, shifted 101 units left so this section
    // shows the part of it lying 101 units in.
    paintCommon (g, "panel_envelopes_png", cut (-101.0 * scale), 0);

    for (int e : { 89, 92, 95, 98, 83 })
        drawLowerLabel (g, e);

    drawUpperLabelShifted (g, 86);
    drawLowerLabel (g, 178);
}

void GroupClass::paintSection8 (juce::Graphics& g)
{
    // Shifted 101 units left and 97 up, so this section shows the part of the envelope image 97
    // units below section 7's part.
    paintCommon (g, "panel_envelopes_png", cut (-101.0 * scale), cut (-97.0 * scale));

    for (int e : { 90, 93, 96, 99, 84 })
        drawLowerLabel (g, e);

    drawUpperLabelShifted (g, 87);
    drawLowerLabel (g, 179);
}

void GroupClass::paintSection10 (juce::Graphics& g)
{
    paintCommon (g, "panel_effect_png", 0, 0);
    drawUpperLabelShifted (g, 45);
    drawUpperLabel (g, 46);
}

void GroupClass::paintSection11 (juce::Graphics& g)
{
    paintCommon (g, "panel_reverb_png", 0, 0);
    drawUpperLabelShifted (g, 54);

    for (int e : { 56, 57, 58, 59, 60 })
        drawLowerLabel (g, e);
}

void GroupClass::paintSection12 (juce::Graphics& g)
{
    paintCommon (g, "panel_lfo_png", 0, 0);

    for (int e : { 63, 64, 65, 66 })
        drawLowerLabel (g, e);

    drawUpperLabelShifted (g, 69);
    drawUpperLabelShifted (g, 70);
    drawUpperLabel (g, 71);
    drawUpperLabel (g, 72);
    drawUpperLabelShifted (g, 75);
    drawUpperLabelShifted (g, 76);
    drawLowerLabel (g, 77);
    drawLowerLabel (g, 78);
}

void GroupClass::paintSection13 (juce::Graphics& g)
{
    const float s = scale;
    const auto slot = SkinArt::load ("panel_mod_slot_png");

    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colour (0xffeaeaea));
    g.setFont (juce::Font ("Arial", 15.0f * s, juce::Font::bold));

    // Two rows of eight slots, 134 units apart across and 200 units apart down, numbered MOD 1 to
    // MOD 8 and MOD 9 to MOD 16.
    for (int row = 0; row < 2; ++row)
    {
        const int top = row * 200;

        for (int k = 0; k < 8; ++k)
        {
            const int left = cut (134.0 * k * s);
            drawArt (g, slot, left, cut (top * (double) s), s);
            // The slot numbers are bold, 15-point and light grey, and unlike the table captions
            // they may end in an ellipsis.
            g.drawText ("MOD " + juce::String (k + 1 + row * 8),
                        juce::Rectangle<int> (left, cut ((top + 4) * (double) s), cut (134.0 * s), cut (30.0 * s)), centred, true);
        }
    }

    // Switches back to the white caption font before the table captions.
    setCaptionFont (g, s);

    // Each slot k has three table captions, entries 109 + k and 157 + k above and 125 + k below,
    // so the 16 slots use entries 109 to 172.
    for (int k = 0; k < 16; ++k)
    {
        drawUpperLabelShifted (g, 109 + k);
        drawLowerLabel (g, 125 + k);
        drawUpperLabelShifted (g, 157 + k);
    }
}

void GroupClass::paintSection14 (juce::Graphics& g)
{
    paintCommon (g, "panel_clock_png", 0, 0);
    drawLowerLabel (g, 173);
    drawLowerLabel (g, 222);
}

void GroupClass::paintSection15 (juce::Graphics& g)
{
    paintCommon (g, "panel_arpeggiator_png", 0, 0);
    drawUpperLabelShifted (g, 218);
    drawUpperLabelShifted (g, 223);
    drawUpperLabel (g, 219);
    // These two captions sit 6 and 7 units lower than the others.
    drawLowerLabel (g, 220, 6);
    drawLowerLabel (g, 221, 7);
}

void GroupClass::paintSection16 (juce::Graphics& g)
{
    paintCommon (g, "panel_glide_png", 0, 0);
    drawLowerLabel (g, 8);
    drawLowerLabel (g, 9);
    drawUpperLabelShifted (g, 20);
    drawUpperLabel (g, 19);
}

void GroupClass::paintSection17 (juce::Graphics& g)
{
    paintCommon (g, "panel_unison_png", 0, 0);
    drawUpperLabelShifted (g, 35);
    drawUpperLabel (g, 174);
    drawUpperLabelShifted (g, 175);
    drawLowerLabel (g, 36);
    drawLowerLabel (g, 37);
}

void GroupClass::paintSection18 (juce::Graphics& g)
{
    paintCommon (g, "panel_sequencer_png", 0, 0);
    // Both captions centre on half of width, which drawLabelBox scales like any other design
    // coordinate.
    const int centreX = width / 2;
    drawCaption (g, "RECORD", centreX, 83);
    drawCaption (g, "PLAY", centreX, 168);
}

void GroupClass::paintSection19 (juce::Graphics& g)
{
    const auto blank = SkinArt::load ("panel_blank_png");
    g.fillAll (juce::Colours::black);
    drawArt (g, blank, 0, 0, scale);
    // A second copy of the blank art, 120 units to the right.
    drawArt (g, blank, cut (120.0 * scale), 0, scale);
}

void GroupClass::paintSection20 (juce::Graphics& g)
{
    const float s = scale;
    const int h = getHeight();
    const auto texture = SkinArt::load ("panel_texture_png");

    // The tiles below need s above zero, because a step of 98 s equal to 0 would never end the
    // loop. Each tile maps 125 source pixels by 1.25 h onto 100 s by h, the art's 1.25 ratio. At s
    // = 1 and a width of 900, the tiles start at 0, 98, ..., 980, eleven in all.
    g.fillAll (juce::Colours::black);

    // Tiles 100 s wide, 98 s apart: neighbours overlap by 2 s.
    if (texture.isValid() && s > 0.0f)
        for (float tx = 0.0f; tx < (float) (getWidth() + 100); tx += 98.0f * s)
            g.drawImage (texture, (int) tx, 0, (int) (100.0f * s), h, 0, 0, 125, cut (h * 1.25));

    drawArt (g, SkinArt::load ("synth_logo_png"), cut (20.0 * s), cut (10.0 * s), s);

    setCaptionFont (g, s);
    drawUpperLabelShifted (g, 228);
    drawUpperLabel (g, 229);
    drawUpperLabelShifted (g, 230);
    drawUpperLabel (g, 21);
    drawUpperLabel (g, 22);
    drawUpperLabel (g, 181);
    // A fixed caption centred 844 units across.
    drawCaption (g, "FACTORY", 844, 34);
}
