// One note block of the note grid: placement, colour, the delete menu, pitch and length drags.
#include "sequencer_test_rig.h"
#include "sequencer/Note_Cnt.h"

using namespace seqtest;

class NoteBlock : public SequencerTest
{
protected:
    NoteBlock() { setLength (32); }

    // Builds a fresh block for the lane and step on the fixture's model and calls
    // updateFromSequence, so it is sized and shown from the sequence as it is at this moment. The
    // caller owns the block, and destroying it is how later tests make a block go away.
    std::unique_ptr<Note_Cnt> blockAt (int lane, int step)
    {
        auto block = std::make_unique<Note_Cnt> (&model(), 0, lane, step);
        block->updateFromSequence();
        return block;
    }

    // Turns a component into its bounds text, or "hidden" when it is not visible, so one string
    // compare checks both visibility and placement.
    static std::string place (const juce::Component& c)
    {
        return c.isVisible() ? juce::String (c.getBounds().toString()).toStdString() : "hidden";
    }
};

TEST_F (NoteBlock, UpdatePlacesTheBlockOverItsNoteOrHidesIt)
{
    struct Case { const char* name; int lane, step, note, velocity, offset; std::function<void()> arrange; std::string placed; };
    // The expected bounds fit a 30-pixel step and an 18-pixel row, with each block 2 pixels
    // narrower and shorter than its cell. For note 60 at offset 48 the row is 127 - 60 - 48 = 19,
    // and 19 × 18 + 1 = 343. Ties on steps 6 and 7 widen the block to 3 × 30 - 2 = 88. Offset 41
    // gives row 26, so y is 469. A step offset of 7 moves step 5 to (5 - 7) × 30 = -60.
    const std::vector<Case> cases {
        { "in view", 0, 5, 60, 90, 48, [] {}, "150 343 28 16" },
        { "tied steps 6 and 7", 0, 5, 60, 90, 48, [&] { setTieBit (0, 6, true); setTieBit (0, 7, true); }, "150 343 88 16" },
        { "itself tied", 0, 5, 60, 90, 48, [&] { setTieBit (0, 5, true); }, "hidden" },
        { "beyond the last step", 0, 32, 60, 90, 48, [] {}, "hidden" },
        { "silent", 0, 5, 60, 0, 48, [] {}, "hidden" },
        { "flag bit alone", 0, 5, 60, 128, 48, [] {}, "hidden" },
        { "above the visible rows", 0, 5, 127, 90, 48, [] {}, "hidden" },
        { "below the visible rows", 0, 5, 60, 90, 0, [] {}, "hidden" },
        { "lowest visible row", 0, 5, 60, 90, 41, [] {}, "150 469 28 16" },
        { "step left of the view", 2, 5, 60, 90, 48, [&] { model().stepOffset = 7; }, "-60 343 28 16" },
        { "track 6", 5, 5, 60, 90, 48, [] {}, "hidden" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Zeroes the same byte range before each case so that notes, ties and offsets from the
        // previous case do not carry over.
        for (int i = 273; i <= 952; ++i)
            setByte (i, 0);
        model().stepOffset = 0;
        model().noteOffset = c.offset;
        // Lane 5 is past the five lanes, so no note is written there; the block for it must still
        // build and stay hidden.
        if (c.lane < 5)
            putNote (c.lane, c.step, c.note, c.velocity);
        // Runs after the note is written, so ties and the step offset are applied on top of it.
        c.arrange();

        EXPECT_EQ (place (*blockAt (c.lane, c.step)), c.placed);
    }
}

TEST_F (NoteBlock, FillFollowsTheVelocityInsideALightOutline)
{
    const std::pair<int, juce::uint32> colours[] = {
        { 1, 0xff81403c }, { 32, 0xffa02fef }, { 64, 0xffc01f9f }, { 100, 0xffe40d45 }, { 127, 0xffff0001 },
    };

    model().noteOffset = 48;

    for (auto [velocity, argb] : colours)
    {
        SCOPED_TRACE (velocity);
        putNote (0, 5, 60, velocity);
        auto block = blockAt (0, 5);
        const auto image = gui::paintToImage (*block);

        // The centre pixel (14, 8) holds the velocity fill, and the corners (0, 0) and (27, 15)
        // hold the outline, which stays the same at every velocity.
        EXPECT_EQ (image.getPixelAt (14, 8).getARGB(), argb);
        EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xffaaaaaa);
        EXPECT_EQ (image.getPixelAt (27, 15).getARGB(), 0xffaaaaaa);
    }
}

