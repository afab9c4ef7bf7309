// The velocity, velocity-caption and tie lanes below the note grid.
#include "sequencer_test_rig.h"
#include "sequencer/SeqLanes.h"

using namespace seqtest;

// Fixture with one velocity lane, one velocity-caption lane and one tie lane, all built on the
// rig's model. The lanes read the model only when told to, so tests call updateAll after they
// change bytes.
class SequencerLanes : public SequencerTest
{
protected:
    void SetUp() override
    {
        // The cases below expect velocity cells 128 pixels high and tie cells 20 high, the heights
        // of these bounds.
        velocities.setBounds (0, 0, 946, 128);
        captions.setBounds (0, 130, 946, 20);
        tieLane.setBounds (0, 152, 946, 20);
    }

    void updateAll()
    {
        velocities.updateCells();
        captions.updateCells();
        tieLane.updateCells();
    }

    // Keeps all three lanes on the same track. As SetTrackAndSetLastStepReReadOnlyWhenTold shows,
    // switching tracks does not re-read the model before the next update.
    void setTrack (int lane)
    {
        velocities.setTrack (lane);
        captions.setTrack (lane);
        tieLane.setTrack (lane);
    }

    // "hidden", or "x+width" of a cell.
    static std::string place (const juce::Component& c)
    {
        return c.isVisible() ? std::to_string (c.getX()) + "+" + std::to_string (c.getWidth()) : "hidden";
    }

    Sqp_Vel_Container velocities { &model(), 0, 0 };
    Sqp_CapVel_Container captions { &model(), 0, 0 };
    Sqp_CapTie_Container tieLane { &model(), 0, 0 };
};

TEST_F (SequencerLanes, CellsArePlacedShownAndHiddenFromTheSequence)
{
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        int step;
        std::string slider, caption, tie;
        juce::String captionText, tieText;
    };

    // Cells are placed at 30 pixels per step with a 2-pixel inset: x = (step - stepOffset) * 30 +
    // 2. So step 15 gives 452, and step 9 at offset 10 gives -28. A single cell is 26 wide. A note
    // with 3 ties spans 4 steps, 4 * 30 - 4 = 116, but only in the velocity and caption lanes. Tie
    // cells stay 26 wide.
    const std::vector<Case> cases {
        { "last step of 16", [&] { putNote (0, 15, 60, 90); }, 15, "452+26", "452+26", "452+26", "90", "" },
        { "beyond 16 steps", [&] { putNote (0, 16, 60, 90); }, 16, "hidden", "hidden", "hidden", "", "" },
        { "step 63 beyond 16", [] {}, 63, "hidden", "hidden", "hidden", "", "" },
        { "length byte 0", [&] { setLength (0); putNote (0, 0, 60, 90); }, 0, "hidden", "hidden", "hidden", "", "" },
        { "note tied over 5-7", [&] { putNote (0, 4, 60, 90, 3); }, 4, "122+116", "122+116", "122+26", "90", "" },
        { "a tied step", [&] { putNote (0, 4, 60, 90, 3); }, 6, "hidden", "hidden", "182+26", "", "ON" },
        { "silent step", [] {}, 3, "92+26", "92+26", "92+26", "", "" },
        { "ties past the last step widen", [&] { setLength (8); putNote (0, 6, 60, 90, 3); }, 6, "182+116", "182+116", "182+26", "90", "" },
        { "step 63 is never widened", [&] { setLength (64); putNote (0, 63, 60, 90); }, 63, "1892+26", "1892+26", "1892+26", "90", "" },
        { "step 10 at offset 10", [&] { model().stepOffset = 10; }, 10, "2+26", "2+26", "2+26", "", "" },
        { "step 9 at offset 10", [&] { model().stepOffset = 10; }, 9, "-28+26", "-28+26", "-28+26", "", "" },
        { "note from step 8 at offset 10", [&] { model().stepOffset = 10; putNote (0, 8, 60, 90, 3); }, 8, "-58+116", "-58+116", "-58+26", "90", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Bytes 231 to 952 are the sequencer block named in the parameter test: length, rest and
        // tie flags, notes and velocities. Clearing them keeps each case apart from the others.
        for (int i = 231; i <= 952; ++i)
            setByte (i, 0);
        setLength (16);
        model().stepOffset = 0;
        // Each case starts from 16 steps and offset 0, and arrange may then change either one.
        c.arrange();
        updateAll();

        EXPECT_EQ (place (*velocities.cell (c.step)), c.slider);
        EXPECT_EQ (place (*captions.cell (c.step)), c.caption);
        EXPECT_EQ (place (*tieLane.cell (c.step)), c.tie);
        EXPECT_EQ (captions.caption (c.step)->text, c.captionText);
        EXPECT_EQ (tieLane.caption (c.step)->text, c.tieText);

        // Height is checked only on shown cells; it comes from the lane bounds set in SetUp.
        if (velocities.cell (c.step)->isVisible())
            EXPECT_EQ (velocities.cell (c.step)->getHeight(), 128);
        if (tieLane.cell (c.step)->isVisible())
            EXPECT_EQ (tieLane.cell (c.step)->getHeight(), 20);
    }

    // Tie captions of a note tied over 5-7 show "ON" exactly there.
    for (int i = 231; i <= 952; ++i)
        setByte (i, 0);
    setLength (16);
    putNote (0, 4, 60, 90, 3);
    updateAll();
    juce::String shown;
    // Builds one digit per step. The expected map has ones at indices 5, 6 and 7, the three steps
    // after the note starting at 4, and a zero on that start step.
    for (int s = 0; s < 16; ++s)
        shown << (tieLane.caption (s)->text == "ON" ? "1" : "0");
    EXPECT_EQ (shown, "0000011100000000");
}

