// The shared program list: its arithmetic as the preset list and as the library list, and its
// painting.
#include "support/GuiKit.h"
#include "support/FileTestSupport.h"
#include "support/ProcessorRig.h"
#include "librarian/Plugin_File.h"
#include "librarian/VyrFile.h"
#include "core/ValueTexts.h"
#include "panel/SkinArt.h"

namespace
{
// What the owners do right after building a list.
void setUpLikeOwner (ProgramList& list)
{
    list.setColumnWidths ({ 50, 180, 0, 0 });
    list.columnCount = 2;
    list.rowHeight = 34;
    list.setListBounds (15 * 34);
}

struct PlugCodes : PlugFileListener
{
    void listChanged (int code, int value) override { codes.push_back (code); EXPECT_EQ (value, 0); }
    void rowDoubleClicked (int a, int b) override { codes.push_back (a == 0 && b == 0 ? 1 : -1); }
    std::vector<int> take() { return std::exchange (codes, {}); }
    std::vector<int> codes;
};

struct LibraryNotices : VyrFileListener
{
    void libraryChanged (int code, int value) override { notices.push_back ({ code, value }); }
    void rowDoubleClicked (int, int) override { ++doubleClicks; }
    std::vector<std::pair<int, int>> take() { return std::exchange (notices, {}); }
    std::vector<std::pair<int, int>> notices;
    int doubleClicks = 0;
};

// A library list of n records (record i has category i % 3) showing all of them.
void fillLibrary (VyrFile& list, int n)
{
    juce::MemoryBlock block;
    for (int i = 0; i < n; ++i)
    {
        const auto r = filetest::makeRecord (1000 + i, i % 3);
        block.append (r.getData(), r.getSize());
    }
    list.store.parseRecords (block, 0);
    list.commitImport (false);
}

class ProgramListView : public gui::GuiTest
{
protected:
    void SetUp() override
    {
        setUpLikeOwner (presets);
        presets.addListener (&plugCodes);
        setUpLikeOwner (library);
        library.addListener (&notices);
    }

    devtest::ProcessorRig rig;
    Plugin_File presets { rig.processor.get() };
    PlugCodes plugCodes;
    VyrFile library;
    LibraryNotices notices;
};
}

//==============================================================================
TEST_F (ProgramListView, PresetListArithmetic)
{
    gui::Mouse mouse (presets);
    ASSERT_EQ (presets.getRowCount(), 128);
    ASSERT_EQ (presets.getVisibleRows(), 15);

    // Scroll range 0..113; asking again for the same position repaints nothing.
    presets.setScrollPosition (200);
    EXPECT_EQ (presets.scrollPosition, 113);
    EXPECT_EQ (presets.firstVisibleRow, 113);
    const int repaints = presets.repaintRequests;
    presets.setScrollPosition (200);
    EXPECT_EQ (presets.repaintRequests, repaints);

    // The wheel at the bottom stays there; from the top it moves one row per step, any size.
    for (int i = 0; i < 3; ++i)
        mouse.wheel (100, 100, -1.0f);
    EXPECT_EQ (presets.scrollPosition, 113);
    presets.setScrollPosition (0);
    mouse.wheel (100, 100, -0.1f);
    mouse.wheel (100, 100, -8.0f);
    EXPECT_EQ (presets.scrollPosition, 2);
    mouse.wheel (100, 100, 3.0f);
    EXPECT_EQ (presets.scrollPosition, 1);

    struct Step { const char* what; std::function<void()> act; int selected, first; std::vector<int> told; };
    const Step steps[] = {
        { "select 14 from the top", [&] { presets.firstVisibleRow = 0; presets.selectRow (14); }, 14, 0, { 65 } },
        { "select 15 scrolls one", [&] { presets.selectRow (15); }, 15, 1, { 65 } },
        { "select 40 from the top", [&] { presets.firstVisibleRow = 0; presets.selectRow (40); }, 40, 1, { 65 } },
        { "select -1", [&] { presets.selectRow (-1); }, 40, 1, {} },
        { "select 128", [&] { presets.selectRow (128); }, 40, 1, {} },
        { "show 60 at the top", [&] { presets.showRow (60); }, 60, 60, {} },
        { "show 120: last page", [&] { presets.showRow (120); }, 120, 113, {} },
        { "show the selected row", [&] { presets.firstVisibleRow = 50; presets.showRow (120); }, 120, 50, {} },
        { "press at y 509 from 113", [&] { presets.firstVisibleRow = 113; mouse.click (100, 509); }, 127, 113, { 65 } },
        { "right press at x 100", [&] { mouse.click (100, 40, gui::Mouse::right()); }, 114, 113, { 65, 90 } },
        { "right press at x 200", [&] { mouse.click (200, 40, gui::Mouse::right()); }, 114, 113, { 65, 88 } },
        { "row drag below, deep selection", [&] { mouse.press (100, 40); mouse.drag (100, 600); mouse.release (100, 600); }, 114, 113, { 65 } },
        { "row drag below, top selection", [&] { presets.selectRow (3); plugCodes.take(); presets.firstVisibleRow = 9;
                                                 mouse.press (10, 2); plugCodes.take(); mouse.drag (10, 600); }, 9, 0, {} },
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        plugCodes.take();
        s.act();
        EXPECT_EQ (presets.selectedRow, s.selected);
        EXPECT_EQ (presets.selectedProgram, s.selected);
        EXPECT_EQ (presets.firstVisibleRow, s.first);
        EXPECT_EQ (plugCodes.take(), s.told);
    }

    // A double click tells rowDoubleClicked (0, 0).
    mouse.doubleClick (100, 40);
    EXPECT_EQ (plugCodes.take().back(), 1);
}