TEST_F (NoteBlock, DeleteMenuClearsTheVelocityWhenChosen)
{
    gui::MenuRecorder menus;
    putNote (1, 3, 61, 90);
    auto block = blockAt (1, 3);

    gui::Mouse (*block).press (5, 5, gui::Mouse::right());
    // Note 61 on zero-based step 3 shows as "C#5 on Step 4".
    EXPECT_EQ (menus.itemTexts(), juce::StringArray ("Delete note C#5 on Step 4"));
    // Drains the change log so the check after the dismissal sees only what the dismissal itself
    // did.
    changes.take();
    ASSERT_TRUE (menus.dismiss());
    EXPECT_EQ (byte (508), 90);
    EXPECT_TRUE (changes.take().empty());

    gui::Mouse (*block).press (5, 5, gui::Mouse::right());
    ASSERT_TRUE (menus.choose (1));
    // Choosing the item leaves only the flag bit, 128, in the velocity byte, and exactly one
    // change is reported for it.
    EXPECT_EQ (byte (508), 128);
    EXPECT_EQ (changes.take(), (std::vector<std::pair<int, int>> { { 508, 128 } }));

    // A menu answered after its block has gone does nothing.
    putNote (1, 3, 61, 90);
    gui::Mouse (*block).press (5, 5, gui::Mouse::right());
    // The menu is still open when its block is destroyed, so the answer arrives with no block left
    // to act on.
    block.reset();
    ASSERT_TRUE (menus.choose (1));
    EXPECT_EQ (byte (508), 90);

    // The block of TRACK 1 on the first step offers no menu.
    putNote (0, 0, 60, 90);
    const int shown = menus.shownCount();
    // The block is a temporary here. Comparing the shown count before and after the press shows
    // that no menu appeared at all.
    gui::Mouse (*blockAt (0, 0)).press (5, 5, gui::Mouse::right());
    EXPECT_EQ (menus.shownCount(), shown);
}

TEST_F (NoteBlock, PressOnTheBodyDragsThePitchOnTheRightEdgeTheLength)
{
    putNote (2, 10, 60, 90);
    model().noteOffset = 48;
    auto block = blockAt (2, 10);
    // At width 28 the edge zone starts at x 18, so x 17 is the last body pixel.
    ASSERT_EQ (block->getWidth(), 28);
    gui::Mouse mouse (*block);

    mouse.move (17, 5);
    EXPECT_EQ (block->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));
    mouse.press (17, 5);
    EXPECT_TRUE (block->pitchDrag);
    EXPECT_FALSE (block->lengthDrag);
    // A press on the body also selects the block's lane as the track.
    EXPECT_EQ (model().selectedTrack[0], 2);
    mouse.release (17, 5);

    mouse.move (18, 5);
    EXPECT_EQ (block->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::RightEdgeResizeCursor));
    mouse.press (18, 5);
    EXPECT_TRUE (block->lengthDrag);
    EXPECT_FALSE (block->pitchDrag);
    mouse.release (18, 5);
}

TEST_F (NoteBlock, PitchDragAnnouncesTheNoteOfEachNewRowWithinZeroTo120)
{
    putNote (0, 5, 60, 90);
    model().noteOffset = 48;
    auto block = blockAt (0, 5);
    // Moves the block so that its pointer positions map to known grid rows. The pitch then follows
    // the pointer's row in the grid, not the drag distance.
    block->setTopLeftPosition (block->getX(), 91);
    gui::Mouse mouse (*block);
    changes.take();

    mouse.press (5, 5);
    // The pointer is at grid y 91 + 9 = 100, which is row 5. At offset 48 that is note 127 - 48 -
    // 5 = 74.
    mouse.drag (5, 9);
    EXPECT_EQ (changes.take(), (std::vector<std::pair<int, int>> { { 318, 74 } }));
    EXPECT_EQ (byte (318), 74);
    // y 107 is still in row 5, so nothing changes and nothing is announced.
    mouse.drag (7, 16);
    EXPECT_TRUE (changes.take().empty());

    // Row 100 would give 127 - 48 - 100 = -21, which is held at 0.
    mouse.drag (5, 1709);
    EXPECT_EQ (byte (318), 0);
    model().noteOffset = 0;
    // With offset 0, grid y 0 is row 0, so note 127. That is held at the top of the range, 120.
    mouse.drag (5, -91);
    EXPECT_EQ (byte (318), 120);
    mouse.release (5, -91);
}