TEST_F (SequencerLanes, DraggingABarSetsTheVelocityOnePerPixel)
{
    putNote (0, 2, 60, 64);
    updateAll();
    auto& bar = *velocities.slider (2);
    gui::Mouse mouse (bar);

    // The press at row 80 and the drag to row 60 move 20 pixels up, which raises 64 to 84. Byte
    // 379 is 377 + 2, the velocity of step 2 on track 0.
    mouse.press (10, 80);
    mouse.drag (10, 60);
    EXPECT_EQ (byte (377 + 2), 84);
    EXPECT_EQ (bar.shownValue, 84);
    EXPECT_EQ (changes.take(), (std::vector<std::pair<int, int>> { { 379, 84 } }));

    mouse.drag (10, 60); // a still mouse sends nothing
    EXPECT_TRUE (changes.take().empty());

    // Far drags clamp to 0..127. The value stays relative to the press point, so coming back to
    // row 80 gives 64 again. Each change is recorded as an (index, value) pair.
    mouse.drag (10, -400);
    EXPECT_EQ (byte (379), 127);
    mouse.drag (10, 900);
    EXPECT_EQ (byte (379), 0);
    mouse.drag (10, 80);
    EXPECT_EQ (byte (379), 64);
    mouse.release (10, 80);
    EXPECT_EQ (changes.take(), (std::vector<std::pair<int, int>> { { 379, 127 }, { 379, 0 }, { 379, 64 } }));

    // The bar is as many pixels high as the velocity, outlined in black, in a framed cell.
    const auto image = gui::paintToImage (bar);
    EXPECT_EQ (image.getPixelAt (13, 127 - 64 + 5), juce::Colour (0xff6f6064));
    EXPECT_EQ (image.getPixelAt (13, 127 - 64 - 3), juce::Colour (0xff191919));
    EXPECT_EQ (image.getPixelAt (13, 64), juce::Colour (0xff000000));
    EXPECT_EQ (image.getPixelAt (0, 10), juce::Colour (0xff333333));
}

TEST_F (SequencerLanes, CaptionClicksSilenceAndRestoreAStep)
{
    putNote (0, 3, 60, 90);
    updateAll();
    auto& cell = *captions.caption (3);
    gui::Mouse mouse (cell);

    // Byte 380 is the velocity of step 3 on track 0. The first click sets it to 0 and blanks the
    // caption; the second puts back the 90 it held.
    mouse.click (5, 5);
    EXPECT_EQ (byte (380), 0);
    EXPECT_EQ (cell.text, "");
    mouse.click (5, 5);
    EXPECT_EQ (byte (380), 90);
    EXPECT_EQ (cell.text, "90");

    // A silent cell that never lost a velocity gives 100.
    gui::Mouse (*captions.caption (5)).click (5, 5);
    // Step 5 holds velocity 0 from the start, so the click writes 100 to byte 382.
    EXPECT_EQ (byte (382), 100);

    // Silenced on TRACK 1, restored on TRACK 2 in the same column.
    mouse.click (5, 5);
    // The remembered velocity belongs to the column, not the track. Track 1's velocities start 128
    // bytes later, so byte 377 + 128 + 3 receives 90 while byte 380 stays 0.
    setTrack (1);
    updateAll();
    mouse.click (5, 5);
    EXPECT_EQ (byte (377 + 128 + 3), 90);
    EXPECT_EQ (byte (380), 0);

    // Beyond the last step nothing happens.
    changes.take();
    // Step 20 lies past the 16-step length, so the click records no change.
    gui::Mouse (*captions.caption (20)).click (5, 5);
    EXPECT_TRUE (changes.take().empty());
}

