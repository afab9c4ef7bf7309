// The category grid of the library page.
#include "support/GuiKit.h"
#include "librarian/CatContainer.h"
#include "core/ValueTexts.h"
#include "panel/TextInputCont.h"
#include "panel/VyrBut.h"

namespace
{
// Records every chosen category in the order it arrived, duplicates included.
struct Chosen : CatListener
{
    void categoryChosen (int category) override { categories.push_back (category); }
    std::vector<int> categories;
};

class CategoryGrid : public gui::GuiTest
{
protected:
    // The listener is attached and the buttons laid out before the bounds are set; the expected
    // cell bounds below do not depend on the grid's size.
    void SetUp() override
    {
        grid.addListener (&chosen);
        grid.layoutButtons();
        grid.setBounds (400, 140, 440, 380);
        grid.setVisible (true);
    }

    CatContainer grid;
    Chosen chosen;
};
}

TEST_F (CategoryGrid, PlacesCaptionsAndCounts)
{
    struct Case { int index; juce::Rectangle<int> bounds; const char* caption; };
    // Cells are 100 x 18, 110 apart across and 46 apart down, four to a row: index 5 is row 1,
    // column 1 at (110, 46), and index 25 is row 6 at y 276. "All" skips column 2 and sits in
    // column 3 at x 330.
    const Case cases[] = {
        { 0,  { 0, 0, 100, 18 },     "-----" },
        { 1,  { 110, 0, 100, 18 },   "KEYS" },
        { 5,  { 110, 46, 100, 18 },  "SOFT LEAD" },
        { 25, { 110, 276, 100, 18 }, "ARPEGGIATOR" },
        { 26, { 330, 276, 100, 18 }, "All" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        EXPECT_EQ (grid.buttons[(size_t) c.index]->getBounds(), c.bounds);
        EXPECT_EQ (grid.buttons[(size_t) c.index]->caption, c.caption);
        // Each count label sits 22 below its button's top and is 22 high.
        EXPECT_EQ (grid.countLabels[(size_t) c.index]->getBounds(), c.bounds.withY (c.bounds.getY() + 22).withHeight (22));
    }

    for (int i = 1; i < 26; ++i)
        EXPECT_EQ (grid.buttons[(size_t) i]->caption, categoryName (i).toUpperCase());

    // The cell before "All" is empty.
    EXPECT_EQ (grid.getComponentAt (250, 280), &grid);
}

TEST_F (CategoryGrid, ClicksReachTheListenersOnceDelivered)
{
    gui::Mouse zero (*grid.buttons[0]);
    gui::Mouse all (*grid.buttons[26]);

    zero.click (50, 9);
    EXPECT_TRUE (chosen.categories.empty()); // the change message is still on its way
    gui::deliverPendingMessages();
    EXPECT_EQ (chosen.categories, std::vector<int> { 0 });

    // The grid remembers nothing: the same button twice reports twice.
    all.click (50, 9);
    gui::deliverPendingMessages();
    all.click (50, 9);
    gui::deliverPendingMessages();
    EXPECT_EQ (chosen.categories, (std::vector<int> { 0, 26, 26 }));

    // Messages from other broadcasters are ignored, and keys go on to others.
    juce::ChangeBroadcaster stranger;
    // The callback is called with a broadcaster the grid does not own, and no category is
    // reported.
    grid.changeListenerCallback (&stranger);
    EXPECT_EQ (chosen.categories.size(), 3u);
    // keyPressed returns false for every key, so keys go on to other components.
    EXPECT_FALSE (grid.keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (grid.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
}
