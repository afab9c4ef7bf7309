// Coded timers, the one-shot holder and the window mover.
#include "support/GuiKit.h"
#include "panel/Timer_Class.h"
#include "panel/WinMovCan.h"

namespace
{
// Records every code it receives, one entry per call, so repeated or missing calls show up in the
// vector.
struct TickLog : Timer_Listener
{
    void timerFired (Timer_Class*, int code) override { codes.push_back (code); }
    std::vector<int> codes;
};

// Deletes the timer inside its own call, as a window's holder may.
struct Deleter : Timer_Listener
{
    void timerFired (Timer_Class* t, int) override
    {
        EXPECT_EQ (t, owned.get());
        owned.reset();
    }
    std::unique_ptr<Timer_Class> owned;
};

// Prefixes each tool code with a tag, so the order in which listeners are called shows in one
// shared log.
struct ToolLog : winToolListener
{
    ToolLog (std::vector<std::string>& out, const char* tag) : log (out), name (tag) {}
    void windowToolCode (WinMovCan*, int code) override { log.push_back (name + std::to_string (code)); }
    std::vector<std::string>& log;
    std::string name;
};

void runMessageLoopFor (int ms)
{
    // Calls gui::fireDueTimers and gui::deliverPendingMessages every 5 ms until ms milliseconds
    // have passed on the millisecond counter. This lets timers and posted deletions run the way a
    // real loop runs them.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (juce::Time::getMillisecondCounter() < end)
    {
        gui::fireDueTimers();
        gui::deliverPendingMessages();
        juce::Thread::sleep (5);
    }
}
}

class Timers : public gui::GuiTest {};

TEST_F (Timers, OneShotFiresOnceEvenWhenNobodyStopsIt)
{
    TickLog a, b;
    // With true as the third argument, the timer fires once, and it is already running straight
    // after construction.
    Timer_Class once (50, 302, true);
    once.addListener (&a);
    once.addListener (&b);
    // Adding a a second time still gives one call per tick, as the logs below show.
    once.addListener (&a);
    EXPECT_TRUE (once.isTimerRunning());

    // 250 ms spans several 50 ms intervals, yet each listener logs 302 just once and the timer
    // ends up stopped.
    runMessageLoopFor (250);
    EXPECT_EQ (a.codes, (std::vector<int> { 302 }));
    EXPECT_EQ (b.codes, (std::vector<int> { 302 }));
    EXPECT_FALSE (once.isTimerRunning());

    // Set to repeat, it keeps ticking with its current code.
    Timer_Class repeating (10, 307, false);
    // With repeat set, the timer stays running after each tick; here it is started explicitly.
    repeating.repeat = true;
    repeating.addListener (&b);
    repeating.start();
    gui::tick (repeating);
    // The code is read at each tick, so changing it between ticks changes what listeners receive.
    repeating.code = 500;
    gui::tick (repeating);
    EXPECT_TRUE (repeating.isTimerRunning());
    EXPECT_EQ (b.codes, (std::vector<int> { 302, 307, 500 }));
}

TEST_F (Timers, ListenersAreCalledLastAddedFirstAndMayLeave)
{
    std::vector<int> order;
    struct Tagged : Timer_Listener
    {
        Tagged (std::vector<int>& o, int t) : out (o), tag (t) {}
        // Each listener removes itself during its own call, and the timer still goes on to the
        // next listener.
        void timerFired (Timer_Class* timer, int) override { out.push_back (tag); timer->removeListener (this); }
        std::vector<int>& out;
        int tag;
    };

    Tagged one (order, 1), two (order, 2), three (order, 3);
    Timer_Class t (50, 303, false);
    for (auto* l : { &one, &two, &three })
        t.addListener (l);

    gui::tick (t);
    gui::tick (t);
    // The second tick finds no listeners left, so only three entries appear, last added first.
    EXPECT_EQ (order, (std::vector<int> { 3, 2, 1 }));
    EXPECT_EQ (t.listeners.size(), 0);
}

TEST_F (Timers, LastListenerMayDeleteTheTimerInsideItsTick)
{
    TickLog before;
    Deleter deleter;
    deleter.owned = std::make_unique<Timer_Class> (50, 305, true);
    deleter.owned->addListener (&deleter);
    // Because before is added last, it is called first; the deleter runs after it and destroys the
    // timer inside this same tick.
    deleter.owned->addListener (&before);

    gui::tick (*deleter.owned);
    EXPECT_EQ (deleter.owned, nullptr);
    EXPECT_EQ (before.codes, (std::vector<int> { 305 }));
}

TEST_F (Timers, HolderDeletesEachOneShotAfterItFired)
{
    TickLog target;
    auto holder = std::make_unique<OneShotTimers>();

    // start returns the timer it created; count() reports how many timers the holder still holds.
    auto* first = holder->start (50, 302, &target);
    holder->start (100, 307, &target);
    EXPECT_EQ (holder->count(), 2);
    EXPECT_TRUE (first->isTimerRunning());

    gui::tick (*first);
    EXPECT_EQ (target.codes, (std::vector<int> { 302 }));
    EXPECT_EQ (holder->count(), 2); // not inside its own tick
    gui::deliverPendingMessages();
    // The fired timer is removed only when the posted messages are delivered.
    EXPECT_EQ (holder->count(), 1);

    // The real loop: the second fires once and goes too.
    runMessageLoopFor (250);
    EXPECT_EQ (target.codes, (std::vector<int> { 302, 307 }));
    EXPECT_EQ (holder->count(), 0);

    // A holder that goes with timers still running takes them with it; a posted deletion finds nothing.
    holder->start (10000, 305, &target);
    auto* last = holder->start (10000, 305, &target);
    gui::tick (*last);
    holder.reset();
    gui::deliverPendingMessages();
    EXPECT_EQ (target.codes, (std::vector<int> { 302, 307, 305 }));
}

TEST_F (Timers, WindowMoverSendsCloseOnceToEachListenerOnRelease)
{
    std::vector<std::string> log;
    ToolLog a (log, "a"), b (log, "b");
    WinMovCan mover;
    // The mover sets its own size of 17 by 30 on construction.
    EXPECT_EQ (mover.getWidth(), 17);
    EXPECT_EQ (mover.getHeight(), 30);
    mover.addListener (&a);
    mover.addListener (&b);
    // Even with a added twice, each code reaches it once, after b.
    mover.addListener (&a);

    gui::Mouse m (mover);
    m.press (5, 5);
    EXPECT_TRUE (log.empty());
    // The press alone sends nothing; the release sends 122 once to each listener.
    m.release (300, 300); // anywhere
    EXPECT_EQ (log, (std::vector<std::string> { "b122", "a122" }));

    // A release without a press sends nothing; owners send 123 themselves.
    log.clear();
    mover.mouseUp (gui::mouseEvent (mover, { 5, 5 }, {}, { 5, 5 }));
    EXPECT_TRUE (log.empty());
    // sendCode passes WindowToolMove on to the listeners in the same order, where it arrives as
    // 123.
    mover.sendCode (WindowToolMove);
    EXPECT_EQ (log, (std::vector<std::string> { "b123", "a123" }));

    const auto image = gui::paintToImage (mover);
    // Ink appears only in the top 15 rows of the mover, and the bottom 15 rows stay empty.
    EXPECT_GT (gui::countInk (image, { 0, 0, 17, 15 }), 0);
    EXPECT_EQ (gui::countInk (image, { 0, 15, 17, 15 }), 0);
}
