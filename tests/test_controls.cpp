// Parameter controls: the mouse, wheel and drag rules per control kind, zoom requests, the value
// menu, the controls outside the program, and what each kind paints.
#include "test_controls_rig.h"
#include "panel/VyrCont.h"
#include "core/ValueTexts.h"

using namespace paneltest;

namespace
{
class Controls : public gui::GuiTest
{
protected:
    // Writes the start value straight into the edit buffer before the control is built, so the
    // road records nothing for it. It then binds the control to the entry, applies the scale and
    // points the control's cable at the recording road, so each later edit is both recorded and
    // written back to the edit buffer.
    std::unique_ptr<VyrCont> control (int index, int start, float scale = 1.0f)
    {
        rig.setByte (index, start);
        auto c = std::make_unique<VyrCont> (&rig.processor);
        c->bind (index);
        c->setScale (scale);
        // The control keeps a pointer into this fixture's rig, so a returned control must not
        // outlive the test that made it.
        c->cable = &rig.road;
        return c;
    }

    Rig rig;
};

// Which gesture a case performs; every drag starts at (30, 30), and only its end point comes from
// the case.
enum class Act { press, rightPress, drag, wheel };

struct MouseCase
{
    const char* what;
    int index, start;
    float scale;
    Act act;
    float x, y;          // press position, or where a drag from (30, 30) ends
    // Wheel delta, read only for Act::wheel.
    float wheel;
    // Each (entry, value) the road should have recorded, in order; an empty list means the host
    // was not told at all.
    Calls expected;
    // Edit-buffer value after the gesture, checked even when nothing was recorded, so a silent
    // change would still fail.
    int expectedValue;
};

// The drag cases imply 1.5 pixels per step for ordinary knobs: 3 pixels gives 2 steps. CUTOFF
// moves 10 steps per pixel, and the octave knob moves one step per 20 pixels. The wheel tells the
// host even at a limit, but a drag that cannot move does not. Below scale 0.6, presses and drags
// make no edit, while the wheel still does.
const MouseCase mouseCases[] = {
    { "value field: wheel up selects the next FX type", 46, 3, 1.0f, Act::wheel, 5, 5, 1.0f, { { 46, 4 } }, 4 },
    { "value field: wheel down at the minimum still tells the host", 46, 0, 1.0f, Act::wheel, 5, 5, -1.0f, { { 46, 0 } }, 0 },
    { "knob: wheel at the maximum still tells the host", 23, 127, 1.0f, Act::wheel, 5, 5, 1.0f, { { 23, 127 } }, 127 },
    { "switch: the wheel steps a switch too", 10, 0, 1.0f, Act::wheel, 5, 5, 1.0f, { { 10, 1 } }, 1 },
    { "knob: 3 pixels right are 2 steps", 23, 10, 1.0f, Act::drag, 33, 30, 0, { { 23, 12 } }, 12 },
    { "knob: 3 pixels up are 2 steps", 23, 10, 1.0f, Act::drag, 30, 27, 0, { { 23, 12 } }, 12 },
    { "knob: left lowers", 23, 10, 1.0f, Act::drag, 27, 30, 0, { { 23, 8 } }, 8 },
    { "knob: a drag past the maximum stops there", 23, 120, 1.0f, Act::drag, 90, 30, 0, { { 23, 127 } }, 127 },
    { "knob: at the maximum already the host is not told", 23, 127, 1.0f, Act::drag, 90, 30, 0, {}, 127 },
    { "knob: a drag below the minimum stops there (BPM 30-250)", 173, 40, 1.0f, Act::drag, -70, 30, 0, { { 173, 30 } }, 30 },
    { "CUTOFF: one pixel is ten steps", 27, 500, 1.0f, Act::drag, 31, 30, 0, { { 27, 510 } }, 510 },
    { "octave knob: 20 pixels up are one step", 0, 1, 1.0f, Act::drag, 30, 10, 0, { { 0, 2 } }, 2 },
    { "octave knob: 19 pixels are none", 0, 1, 1.0f, Act::drag, 30, 11, 0, {}, 1 },
    { "position knob 220: top row sets 2", 220, 0, 1.0f, Act::press, 10, 5, 0, { { 220, 2 } }, 2 },
    { "position knob 220: middle row sets 1", 220, 0, 1.0f, Act::press, 10, 25, 0, { { 220, 1 } }, 1 },
    { "position knob 220: bottom row sets 0", 220, 2, 1.0f, Act::press, 10, 45, 0, { { 220, 0 } }, 0 },
    { "position knob 220: below the rows nothing", 220, 2, 1.0f, Act::press, 10, 65, 0, {}, 2 },
    { "position knob 220: stepping wraps 2 to 0", 220, 2, 1.0f, Act::press, 60, 30, 0, { { 220, 0 } }, 0 },
    { "position knob 221: its top row sets 2", 221, 0, 1.0f, Act::press, 10, 5, 0, { { 221, 2 } }, 2 },
    { "position knob 221: stepping reaches 3", 221, 2, 1.0f, Act::press, 60, 30, 0, { { 221, 3 } }, 3 },
    { "position knob 221: stepping wraps 3 to 0", 221, 3, 1.0f, Act::press, 60, 30, 0, { { 221, 0 } }, 0 },
    { "lamp column: the row of the press", 67, 0, 1.0f, Act::press, 20, 45, 0, { { 67, 2 } }, 2 },
    { "lamp column: the last row", 67, 0, 1.0f, Act::press, 20, 99, 0, { { 67, 4 } }, 4 },
    { "routing button: above y 140 nothing", 107, 0, 1.0f, Act::press, 30, 100, 0, {}, 0 },
    { "routing button: 0 to 1", 107, 0, 1.0f, Act::press, 30, 150, 0, { { 107, 1 } }, 1 },
    { "routing button: 2 wraps to 0", 107, 2, 1.0f, Act::press, 30, 150, 0, { { 107, 0 } }, 0 },
    { "switch (54 wide): x 17 is left of the strip", 223, 0, 1.0f, Act::press, 17, 5, 0, {}, 0 },
    { "switch: x 18 toggles", 223, 0, 1.0f, Act::press, 18, 5, 0, { { 223, 1 } }, 1 },
    { "switch: x 37 is right of the strip", 223, 0, 1.0f, Act::press, 37, 5, 0, {}, 0 },
    { "switch: on goes off", 223, 1, 1.0f, Act::press, 27, 5, 0, { { 223, 0 } }, 0 },
    { "scale 0.6 still edits", 223, 0, 0.6f, Act::press, 15, 5, 0, { { 223, 1 } }, 1 },
    { "scale 0.5: a press is no edit", 223, 0, 0.5f, Act::press, 13, 5, 0, {}, 0 },
    { "scale 0.5: a drag is no edit", 23, 10, 0.5f, Act::drag, 40, 30, 0, {}, 10 },
    { "scale 0.5: the wheel still edits", 23, 5, 0.5f, Act::wheel, 5, 5, 1.0f, { { 23, 6 } }, 6 },
    { "right press: no edit", 223, 0, 1.0f, Act::rightPress, 27, 5, 0, {}, 0 },
};
}

