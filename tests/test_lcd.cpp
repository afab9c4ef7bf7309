// The LCD: number texts, what is drawn, and what a click does in each mode.
#include "test_controls_rig.h"
#include "panel/LCD_Comp.h"

using namespace paneltest;

// Each test builds its own LCD on the fixture's rig processor. The click tests below treat false
// as the second constructor argument for display mode and true for command mode.
class Lcd : public gui::GuiTest
{
protected:
    Rig rig;
};

// The bank picks a prefix and one character, and the program is printed one higher in two digits.
// Bank 0, program 8 gives "U-109"; bank 15 gives "U-G", bank 16 "F-1", bank 25 "F-A", and bank 40
// gets no prefix, only "01".
TEST_F (Lcd, NumberTextIsBankThenTwoDigitProgram)
{
    struct Case { int bank, program; const char* text; };

    for (auto c : { Case { 0, 4, "U-105" }, Case { 0, 8, "U-109" }, Case { 0, 9, "U-110" }, Case { 25, 15, "F-A16" },
                    Case { 15, 0, "U-G01" }, Case { 16, 0, "F-101" }, Case { 40, 0, "01" } })
        EXPECT_EQ (LCD_Comp::formatNumber (c.bank, c.program), c.text) << c.bank << "/" << c.program;

    LCD_Comp lcd (&rig.processor, false);
    // setProgram stores the same text: bank 3, program 11 gives "U-412".
    lcd.setProgram (3, 11);
    EXPECT_EQ (lcd.numberText, "U-412");
}

// The category number and the two further texts are kept but never drawn.
TEST_F (Lcd, DrawsNumberNameAndCategoryOnly)
{
    LCD_Comp lcd (&rig.processor, false);
    // At the default placement the LCD is 238 pixels wide; the placement check at the end halves
    // this.
    EXPECT_EQ (lcd.getBounds().getWidth(), 238);

    // Only the category number (3, then 17) and the two trailing texts differ between these
    // paints, so equal pictures prove none of them is drawn.
    lcd.setContent (0, 4, 3, "Warm Pad", "Pads", {}, {});
    const auto plain = gui::paintToImage (lcd);

    lcd.setContent (0, 4, 17, "Warm Pad", "Pads", "extra", "(A)");
    const auto extras = gui::paintToImage (lcd);

    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    EXPECT_TRUE (same (plain, extras));

    lcd.setName ("Other Name");
    EXPECT_FALSE (same (plain, gui::paintToImage (lcd)));

    // A pixel counts as text ink when all three channels exceed 180, that is when it is near
    // white.
    const auto text = [] (juce::Colour c) { return c.getRed() > 180 && c.getGreen() > 180 && c.getBlue() > 180; };
    const auto blankArea = gui::paintToImage (lcd);
    EXPECT_GT (gui::countInk (blankArea, { 12, 9, 60, 14 }, text), 0);  // number, left
    EXPECT_GT (gui::countInk (blankArea, { 180, 9, 48, 13 }, text), 0); // category, right

    // At scale 0.5 position and width are halved: 28 → 14, 16 → 8, 238 → 119.
    lcd.setPlacement (28, 16, 0.5f);
    EXPECT_EQ (lcd.getBounds(), juce::Rectangle<int> (14, 8, 119, 32));
}

TEST_F (Lcd, ClicksInDisplayModeTellWhichHalf)
{
    LCD_Comp lcd (&rig.processor, false);
    Changes changes (lcd);

    struct Case { float scale, x; int code; };

    // At scale 1, code 2 reaches x 159 and code 3 starts at 160; at scale 0.9 the same x 150
    // already gives 3, so the split moves with the scale.
    for (auto c : { Case { 1.0f, 150, 2 }, Case { 0.9f, 150, 3 }, Case { 1.0f, 159, 2 }, Case { 1.0f, 160, 3 } })
    {
        lcd.setPlacement (28, 16, c.scale);
        gui::Mouse (lcd).click (c.x, 10, gui::Mouse::right());
        EXPECT_EQ (lcd.clickCode, c.code) << c.scale << " " << c.x;
        EXPECT_EQ (changes.take(), 1);
    }

    // Display-mode clicks only set clickCode and queue no device event.
    EXPECT_EQ (rig.processor.device.getPendingEventCount(), 0);
}

TEST_F (Lcd, ClickInCommandModePostsTheEventOnly)
{
    auto& device = rig.processor.device;
    std::vector<int> events;
    // Draining the device first leaves only what the click posts, which must be exactly one
    // EventLcdClicked and no change broadcast.
    device.takeEvents (events);

    LCD_Comp lcd (&rig.processor, true);
    Changes changes (lcd);
    gui::Mouse (lcd).click (50, 10);

    EXPECT_EQ (changes.take(), 0);
    events.clear();
    device.takeEvents (events);
    EXPECT_EQ (events, (std::vector<int> { EventLcdClicked }));
}
