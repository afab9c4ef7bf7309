// The keyboard strip: layout, title-bar drag, velocity bar, wheels and octave chooser.
#include "support/GuiKit.h"
#include "support/ProcessorRig.h"
#include "panel/KeyBrd.h"
#include "panel/SkinArt.h"

using namespace devtest;
using Strings = std::vector<std::string>;
using Rect = juce::Rectangle<int>;

namespace
{
using Changes = gui::ChangeCounter;

class KeyboardStrip : public gui::GuiTest
{
protected:
    void SetUp() override
    {
        // Base 36, velocity 90 and editor height 700 are written before KeyBrd is built, because
        // its constructor reads them, as ConstructionReadsTheKeyboardSettings checks.
        link.setSettingsByte (221, 36);
        link.setSettingsByte (222, 90);
        link.setSettingsInt (24, 700); // editor height
        strip = std::make_unique<KeyBrd> (link);
        rig.sent();
        rig.events();
    }

    void TearDown() override
    {
        // The strip is destroyed before the base class's teardown runs.
        strip.reset();
        gui::GuiTest::TearDown();
    }

    std::pair<std::vector<int>, std::vector<int>> hostPairs()
    {
        // Takes and clears the pending host parameter changes as parallel index and value lists. A
        // call whose result is dropped clears older changes.
        std::vector<int> indices, values;
        link.takeParameterChanges (indices, values);
        return { indices, values };
    }

    ProcessorRig rig;
    MidiCntrState& link = rig.processor->getDeviceLink();
    std::unique_ptr<KeyBrd> strip;
};
}

