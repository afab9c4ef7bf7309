// The embedded skin art and the drawing operations that put its frames on screen.
#include "support/GuiKit.h"
#include "panel/SkinArt.h"
#include "panel/VyrResor.h"
#include "panel/ParDes.h"

namespace
{
// Stated decoded width, height and presence of an alpha channel for one embedded image, looked up
// by name.
struct StatedImage
{
    const char* name;
    int width, height;
    bool alpha;
};

// Sizes and channels every front-panel part relies on.
const StatedImage statedImages[] = {
    { "knob_strip_png", 4400, 52, true },        { "large_knob_strip_png", 8000, 94, true },
    { "value_bar_png", 200, 18, true },          { "switch_on_png", 21, 19, true },
    { "switch_off_png", 21, 19, true },          { "led_sheet_png", 24, 24, true },
    { "envelope_screen_png", 202, 76, true },    { "white_key_png", 25, 152, false },
    { "white_key_down_png", 25, 152, false },    { "black_key_png", 16, 100, true },
    { "black_key_down_png", 16, 100, true },
    { "panel_oscillators_png", 629, 270, true }, { "panel_mixer_png", 259, 270, true },
    { "panel_texture_png", 366, 249, true },     { "panel_filter_png", 342, 270, true },
    { "panel_output_png", 120, 742, true },      { "panel_envelopes_png", 1136, 270, true },
    { "panel_effect_png", 1188, 141, true },     { "panel_reverb_png", 1249, 162, true },
    { "panel_lfo_png", 788, 242, true },         { "panel_mod_slot_png", 169, 263, true },
    { "panel_clock_png", 214, 249, true },       { "panel_arpeggiator_png", 218, 251, true },
    { "panel_glide_png", 267, 309, true },       { "panel_unison_png", 266, 309, true },
    { "panel_sequencer_png", 107, 262, true },   { "panel_blank_png", 267, 249, true },
    { "synth_logo_png", 274, 55, true },
    { "bank_view_logo_png", 274, 55, true },
    { "lcd_png", 238, 64, true },                { "led_sprite_png", 28, 9, true },
    { "seven_seg_digits_png", 24, 600, true },   { "seven_seg_frame_png", 160, 79, true },
    { "zoom_box_png", 50, 14, true },            { "zoom_grip_png", 14, 14, true },
    { "button_bg_16_png", 100, 16, true },       { "button_bg_18_png", 100, 18, true },
    { "button_bg_20_png", 100, 20, true },       { "button_bg_22_png", 100, 22, true },
    { "lib_button_body_png", 200, 48, true },    { "lib_button_end_png", 10, 48, true },
    { "title_bar_png", 100, 20, true },          { "wheel_well_png", 81, 206, true },
    { "velocity_plate_png", 27, 13, false },     { "wheel_strip_png", 1888, 200, true },
    { "octave_keyboard_png", 269, 18, false },   { "close_box_png", 30, 30, false },
    { "grid_row_png", 240, 62, true },           { "grid_thumb_png", 14, 31, true },
    { "scroll_left_png", 32, 16, true },         { "scroll_right_png", 32, 16, true },
    { "scroll_up_png", 32, 16, true },           { "scroll_down_png", 32, 16, true },
    { "scroll_thumb_h_png", 42, 16, true },      { "scroll_thumb_v_png", 16, 42, true },
    { "window_buttons_png", 54, 30, true },      { "list_thumb_png", 25, 43, false },
    { "check_off_png", 20, 11, true },           { "check_on_png", 20, 11, true },
    { "check_pressed_png", 20, 11, true },       { "check_box_pair_png", 22, 10, true },
    { "about_background_png", 640, 384, false }, { "about_emblem_png", 389, 162, true },
    { "scroll_band_png", 153, 18, false },
    { "seq_play_switch_png", 56, 20, true },
    { "rate_slider_face_png", 200, 18, true },  { "rate_slider_pressed_png", 200, 18, true },
};

// Nearly opaque and above 225 in every channel; this picks the white knob pointer out of the
// darker knob body.
bool isWhite (juce::Colour c)
{
    return c.getAlpha() > 200 && c.getRed() > 225 && c.getGreen() > 225 && c.getBlue() > 225;
}
}

