// Scroll bars: arrows with auto-repeat, page steps, thumb drags and bars too short to use.
#include "support/GuiKit.h"
#include "panel/ScrollList.h"
#include "panel/Timer_Class.h"

namespace
{
// Collects every position passed to scrollChanged, in arrival order; take() hands the list back
// and leaves it empty, so each check sees only the reports made since the previous take.
struct ScrollLog : Lscroll_Listener
{
    void scrollChanged (iScrollClass*, int position) override { positions.push_back (position); }
    std::vector<int> take() { return std::exchange (positions, {}); }
    std::vector<int> positions;
};

using Ints = std::vector<int>;
}

class ScrollBar : public gui::GuiTest
{
protected:
    // The fixture's log is added as listener before anything else. The start position is then set
    // with false, and the wheel test's last call shows such a change is not reported, so a new bar
    // starts with an empty log.
    std::unique_ptr<iScrollClass> make (int orientation, int maximum, int w, int h, int position = 0)
    {
        auto bar = std::make_unique<iScrollClass> (orientation, maximum);
        bar->addListener (&log);
        bar->setPosition (position, false);
        bar->setScrollBounds (0, 0, w, h);
        return bar;
    }

    ScrollLog log;
};

TEST_F (ScrollBar, HeldArrowRepeatsOnTimerTicksAndStopsAtTheEnd)
{
    auto bar = make (iScrollClass::horizontalBar, 63, 300, 16, 60);
    gui::Mouse m (*bar);

    // At x 295 on a 300-pixel horizontal bar the press lands on the increment arrow. It steps once
    // at once (60 to 61), sets the held flag and starts a 250 ms repeat timer.
    m.press (295, 8);
    EXPECT_EQ (log.take(), (Ints { 61 }));
    EXPECT_TRUE (bar->incrementHeld);
    EXPECT_TRUE (bar->repeatTimer->isTimerRunning());
    EXPECT_EQ (bar->repeatTimer->getTimerInterval(), 250);

    // Five ticks give only 62 and 63: once the position sits at the maximum of 63, further ticks
    // report nothing.
    for (int i = 0; i < 5; ++i)
        gui::tick (*bar->repeatTimer);
    EXPECT_EQ (log.take(), (Ints { 62, 63 }));
    EXPECT_EQ (bar->getPosition(), 63);

    m.release (295, 8);
    EXPECT_EQ (log.take(), (Ints { 63 })); // every release is reported
    EXPECT_FALSE (bar->repeatTimer->isTimerRunning());
    EXPECT_FALSE (bar->incrementHeld);

    // The decrement arrow of a vertical bar, the same way down.
    auto notes = make (iScrollClass::verticalBar, 100, 16, 200, 1);
    // A vertical bar starting at 1 is pressed at y 4 on its decrement arrow. The press reports 0,
    // the two ticks at 0 report nothing, and the release reports 0 again.
    gui::Mouse n (*notes);
    n.press (8, 4);
    gui::tick (*notes->repeatTimer);
    gui::tick (*notes->repeatTimer);
    n.release (8, 4);
    EXPECT_EQ (log.take(), (Ints { 0, 0 }));
}

TEST_F (ScrollBar, TrackClicksStepByThePageStep)
{
    struct Case { int orientation, maximum, pageStep, start, expectedAfterClickPastThumb; };
    // In the last case a page step from 58 would pass 63, so it is clamped to 63.
    const Case cases[] { { iScrollClass::verticalBar, 8, 1, 0, 1 }, { iScrollClass::horizontalBar, 63, 10, 0, 10 },
                         { iScrollClass::horizontalBar, 63, 10, 58, 63 } };

    for (const auto& c : cases)
    {
        const bool h = c.orientation == iScrollClass::horizontalBar;
        auto bar = make (c.orientation, c.maximum, h ? 400 : 16, h ? 16 : 400, c.start);
        bar->pageStep = c.pageStep;

        // Just past the thumb's far end.
        const float p = (float) (bar->thumbStart() + bar->thumbLength + 3);
        // Thumb start and length are read again before each click, because each click moves the
        // thumb.
        gui::Mouse m (*bar);
        h ? m.click (p, 8) : m.click (8, p);
        EXPECT_EQ (bar->getPosition(), c.expectedAfterClickPastThumb) << c.maximum << "/" << c.start;

        // Just before it: back again.
        const float q = (float) (bar->thumbStart() - 2);
        h ? m.click (q, 8) : m.click (8, q);
        // The click before the thumb goes back one page step but never below 0: 63 - 10 = 53, 10 -
        // 10 = 0 and 1 - 1 = 0.
        EXPECT_EQ (bar->getPosition(), juce::jmax (0, c.expectedAfterClickPastThumb - c.pageStep));
    }
}

