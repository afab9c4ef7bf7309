// Indicators and labels: the LED switch, the seven-segment display, the zoom handle and the label.
#include "support/GuiKit.h"
#include "core/PluginProcessor.h"
#include "panel/Indicators.h"
#include "panel/SkinArt.h"

namespace
{
using Changes = gui::ChangeCounter;

bool samePixels (const juce::Image& a, juce::Rectangle<int> areaA, const juce::Image& b, juce::Rectangle<int> areaB)
{
    for (int y = 0; y < areaA.getHeight(); ++y)
        for (int x = 0; x < areaA.getWidth(); ++x)
            if (a.getPixelAt (areaA.getX() + x, areaA.getY() + y) != b.getPixelAt (areaB.getX() + x, areaB.getY() + y))
                return false;

    return true;
}
}

class Indicators : public gui::GuiTest {};

// Banks 0-15 show 1-9 and A-G, banks 16-31 the same again; programs show 01 to 16.
TEST_F (Indicators, SevenSegGlyphsForBanksAndPrograms)
{
    using Cells = std::array<int, 3>;
    EXPECT_EQ (SevenSeg::glyphCells (0, 0), (Cells { 1, 0, 1 }));
    EXPECT_EQ (SevenSeg::glyphCells (9, 9), (Cells { 10, 1, 0 }));
    EXPECT_EQ (SevenSeg::glyphCells (15, 15), (Cells { 16, 1, 6 }));
    EXPECT_EQ (SevenSeg::glyphCells (16, 0)[0], SevenSeg::glyphCells (0, 0)[0]);
    EXPECT_EQ (SevenSeg::glyphCells (31, 0)[0], 16);

    for (int program = 0; program < 16; ++program)
    {
        const auto cells = SevenSeg::glyphCells (0, program);
        EXPECT_EQ (cells[1] * 10 + cells[2], program + 1) << program;
    }
}

// What is painted are the strip's cells, at X 2, 25 and 48 and y 6, unscaled at scale 1.
TEST_F (Indicators, SevenSegPaintsTheCurrentBankAndProgram)
{
    MorvikAudioProcessor processor;
    auto& device = processor.getDeviceLink();
    device.currentBank = 9;
    device.currentProgram = 9;

    SevenSeg display (&processor);
    EXPECT_EQ (display.getWidth(), 40);
    display.setScaleAndBounds (1.0f, 3, 4, 80, 45);
    EXPECT_EQ (display.getBounds(), juce::Rectangle<int> (3, 4, 80, 45));

    const auto strip = SkinArt::load ("seven_seg_digits_png");
    const auto image = gui::paintToImage (display);
    const int xs[3] = { 2, 25, 48 }, expected[3] = { 10, 1, 0 };

    for (int i = 0; i < 3; ++i)
    {
        // Cells are 24 wide but 23 apart: the next one covers the last column.
        const int width = i < 2 ? 23 : 24;
        const auto source = SevenSeg::cellSource (expected[i]).withWidth (width);
        EXPECT_TRUE (samePixels (image, { xs[i], 6, width, 33 }, strip, source)) << i;
    }

    // A click asks the owner to open or close the bank view.
    Changes changes (display);
    gui::Mouse (display).click (10.0f, 10.0f);
    EXPECT_EQ (changes.take(), 1);
}

// The grip starts at x 39: a press left of it clears the grip and makes the drag and release
// inert; a drag that asks for the same height as the one before sends nothing.
TEST_F (Indicators, CorButtonCodesAndGrip)
{
    CorButton handle;
    EXPECT_EQ (handle.getWidth(), 52);
    EXPECT_EQ (handle.percent, 100);
    handle.setSize (50, 14);
    handle.baseHeight = 540;
    Changes changes (handle);
    gui::Mouse mouse (handle);

    mouse.press (38.0f, 5.0f);
    mouse.drag (38.0f, 25.0f);
    mouse.release (38.0f, 25.0f);
    EXPECT_EQ (changes.take(), 0);
    EXPECT_FALSE (handle.gripPressed);
    EXPECT_EQ (handle.code, 0);

    // A press alone tells nothing, nor does its release without a move.
    mouse.press (40.0f, 5.0f);
    mouse.release (40.0f, 5.0f);
    EXPECT_EQ (changes.take(), 0);

    mouse.press (40.0f, 5.0f);
    EXPECT_TRUE (handle.gripPressed);
    EXPECT_EQ (handle.code, CorButton::gripPressedCode);
    EXPECT_EQ (handle.pressY, 5);
    EXPECT_EQ (changes.take(), 0);

    mouse.drag (40.0f, 12.0f);
    EXPECT_EQ (handle.code, CorButton::draggingCode);
    EXPECT_EQ (handle.requestedHeight, 547);
    EXPECT_EQ (changes.take(), 1);

    mouse.drag (20.0f, 12.0f); // sideways only
    EXPECT_EQ (changes.take(), 0);

    // The owner resized the panel: the handle moved with it and the base is the new height.
    handle.baseHeight = 547;
    mouse.drag (40.0f, 7.0f);
    EXPECT_EQ (handle.requestedHeight, 549);
    EXPECT_EQ (changes.take(), 1);

    mouse.release (40.0f, 7.0f);
    EXPECT_EQ (handle.code, CorButton::releasedCode);
    EXPECT_EQ (handle.requestedHeight, 549);
    EXPECT_EQ (changes.take(), 1);
    EXPECT_TRUE (handle.gripPressed); // until the next press
}