TEST_F (Controls, MouseWheelAndDragRulesPerKind)
{
    // All cases share one rig. control() rewrites the entry's start value and take() empties the
    // record, so no case sees an earlier case's edits.
    for (const auto& m : mouseCases)
    {
        SCOPED_TRACE (m.what);
        auto c = control (m.index, m.start, m.scale);
        gui::Mouse mouse (*c);

        switch (m.act)
        {
            case Act::press:      mouse.click (m.x, m.y); break;
            case Act::rightPress: mouse.click (m.x, m.y, gui::Mouse::right()); break;
            case Act::wheel:      mouse.wheel (m.x, m.y, m.wheel); break;
            // A single drag event carries the whole offset from (30, 30), so each expected value
            // comes from the total distance, not from several small steps.
            case Act::drag:       mouse.press (30, 30); mouse.drag (m.x, m.y); mouse.release (m.x, m.y); break;
        }

        // take() also clears the record, ready for the next case.
        EXPECT_EQ (rig.road.take(), m.expected);
        EXPECT_EQ (rig.value (m.index), m.expectedValue);
    }
}

// Below scale 0.6, or with the right button, a press asks the section for a zoom: code 100.
TEST_F (Controls, ZoomRequestsAndValueChangeBroadcasts)
{
    // At scale 0.5 the press below broadcasts once with the menu code and starts no drag, instead
    // of editing the value.
    auto knob = control (23, 10, 0.5f);
    Changes knobChanges (*knob);
    gui::Mouse (*knob).press (30, 30);
    EXPECT_EQ (knobChanges.take(), 1);
    EXPECT_EQ (knob->changeCode, ControlMenuCode);
    EXPECT_FALSE (knob->dragActive);

    // Entry 23 does not tell its section of value changes; FX TYPE does, with code 1.
    knob->setScale (1.0f);
    // Back at full scale, a wheel step on entry 23 edits the value but broadcasts nothing.
    gui::Mouse (*knob).wheel (5, 5, 1.0f);
    EXPECT_EQ (knobChanges.take(), 0);

    auto type = control (46, 0);
    Changes typeChanges (*type);
    // A right click asks for the menu even at full scale.
    gui::Mouse (*type).click (5, 5, gui::Mouse::right());
    EXPECT_EQ (typeChanges.take(), 1);
    EXPECT_EQ (type->changeCode, ControlMenuCode);

    // The latest broadcast overwrites changeCode, so after the wheel it holds the value-change
    // code in place of the menu code.
    gui::Mouse (*type).wheel (5, 5, 1.0f);
    EXPECT_EQ (typeChanges.take(), 1);
    EXPECT_EQ (type->changeCode, ValueChangeCode);
}