TEST (SkinImages, EveryEmbeddedImageDecodesToItsStatedSize)
{
    // A name added to the embedded set without a row in the table makes the counts differ and
    // fails here.
    EXPECT_EQ (SkinArt::allImageNames().size(), (int) std::size (statedImages));

    for (const auto& stated : statedImages)
    {
        SCOPED_TRACE (stated.name);
        const auto image = SkinArt::load (stated.name);

        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), stated.width);
        EXPECT_EQ (image.getHeight(), stated.height);
        EXPECT_EQ (image.hasAlphaChannel(), stated.alpha);
        // Any ink at all shows that the image did not decode to a blank canvas.
        EXPECT_GT (gui::countInk (image), 0);
    }
}

TEST (SkinImages, DecodedOnceAndSharedThroughTheCache)
{
    const auto first = SkinArt::load ("knob_strip_png");
    const auto second = SkinArt::load ("knob_strip_png");
    // The same pixel-data pointer for two loads means the image was decoded once and is shared,
    // not decoded twice.
    EXPECT_EQ (first.getPixelData(), second.getPixelData());

    VyrResor a, b;
    a.loadSkinImages();
    b.loadSkinImages();
    // VyrResor's own loading goes through the same cache, so two skins share one decoded strip.
    EXPECT_EQ (a.knobStrip.getPixelData(), b.knobStrip.getPixelData());
    EXPECT_EQ (a.whiteKeyImage.getPixelData(), b.whiteKeyImage.getPixelData());

    // An unknown name gives an invalid image rather than a failure.
    EXPECT_FALSE (SkinArt::load ("no_such_image_png").isValid());
}

// Frames sit at their pitch with empty gaps between them, and the pointer turns clockwise from
// lower left: the white pointer of the first frame is in the lower left quarter, of the middle
// frame at the top, of the last frame in the lower right.
TEST (SkinImages, KnobStripsTurnClockwiseFromLowerLeft)
{
    struct Strip { const char* name; int frames, pitch, width, height; };
    const Strip strips[] = { { "knob_strip_png", 62, 70, 52, 52 }, { "large_knob_strip_png", 60, 120, 96, 94 } };

    for (const auto& s : strips)
    {
        SCOPED_TRACE (s.name);
        const auto strip = SkinArt::load (s.name);

        for (int n = 0; n + 1 < s.frames; ++n)
            ASSERT_EQ (gui::countInk (strip, { s.pitch * n + s.width, 0, s.pitch - s.width, s.height }), 0) << "gap after frame " << n;

        const auto pointer = [&] (int frame)
        {
            // The pointer's position is the centre of the white ink inside one frame.
            return gui::inkBounds (strip.getClippedImage ({ s.pitch * frame, 0, s.width, s.height }), isWhite).getCentre();
        };

        const auto centre = juce::Point<int> (s.width / 2, s.height / 2);
        // The middle frame is frame 30 of the small strip's 62 and frame 29 of the large strip's
        // 60.
        const auto first = pointer (0), middle = pointer ((s.frames - 1) / 2), last = pointer (s.frames - 1);

        EXPECT_LT (first.x, centre.x);
        // The margin of 6 pixels lets the first and last pointers sit slightly above the centre
        // line and still count as lower.
        EXPECT_GT (first.y, centre.y - 6);
        EXPECT_NEAR (middle.x, centre.x, 4);
        EXPECT_LT (middle.y, centre.y - 8);
        EXPECT_GT (last.x, centre.x);
        EXPECT_GT (last.y, centre.y - 6);
    }
}

//==============================================================================
namespace
{
// Test art: frame n of a strip is filled with red = n, green 100, so a drawn pixel tells which
// frame it came from; the gaps between frames are magenta.
juce::Image codedStrip (int frames, int pitch, int frameWidth, int height)
{
    // The last frame has no trailing gap; for 62 frames at pitch 70 and width 52 the strip is 70 ×
    // 61 + 52 = 4322 wide.
    juce::Image image (juce::Image::ARGB, pitch * (frames - 1) + frameWidth, height, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::magenta);

    for (int n = 0; n < frames; ++n)
    {
        // The red channel holds the frame number, which fits because every coded strip here has
        // fewer than 256 frames.
        g.setColour (juce::Colour::fromRGB ((juce::uint8) n, 100, 200));
        g.fillRect (pitch * n, 0, frameWidth, height);
    }

    return image;
}

juce::Image filled (int w, int h, juce::Colour c)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), c);
    return image;
}

