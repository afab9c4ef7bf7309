// The note grid: its image, the create-note menu and lane choice, auto-scroll, centring, and a
// picture of all the sequencer controls together.
#include "sequencer_test_rig.h"
#include "sequencer/SqS_Surface_Control.h"
#include "sequencer/SeqLanes.h"
#include "sequencer/SeqRulers.h"

using namespace seqtest;

namespace
{
// Records each listener call as a line of text. onMoved runs after viewMoved has been logged, so a
// test can look at the grid at the very moment it is told.
struct GridOwner : Surface_Listener
{
    void viewMoved (SqS_Surface_Control* grid, int steps, int notes) override
    {
        calls.push_back ("moved " + std::to_string (steps) + " " + std::to_string (notes));
        if (onMoved)
            onMoved (grid);
    }
    void setNoteOffset (int offset) override { calls.push_back ("notes " + std::to_string (offset)); }
    void setStepOffset (int offset) override { calls.push_back ("steps " + std::to_string (offset)); }
    void autoScroll (int direction, int interval) override
    {
        calls.push_back ("scroll " + std::to_string (direction) + " " + std::to_string (interval));
    }

    // Returns the log and empties it, so each check sees only the calls made since the last take.
    std::vector<std::string> take() { return std::exchange (calls, {}); }
    std::vector<std::string> calls;
    std::function<void (SqS_Surface_Control*)> onMoved;
};

using CallLog = std::vector<std::string>;
}

class NoteGrid : public SequencerTest
{
protected:
    void SetUp() override
    {
        // Set before the grid is built, and equal to the bounds width given below.
        model().gridWidth = 930;
        grid = std::make_unique<SqS_Surface_Control> (&device(), 0);
        grid->setBounds (0, 0, 930, 484);
        grid->addListener (&owner);
    }

    // Lanes that hold a note at the step, as "0 1 ...".
    std::string lanesWithNoteAt (int step)
    {
        std::string s;
        for (int lane = 0; lane < 5; ++lane)
            if (model().hasNote (lane, step))
                s += std::to_string (lane);
        return s;
    }

    GridOwner owner;
    std::unique_ptr<SqS_Surface_Control> grid;
};

TEST_F (NoteGrid, GridImageHasKeyRowsAndLinesAtEveryRowHeight)
{
    for (int height : { 22, 18, 10, 4 })
    {
        SCOPED_TRACE (height);
        model().noteHeight = height;
        grid->rebuildGridImage();
        const auto& image = grid->gridImage;

        ASSERT_EQ (image.getWidth(), 930);
        // The grid image holds all 128 notes at the row height, with note 127 in row 0. That is
        // why rowOf is (127 - note) × height.
        ASSERT_EQ (image.getHeight(), 128 * height);
        EXPECT_FALSE (image.hasAlphaChannel());

        const auto rowOf = [&] (int note) { return (127 - note) * height; };
        EXPECT_EQ (image.getPixelAt (15, rowOf (60) + height / 2), juce::Colour (0xff68645b)); // C
        EXPECT_EQ (image.getPixelAt (15, rowOf (61) + height / 2), juce::Colour (0xff504c46)); // C#
        EXPECT_EQ (image.getPixelAt (15, rowOf (64) + height / 2), juce::Colour (0xff68645b)); // E
        EXPECT_EQ (image.getPixelAt (15, rowOf (60)), juce::Colour (0xff2d2b26));               // row line
        // x 30 is the line between steps 0 and 1. The key colour returns at x 31.
        EXPECT_EQ (image.getPixelAt (30, rowOf (60) + height / 2), juce::Colour (0xff2d2b26));  // step line
        EXPECT_EQ (image.getPixelAt (31, rowOf (60) + height / 2), juce::Colour (0xff68645b));
    }
}

TEST_F (NoteGrid, StepsBeyondTheLengthAreDimmed)
{
    model().noteOffset = 48;
    const auto image = gui::paintToImage (*grid);
    // The samples sit just either side of step 16's line at x 480 = 16 × 30. Steps from 16 on are
    // past the fixture's length here.
    const auto undimmed = image.getPixelAt (479, 100), dimmed = image.getPixelAt (481, 100);

    // Step 16's line at x 480 is the first dimmed column.
    EXPECT_EQ (image.getPixelAt (450, 100), juce::Colour (0xff2d2b26));
    EXPECT_NE (image.getPixelAt (480, 100), juce::Colour (0xff2d2b26));

    EXPECT_EQ (undimmed, image.getPixelAt (461, 100));
    EXPECT_LT (dimmed.getBrightness(), undimmed.getBrightness() * 0.4f);
    EXPECT_EQ (dimmed, image.getPixelAt (929, 100));

    model().stepOffset = 16;
    // With the view moved 16 steps, the first column on screen is already past the length.
    EXPECT_LT (gui::paintToImage (*grid).getPixelAt (10, 100).getBrightness(), undimmed.getBrightness() * 0.4f);
}