TEST_F (ProgramListView, StripPressesAndThumbDrag)
{
    gui::Mouse mouse (presets);
    (void) gui::paintToImage (presets); // the strip's hit test uses the painted thumb
    ASSERT_EQ (presets.thumbTop, 0);

    // x 280 lies on the strip although rows are drawn there: below the thumb steps down.
    mouse.press (280, 300);
    EXPECT_EQ (presets.scrollPosition, 1);
    EXPECT_EQ (presets.selectedRow, -1);
    EXPECT_TRUE (presets.isTimerRunning());
    EXPECT_EQ (presets.getTimerInterval(), 200);

    // Held: one more row per tick until the release.
    gui::tick (presets);
    gui::tick (presets);
    EXPECT_EQ (presets.scrollPosition, 3);
    mouse.release (280, 300);
    EXPECT_FALSE (presets.isTimerRunning());

    // Above the thumb steps up; on the thumb starts a drag to the bottom.
    (void) gui::paintToImage (presets);
    ASSERT_GT (presets.thumbTop, 1);
    mouse.press (300, 1);
    mouse.release (300, 1);
    EXPECT_EQ (presets.scrollPosition, 2);

    (void) gui::paintToImage (presets);
    mouse.press (310, (float) presets.thumbTop + 10);
    EXPECT_FALSE (presets.isTimerRunning());
    mouse.drag (310, 2000);
    EXPECT_EQ (presets.scrollPosition, 113);
    EXPECT_EQ (presets.firstVisibleRow, 113);
    mouse.release (310, 2000);

    // A press at x = list width - 30 touches neither rows nor strip.
    const int before = presets.scrollPosition;
    mouse.press (272, 300);
    EXPECT_EQ (presets.scrollPosition, before);
    EXPECT_EQ (presets.selectedRow, -1);
}

TEST_F (ProgramListView, LibraryListArithmetic)
{
    gui::Mouse mouse (library);

    // A short list: no strip, the wheel and strip presses do nothing, a row drag keeps the top.
    fillLibrary (library, 10);
    ASSERT_EQ (library.getRowCount(), 10);
    ASSERT_FALSE (library.canScroll());
    mouse.wheel (100, 100, -1.0f);
    mouse.press (300, 400);
    mouse.release (300, 400);
    EXPECT_EQ (library.scrollPosition, 0);
    mouse.press (100, 40);
    mouse.drag (100, 700);
    mouse.drag (100, 700);
    mouse.release (100, 700);
    EXPECT_EQ (library.firstVisibleRow, 0);
    const auto strip = gui::paintToImage (library);
    EXPECT_EQ (gui::countInk (strip, { 302, 0, 32, 510 }, [] (juce::Colour c) { return c != juce::Colour (0xff373535); }), 0);

    // A click tells 201 with the library index of the row's record, also under a filter.
    library.store.setFilterCategory (1);
    library.rebuildRows (1);
    notices.take();
    mouse.click (100, 34 * 2 + 5);
    EXPECT_EQ (notices.take(), (std::vector<std::pair<int, int>> { { 201, 7 } }));
    EXPECT_EQ (library.getSelectedRecord(), 7);

    // selectRecord with 40 rows and 15 visible: 15 scrolls by one, 0 returns to the top.
    fillLibrary (library, 40);
    EXPECT_EQ (notices.take(), (std::vector<std::pair<int, int>> { { 202, 100 } }));
    library.selectRecord (15);
    EXPECT_EQ (library.firstVisibleRow, 1);
    library.selectRecord (0);
    EXPECT_EQ (library.firstVisibleRow, 0);
    library.selectRecord (40);
    library.selectRecord (-1);
    EXPECT_EQ (notices.take(), (std::vector<std::pair<int, int>> { { 201, 15 }, { 201, 0 } }));

    // selectRow never scrolls; a rebuild returns list and thumb to the top.
    library.setScrollPosition (20);
    library.selectRow (39);
    EXPECT_EQ (library.firstVisibleRow, 20);
    library.rebuildRows (0);
    EXPECT_EQ (library.firstVisibleRow, 0);
    EXPECT_EQ (library.scrollPosition, 0);
    EXPECT_EQ (library.getSelectedRow(), -1);

    mouse.doubleClick (100, 40);
    EXPECT_EQ (notices.doubleClicks, 1);
}