TEST_F (Controls, ValueMenuListsNamedValuesAndSetsTheChoice)
{
    gui::MenuRecorder menus;
    // Entry 229 is given the start value 60, so the menu built below opens with value 60 current.
    auto split = control (229, 60);

    // Only a press in the top 18 pixels arms the menu, and it opens on release.
    gui::Mouse (*split).click (10, 20);
    EXPECT_EQ (menus.shownCount(), 0);

    // A press at y 5 lies inside the top 18 pixels, so the release opens the menu.
    gui::Mouse (*split).click (10, 5);
    ASSERT_EQ (menus.shownCount(), 1);

    // Item ids are the value plus one. The 128 items run from id 1 (value 0) to id 128 (value
    // 127), so text position 60 names value 60, and choosing id 1 sends value 0.
    const auto ids = menus.itemIds();
    ASSERT_EQ (ids.size(), 128u);
    EXPECT_EQ (ids.front(), 1);
    EXPECT_EQ (ids.back(), 128);
    EXPECT_EQ (menus.itemTexts()[60], noteName (60));

    ASSERT_TRUE (menus.choose (1));
    EXPECT_EQ (rig.road.take(), (Calls { { 229, 0 } }));

    // Dismissed: nothing changes.
    gui::Mouse (*split).click (10, 5);
    // Dismissing the menu sends nothing to the road.
    menus.dismiss();
    EXPECT_TRUE (rig.road.take().empty());

    // A value without a name gets no item: FX TYPE lists its 13 types only.
    rig.processor.table.setMaximum (46, 20.0f);
    auto type = control (46, 0);
    EXPECT_EQ (type->buildValueMenu().getNumItems(), 13);
    rig.processor.table.setMaximum (46, 12.0f);
}

// The menu outlives its control here; its later answer must not reach the road.
TEST_F (Controls, AnswerToAMenuOfADeletedControlIsIgnored)
{
    gui::MenuRecorder menus;
    auto split = control (229, 60);
    gui::Mouse (*split).click (10, 5);
    // The control is destroyed while its menu is still open.
    split.reset();

    ASSERT_TRUE (menus.choose (5));
    EXPECT_TRUE (rig.road.take().empty());
}

TEST_F (Controls, OtherControlsVolumeSequencerAndFactoryLamp)
{
    auto& device = rig.processor.device;

    // Entry 1004 is not a table parameter; its value is read from and written to device.volume.
    VyROtherCont volume (&rig.processor);
    volume.setup (1004, 5, 15, 33, 66, 68, 127, KindKnob, 0);
    volume.cable = &rig.road;
    device.volume = 100;

    // A wheel step moves 100 to 101, and both the road and device.volume see it.
    gui::Mouse (volume).wheel (5, 5, 1.0f);
    EXPECT_EQ (rig.road.take(), (Calls { { 1004, 101 } }));
    EXPECT_EQ (device.volume.load(), 101);

    gui::Mouse drag (volume);
    drag.press (30, 30);
    // Worked example: 15 pixels at 1.5 per step is 10 steps, so 101 becomes 111.
    drag.drag (30, 15); // 15 pixels up at 1.5 per step
    EXPECT_EQ (rig.road.take(), (Calls { { 1004, 111 } }));
    // Each drag event is reported on its own; this one overshoots far enough to clamp at the
    // maximum of 127.
    drag.drag (30, -300);
    EXPECT_EQ (rig.road.take(), (Calls { { 1004, 127 } }));
    drag.release (30, -300);

    // Entry 1002 is set up as a switch; a click turns it from 0 to 1.
    VyROtherCont play (&rig.processor);
    play.setup (1002, 18, 18, 130, 52, 52, 1, KindSwitch, 12);
    play.cable = &rig.road;
    gui::Mouse (play).click (20, 5);
    EXPECT_EQ (rig.road.take(), (Calls { { 1002, 1 } }));

    VyROtherCont lamp (&rig.processor);
    // The factory-bank lamp takes neither clicks nor the wheel; it only shows the current bank.
    lamp.setup (VyROtherCont::factoryBankLamp, 20, 820, 13, 52, 52, 1, KindSwitch, 12);
    lamp.cable = &rig.road;
    gui::Mouse (lamp).click (25, 5);
    gui::Mouse (lamp).wheel (25, 5, 1.0f);
    EXPECT_TRUE (rig.road.take().empty());

    // Banks 0 and 15 light nothing, while banks 16 and 31 read 1, which pins the boundary between
    // 15 and 16.
    for (int bank : { 0, 15, 16, 31 })
    {
        device.currentBank = bank;
        EXPECT_EQ (lamp.getValue(), bank > 15 ? 1 : 0) << bank;
    }
}