TEST_F (NoteGrid, CreateMenuChoosesTheFirstFreeLaneWhenTheItemIsChosen)
{
    model().noteHeight = 18;
    model().noteOffset = 48;
    // Row 19 at 18 pixels a row, plus 5: 347, inside the row of note 60.
    const float noteSixtyY = (127 - 60 - 48) * 18 + 5;

    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        float x, y;
        juce::String menu;  // empty: no menu
        juce::String question; // empty: none asked
        int answer;         // to the question
        std::string lanesAfter;
    };

    // The below note 0 case has offset 110 and y in row 18, which gives note 127 - 110 - 18 = -1,
    // so no menu is shown. In the above step 64 case, x 905 is step 30 plus the offset of 40,
    // which is zero-based step 70, shown as "Step 71".
    const std::vector<Case> cases {
        { "lane 0 free, unison on", [&] { setByte (35, 1); }, 5, noteSixtyY, "Create note C5 on Step 1", "", 0, "0" },
        { "lanes 0 and 1 busy, unison off", [&] { putNote (0, 0, 50); putNote (1, 0, 52); }, 5, noteSixtyY, "Create note C5 on Step 1", "", 0, "012" },
        { "lane 0 busy, unison on, chosen", [&] { setByte (35, 1); putNote (0, 0, 50); }, 5, noteSixtyY, "Create note C5 on Step 1", "Unison Mode ON - Create anyway?", 1, "01" },
        { "lane 0 busy, unison on, dismissed", [&] { setByte (35, 1); putNote (0, 0, 50); }, 5, noteSixtyY, "Create note C5 on Step 1", "Unison Mode ON - Create anyway?", 0, "0" },
        { "tied step is busy", [&] { putNote (0, 2, 50, 100, 2); }, 5 + 3 * 30, noteSixtyY, "Create note C5 on Step 4", "", 0, "1" },
        { "all five busy", [&] { for (int l = 0; l < 5; ++l) putNote (l, 0, 50); setByte (35, 1); }, 5, noteSixtyY, "Create note C5 on Step 1", "", 0, "01234" },
        { "beyond the length", [] {}, 5 + 20 * 30, noteSixtyY, "Create note C5 on Step 21", "", 0, "" },
        { "above step 64", [&] { setLength (64); model().stepOffset = 40; }, 5 + 30 * 30, noteSixtyY, "Create note C5 on Step 71", "", 0, "" },
        { "higher row", [] {}, 5, noteSixtyY - 18, "Create note C#5 on Step 1", "", 0, "0" },
        { "below note 0", [&] { model().noteOffset = 110; }, 5, 18 * 18 + 5, "", "", 0, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Resets notes, the byte 35 switch, the length and both offsets for every case, because
        // arrange changes some of them.
        for (int i = 273; i <= 952; ++i)
            setByte (i, 0);
        setByte (35, 0);
        setLength (16);
        model().stepOffset = 0;
        model().noteOffset = 48;
        c.arrange();
        // Worked out after arrange, because arrange may move the step offset.
        const int step = (int) c.x / 30 + model().stepOffset;

        gui::MenuRecorder menus;
        gui::Mouse (*grid).press (c.x, c.y, gui::Mouse::right());

        if (c.menu.isEmpty())
        {
            EXPECT_EQ (menus.shownCount(), 0);
            continue;
        }

        ASSERT_EQ (menus.itemTexts(), juce::StringArray (c.menu));
        const std::string before = lanesWithNoteAt (step);
        // Drains the change log so the empty check below reflects only the answer to the menu.
        changes.take();
        ASSERT_TRUE (menus.choose (1));

        if (c.question.isNotEmpty())
        {
            ASSERT_EQ (menus.shownCount(), 2);
            EXPECT_EQ (menus.itemTexts(), juce::StringArray (c.question));
            // The lane is chosen, and the note written, only once the question has been answered.
            EXPECT_EQ (lanesWithNoteAt (step), before); // nothing before the answer
            ASSERT_TRUE (menus.choose (c.answer));
        }
        else
        {
            EXPECT_EQ (menus.shownCount(), 1);
        }

        EXPECT_EQ (lanesWithNoteAt (step), c.lanesAfter);

        // In every case that adds a note, the new lane is the highest one listed, so the last
        // digit names it.
        if (c.lanesAfter.size() > before.size())
        {
            const int lane = c.lanesAfter.back() - '0';
            EXPECT_EQ (model().getNote (lane, step), c.menu.contains ("C#5") ? 61 : 60);
            EXPECT_EQ (byte (377 + 128 * lane + step), 228);
        }
        else
        {
            EXPECT_TRUE (changes.take().empty());
        }
    }
}

