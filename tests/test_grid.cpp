// Selection grid: filling by bank and category, selection codes, scrolling and its limits.
#include "support/GuiKit.h"
#include "support/ProcessorRig.h"
#include "panel/VyrGrid.h"
#include "core/ValueTexts.h"

#include <cmath>

namespace
{
// Records every gridAction as tag, code, then "@bank/slot" in a log shared by both listeners, so
// the order of notifications shows. In every expectation here, the listener added last ("b") logs
// first.
struct GridLog : GridListener
{
    explicit GridLog (std::vector<std::string>& out, const char* tag) : log (out), name (tag) {}
    void gridAction (VyrGrid* g) override
    {
        log.push_back (name + std::to_string (g->code) + "@" + std::to_string (g->selectedBank) + "/" + std::to_string (g->selectedSlot));
    }
    std::vector<std::string>& log;
    std::string name;
};

// Lists each item of the current fill as its (bank, slot) pair, in item order, so a whole fill can
// be compared in one check.
std::vector<std::pair<int, int>> items (const VyrGrid& g)
{
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < g.itemCount; ++i)
        out.emplace_back (g.bankOf (i), g.slotOf (i));
    return out;
}
}

class Grid : public gui::GuiTest
{
protected:
    // With rows of 46, the 460-pixel height shows exactly 10 of bank 0's 16 items. The scrolling
    // tests rely on this: 16 − 10 = 6 is the deepest first row.
    void SetUp() override
    {
        // Every user and factory program in category 1, then a few chosen ones in 7.
        for (int b = 0; b < 32; ++b)
            for (int s = 0; s < 16; ++s)
                device().getBank (b)->setCategory (s, 1);

        juce::Array<int> widths { 50, 140, 100, 0 };
        grid.setColumnWidths (widths);
        grid.setStandardLayout();
        grid.setStandardColours();
        // The scroll bar takes the rightmost 32 pixels, x 368 to 399. The paint checks inspect
        // this strip, and the bar drags press inside it at x 390.
        grid.scrollBarWidth = 32;
        grid.fillItems (VyrGrid::fillBank, 0);
        grid.setBounds (0, 0, 400, 460); // 10 whole rows of 46
        grid.addListener (&first);
        grid.addListener (&second);
    }

    MidiCntrState& device() { return rig.processor->getDeviceLink(); }

    devtest::ProcessorRig rig;
    // Built on the rig processor's device link, which is the same state that SetUp and the tests
    // write categories into.
    VyrGrid grid { &rig.processor->getDeviceLink() };
    std::vector<std::string> log;
    // Declared after log, so both listeners bind to a vector that already exists.
    GridLog first { log, "a" }, second { log, "b" };
};

TEST_F (Grid, FillsByBankAndByCategoryOfTheUserBanksOnly)
{
    // A bank fill holds that bank's 16 slots in slot order.
    grid.fillItems (VyrGrid::fillBank, 3);
    ASSERT_EQ (grid.itemCount, 16);
    EXPECT_EQ (items (grid).front(), (std::pair<int, int> (3, 0)));
    EXPECT_EQ (items (grid).back(), (std::pair<int, int> (3, 15)));

    device().getBank (2)->setCategory (4, 7);
    device().getBank (0)->setCategory (9, 7);
    device().getBank (15)->setCategory (15, 7);
    device().getBank (20)->setCategory (1, 7); // factory bank: never searched

    // Category fills walk banks, then slots, so bank 0 slot 9 comes before bank 2 slot 4. Bank 15
    // still counts, while bank 20 does not.
    grid.fillItems (VyrGrid::fillCategory, 7);
    EXPECT_EQ (items (grid), (std::vector<std::pair<int, int>> { { 0, 9 }, { 2, 4 }, { 15, 15 } }));
    // Category mode is recorded as 1, and the category is kept as the argument.
    EXPECT_EQ (grid.fillMode, 1);
    EXPECT_EQ (grid.fillArg, 7);

    // An unknown mode and a bank past 31 both leave the list empty.
    grid.fillItems (5, 0);
    EXPECT_EQ (grid.itemCount, 0);
    grid.fillItems (VyrGrid::fillBank, 32);
    EXPECT_EQ (grid.itemCount, 0);
}