//==============================================================================
// Painting, on colour-coded skin images.

class ControlPaint : public Controls
{
protected:
    // The rig loads the real skin first; this then swaps in coded images, so frameOf can read a
    // knob frame from a single pixel.
    void SetUp() override { useCodedSkin (rig.processor.device.skinImages); }

    juce::Image paint (int index, int value, bool ownLabel = false)
    {
        auto c = control (index, value);
        // With ownLabel false, the section is said to draw the label, so the control leaves its
        // caption out.
        c->sectionDrawsLabel = ! ownLabel;
        return gui::paintToImage (*c);
    }
};

TEST_F (ControlPaint, KnobFrameFormula)
{
    struct Case { double v, min, max; int frame; };

    // 64 of 0..127 gives frame 32, and 119 already reaches the top frame, 60. A value at its
    // minimum gives 0, and so does an empty range (5..5).
    for (auto c : { Case { 127, 0, 127, 60 }, Case { 119, 0, 127, 60 }, Case { 0, 0, 127, 0 }, Case { 64, 0, 127, 32 },
                    Case { 1023, 0, 1023, 60 }, Case { 30, 30, 250, 0 }, Case { 5, 5, 5, 0 } })
        EXPECT_EQ (VyrCont::knobFrame (c.v, c.min, c.max), c.frame) << c.v << " in " << c.min << ".." << c.max;
}

TEST_F (ControlPaint, KnobsShowTheirFrame)
{
    // Entry 23 is 72 wide: the knob stands at x (72 - 46) / 2 + 3 = 16, y 2.
    for (auto [value, frame] : { std::pair { 0, 0 }, { 64, 32 }, { 119, 60 }, { 127, 60 } })
        EXPECT_EQ (frameOf (paint (23, value).getPixelAt (16 + 26, 2 + 10)), frame) << value;

    // CUTOFF's large knob stops at its last frame, 59. It stands at ((116 - 97) / 2 + 3, 15).
    EXPECT_EQ (frameOf (paint (27, 1023).getPixelAt (12 + 48, 15 + 10)), 59);

    // OCTAVE at 2: the top lamp at (37, 14) and knob frame 31 at (21, 28).
    const auto octave = paint (0, 2);
    // Adding 26 lands in the middle of a 52-pixel-wide coded frame, away from the gaps between
    // frames.
    EXPECT_EQ (frameOf (octave.getPixelAt (21 + 26, 28 + 20)), 31);
    // The lit LED is a 9 by 9 box, so its ink bounds locate the lamp exactly.
    EXPECT_EQ (gui::inkBounds (octave, isLed), juce::Rectangle<int> (37, 14, 9, 9));
}