TEST_F (NoteGrid, TheLaneIsChosenOnTheSequenceAsItIsWhenAnswered)
{
    gui::MenuRecorder menus;
    model().noteOffset = 48;
    gui::Mouse (*grid).press (5, 347, gui::Mouse::right());
    // The note is written after the menu opened and before it is answered. The new note still goes
    // to lane 1, which shows that the free lane is looked up when the answer comes.
    putNote (0, 0, 50); // arrives while the menu is open
    ASSERT_TRUE (menus.choose (1));
    EXPECT_EQ (lanesWithNoteAt (0), "01");

    // A menu or question answered after the grid has gone does nothing.
    auto twin = std::make_unique<SqS_Surface_Control> (&device(), 0);
    twin->setBounds (0, 0, 930, 484);
    gui::Mouse (*grid).press (5, 347, gui::Mouse::right());
    // Destroys the grid while its menu is open. The later lane check shows that answering it added
    // nothing.
    grid.reset();
    ASSERT_TRUE (menus.choose (1));

    setByte (35, 1);
    gui::Mouse (*twin).press (5, 347, gui::Mouse::right());
    ASSERT_TRUE (menus.choose (1));
    ASSERT_EQ (menus.itemTexts(), juce::StringArray ("Unison Mode ON - Create anyway?"));
    // The question is still open when its grid goes away, so answering it must not create the
    // note.
    twin.reset();
    ASSERT_TRUE (menus.choose (1));
    EXPECT_EQ (lanesWithNoteAt (0), "01");
}

TEST_F (NoteGrid, DragAsksForAutoScrollInItsDirection)
{
    model().noteHeight = 18;
    struct Case { float x, y; CallLog calls; };
    // Every drag starts from a press at (100, 200). The cases map direction 3 to rightward, 4 to
    // leftward, 2 to upward and 1 to downward movement. A 29-pixel move asks for nothing, 30
    // pixels right asks at 400, and the larger moves ask at 200. A drag 40 right and 100 down
    // yields only the rightward request.
    const Case cases[] = {
        { 129, 200, {} },
        { 130, 200, { "scroll 3 400" } },
        { 160, 200, { "scroll 3 200" } },
        { 40, 200, { "scroll 4 200" } },
        { 100, 155, { "scroll 2 200" } },
        { 100, 236, { "scroll 1 200" } },
        { 140, 300, { "scroll 3 400" } },
    };

    gui::Mouse mouse (*grid);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + "," + juce::String (c.y));
        mouse.press (100, 200);
        mouse.drag (c.x, c.y);
        EXPECT_EQ (owner.take(), c.calls);
        mouse.release (c.x, c.y);
        // Each release stops any scrolling with direction 0 and interval 0.
        EXPECT_EQ (owner.take(), CallLog { "scroll 0 0" });
    }
}

TEST_F (NoteGrid, DoubleClickCentresOnTrackOnesNotes)
{
    model().noteHeight = 18;
    putNote (0, 0, 48, 100, 7);  // steps 0-7
    putNote (0, 8, 72, 100, 7);  // steps 8-15
    putNote (1, 3, 10);          // other tracks do not count

    gui::Mouse (*grid).doubleClick (100, 100);
    // 54 fits placing 60, the midpoint of notes 48 and 72, about 13 rows from the top of the
    // 484-pixel view at 18 pixels a row: 127 - 54 - 13 = 60. Scrolling is stopped first.
    EXPECT_EQ (owner.take(), (CallLog { "scroll 0 0", "notes 54" }));
    EXPECT_EQ (model().noteOffset, 0); // the owner decides
}