TEST_F (Grid, EmptyCategoryDrawsRowsOnlyAndAClickSelectsNothing)
{
    grid.fillItems (VyrGrid::fillCategory, 9);
    ASSERT_EQ (grid.itemCount, 0);

    const auto image = gui::paintToImage (grid);
    EXPECT_GT (gui::countInk (image), 0); // row backgrounds
    // No thumb: nothing at all in the scroll-bar strip.
    EXPECT_EQ (gui::countInk (image, { 400 - 32, 0, 32, 460 }), 0);

    // On an empty list, a left click, a drag far below and a wheel step must fire no action, keep
    // selectedItem at −1 and leave the view at row 0.
    gui::Mouse m (grid);
    m.click (100, 20);
    m.drag (100, 600);
    m.wheel (100, 20, -1.0f);
    EXPECT_TRUE (log.empty());
    EXPECT_EQ (grid.selectedItem, -1);
    EXPECT_EQ (grid.firstVisible, 0);

    // The right button still asks for the item menu, with nothing selected.
    m.click (100, 20, gui::Mouse::right());
    // With nothing selected, the logged bank and slot read 0/0. Only code 90 appears, with no
    // selecting 91 before it.
    EXPECT_EQ (log, (std::vector<std::string> { "b90@0/0", "a90@0/0" }));
}

TEST_F (Grid, ClicksSelectAndTheRightButtonAddsTheColumnCode)
{
    grid.fillItems (VyrGrid::fillBank, 4);

    gui::Mouse m (grid);
    // y 97 falls in row 2 (92 to 137), so bank 4 slot 2 is selected and announced with code 91.
    m.click (100, 46 * 2 + 5);
    EXPECT_EQ (log, (std::vector<std::string> { "b91@4/2", "a91@4/2" }));
    log.clear();

    // Standard layout tries only the first two columns: past them, and on the boundary 50, is 88.
    const std::pair<int, int> cases[] { { 20, 90 }, { 100, 90 }, { 50, 88 }, { 190, 88 }, { 300, 88 } };
    // Each right click on row 0 first selects it (91) and then sends a second code. x 20 and 100
    // give 90, while x 50 and every x from 190 give 88.
    for (auto [x, expected] : cases)
    {
        m.click ((float) x, 5, gui::Mouse::right());
        const auto c = std::to_string (expected);
        EXPECT_EQ (log, (std::vector<std::string> { "b91@4/0", "a91@4/0", "b" + c + "@4/0", "a" + c + "@4/0" })) << x;
        log.clear();
    }

    // Below the last item: the last item. selectItem outside the list: nothing.
    grid.fillItems (VyrGrid::fillCategory, 1);
    device().getBank (0)->setCategory (0, 2);
    // Once bank 0 slot 0 moves into category 2, the list holds one item. A click at y 400, in row
    // 8, therefore lands on that item as the last one.
    grid.fillItems (VyrGrid::fillCategory, 2);
    m.click (100, 400);
    EXPECT_EQ (grid.selectedItem, 0);
    log.clear();
    // Index 1 is past the single item and −1 is before it; neither changes the selection nor
    // notifies anyone.
    grid.selectItem (1);
    grid.selectItem (-1);
    EXPECT_TRUE (log.empty());
}

TEST_F (Grid, LabelsGiveBankShortNameAndTwoDigitSlot)
{
    // Labels number slots from 1 with two digits, so index 8 (slot 8) shows as 09.
    EXPECT_EQ (grid.itemLabel (8), formatBankShortName (0) + ": 09");
    EXPECT_EQ (grid.itemLabel (9), formatBankShortName (0) + ": 10");
    EXPECT_EQ (grid.itemLabel (99), formatBankShortName (0) + ": 01"); // outside the list: slot 0 of bank 0
    // After filling bank 17, index 15 is bank 17 slot 15, shown as 16.
    grid.fillItems (VyrGrid::fillBank, 17);
    EXPECT_EQ (grid.itemLabel (15), formatBankShortName (17) + ": 16");
}

