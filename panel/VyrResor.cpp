/*
 * Draws each panel graphic by copying one cell of a skin image, with design coordinates multiplied
 * by the UI scale and cut toward zero. The constructor fetches the key images, and loadSkinImages
 * and loadPanelImage fetch the rest. Until those two run, their draw calls paint nothing, because
 * every copy first checks that its image is valid.
 */
#include "VyrResor.h"
#include "SkinArt.h"

namespace
{
// A cast truncates toward zero, so at scale 1.5 a width of 21 gives 31.5 and becomes 31.
int cut (float v) noexcept     { return (int) v; }
int cut (double v) noexcept    { return (int) v; }

// Frame n of a strip starts at n times its pitch: knob frame 10 starts at x 700, and large-knob
// frame 59 at x 7080.
constexpr int knobPitch = 70, knobSize = 52;
constexpr int largeKnobPitch = 120, largeKnobWidth = 96, largeKnobHeight = 94, lastLargeKnobFrame = 59;

void drawPart (juce::Graphics& g, const juce::Image& image, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh)
{
    if (image.isValid())
        g.drawImage (image, dx, dy, dw, dh, sx, sy, sw, sh);
}

void drawWhole (juce::Graphics& g, const juce::Image& image, int dx, int dy, int dw, int dh)
{
    if (image.isValid())
        g.drawImage (image, dx, dy, dw, dh, 0, 0, image.getWidth(), image.getHeight());
}
}

VyrResor::VyrResor()
{
    whiteKeyImage = SkinArt::load ("white_key_png");
    whiteKeyDownImage = SkinArt::load ("white_key_down_png");
    blackKeyImage = SkinArt::load ("black_key_png");
    blackKeyDownImage = SkinArt::load ("black_key_down_png");
}

VyrResor::~VyrResor() = default;

void VyrResor::loadSkinImages()
{
    SkinArt::preloadAll();

    knobStrip = SkinArt::load ("knob_strip_png");
    largeKnobStrip = SkinArt::load ("large_knob_strip_png");
    ledSheet = SkinArt::load ("led_sheet_png");
    switchOnImage = SkinArt::load ("switch_on_png");
    switchOffImage = SkinArt::load ("switch_off_png");
    valueBarImage = SkinArt::load ("value_bar_png");

    // Cache hits after the first time, so reopening an editor decodes nothing.
    juce::Array<juce::Image> art;

    for (const auto& name : SkinArt::allImageNames())
        art.add (SkinArt::load (name.toRawUTF8()));

    // The previous handles move into art and are released when it goes out of scope, after the new
    // set is already held.
    keptArt.swapWith (art);
}

void VyrResor::loadPanelImage()
{
    panelImage = SkinArt::load ("envelope_screen_png");
}

void VyrResor::drawKnob (juce::Graphics& g, int x, int width, int frame, float scale) const
{
    // An x of 0 centres the knob in its slot: a width of 70 gives (70 - 46) / 2 + 3 = 15. The
    // frame is used as given.
    const int px = x != 0 ? x : (width - 46) / 2 + 3;
    drawPart (g, knobStrip, cut ((float) px * scale), cut (2.0f * scale), cut ((float) knobSize * scale), cut ((float) knobSize * scale),
              knobPitch * frame, 0, knobSize, knobSize);
}

void VyrResor::drawLargeKnob (juce::Graphics& g, int width, int frame, float scale) const
{
    // Frames above the last are drawn as frame 59. A slot 120 wide places the knob at (120 - 97) /
    // 2 + 3 = 14.
    const int f = juce::jmin (frame, lastLargeKnobFrame);
    drawPart (g, largeKnobStrip, cut ((float) ((width - 97) / 2 + 3) * scale), cut (15.0f * scale),
              cut ((float) largeKnobWidth * scale), cut ((float) largeKnobHeight * scale),
              largeKnobPitch * f, 0, largeKnobWidth, largeKnobHeight);
}

void VyrResor::drawSelectorKnob (juce::Graphics& g, int position, float scale) const
{
    struct Detent { int ledX, ledY, frame; };
    static constexpr Detent detents[] = { { 11, 29, 18 }, { 22, 18, 25 }, { 37, 14, 31 }, { 52, 18, 37 }, { 64, 29, 43 } };

    // Each of the five detents lights an LED at its own spot and shows a matching knob frame. Any
    // other position lights the LED at (0, 0) and shows frame 0.
    const Detent d = juce::isPositiveAndBelow (position, (int) std::size (detents)) ? detents[position] : Detent { 0, 0, 0 };

    drawLitLed (g, (float) d.ledX, (float) d.ledY, scale);
    drawPart (g, knobStrip, cut (21.0f * scale), cut (28.0f * scale), cut ((float) knobSize * scale), cut ((float) knobSize * scale),
              knobPitch * d.frame, 0, knobSize, knobSize);
}

void VyrResor::drawLitLed (juce::Graphics& g, float x, float y, float scale) const
{
    // The 12-pixel LED cell is shrunk to 9.6 design pixels: 9 at scale 1, 19 at scale 2.
    const int side = cut (9.6 * (double) scale);
    drawPart (g, ledSheet, cut (x * scale), cut (y * scale), side, side, 12, 0, 12, 12);
}

void VyrResor::drawSwitch (juce::Graphics& g, int width, int state, float scale) const
{
    // JUCE composites images with the context's current opacity, so an opaque colour keeps the
    // image from being drawn faded.
    g.setColour (juce::Colour (0xff000000));

    // State 0 is off, states 1 and 2 share the on image, and any other value draws nothing.
    const juce::Image* image = state == 0 ? &switchOffImage : (state == 1 || state == 2) ? &switchOnImage : nullptr;

    if (image != nullptr)
        drawPart (g, *image, cut ((float) ((width - 21) / 2) * scale), 0, cut (21.0f * scale), cut (19.0f * scale), 0, 0, 21, 19);
}

void VyrResor::drawSwitchOffAt (juce::Graphics& g, float x, float y, float scale) const
{
    g.setColour (juce::Colour (0xff000000));
    drawPart (g, switchOffImage, cut (x * scale), cut (y * scale), cut (21.0f * scale), cut (19.0f * scale), 0, 0, 21, 19);
}

void VyrResor::drawValueBar (juce::Graphics& g, int position, float scale) const
{
    g.setColour (juce::Colour (0xff000000));
    drawWhole (g, valueBarImage, 0, 0, cut (200.0f * scale), cut (18.0f * scale));
    // The marker's right edge lands at position: a position of 100 covers design columns 96 to 99,
    // which starts at x 144 at scale 1.5.
    drawPart (g, valueBarImage, cut ((float) (position - 4) * scale), 0, cut (4.0f * scale), cut (18.0f * scale), 196, 0, 4, 18);
}

void VyrResor::drawPanelImage (juce::Graphics& g, float scale) const
{
    drawWhole (g, panelImage, 0, 0, cut (202.0f * scale), cut (76.0f * scale));
}

void VyrResor::drawWhiteKey (juce::Graphics& g, float scale, bool down) const
{
    drawWhole (g, down ? whiteKeyDownImage : whiteKeyImage, 0, 0, cut (25.0f * scale), cut (152.0f * scale));
}

void VyrResor::drawBlackKey (juce::Graphics& g, float scale, bool down) const
{
    drawWhole (g, down ? blackKeyDownImage : blackKeyImage, 0, 0, cut (16.0f * scale), cut (100.0f * scale));
}
