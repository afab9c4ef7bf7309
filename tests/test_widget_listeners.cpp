// The one way every widget keeps and calls its listeners.
#include <gtest/gtest.h>
#include "panel/WidgetListeners.h"
#include <vector>

namespace
{
// Logs its tag on keyCommand and handleMouseDown, so tests can read the order in which listeners
// were called. keyCommand returns the preset answer.
struct Recorder : KeyPlayListener
{
    Recorder (std::vector<char>& log, char name, bool handles) : calls (log), tag (name), answer (handles) {}

    bool keyCommand (int, int, bool, bool, bool, bool) override { calls.push_back (tag); return answer; }
    void handleMouseDown (int, int) override { calls.push_back (tag); }
    void handleMouseUp (int, int) override {}
    void handleMouseDrag (int, int) override {}

    // Refers to a log owned by the test, which must outlive the recorder.
    std::vector<char>& calls;
    char tag;
    bool answer;
};

// The smallest widget with listeners, as the real ones hold them.
struct FakeKeyPlayer
{
    void addListener (KeyPlayListener* l) { listeners.add (l); }

    bool key (int code)
    {
        // callAny walks every listener and ORs the results, as the key-command test below
        // requires.
        return listeners.callAny ([code] (KeyPlayListener& l) { return l.keyCommand (0, code, false, false, false, false); });
    }

    // call walks the listeners for a notification with no return value.
    void press() { listeners.call ([] (KeyPlayListener& l) { l.handleMouseDown (1, 2); }); }

    WidgetListeners<KeyPlayListener> listeners;
};
}

// A repeated &a and a nullptr are both dropped, so three listeners remain. The walk goes newest
// first: C, B, A.
TEST (WidgetListeners, EachListenerOnceAndLastAddedFirst)
{
    std::vector<char> calls;
    Recorder a (calls, 'A', false), b (calls, 'B', false), c (calls, 'C', false);
    FakeKeyPlayer player;

    player.addListener (&a);
    player.addListener (&b);
    player.addListener (&a);
    player.addListener (&c);
    player.addListener (nullptr);

    EXPECT_EQ (player.listeners.size(), 3);
    player.press();
    EXPECT_EQ (calls, (std::vector<char> { 'C', 'B', 'A' }));
}

TEST (WidgetListeners, KeyCommandAsksEveryListenerAndOrsTheAnswers)
{
    struct Case { bool first, second, handled; };
    // Each row gives the first and second recorder's answers and the expected OR.
    const Case cases[] = { { true, false, true }, { false, true, true }, { false, false, false }, { true, true, true } };

    for (const auto& c : cases)
    {
        std::vector<char> calls;
        Recorder first (calls, '1', c.first), second (calls, '2', c.second);
        FakeKeyPlayer player;
        player.addListener (&first);
        player.addListener (&second);

        EXPECT_EQ (player.key (13), c.handled);
        // The second recorder was added last, so it is asked first; the first is still asked even
        // after a true answer.
        EXPECT_EQ (calls, (std::vector<char> { '2', '1' })) << "every listener is asked, whatever the others said";
    }
}

TEST (WidgetListeners, NoListenersCallsNothingAndHandlesNothing)
{
    FakeKeyPlayer player;
    player.press();
    EXPECT_FALSE (player.key (27));
}

// The walk does not reach a listener added during it. On the second press, late is newest, so it
// runs before the adder. The adder's second add of late is a duplicate and is dropped.
TEST (WidgetListeners, ListenerAddedDuringAWalkWaitsForTheNextOne)
{
    std::vector<char> calls;
    Recorder late (calls, 'L', false);
    FakeKeyPlayer player;

    struct Adder : KeyPlayListener
    {
        bool keyCommand (int, int, bool, bool, bool, bool) override { return false; }
        void handleMouseDown (int, int) override { player->addListener (toAdd); log->push_back ('X'); }
        void handleMouseUp (int, int) override {}
        void handleMouseDrag (int, int) override {}
        // Raw pointers set after construction; all three objects live on the test's stack.
        FakeKeyPlayer* player; KeyPlayListener* toAdd; std::vector<char>* log;
    } adder;
    adder.player = &player; adder.toAdd = &late; adder.log = &calls;

    player.addListener (&adder);
    player.press();
    EXPECT_EQ (calls, (std::vector<char> { 'X' }));

    player.press();
    EXPECT_EQ (calls, (std::vector<char> { 'X', 'L', 'X' }));
}

TEST (WidgetListeners, TimersMayTakeAListenerAway)
{
    std::vector<char> calls;
    Recorder a (calls, 'A', false), b (calls, 'B', false);
    FakeKeyPlayer player;
    player.addListener (&a);
    player.addListener (&b);

    // Removal outside a walk: only A is notified afterwards.
    player.listeners.remove (&b);
    player.press();
    EXPECT_EQ (calls, (std::vector<char> { 'A' }));
}