TEST_F (ScrollBar, ThumbDragFollowsThePointerAndStopsAtTheEnds)
{
    auto bar = make (iScrollClass::horizontalBar, 63, 300, 16, 0);
    gui::Mouse m (*bar);

    // A press inside the thumb starts a drag and reports nothing until the pointer moves.
    m.press ((float) bar->thumbStart() + 20, 8);
    EXPECT_TRUE (bar->dragging);
    EXPECT_TRUE (log.take().empty());

    // The thumb's middle under the pointer: start + B + L/2.
    const float perStep = (300.0f - 42.0f - 32.0f) / 63.0f;
    // Each step moves the pointer (300 - 42 - 32) / 63 = 226 / 63, about 3.59 pixels, so x is
    // about 16 + 21 + 107.6 + 0.5 = 145.1. The half pixel keeps the pointer inside step 30 rather
    // than on its edge.
    m.drag (16.0f + 21.0f + perStep * 30.0f + 0.5f, 8);
    EXPECT_EQ (bar->getPosition(), 30);

    // Drags far outside the bar clamp to 63 and 0. The drag to 6000 repeats 63 and is not
    // reported, which is why the log holds 30, 63, 0 and then the release's 0.
    m.drag (5000, 8);
    EXPECT_EQ (bar->getPosition(), 63);
    m.drag (6000, 8);
    m.drag (-5000, 8);
    EXPECT_EQ (bar->getPosition(), 0);
    m.release (-5000, 8);
    EXPECT_EQ (log.take(), (Ints { 30, 63, 0, 0 }));
}

TEST_F (ScrollBar, WheelAndSetPositionStayInRange)
{
    auto bar = make (iScrollClass::verticalBar, 8, 16, 200, 0);
    gui::Mouse m (*bar);
    // At position 0 the step of -1 reports nothing; each step of +1 moves one position.
    m.wheel (8, 100, -1.0f);
    m.wheel (8, 100, 1.0f);
    m.wheel (8, 100, 1.0f);
    EXPECT_EQ (log.take(), (Ints { 1, 2 }));

    // 50 is clamped to the maximum 8 and reported. The second 8 changes nothing and is not
    // reported, and -3 is clamped to 0 with reporting off.
    bar->setPosition (50, true);
    bar->setPosition (8, true);
    bar->setPosition (-3, false);
    EXPECT_EQ (log.take(), (Ints { 8 }));
    EXPECT_EQ (bar->getPosition(), 0);
}

TEST_F (ScrollBar, BarsTooShortOrWithoutRangeDoNotDivideByZero)
{
    // Lengths below the two arrows and the thumb, and a maximum of 0 (taken as 1).
    for (int length : { 100, 74, 40, 20, 0 })
        for (int maximum : { 0, 8 })
            for (int orientation : { 0, 1 })
            {
                // Every mix of bar length, maximum and orientation is built, down to lengths
                // shorter than the bar's fixed parts and a length of zero.
                const bool h = orientation == iScrollClass::horizontalBar;
                auto bar = make (orientation, maximum, h ? length : 16, h ? 16 : length);
                EXPECT_GE (bar->getMaximum(), 1);

                gui::Mouse m (*bar);
                // On every bar there are presses at the first pixel, the middle and the last
                // pixel. Each is followed by a drag 200 pixels on, a timer tick and a release, so
                // arrows, track and thumb are all hit.
                for (float p : { 0.0f, (float) length / 2.0f, (float) length - 1.0f })
                {
                    h ? m.press (p, 8) : m.press (8, p);
                    h ? m.drag (p + 200.0f, 8) : m.drag (8, p + 200.0f);
                    gui::tick (*bar->repeatTimer);
                    h ? m.release (p, 8) : m.release (8, p);
                }

                // Only bars with a nonzero length are painted.
                if (length > 0)
                    gui::paintToImage (*bar);

                EXPECT_GE (bar->getPosition(), 0);
                EXPECT_LE (bar->getPosition(), bar->getMaximum());
            }
}

TEST_F (ScrollBar, DrawsArrowsTrackAndPressedFrame)
{
    auto bar = make (iScrollClass::horizontalBar, 63, 300, 16, 0);
    const auto idle = gui::paintToImage (*bar);
    // The region from x 16 to 284, clear of the first and last 16 pixels, carries ink while
    // nothing is pressed.
    EXPECT_GT (gui::countInk (idle, { 16, 0, 268, 16 }), 0);

    gui::Mouse m (*bar);
    // The press at x 5 holds the decrement arrow. Only its 16 x 16 square is compared below, and
    // at least one pixel there must differ from the idle image.
    m.press (5, 8);
    const auto held = gui::paintToImage (*bar);
    m.release (5, 8);

    int changed = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            changed += idle.getPixelAt (x, y) != held.getPixelAt (x, y);
    EXPECT_GT (changed, 0);
}