const auto ledLit = juce::Colours::yellow, ledUnlit = juce::Colours::cyan;
const auto onInk = juce::Colours::red, offInk = juce::Colours::grey;
const auto barBody = juce::Colours::blue, barMarker = juce::Colours::orange;

// Gives -1 for any pixel not taken from a coded frame, such as a magenta gap, the background or
// another image.
int frameAt (const juce::Image& image, int x, int y)
{
    const auto c = image.getPixelAt (x, y);
    return c.getGreen() == 100 && c.getBlue() == 200 ? c.getRed() : -1;
}

class SkinDrawing : public gui::GuiTest
{
protected:
    // The fixture puts coded test art in place of the embedded images, so every drawn pixel can be
    // traced to its source. The LED sheet is lit only in its upper right 12 × 12 quarter, and the
    // value bar's last 4 columns are the marker.
    SkinDrawing()
    {
        skin.knobStrip = codedStrip (62, 70, 52, 52);
        skin.largeKnobStrip = codedStrip (60, 120, 96, 94);

        skin.ledSheet = filled (24, 24, ledUnlit);
        skin.ledSheet.clear ({ 12, 0, 12, 12 }, ledLit);

        skin.switchOnImage = filled (21, 19, onInk);
        skin.switchOffImage = filled (21, 19, offInk);

        skin.valueBarImage = filled (200, 18, barBody);
        skin.valueBarImage.clear ({ 196, 0, 4, 18 }, barMarker);
    }

    juce::Image draw (const std::function<void (juce::Graphics&)>& paint, int w = 300, int h = 200)
    {
        return gui::paintWith (w, h, paint);
    }

    VyrResor skin;
};

// Requires an exact colour match, including alpha.
bool is (juce::Colour wanted, juce::Colour c) { return c == wanted; }
}