TEST_F (KeyboardStrip, ConstructionReadsTheKeyboardSettings)
{
    // Until the device reports anything, the status reads "OFF-LINE".
    EXPECT_EQ (strip->statusText, "OFF-LINE");
    EXPECT_EQ (strip->velocityIndicator->velocity, 90);
    EXPECT_EQ (strip->octaveStrip->baseNote, 36);
    EXPECT_FLOAT_EQ (strip->octaveStrip->scale, 0.5f);
    EXPECT_EQ (strip->octaveStrip->getBounds(), Rect (27, 18, 134, 8));
    EXPECT_EQ (strip->keyPlayer->getBounds(), Rect (400, 4, 200, 12));
    EXPECT_EQ (strip->keyPlayer->panelId, 0);
    // The strip registers itself as the key player's listener, so the player's commands and mouse
    // events reach the strip; the title-bar test drives this path.
    EXPECT_TRUE (strip->keyPlayer->listeners.contains (strip.get()));
    // The pitch wheel starts centred at 64, shown as frame 17, and the mod wheel at 0.
    EXPECT_EQ (strip->pitchWheel->value, 64.0f);
    EXPECT_EQ (strip->pitchWheel->frame, 17);
    EXPECT_EQ (strip->modWheel->value, 0.0f);
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (KeyboardStrip, LayoutAtScaleOneAndSevenTenths)
{
    // At scale 1 the piano pad runs from x 232 to the strip's right edge: 1200 − 232 = 968.
    strip->setLayout (1.0f, 0, 540, 1200, 171);
    EXPECT_EQ (strip->getBounds(), Rect (0, 540, 1200, 171));
    EXPECT_EQ (strip->velocityIndicator->getBounds(), Rect (35, 38, 70, 120));
    EXPECT_EQ (strip->pitchWheel->getBounds(), Rect (110, 45, 31, 112));
    EXPECT_EQ (strip->modWheel->getBounds(), Rect (170, 45, 31, 112));
    EXPECT_EQ (strip->octaveStrip->getBounds(), Rect (38, 25, 188, 11));
    EXPECT_EQ (strip->pianoPad->getBounds(), Rect (232, 20, 968, 151)); // to the strip's right edge
    EXPECT_TRUE (strip->isAlwaysOnTop());

    // At 0.7 the height and most child values are the scale-1 figures times 0.7, cut toward zero:
    // 171 → 119, 45 → 31, 112 → 78, 232 → 162. The pad width is again 900 − 162 = 738.
    strip->setLayout (0.7f, 0, 400, 900, 171);
    EXPECT_EQ (strip->getBounds(), Rect (0, 400, 900, 119));
    EXPECT_EQ (strip->velocityIndicator->getBounds(), Rect (24, 26, 49, 84));
    EXPECT_EQ (strip->pitchWheel->getBounds(), Rect (77, 31, 21, 78));
    EXPECT_EQ (strip->modWheel->getBounds(), Rect (119, 31, 21, 78));
    EXPECT_EQ (strip->octaveStrip->getBounds(), Rect (26, 18, 131, 7));
    EXPECT_EQ (strip->pianoPad->getBounds(), Rect (162, 14, 738, 105));
    EXPECT_FLOAT_EQ (strip->velocityIndicator->scale, 0.7f);
}

// The same width changes nothing but the stored scale; a scale above 1 is ignored.
TEST_F (KeyboardStrip, LayoutWithTheSameWidthOnlyStoresTheScale)
{
    strip->setLayout (1.0f, 0, 540, 1200, 171);
    // Same width 1200, so bounds and children stay put even though y and height differ; only the
    // scale becomes 0.5.
    strip->setLayout (0.5f, 0, 100, 1200, 300);
    EXPECT_EQ (strip->getBounds(), Rect (0, 540, 1200, 171));
    EXPECT_FLOAT_EQ (strip->scale, 0.5f);
    EXPECT_EQ (strip->pitchWheel->getBounds(), Rect (110, 45, 31, 112));

    // The scale of 1.5 is refused and 0.5 stays. The new width 1000 still lays the strip out, with
    // height 100 × 0.5 = 50.
    strip->setLayout (1.5f, 0, 100, 1000, 100);
    EXPECT_FLOAT_EQ (strip->scale, 0.5f);
    EXPECT_EQ (strip->getBounds(), Rect (0, 100, 1000, 50));
}

TEST_F (KeyboardStrip, TitleBarDragStaysWithinItsLimits)
{
    Changes changes (*strip);
    strip->setLayout (1.0f, 0, 500, 1000, 171);
    gui::Mouse mouse (*strip);

    // A press at y 10 lies in the title bar, so dragging 50 down moves the strip from 500 to 550.
    mouse.press (100, 10);
    mouse.drag (100, 60);
    EXPECT_EQ (strip->getBounds(), Rect (0, 550, 1000, 171));
    // The drag stops at (700 + 18) × 1.0 = 718 going down and at 24 going up, and the whole drag
    // counts as one change.
    mouse.drag (100, 2000);
    EXPECT_EQ (strip->getY(), 718); // (editor height + 18) x scale
    mouse.drag (100, -5000);
    EXPECT_EQ (strip->getBounds(), Rect (0, 24, 1000, 171));
    mouse.release (100, -5000);
    EXPECT_EQ (changes.take(), 1);

    // Below the title bar, or on its rightmost 60 pixels, nothing moves.
    mouse.press (100, 40);
    mouse.drag (100, 200);
    mouse.release (100, 200);
    mouse.press (950, 10);
    mouse.drag (950, 200);
    mouse.release (950, 200);
    EXPECT_EQ (strip->getY(), 24);
    EXPECT_EQ (changes.take(), 0);

    // The key player is a handle too, wherever it is pressed.
    strip->handleMouseDown (990, 100);
    strip->handleMouseDrag (990, 300);
    strip->handleMouseUp (990, 300);
    EXPECT_EQ (strip->getY(), 224);
    EXPECT_EQ (changes.take(), 1);
}

TEST_F (KeyboardStrip, VelocityBarClampsAndWritesItsSettingsByte)
{
    auto& bar = *strip->velocityIndicator;
    // setVelocity clamps to 0..127 and writes the result into byte 222.
    for (const auto& [in, out] : { std::pair { 200, 127 }, { -5, 0 }, { 64, 64 } })
    {
        bar.setVelocity (in);
        EXPECT_EQ (bar.velocity, out);
        EXPECT_EQ (link.getSettingsByte (222), out);
    }

    // The byte is changed behind the bar's back. setVelocity(64) matches the bar's own value and
    // writes nothing, so the bar compares against itself, not the byte.
    link.setSettingsByte (222, 3);
    bar.setVelocity (64); // the current value: nothing written
    EXPECT_EQ (link.getSettingsByte (222), 3);

    strip->setLayout (1.0f, 0, 500, 1000, 171);
    gui::Mouse mouse (bar);
    // x 40 is right of the bar, so the drag is ignored and 64 stays.
    mouse.press (40, 50); // right of the bar
    mouse.drag (40, 0);
    EXPECT_EQ (bar.velocity, 64);

    // Inside the bar, y 0 gives 127 and y 127 gives 0; further down it stays at 0. None of this
    // sends MIDI.
    mouse.press (10, 50);
    mouse.drag (10, 0);
    EXPECT_EQ (bar.velocity, 127);
    mouse.drag (10, 127);
    EXPECT_EQ (bar.velocity, 0);
    mouse.drag (10, 300);
    EXPECT_EQ (bar.velocity, 0);
    mouse.release (10, 300);
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (KeyboardStrip, PitchWheelSendsAndReturnsToTheCentre)
{
    auto& wheel = *strip->pitchWheel;
    gui::Mouse mouse (wheel);
    hostPairs();

    mouse.press (10, 60);
    // Ten up from the centre gives 74 = 0x4A, sent as LSB 0 then MSB 0x4A, a bend of 74 × 128 =
    // 9472.
    mouse.drag (10, 50); // up ten values
    EXPECT_EQ (rig.sent(), (Strings { "E0 00 4A" }));
    mouse.drag (10, -1000);
    EXPECT_EQ (rig.sent(), (Strings { "E0 00 7F" })); // 127 x 128 = 16256
    // Drops the host changes from the drags, so only the release's change is checked.
    hostPairs();

    mouse.release (10, -1000);
    // Release springs the wheel back to 64: MSB 0x40 and host value 64 × 128 = 8192.
    EXPECT_EQ (rig.sent(), (Strings { "E0 00 40" }));
    EXPECT_EQ (hostPairs(), (std::pair { std::vector<int> { 1118 }, std::vector<int> { 8192 } }));

    // Released at the centre: nothing to send.
    mouse.press (10, 60);
    // No movement and already centred, so nothing is sent and no host change is made.
    mouse.release (10, 60);
    EXPECT_TRUE (rig.sent().empty());
    EXPECT_TRUE (hostPairs().first.empty());
}

TEST_F (KeyboardStrip, ModWheelSendsController1AndStays)
{
    auto& wheel = *strip->modWheel;
    gui::Mouse mouse (wheel);
    hostPairs();

    mouse.press (10, 60);
    // Five up gives 5, sent as controller 1 on channel 1. Unlike the pitch wheel, it keeps the
    // value after release.
    mouse.drag (10, 55);
    mouse.release (10, 55);
    EXPECT_EQ (rig.sent(), (Strings { "B0 01 05" }));
    EXPECT_EQ (hostPairs(), (std::pair { std::vector<int> { 863 }, std::vector<int> { 5 } }));
    EXPECT_EQ (wheel.value, 5.0f);

    // Each half step of the mouse wheel moves one value: 5 → 6 → 5 → 4.
    mouse.wheel (10, 10, 0.5f);
    mouse.wheel (10, 10, -0.5f);
    mouse.wheel (10, 10, -0.5f);
    EXPECT_EQ (rig.sent(), (Strings { "B0 01 06", "B0 01 05", "B0 01 04" }));
}

TEST_F (KeyboardStrip, WheelSetWithoutSendingSendsNothing)
{
    hostPairs();
    // Setting without sending still updates the frame. The mod wheel's 300 clamps to 127. All
    // three frames seen agree with value × 34 / 127 rounded down: 64 → 17, 100 → 26, 127 → 34.
    strip->pitchWheel->setValue (100, false);
    strip->modWheel->setValue (300, false);
    EXPECT_EQ (strip->pitchWheel->frame, 26);
    EXPECT_EQ (strip->modWheel->value, 127.0f);
    EXPECT_EQ (strip->modWheel->frame, 34);

    // Re-setting the current value with sending on still sends nothing and makes no host change.
    strip->modWheel->setValue (127, true); // the current value: nothing at all
    EXPECT_TRUE (rig.sent().empty());
    EXPECT_TRUE (hostPairs().first.empty());

    // The last frame is cut to the film strip; it still paints.
    const auto image = gui::paintToImage (*strip->modWheel);
    EXPECT_GT (gui::countInk (image), 0);
}

TEST_F (KeyboardStrip, OctaveChooserSetsTheBaseNote)
{
    auto& chooser = *strip->octaveStrip;

    // setBaseNote rounds down to a multiple of 12 within 0..72: 71 → 60, 127 → 72, −20 → 0.
    for (const auto& [in, out] : { std::pair { 11, 0 }, { 12, 12 }, { 71, 60 }, { 72, 72 }, { 127, 72 }, { -20, 0 } })
    {
        chooser.setBaseNote (in);
        EXPECT_EQ (chooser.baseNote, out) << in;
    }

    // White key of an image position; left of the first key is the first key.
    for (const auto& [p, note] : { std::pair { 0.0f, 0 }, { 3.6f, 2 }, { 12.0f, 5 }, { 24.9f, 11 }, { 50.1f, 24 }, { -30.0f, 0 } })
        EXPECT_EQ (OctaveKeyClass::noteAt (p), note) << p;

    strip->setLayout (1.0f, 0, 500, 1000, 171);
    link.setSettingsByte (221, 5);
    gui::Mouse mouse (chooser);
    // (50.1 + 17.5) × 0.7 ≈ 47.3 pixels lands on image position 50.1. The press sets note 24 and
    // writes it into byte 221, replacing the 5 set above.
    mouse.press ((50.1f + 17.5f) * 0.7f, 5); // image position 50.1 at factor 0.7
    EXPECT_EQ (chooser.baseNote, 24);
    EXPECT_EQ (link.getSettingsByte (221), 24);

    // x 0 falls left of the first key and gives 0, while x 500 lies beyond the chooser and changes
    // nothing.
    mouse.drag (0, 5);
    EXPECT_EQ (link.getSettingsByte (221), 0);
    mouse.drag (500, 5); // beyond the chooser: ignored
    EXPECT_EQ (link.getSettingsByte (221), 0);
    mouse.release (500, 5);
    // The chooser writes only the settings byte; no MIDI and no event follow.
    EXPECT_TRUE (rig.sent().empty());
    EXPECT_TRUE (rig.events().empty());
}

TEST_F (KeyboardStrip, PaintsTheStatusText)
{
    strip->setLayout (1.0f, 0, 500, 1000, 171);
    const auto before = gui::paintToImage (*strip);
    strip->setStatusText ("SEQUENTIAL: TAKE 5 ON-LINE");
    const auto after = gui::paintToImage (*strip);

    int changed = 0;
    // The band x 20–379, y 0–19 must differ in more than 50 pixels once the new status text is
    // drawn.
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 380; ++x)
            changed += before.getPixelAt (x, y) != after.getPixelAt (x, y);

    EXPECT_GT (changed, 50);
}

// The plate is blank art: the velocity number the indicator draws is the only thing on it.
// The whole strip is written into the build folder as keyboard_strip.png, to be looked at.
TEST_F (KeyboardStrip, VelocityNumberStandsAloneOnABlankPlate)
{
    const auto plate = SkinArt::load ("velocity_plate_png");
    ASSERT_EQ (plate.getBounds(), Rect (0, 0, 27, 13));

    // Each row of the plate must be one colour, its first pixel's, so the art itself carries no
    // printed number.
    for (int y = 0; y < plate.getHeight(); ++y)
        for (int x = 1; x < plate.getWidth(); ++x)
            ASSERT_EQ (plate.getPixelAt (x, y), plate.getPixelAt (0, y)) << "printed ink at " << x << "," << y;

    // The plate's place in the bar at scale 1. numberInk picks strongly blue pixels; whiteInk
    // picks pixels near white.
    const Rect plateArea (26, 16, 27, 13);
    auto numberInk = [] (juce::Colour c) { return c.getBlue() > 120 && c.getBlue() > c.getRed() + 40; };
    auto whiteInk = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; };

    strip->setLayout (1.0f, 0, 500, 1200, 171);
    auto& bar = *strip->velocityIndicator;
    int previousInk = -1;

    // For each velocity the number must leave more than 5 blue pixels, all inside the plate, with
    // no white ink there. Its ink count must also differ from the previous velocity's.
    for (int velocity : { 127, 90, 7 })
    {
        bar.setVelocity (velocity);
        const auto image = gui::paintToImage (bar, juce::Colours::black);
        const int ink = gui::countInk (image, plateArea, numberInk);
        EXPECT_GT (ink, 5) << velocity;
        EXPECT_EQ (gui::countInk (image, plateArea, whiteInk), 0) << velocity;
        EXPECT_TRUE (plateArea.contains (gui::inkBounds (image, numberInk))) << velocity;
        EXPECT_NE (ink, previousInk) << velocity; // another number, other ink
        previousInk = ink;
    }

    const auto image = gui::paintToImage (*strip, juce::Colours::black);
    // The whole strip is painted on black and saved for inspection.
    gui::writePicture (image, "keyboard_strip.png");
}