TEST_F (Indicators, CorButtonShowsTheGripAloneWhenNarrow)
{
    CorButton handle;
    handle.setSize (14, 14);
    EXPECT_TRUE (samePixels (gui::paintToImage (handle), { 0, 0, 14, 14 }, SkinArt::load ("zoom_grip_png"), { 0, 0, 14, 14 }));

    handle.setSize (50, 14);
    const auto wide = gui::paintToImage (handle);
    const auto dark = [] (juce::Colour c) { return c.getAlpha() == 255 && c.getBrightness() < 0.25f; };
    EXPECT_GT (gui::countInk (wide, { 0, 0, 36, 14 }, dark), 10); // the black "100%"
}

TEST_F (Indicators, SwitchLedTogglesOnlyOverTheLed)
{
    const std::pair<float, bool> cases[] = { { 0.0f, true }, { 19.0f, true }, { 19.9f, true }, { 20.0f, false }, { 80.0f, false } };

    for (const auto& [x, toggles] : cases)
    {
        SCOPED_TRACE (x);
        SwitchLED led ("Use Loaded Data", 12.0f);
        EXPECT_EQ (led.getBounds(), juce::Rectangle<int> (54, 21, 100, 15));
        Changes changes (led);

        gui::Mouse (led).click (x, 14.0f);
        EXPECT_EQ (led.switchedOn, toggles);
        EXPECT_EQ (changes.take(), toggles ? 1 : 0);
    }
}

TEST_F (Indicators, SwitchLedDrawsTheLitHalfWhenOn)
{
    SwitchLED led ("", 12.0f);
    const auto sprite = SkinArt::load ("led_sprite_png");

    EXPECT_TRUE (samePixels (gui::paintToImage (led), { 0, 5, 14, 9 }, sprite, { 0, 0, 14, 9 }));
    led.switchedOn = true;
    EXPECT_TRUE (samePixels (gui::paintToImage (led), { 0, 5, 13, 9 }, sprite, { 15, 0, 13, 9 }));
}

// Only a press strictly inside tells the owner; several presses before the callback give one.
TEST_F (Indicators, VyrLabelPressesOnTheEdge)
{
    VyrLabel label;
    label.setBounds (0, 0, 80, 20);
    Changes changes (label);

    const juce::Point<float> edges[] = { { 0.0f, 10.0f }, { 40.0f, 0.0f }, { 80.0f, 10.0f }, { 40.0f, 20.0f } };
    for (auto p : edges)
        gui::Mouse (label).click (p.x, p.y);
    EXPECT_EQ (changes.take(), 0);

    gui::Mouse (label).click (1.0f, 1.0f);
    gui::Mouse (label).click (79.0f, 19.0f);
    EXPECT_EQ (changes.take(), 1);
}

TEST_F (Indicators, VyrLabelSetupAndBackground)
{
    VyrLabel label;
    EXPECT_EQ (label.backgroundMode, VyrLabel::noBackground);
    label.setup ("Channel: 1", "Arial", 13.0f);
    EXPECT_EQ (label.textColour, juce::Colour (0xffffffff));
    EXPECT_EQ (label.justification, juce::Justification::centred);
    label.setBounds (0, 0, 40, 20);

    // No background: nothing but the text.
    EXPECT_EQ (gui::paintToImage (label).getPixelAt (1, 1).getAlpha(), 0);

    label.setText ("");
    label.setBackground (0xff202020, 0xffcccccc);
    EXPECT_EQ (label.backgroundMode, VyrLabel::filledWithBorder);
    EXPECT_TRUE (label.isOpaque());
    const auto image = gui::paintToImage (label);
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xffcccccc));
    EXPECT_EQ (image.getPixelAt (39, 19), juce::Colour (0xffcccccc));
    EXPECT_EQ (image.getPixelAt (20, 10), juce::Colour (0xff202020));

    label.backgroundMode = VyrLabel::filled;
    EXPECT_EQ (gui::paintToImage (label).getPixelAt (0, 0), juce::Colour (0xff202020));
}