//==============================================================================
TEST_F (ProgramListView, RowsPaintTheirNumberNameAndCategory)
{
    fillLibrary (library, 40);
    const auto plain = library.renderRow (0, false);
    const auto selected = library.renderRow (0, true);

    ASSERT_EQ (plain.getWidth(), 298);
    ASSERT_EQ (plain.getHeight(), 34);
    EXPECT_FALSE (plain.hasAlphaChannel());
    EXPECT_EQ (plain.getPixelAt (0, 0), juce::Colour (0xff373535));
    EXPECT_EQ (plain.getPixelAt (200, 8), juce::Colour (0xff3b3b43));
    EXPECT_EQ (selected.getPixelAt (200, 8), juce::Colour (0xff7b7f95));
    EXPECT_EQ (plain.getPixelAt (150, 4), juce::Colour (0xff000000)); // the outline

    // The number is the row's position: row 0 of a filtered list (record 1) reads "1".
    const juce::Rectangle<int> numberArea (0, 6, 40, 24);
    const auto numberOf = [&] (const juce::Image& row) { return row.getClippedImage (numberArea).createCopy(); };
    const auto sameImage = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    const auto rowOneAll = numberOf (library.renderRow (0, false));
    const auto rowTwoAll = numberOf (library.renderRow (1, false));
    library.store.setFilterCategory (1);
    library.rebuildRows (1);
    ASSERT_EQ (library.programAtRow (0), 1);
    const auto rowOneFiltered = numberOf (library.renderRow (0, false));
    EXPECT_TRUE (sameImage (rowOneFiltered, rowOneAll));
    EXPECT_FALSE (sameImage (rowOneFiltered, rowTwoAll));

    // The category is right-aligned against list width - 20, and shortened rather than spilled.
    const auto categoryInk = [] (juce::Colour c) { return c.getBrightness() > 0.4f; };
    const auto right = gui::inkBounds (plain.getClippedImage ({ 180, 6, 118, 20 }), categoryInk).getRight() + 180;
    EXPECT_NEAR (right, 282, 3);

    library.listWidth = 110; // the category box is 90 wide
    library.colours.name = library.colours.rowFill; // only the category shows
    const auto narrow = library.renderRow (0, false);
    const auto narrowInk = gui::inkBounds (narrow.getClippedImage ({ 0, 10, narrow.getWidth(), 14 }), categoryInk);
    EXPECT_LE (narrowInk.getRight(), 90);
    library.listWidth = 302;
    library.colours = ProgramList::Colours();

    // The thumb at its own size, only when the list can scroll.
    library.rebuildRows (0);
    const auto thumb = SkinArt::load ("list_thumb_png");
    ASSERT_EQ (thumb.getWidth(), 25);
    ASSERT_EQ (thumb.getHeight(), 43);

    for (int position : { 0, 25 })
    {
        library.setScrollPosition (position);
        const auto image = gui::paintToImage (library);
        SCOPED_TRACE (position);
        const int top = position == 0 ? 0 : 510 - 43;
        EXPECT_EQ (library.thumbTop, top);
        EXPECT_EQ (image.getPixelAt (304 + 12, top + 5), thumb.getPixelAt (12, 5));
        EXPECT_EQ (image.getPixelAt (304 + 12, top + 21), thumb.getPixelAt (12, 21));
        EXPECT_NE (image.getPixelAt (304 + 12, position == 0 ? 300 : 100), thumb.getPixelAt (12, 21));
    }
}