TEST_F (ControlPaint, PositionKnobsLampsAndText)
{
    // Entry 221 (100 wide): knob at (100 - 50) / 2 + 6 = 31.
    const auto off = paint (221, 0);
    // Value 0 shows frame 1 and lights no lamp and no text.
    EXPECT_EQ (frameOf (off.getPixelAt (31 + 26, 12)), 1);
    EXPECT_EQ (gui::countInk (off, isLed), 0);
    EXPECT_EQ (gui::countInk (off, isWhiteText), 0);

    struct Case { int index, value, frame, lampY; };

    // The lamp rows are 17 pixels apart (41, 24, 7) and step upward with the value. The highest
    // value of each knob, 3 on 221 and 2 on 220, reaches frame 59 and the top row.
    for (auto c : { Case { 221, 1, 20, 41 }, Case { 221, 3, 59, 7 }, Case { 220, 0, 1, 41 }, Case { 220, 1, 30, 24 }, Case { 220, 2, 59, 7 } })
    {
        const auto image = paint (c.index, c.value);
        EXPECT_EQ (frameOf (image.getPixelAt (31 + 26, 12)), c.frame) << c.index << " = " << c.value;
        EXPECT_EQ (gui::inkBounds (image, isLed), juce::Rectangle<int> (15, c.lampY, 9, 9)) << c.index << " = " << c.value;
        EXPECT_GT (gui::countInk (image, isWhiteText), 0);
    }
}

TEST_F (ControlPaint, LampsRoutingAndSwitches)
{
    // Lamp-column rows are 17 pixels apart from y 10, so value 3 lights y 3 × 17 + 10 = 61.
    EXPECT_EQ (gui::inkBounds (paint (67, 3), isLed), juce::Rectangle<int> (23, 3 * 17 + 10, 9, 9));

    // Routing 1 and 2 share the upper lamp at y 28; the lower one tells them apart.
    const auto lampRows = [&] (int value)
    {
        const auto image = paint (107, value);
        std::vector<int> rows;

        // Records the y at which each run of LED pixels begins in column 30: a pixel counts when
        // it is lit and the one above it is not.
        for (int y = 0; y < image.getHeight(); ++y)
            if (isLed (image.getPixelAt (30, y)) && (y == 0 || ! isLed (image.getPixelAt (30, y - 1))))
                rows.push_back (y);

        // The switch-off image at (12, 159) must stay unchanged for every routing value.
        EXPECT_EQ (image.getPixelAt (2 + 10, 150 + 9), switchOff);
        return rows;
    };

    EXPECT_EQ (lampRows (0), (std::vector<int> { 10, 95 }));
    EXPECT_EQ (lampRows (1), (std::vector<int> { 28, 112 }));
    EXPECT_EQ (lampRows (2), (std::vector<int> { 28, 130 }));
    // Value 3 lights no lamp at all.
    EXPECT_EQ (lampRows (3), (std::vector<int> {}));

    // A switch (entry 223, 54 wide) sits centred at the top: x (54 - 21) / 2 = 16.
    EXPECT_EQ (gui::inkBounds (paint (223, 1), [] (juce::Colour c) { return c == switchOn; }), juce::Rectangle<int> (16, 0, 21, 19));
    EXPECT_EQ (gui::inkBounds (paint (223, 0), [] (juce::Colour c) { return c == switchOff; }), juce::Rectangle<int> (16, 0, 21, 19));
}

// Only controls that draw their own caption show the table's label (the effect controls).
TEST_F (ControlPaint, OwnCaptionsFollowTheTable)
{
    // The caption strip along the bottom, 12 pixels high from y 56.
    const juce::Rectangle<int> captionBox (0, 56, 80, 12);

    // When the section draws the label, the control paints no caption text.
    EXPECT_EQ (gui::countInk (paint (47, 0, false), captionBox, isWhiteText), 0);

    rig.processor.table.setLabel (47, "MIX");
    const auto mix = paint (47, 0, true);
    rig.processor.table.setLabel (47, "DEPTH/MIX");
    const auto depthMix = paint (47, 0, true);

    // The longer label, DEPTH/MIX, must paint more white ink than MIX, which shows that the text
    // follows the table.
    const int narrow = gui::countInk (mix, captionBox, isWhiteText);
    EXPECT_GT (narrow, 0);
    EXPECT_GT (gui::countInk (depthMix, captionBox, isWhiteText), narrow);
}

TEST_F (ControlPaint, HalfScaleHalvesTheKnob)
{
    auto c = control (23, 64, 0.5f);
    const auto image = gui::paintToImage (*c);
    // Entry 23 is 72 wide, so at half scale it is 36.
    EXPECT_EQ (image.getWidth(), 36);
    EXPECT_EQ (frameOf (image.getPixelAt (8 + 13, 1 + 6)), 32);
    // The full-scale sample point holds no frame colour at half scale, so the knob really shrank
    // and did not just move.
    EXPECT_EQ (frameOf (image.getPixelAt (16 + 26, 2 + 10)), -1);
}