TEST_F (NoteGrid, MovingTheViewTellsTheOwnerBeforeTheBlocksMove)
{
    putNote (0, 5, 60, 90);
    model().noteOffset = 0;
    grid->placeNotes();
    ASSERT_FALSE (grid->block (0, 5)->isVisible());

    bool visibleWhenTold = true;
    // Checks visibility from inside the listener call to find out whether the blocks have moved
    // yet.
    owner.onMoved = [&] (SqS_Surface_Control* g) { visibleWhenTold = g->block (0, 5)->isVisible(); };

    model().noteOffset = 48;
    grid->updateView (0, 48);
    EXPECT_EQ (owner.take(), CallLog { "moved 0 48" });
    EXPECT_FALSE (visibleWhenTold);
    EXPECT_TRUE (grid->block (0, 5)->isVisible());
    EXPECT_EQ (grid->block (0, 5)->getBounds(), juce::Rectangle<int> (150, 343, 28, 16));

    // A zoom keeps places and widths and makes every block a full row high.
    model().noteHeight = 22;
    grid->applyNoteHeight();
    EXPECT_EQ (grid->block (0, 5)->getBounds(), juce::Rectangle<int> (150, 343, 28, 22));
    // A block whose lane and step hold no note also takes the new row height.
    EXPECT_EQ (grid->block (3, 40)->getHeight(), 22);
}

//==============================================================================
// A picture for a person to look at: grid with blocks, the three lanes and both rulers, at zoom
// index 0 and 8, one above the other.
TEST_F (NoteGrid, PictureOfTheSequencerControls)
{
    setLength (24);
    putNote (0, 0, 60, 100, 3);
    putNote (0, 4, 64, 64, 1);
    putNote (0, 6, 67, 32);
    putNote (0, 8, 72, 127, 7);
    putNote (0, 16, 55, 1);
    putNote (1, 0, 48, 90);
    putNote (1, 4, 52, 110, 3);
    putNote (2, 12, 76, 80, 2);
    // The velocity holds only the flag bit, so no block is shown for step 20.
    putNote (0, 20, 62, 128); // cleared: no block

    struct Editor : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff2a282c)); }
    };

    std::vector<juce::Image> pictures;

    for (int zoom : { 0, 8 })
    {
        // Applies the model's sizes for the zoom index before the rulers, lanes and grid are laid
        // out. Each zoom gets its own note offset.
        model().sizeForIndex (zoom);
        model().noteOffset = zoom == 0 ? 50 : 40;

        Editor editor;
        editor.setSize (1000, 680);
        Sqp_Horizontal_Control stepRuler (&model(), 0, 0);
        Sqp_Vertical_Control pitchRuler (&model());
        Sqp_Vel_Container velocities (&model(), 0, 0);
        Sqp_CapVel_Container captions (&model(), 0, 0);
        Sqp_CapTie_Container tieLane (&model(), 0, 0);

        for (juce::Component* c : std::initializer_list<juce::Component*> { &pitchRuler, &stepRuler, &velocities, &captions, &tieLane, grid.get() })
            editor.addAndMakeVisible (c);

        stepRuler.setBounds (70, 0, 930, 19);
        pitchRuler.setBounds (0, 19, 70, 484);
        grid->setBounds (70, 19, 930, 484);
        grid->rebuildGridImage();
        grid->applyNoteHeight();
        grid->updateView (0, model().noteOffset);
        velocities.setBounds (70, 506, 930, 128);
        captions.setBounds (70, 636, 930, 20);
        tieLane.setBounds (70, 658, 930, 20);

        for (auto* lane : std::initializer_list<Sqp_LaneContainer*> { &velocities, &captions, &tieLane })
            lane->updateCells();
        stepRuler.setLastStep (model().getLength());

        pictures.push_back (gui::paintToImage (editor));
        EXPECT_EQ (grid->block (0, 8)->getWidth(), 238);
        EXPECT_TRUE (grid->block (0, 8)->isVisible());
        // The editor is destroyed at the end of the iteration, but the grid belongs to the fixture
        // and lives on, so the children are detached first.
        editor.removeAllChildren();
    }

    // The two 680-pixel pictures are stacked at y 0 and y 690, leaving a 10-pixel black gap
    // between them.
    const auto sheet = gui::paintWith (1000, 1370, [&] (juce::Graphics& g)
    {
        g.drawImageAt (pictures[0], 0, 0);
        g.drawImageAt (pictures[1], 0, 690);
    }, juce::Colours::black);

    gui::writePicture (sheet, "sequencer_controls.png");
}