TEST_F (NoteBlock, LengthDragSetsTiesUpToThePointerAndClearsTheNext)
{
    putNote (0, 10, 60, 90);
    auto block = blockAt (0, 10);
    gui::Mouse mouse (*block);

    mouse.press (20, 5);
    // x 29 is still within the block's own step, so no ties are set and no change is reported.
    mouse.drag (29, 5);
    EXPECT_EQ (ties (0, 11, 14), "0000");
    EXPECT_TRUE (changes.take().empty());

    mouse.drag (95, 5);
    EXPECT_EQ (ties (0, 11, 14), "1100");
    // maxTied records how many ties the drag has set so far.
    EXPECT_EQ (block->maxTied, 2);
    mouse.release (95, 5);
    // The release keeps the ties the drag set.
    EXPECT_EQ (ties (0, 11, 14), "1100");
}

TEST_F (NoteBlock, ReleaseRemovesTiesTheDragLeftBehind)
{
    struct Case { const char* name; std::function<void()> arrange; std::vector<int> dragTo; std::string ties11to17; };
    const std::vector<Case> cases {
        { "lengthen then shorten", [] {}, { 125, 35 }, "0000000" },
        { "lengthen, shorten, lengthen a little", [] {}, { 185, 35, 65 }, "1000000" },
        { "shorten a tied note", [&] { for (int s = 11; s <= 15; ++s) setTieBit (0, s, true); }, { 65 }, "1000000" },
        { "across another note's ties and back", [&] { putNote (0, 13, 64, 90, 2); }, { 215, 35 }, "0001100" },
        { "onto another note's ties", [&] { putNote (0, 13, 64, 90, 2); }, { 215, 125 }, "1110100" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Clears the sequence, as the placement test does, so each case starts with only the note
        // on step 10 and whatever arrange adds.
        for (int i = 273; i <= 952; ++i)
            setByte (i, 0);
        putNote (0, 10, 60, 90);
        c.arrange();
        auto block = blockAt (0, 10);
        gui::Mouse mouse (*block);

        // The press lands 2 pixels inside the right edge, in the length zone, whatever width the
        // arranged ties give the block.
        mouse.press (block->getWidth() - 2, 5);
        for (int x : c.dragTo)
            mouse.drag ((float) x, 5);
        // Only the release decides which ties the drag leaves behind, so it must come at the last
        // drag point.
        mouse.release ((float) c.dragTo.back(), 5);

        EXPECT_EQ (ties (0, 11, 17), c.ties11to17);
    }
}

TEST_F (NoteBlock, PlaySelectedNotesSoundsThePressedNoteUntilRelease)
{
    putNote (0, 4, 60, 90);
    model().noteOffset = 48;
    model().playSelectedNotes = true;
    auto block = blockAt (0, 4);
    gui::Mouse mouse (*block);
    // Drains anything already sent so that each check sees only the messages from its own press or
    // release.
    rig.sent();

    mouse.press (5, 5);
    // A MIDI note-on for note 60 (0x3C) at velocity 90 (0x5A). The release sends the matching
    // note-off with zero velocity.
    EXPECT_EQ (rig.sent(), Sent { "90 3C 5A" });
    mouse.release (5, 5);
    EXPECT_EQ (rig.sent(), Sent { "80 3C 00" });

    model().playSelectedNotes = false;
    mouse.click (5, 5);
    EXPECT_TRUE (rig.sent().empty());
}