TEST_F (SequencerLanes, TieClicksToggleAStepButNeverTheFirstOrOneBeyondTheLength)
{
    putNote (0, 8, 60, 90);
    updateAll();

    gui::Mouse (*tieLane.caption (9)).click (5, 5);
    EXPECT_TRUE (tieBit (0, 9));
    // Tie flags pack eight steps into each byte, starting at 273. Step 9 is in byte 273 + 9 / 8 =
    // 274, at bit 9 % 8 = 1, which has the value 2.
    EXPECT_EQ (changes.take(), (std::vector<std::pair<int, int>> { { 274, 2 } }));
    gui::Mouse (*tieLane.caption (9)).click (5, 5);
    EXPECT_FALSE (tieBit (0, 9));

    changes.take();
    // Step 0 and step 16, one past the 16-step length, are refused. Their flag bytes, 273 and 275,
    // stay 0.
    gui::Mouse (*tieLane.caption (0)).click (5, 5);
    gui::Mouse (*tieLane.caption (16)).click (5, 5);
    EXPECT_TRUE (changes.take().empty());
    EXPECT_EQ (byte (273), 0);
    EXPECT_EQ (byte (275), 0);
}

TEST_F (SequencerLanes, SetTrackAndSetLastStepReReadOnlyWhenTold)
{
    putNote (0, 2, 60, 90);
    putNote (1, 2, 60, 40);
    updateAll();
    ASSERT_EQ (captions.caption (2)->text, "90");

    // Byte 379 changes without the lanes being told, so the caption keeps showing 90.
    setByte (379, 70);
    setTrack (0); // the lane already shown
    EXPECT_EQ (captions.caption (2)->text, "90");
    setTrack (1); // another lane: shown at the next update
    EXPECT_EQ (captions.caption (2)->text, "90");
    EXPECT_EQ (captions.caption (2)->lane, 1);
    updateAll();
    EXPECT_EQ (captions.caption (2)->text, "40");

    // Byte 507 is the velocity of step 2 on track 1. setLastStep(0) leaves the shown 40 in place,
    // while setLastStep(15) re-reads the byte and shows 50.
    setByte (377 + 128 + 2, 50);
    captions.setLastStep (0);
    EXPECT_EQ (captions.caption (2)->text, "40");
    captions.setLastStep (15);
    EXPECT_EQ (captions.caption (2)->text, "50");
}

TEST_F (SequencerLanes, TrackSixShowsEmptyCellsAndTakesNoEdit)
{
    putNote (0, 2, 60, 90);
    // Lane 5 lies past the five sequencer tracks that the parameter table names.
    setTrack (5);
    updateAll();
    // Snapshot of 4096 bytes of the record, compared after the edits to show that none of them was
    // written.
    const juce::MemoryBlock before (record(), 4096);

    // The cell stays visible and the slider shows 0, even though track 0 holds velocity 90 at step
    // 2.
    EXPECT_TRUE (velocities.cell (2)->isVisible());
    EXPECT_EQ (velocities.slider (2)->shownValue, 0);
    EXPECT_EQ (captions.caption (2)->text, "");
    EXPECT_EQ (tieLane.caption (3)->text, "");

    gui::Mouse bar (*velocities.slider (2));
    bar.press (10, 100);
    bar.drag (10, 40);
    bar.release (10, 40);
    gui::Mouse (*captions.caption (2)).click (5, 5);
    gui::Mouse (*tieLane.caption (3)).click (5, 5);

    EXPECT_TRUE (changes.take().empty());
    EXPECT_EQ (juce::MemoryBlock (record(), 4096), before);
    EXPECT_EQ (captions.caption (2)->text, "");
}
