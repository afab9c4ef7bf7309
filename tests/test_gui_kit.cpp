// The headless GUI test kit itself.
#include "support/GuiKit.h"

namespace
{
// Counts change callbacks so that coalescing can be checked.
struct ChangeTally : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};

// Logs each mouse event as text in the component's own coordinates: the press position and right
// button, the drag as its offset from the press, the release position, and the wheel's deltaY.
struct MouseLog : juce::Component
{
    void mouseDown (const juce::MouseEvent& e) override   { log.add ("down " + e.position.toString() + (e.mods.isRightButtonDown() ? " right" : "")); }
    void mouseDrag (const juce::MouseEvent& e) override   { log.add ("drag " + juce::String (e.getDistanceFromDragStartX()) + "," + juce::String (e.getDistanceFromDragStartY())); }
    void mouseUp (const juce::MouseEvent& e) override     { log.add ("up " + e.position.toString()); }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& w) override { log.add ("wheel " + juce::String (w.deltaY)); }
    juce::StringArray log;
};
}

class GuiKit : public gui::GuiTest {};

TEST_F (GuiKit, DeliversPostedMessagesAndTimerTicksOnDemand)
{
    juce::ChangeBroadcaster broadcaster;
    ChangeTally counter;
    broadcaster.addChangeListener (&counter);

    // Messages stay queued until the test delivers them, so two broadcasts before delivery give a
    // single callback.
    broadcaster.sendChangeMessage();
    broadcaster.sendChangeMessage();
    EXPECT_EQ (counter.changes, 0);
    gui::deliverPendingMessages();
    EXPECT_EQ (counter.changes, 1); // coalesced, as the framework does

    broadcaster.sendChangeMessage();
    // deliverChangeMessage hands the pending change to listeners at once, without running the
    // general message queue.
    gui::deliverChangeMessage (broadcaster);
    EXPECT_EQ (counter.changes, 2);

    bool ran = false;
    juce::MessageManager::callAsync ([&] { ran = true; });
    // deliverPendingMessages returns how many messages it ran, here at least the async lambda.
    EXPECT_GE (gui::deliverPendingMessages(), 1);
    EXPECT_TRUE (ran);

    struct Ticker : juce::Timer { void timerCallback() override { ++ticks; } int ticks = 0; } ticker;
    // tick runs the timer's callback once, on demand.
    gui::tick (ticker);
    EXPECT_EQ (ticker.ticks, 1);
    // counter is declared after broadcaster and so is destroyed first; detaching it here leaves
    // the broadcaster holding no pointer to it.
    broadcaster.removeChangeListener (&counter);
}

TEST_F (GuiKit, MouseEventsReachTheComponentInItsCoordinates)
{
    MouseLog c;
    c.setSize (100, 100);
    gui::Mouse mouse (c);

    mouse.press (10.0f, 20.0f, gui::Mouse::right());
    // The drag is logged relative to the press: (16 − 10, 11 − 20) gives "6,-9".
    mouse.drag (16.0f, 11.0f);
    mouse.release (16.0f, 11.0f);
    mouse.wheel (5.0f, 5.0f, -0.25f);

    EXPECT_EQ (c.log, juce::StringArray ({ "down 10, 20 right", "drag 6,-9", "up 16, 11", "wheel -0.25" }));
}

TEST_F (GuiKit, PaintsComponentsWithTheirChildren)
{
    struct Filler : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (colour); }
        juce::Colour colour;
    } parent, child;
    parent.colour = juce::Colours::black;
    child.colour = juce::Colours::red;
    parent.setSize (40, 30);
    parent.addAndMakeVisible (child);
    // The child sits at (10, 5), 8 by 6, inside the black parent. Finding red exactly there shows
    // that children are painted in place, in parent coordinates.
    child.setBounds (10, 5, 8, 6);

    const auto image = gui::paintToImage (parent);
    EXPECT_EQ (gui::inkBounds (image, [] (juce::Colour p) { return p == juce::Colours::red; }), juce::Rectangle<int> (10, 5, 8, 6));
}

TEST_F (GuiKit, MenuRecorderShowsNothingAndAnswersForTheUser)
{
    juce::Component anchor;
    int answer = -1;

    {
        // While the recorder lives, showMenu records menus instead of opening them. Leaving this
        // block hands menus back to another presenter, as checked at the end.
        gui::MenuRecorder menus;
        juce::PopupMenu menu, sub;
        menu.addSectionHeader ("Head");
        menu.addItem (3, "Three", true, true);
        sub.addItem (7, "Seven");
        menu.addSubMenu ("More", sub);

        showMenu (menu, juce::PopupMenu::Options().withTargetComponent (&anchor), [&] (int id) { answer = id; });

        EXPECT_TRUE (menus.isOpen());
        EXPECT_EQ (menus.target(), &anchor);
        // Entries hold the header, Three, the More submenu and Seven, in that order. Index 1 is
        // therefore the ticked item and index 3 sits one level deep. itemIds lists only selectable
        // ids.
        EXPECT_EQ (menus.itemIds(), (std::vector<int> { 3, 7 }));
        EXPECT_TRUE (menus.entries()[1].ticked);
        EXPECT_EQ (menus.entries()[3].depth, 1);

        // Choosing answers the callback with the item's id and closes the menu, after which
        // choosing again fails.
        EXPECT_TRUE (menus.chooseText ("Seven"));
        EXPECT_EQ (answer, 7);
        EXPECT_FALSE (menus.isOpen());
        EXPECT_FALSE (menus.choose (3));

        showMenu (menu, {}, [&] (int id) { answer = id; });
        // Dismissing answers 0, the id JUCE popup menus report for no choice.
        EXPECT_TRUE (menus.dismiss());
        EXPECT_EQ (answer, 0);
        EXPECT_EQ (menus.shownCount(), 2);
    }

    EXPECT_NE (dynamic_cast<gui::MenuRecorder*> (&MenuPresenter::current()), &MenuPresenter::current());
}