TEST_F (SkinDrawing, KnobFrameLandsWhereItsControlCentresIt)
{
    struct Case { int x, width, frame; float scale; juce::Rectangle<int> at; };
    const Case cases[] = {
        { 0, 100, 7, 1.0f, { 30, 2, 52, 52 } },   // (100 - 46) / 2 + 3
        { 0, 47, 0, 1.0f, { 3, 2, 52, 52 } },
        { 10, 100, 61, 1.0f, { 10, 2, 52, 52 } }, // an x of its own wins over centring
        { 0, 100, 3, 0.5f, { 15, 1, 26, 26 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + " " + juce::String (c.width) + " " + juce::String (c.scale));
        const auto image = draw ([&] (juce::Graphics& g) { skin.drawKnob (g, c.x, c.width, c.frame, c.scale); });

        EXPECT_EQ (gui::inkBounds (image), c.at);
        EXPECT_EQ (frameAt (image, c.at.getCentreX(), c.at.getCentreY()), c.frame);
        // No magenta shows that exactly one frame was cut out of the strip, without any of its
        // neighbours' gaps.
        EXPECT_EQ (gui::countInk (image, [] (juce::Colour p) { return p == juce::Colours::magenta; }), 0);
    }
}

TEST_F (SkinDrawing, LargeKnobShowsAtMostItsLastFrame)
{
    struct Case { int frame, shown; float scale; juce::Rectangle<int> at; };
    const Case cases[] = {
        { 75, 59, 1.0f, { 12, 15, 96, 94 } }, // (116 - 97) / 2 + 3
        { 0, 0, 1.0f, { 12, 15, 96, 94 } },
        { 30, 30, 0.5f, { 6, 7, 48, 47 } },
    };

    for (const auto& c : cases)
    {
        const auto image = draw ([&] (juce::Graphics& g) { skin.drawLargeKnob (g, 116, c.frame, c.scale); });
        EXPECT_EQ (gui::inkBounds (image), c.at) << c.frame;
        EXPECT_EQ (frameAt (image, c.at.getCentreX(), c.at.getCentreY()), c.shown) << c.frame;
    }
}

TEST_F (SkinDrawing, SelectorKnobLightsTheLampOfItsPosition)
{
    struct Case { int position; juce::Point<int> led; int frame; };
    // (Position 4's lamp lies under the opaque test knob, so it is left out here.)
    const Case cases[] = { { 0, { 11, 29 }, 18 }, { 1, { 22, 18 }, 25 }, { 2, { 37, 14 }, 31 }, { 3, { 52, 18 }, 37 },
                           { 5, { 0, 0 }, 0 }, { -1, { 0, 0 }, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        const auto image = draw ([&] (juce::Graphics& g) { skin.drawSelectorKnob (g, c.position, 1.0f); });

        EXPECT_EQ (gui::inkBounds (image, [] (juce::Colour p) { return is (ledLit, p); }),
                   juce::Rectangle<int> (c.led.x, c.led.y, 9, 9));
        // Samples the centre of the 52-pixel knob drawn at (21, 28) to read which frame shows each
        // position.
        EXPECT_EQ (frameAt (image, 21 + 26, 28 + 26), c.frame);
    }
}

TEST_F (SkinDrawing, LitLedIsNinePointSixDesignPixelsSquare)
{
    const auto lit = [] (juce::Colour p) { return is (ledLit, p); };

    const auto full = draw ([&] (juce::Graphics& g) { skin.drawLitLed (g, 23.0f, 44.0f, 1.0f); });
    // A lit lamp at scale 1 covers 9 × 9 pixels, and no pixel of the sheet's unlit part is drawn.
    EXPECT_EQ (gui::inkBounds (full, lit), juce::Rectangle<int> (23, 44, 9, 9));
    EXPECT_EQ (gui::countInk (full, [] (juce::Colour p) { return is (ledUnlit, p); }), 0);

    const auto half = draw ([&] (juce::Graphics& g) { skin.drawLitLed (g, 23.0f, 44.0f, 0.5f); });
    // At half scale, 23, 44 becomes 11, 22, and the lamp shrinks to 4 × 4.
    EXPECT_EQ (gui::inkBounds (half), juce::Rectangle<int> (11, 22, 4, 4));
}

TEST_F (SkinDrawing, SwitchStatesAndOpaqueDrawing)
{
    struct Case { int state; bool drawn; juce::Colour colour; };
    // States 0, 1 and 2 draw a switch image, state 2 drawing like 1. States 3 and -1 draw nothing.
    const Case cases[] = { { 0, true, offInk }, { 1, true, onInk }, { 2, true, onInk }, { 3, false, {} }, { -1, false, {} } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.state);
        auto image = draw ([&] (juce::Graphics& g)
        {
            g.setColour (juce::Colours::white.withAlpha (0.25f));
            skin.drawSwitch (g, 30, c.state, 1.0f);
            // The probe square is filled after drawSwitch with whatever colour drawSwitch left
            // set.
            g.fillRect (250, 150, 10, 10); // shows the colour the switch left set
        });

        // The probe comes out opaque black in every case, never the caller's translucent white. It
        // is cleared afterwards so that it does not count as switch ink.
        EXPECT_EQ (image.getPixelAt (255, 155), juce::Colour (0xff000000));
        image.clear ({ 250, 150, 10, 10 });

        if (c.drawn)
        {
            // The 21-pixel switch is centred in 30 pixels: (30 − 21) / 2 = 4.
            EXPECT_EQ (gui::inkBounds (image), juce::Rectangle<int> (4, 0, 21, 19)); // (30 - 21) / 2
            EXPECT_EQ (image.getPixelAt (14, 9), c.colour);
        }
        else
        {
            EXPECT_EQ (gui::countInk (image), 0);
        }
    }

    const auto off = draw ([&] (juce::Graphics& g) { skin.drawSwitchOffAt (g, 2.0f, 150.0f, 0.5f); });
    // Both the position and the size are scaled: 2 × 0.5 = 1, 150 × 0.5 = 75, and 21 × 19 becomes
    // 10 × 9.
    EXPECT_EQ (gui::inkBounds (off), juce::Rectangle<int> (1, 75, 10, 9));
}

TEST_F (SkinDrawing, OtherDrawingKeepsTheCallersOpacity)
{
    const auto image = draw ([&] (juce::Graphics& g)
    {
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        skin.drawKnob (g, 0, 100, 5, 1.0f);
    });

    // The knob is drawn at the caller's 0.5 opacity, giving an alpha near 128.
    EXPECT_NEAR (image.getPixelAt (50, 30).getAlpha(), 128, 2);
}

TEST_F (SkinDrawing, ValueBarMarkerRightEdgeStandsAtThePosition)
{
    // Left of column 196, where the whole bar shows its own right end.
    const auto markerAt = [] (const juce::Image& image)
    {
        // Only columns 0–195 are searched, so the marker colour painted in the bar's own last 4
        // columns is not mistaken for the moved marker.
        return gui::inkBounds (image.getClippedImage ({ 0, 0, 196, 18 }), [] (juce::Colour p) { return is (barMarker, p); });
    };

    const auto middle = draw ([&] (juce::Graphics& g) { skin.drawValueBar (g, 100, 1.0f); });
    // At position 100 the 4-pixel marker covers columns 96–99, with its right edge at 100.
    EXPECT_EQ (markerAt (middle), juce::Rectangle<int> (96, 0, 4, 18));
    EXPECT_EQ (middle.getPixelAt (195, 9), barBody);
    EXPECT_EQ (gui::inkBounds (middle), juce::Rectangle<int> (0, 0, 200, 18));

    // At position 0 the marker stands at -4, outside the component.
    const auto start = draw ([&] (juce::Graphics& g) { skin.drawValueBar (g, 0, 1.0f); });
    EXPECT_TRUE (markerAt (start).isEmpty());
    EXPECT_EQ (start.getPixelAt (0, 9), barBody);

    const auto scaled = draw ([&] (juce::Graphics& g) { skin.drawValueBar (g, 100, 0.5f); });
    // At half scale the 200 × 18 bar draws as 100 × 9.
    EXPECT_EQ (gui::inkBounds (scaled), juce::Rectangle<int> (0, 0, 100, 9));
}

TEST_F (SkinDrawing, NothingIsDrawnBeforeTheImagesAreLoaded)
{
    VyrResor fresh;

    EXPECT_FALSE (fresh.knobStrip.isValid());
    EXPECT_FALSE (fresh.panelImage.isValid());
    // The key images are usable straight after construction, unlike the knob strip and panel
    // image, which need loading.
    EXPECT_TRUE (fresh.whiteKeyImage.isValid());
    EXPECT_TRUE (fresh.blackKeyDownImage.isValid());

    const auto image = draw ([&] (juce::Graphics& g)
    {
        fresh.drawKnob (g, 0, 100, 3, 1.0f);
        fresh.drawLargeKnob (g, 116, 3, 1.0f);
        fresh.drawSelectorKnob (g, 2, 1.0f);
        fresh.drawLitLed (g, 5.0f, 5.0f, 1.0f);
        fresh.drawSwitch (g, 30, 1, 1.0f);
        fresh.drawSwitchOffAt (g, 2.0f, 2.0f, 1.0f);
        fresh.drawValueBar (g, 50, 1.0f);
        fresh.drawPanelImage (g, 1.0f);
    });
    // Every drawing call with unloaded images must draw nothing and must not fail.
    EXPECT_EQ (gui::countInk (image), 0);

    fresh.loadSkinImages();
    fresh.loadPanelImage();
    EXPECT_EQ (fresh.knobStrip.getWidth(), 4400);
    EXPECT_EQ (fresh.panelImage.getWidth(), 202);

    const auto screen = draw ([&] (juce::Graphics& g) { fresh.drawPanelImage (g, 0.5f); });
    // The loaded panel image is 202 × 76, which at half scale draws as 101 × 38.
    EXPECT_EQ (gui::inkBounds (screen), juce::Rectangle<int> (0, 0, 101, 38));
}

TEST_F (SkinDrawing, KeysDrawHeldOrAtRest)
{
    VyrResor keys;
    const auto at = [&] (bool white, bool down, float scale)
    {
        return draw ([&] (juce::Graphics& g)
        {
            // Each key is drawn over an opaque black colour set by the caller.
            g.setColour (juce::Colour (0xff000000));
            white ? keys.drawWhiteKey (g, scale, down) : keys.drawBlackKey (g, scale, down);
        });
    };

    EXPECT_EQ (gui::inkBounds (at (true, false, 1.0f)), juce::Rectangle<int> (0, 0, 25, 152));
    // At 0.7, the 16 × 100 black key draws as 11 × 70 (11.2 and 70).
    EXPECT_EQ (gui::inkBounds (at (false, false, 0.7f)), juce::Rectangle<int> (0, 0, 11, 70));

    // Held keys are darker.
    EXPECT_LT (at (true, true, 1.0f).getPixelAt (12, 60).getBrightness(), at (true, false, 1.0f).getPixelAt (12, 60).getBrightness());
}

//==============================================================================
TEST (SkinParDes, MenuHasAnItemPerPositiveIdAndSeparatorsForTheRest)
{
    ParDes list;
    list.itemTexts.addArray ({ "A", "B", "C" });
    // Three texts but only two ids: "A" with id 5 becomes an item, "B" with id 0 becomes a
    // separator, and "C", which has no id, becomes a separator too.
    list.itemIds.addArray ({ 5, 0 });

    // The recorder captures the menu that showMenu would display and lets the test choose an entry
    // by its text.
    gui::MenuRecorder menus;
    int chosen = -1;
    showMenu (list.buildMenu(), {}, [&] (int id) { chosen = id; });

    const auto entries = menus.entries();
    ASSERT_EQ (entries.size(), 3u);
    EXPECT_EQ (entries[0].id, 5);
    EXPECT_EQ (entries[0].text, "A");
    EXPECT_TRUE (entries[0].enabled);
    EXPECT_FALSE (entries[0].ticked);
    EXPECT_TRUE (entries[1].separator);
    EXPECT_TRUE (entries[2].separator);

    EXPECT_TRUE (menus.chooseText ("A"));
    EXPECT_EQ (chosen, 5);

    ParDes added;
    added.addItem (21, "X");
    added.addItem (-1, "Y");
    // Index 0 holds positive id 21 and is an item. Index 1 holds -1 and is not, and index 2 is
    // past the end.
    EXPECT_TRUE (added.isItem (0));
    EXPECT_FALSE (added.isItem (1));
    EXPECT_FALSE (added.isItem (2));
}

//==============================================================================
// Lays the whole art set out in one picture for a person to look at (not a check).
TEST_F (SkinDrawing, ContactSheetOfTheWholeArtSet)
{
    const int sheetWidth = 2600, gap = 12, labelHeight = 16;
    std::vector<std::pair<juce::String, juce::Image>> images;

    for (const auto& name : SkinArt::allImageNames())
        images.emplace_back (name, SkinArt::load (name.toRawUTF8()));

    // Rows of images, each scaled down to the sheet width when wider.
    struct Placed { int x, y, w, h; };
    std::vector<Placed> placed;
    int x = gap, y = gap, rowHeight = 0;

    for (const auto& [name, image] : images)
    {
        // Images wider than the sheet are shrunk to fit and never enlarged; for example, the
        // 4400-wide knob strip shrinks by 2576 / 4400 ≈ 0.585 to about 2576 × 30.
        const float shrink = juce::jmin (1.0f, (float) (sheetWidth - 2 * gap) / (float) image.getWidth());
        const int w = juce::roundToInt ((float) image.getWidth() * shrink), h = juce::roundToInt ((float) image.getHeight() * shrink);

        // An image that would cross the right margin starts a new row below the tallest image of
        // the current one.
        if (x + w > sheetWidth - gap)
        {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }

        placed.push_back ({ x, y + labelHeight, w, h });
        // Each slot is at least 120 wide so that the label above a narrow image still has room.
        x += juce::jmax (w, 120) + gap;
        rowHeight = juce::jmax (rowHeight, h + labelHeight);
    }

    // The sheet's height is known only after the layout loop has placed the last row.
    const auto sheet = gui::paintWith (sheetWidth, y + rowHeight + gap, [&] (juce::Graphics& g)
    {
        for (size_t i = 0; i < images.size(); ++i)
        {
            const auto& p = placed[i];
            g.setColour (juce::Colour (0xff8a8f96));
            g.setFont (juce::Font ("Arial", 11.0f, juce::Font::plain));
            g.drawText (images[i].first, p.x, p.y - labelHeight, 300, labelHeight, juce::Justification::centredLeft, true);
            // Images are drawn at full opacity regardless of the grey set for the labels.
            g.setOpacity (1.0f);
            g.drawImage (images[i].second, p.x, p.y, p.w, p.h, 0, 0, images[i].second.getWidth(), images[i].second.getHeight());
        }
    }, juce::Colour (0xff3b3f45));

    gui::writePicture (sheet, "skin_contact_sheet.png");
}