TEST_F (Grid, WheelAndBarScrollWithinTheList)
{
    gui::Mouse m (grid);
    // Wheel up at the top is held at row 0.
    m.wheel (100, 20, 1.0f);
    EXPECT_EQ (grid.firstVisible, 0);

    for (int i = 0; i < 9; ++i)
        m.wheel (100, 20, -1.0f);
    // Nine steps down stop at 6, the deepest first row, and scrollPosition follows firstVisible.
    EXPECT_EQ (grid.firstVisible, 6); // 16 items, 10 rows
    EXPECT_EQ (grid.scrollPosition, 6);

    m.wheel (100, 20, 1.0f);
    EXPECT_EQ (grid.firstVisible, 5);

    // Dragging the bar to the bottom and far above.
    m.press (390, 100);
    m.drag (390, 2000);
    EXPECT_EQ (grid.firstVisible, 6);
    m.drag (390, -500);
    EXPECT_EQ (grid.firstVisible, 0);
    m.release (390, -500);

    // From row 0, item 15 is off screen, so selecting it scrolls just far enough to make it the
    // bottom row (15 − 9 = 6). setSelectedItem notifies no listener.
    grid.setSelectedItem (15);
    EXPECT_EQ (grid.firstVisible, 6);
    EXPECT_EQ (grid.selectedItem, 15);
    EXPECT_TRUE (log.empty());
}

TEST_F (Grid, ShortListStaysAtTheTop)
{
    // Two items are fewer than the 10 visible rows, so neither the wheel nor a bar drag can move
    // the first row off 0, and no thumb is painted.
    device().getBank (1)->setCategory (3, 7);
    device().getBank (1)->setCategory (4, 7);
    grid.fillItems (VyrGrid::fillCategory, 7);

    gui::Mouse m (grid);
    m.wheel (100, 20, -1.0f);
    m.wheel (100, 20, -1.0f);
    EXPECT_EQ (grid.firstVisible, 0);
    m.press (390, 10);
    m.drag (390, 450);
    EXPECT_EQ (grid.firstVisible, 0);
    m.release (390, 450);

    const auto image = gui::paintToImage (grid);
    EXPECT_EQ (gui::countInk (image, { 400 - 32, 0, 32, 460 }), 0); // no thumb
}

TEST_F (Grid, ANewFillDoesNotSwallowTheNextScrollRequest)
{
    // The fill resets the view to 0. Asking again for the same position 4 afterwards must still
    // move the view there.
    grid.setScrollPosition (4);
    EXPECT_EQ (grid.firstVisible, 4);
    grid.fillItems (VyrGrid::fillBank, 2);
    EXPECT_EQ (grid.firstVisible, 0);
    grid.setScrollPosition (4);
    EXPECT_EQ (grid.firstVisible, 4);
}

TEST_F (Grid, GridsNoTallerThanTheThumbNeitherDivideByZeroNorMisbehave)
{
    // Heights of 31 and under, down to 0, are no taller than the thumb. Each pass refills bank 0,
    // presses, drags both ways, releases, wheels and clicks, then paints. itemsPerPixel must stay
    // finite, and every position must stay inside the 16-item list.
    for (int h : { 31, 30, 20, 1, 0 })
    {
        grid.fillItems (VyrGrid::fillBank, 0);
        grid.setBounds (0, 0, 400, h);

        gui::Mouse m (grid);
        m.press (390, 5);
        m.drag (390, 40);
        m.drag (390, -40);
        m.release (390, 0);
        m.wheel (100, 0, -1.0f);
        m.click (100, 0);

        const auto image = gui::paintToImage (grid);
        EXPECT_TRUE (std::isfinite (grid.itemsPerPixel)) << h;
        EXPECT_GE (grid.scrollPosition, 0) << h;
        EXPECT_LE (grid.scrollPosition, 16) << h;
        EXPECT_GE (grid.firstVisible, 0) << h;
        EXPECT_LE (grid.firstVisible, 15) << h;
        // The click at y 0 must still leave the selection inside 0..15, even at height 0.
        EXPECT_GE (grid.selectedItem, 0) << h;
        EXPECT_LT (grid.selectedItem, 16) << h;
    }
}

TEST_F (Grid, SelectedRowIsHighlighted)
{
    const auto before = gui::paintToImage (grid);
    grid.selectItem (1);
    const auto after = gui::paintToImage (grid);

    int changed = 0;
    // Row 1 spans y 46 to 91. Over its first 300 columns, more than 1000 pixels must differ once
    // item 1 is selected.
    for (int y = 46; y < 92; ++y)
        for (int x = 0; x < 300; ++x)
            changed += before.getPixelAt (x, y) != after.getPixelAt (x, y);
    EXPECT_GT (changed, 1000);
}
