// The key player: key commands, computer-key notes and the status line.
#include "support/GuiKit.h"
#include "support/ProcessorRig.h"
#include "devicelink/DeviceEvent.h"
#include "panel/KeyPlayClass.h"

#include <set>

using namespace devtest;
using Strings = std::vector<std::string>;

namespace
{
// Stands in for a command handler and records what the key player hands to its listeners.
// `handles` decides what keyCommand returns. A non-empty textToSet is written into the link's key
// status text during the command, the way a command that reports something would leave it.
struct RecordingListener : KeyPlayListener
{
    // Only the shift flag is kept among the modifiers. textToSet goes through `link`, so `link`
    // must be set before a command can arrive, which SetUp does.
    bool keyCommand (int panel, int code, bool shift, bool, bool, bool) override
    {
        codes.push_back (code);
        panels.push_back (panel);
        lastShift = shift;
        if (! textToSet.isEmpty())
            link->setKeyStatusText (textToSet);
        return handles;
    }
    // The kinds 'd', 'u' and 'm' tag press, release and drag, so a test can check both the order
    // and the coordinates each one arrived with.
    void handleMouseDown (int x, int y) override { mouse.push_back ({ 'd', x, y }); }
    void handleMouseUp (int x, int y) override   { mouse.push_back ({ 'u', x, y }); }
    void handleMouseDrag (int x, int y) override { mouse.push_back ({ 'm', x, y }); }

    struct Mouse { char kind; int x, y; };
    MidiCntrState* link = nullptr;
    bool handles = false;
    juce::String textToSet;
    std::vector<int> codes, panels;
    std::vector<Mouse> mouse;
    bool lastShift = false;
};

class KeyPlayer : public gui::GuiTest
{
protected:
    void SetUp() override
    {
        // The player asks ComputerKeys whether a key is still down. Routing that query to `held`
        // lets each test decide which keys count as held without any real keyboard state.
        ComputerKeys::setKeyDownQuery ([this] (int k) { return held.count (k) > 0; });
        // Byte 220 at 1 lets shift letters play notes; the test that writes 0 sees them stay
        // silent. With 221 as base 60 and 222 as velocity 100, Z sends "90 3C 64".
        link.setSettingsByte (220, 1);
        link.setSettingsByte (221, 60);
        link.setSettingsByte (222, 100);
        listener.link = &link;
        player.addListener (&listener);
        // Both reads empty what setup produced, so a test's first rig.sent() or rig.events() holds
        // only its own output; the tests rely on each read emptying the queue.
        rig.sent();
        rig.events();
    }

    void TearDown() override
    {
        // The query is static state whose lambda captures this fixture, so it is cleared before
        // the fixture goes.
        ComputerKeys::setKeyDownQuery ({});
        gui::GuiTest::TearDown();
    }

    // A letter key goes down (and stays held) with the given modifiers.
    bool down (char upper, int mods = juce::ModifierKeys::shiftModifier)
    {
        // The key joins `held` so that later state changes still see it down until up() removes
        // it.
        held.insert (upper);
        return player.keyPressed (juce::KeyPress (upper, juce::ModifierKeys (mods), 0));
    }

    bool up (char upper)
    {
        // Removed before the state change, because keyStateChanged ends the note of a key the
        // query no longer reports as down.
        held.erase (upper);
        return player.keyStateChanged (false);
    }

    int base() const { return link.getSettingsByte (221); }
    int velocity() const { return link.getSettingsByte (222); }

    // Declaration order matters: `link` refers into rig.processor and `player` is built from
    // `link`, so moving `rig` below them would bind both to an unconstructed rig.
    ProcessorRig rig;
    MidiCntrState& link = rig.processor->getDeviceLink();
    KeyPlayClass player { link, 0 };
    RecordingListener listener;
    std::set<int> held;
};
}

// One press plays once however often the key repeats; the release ends it once.
TEST_F (KeyPlayer, ShiftNoteKeyPlaysOnceAndEndsOnce)
{
    // 'Z' reaches the listener as code 90 with shift set. Nobody takes it, so it plays on channel
    // 1 note 0x3C = 60 (base + 0) at velocity 0x64 = 100.
    EXPECT_TRUE (down ('Z'));
    EXPECT_EQ (rig.sent(), (Strings { "90 3C 64" }));
    EXPECT_EQ (player.displayText, "Play Chn: 1 Key: C5 Vel: 100");
    EXPECT_EQ (listener.codes, (std::vector<int> { 90 })); // offered to the listeners first
    EXPECT_TRUE (listener.lastShift);
    EXPECT_TRUE (player.isTimerRunning());

    EXPECT_TRUE (down ('Z')); // key repeat
    EXPECT_TRUE (rig.sent().empty());
    EXPECT_EQ (player.displayText, "");

    // Q is marked held only so up('Q') has something to erase; Z stays held, so the state change
    // ends nothing.
    held.insert ('Q');
    EXPECT_FALSE (up ('Q')); // another key's release ends nothing
    EXPECT_TRUE (rig.sent().empty());

    EXPECT_TRUE (up ('Z'));
    EXPECT_EQ (rig.sent(), (Strings { "80 3C 00" }));
    // A second state change finds no sounding key and returns false.
    EXPECT_FALSE (player.keyStateChanged (false));
    EXPECT_TRUE (rig.sent().empty());
    EXPECT_EQ (link.computerKeyNotes[60], 0);
}

TEST_F (KeyPlayer, NotesNeedShiftTheSettingAndNoListenerTakingTheKey)
{
    // With no modifier the key is neither a note nor offered as a command.
    EXPECT_FALSE (down ('Z', 0));
    EXPECT_TRUE (listener.codes.empty()); // no modifier: not a key command either

    // Ctrl without shift offers 'X' to the listener but plays nothing.
    EXPECT_FALSE (down ('X', juce::ModifierKeys::ctrlModifier)); // a command nobody took
    EXPECT_EQ (listener.codes, (std::vector<int> { 'X' }));
    EXPECT_TRUE (rig.sent().empty());

    listener.handles = true;
    EXPECT_TRUE (down ('C'));
    EXPECT_TRUE (rig.sent().empty());
    listener.handles = false;

    // With byte 220 at 0, shift letters are declined and leave the status text alone.
    link.setSettingsByte (220, 0);
    link.setKeyStatusText ("kept");
    EXPECT_FALSE (down ('V'));
    EXPECT_FALSE (up ('V'));
    EXPECT_TRUE (rig.sent().empty());
    link.setKeyStatusText ("kept");
    EXPECT_FALSE (player.keyStateChanged (false));
    EXPECT_EQ (link.keyStatusText, "kept"); // key releases leave everything alone
}

TEST_F (KeyPlayer, NotesAboveTheRangeAreHandledButSilent)
{
    // At base 120, X is base + 2 = 122 (0x7A) and M is base + 11 = 131, past 127. The key is still
    // consumed, but nothing is sent and the status stays blank.
    link.setSettingsByte (221, 120);
    EXPECT_TRUE (down ('X'));
    EXPECT_EQ (rig.sent(), (Strings { "90 7A 64" }));
    EXPECT_TRUE (down ('M')); // 131
    EXPECT_TRUE (rig.sent().empty());
    EXPECT_EQ (player.displayText, "");
}

TEST_F (KeyPlayer, OctaveAndVelocityKeysStopAtTheirLimits)
{
    struct Case { int byte; int start; char key; int presses; int expected; const char* text; int event; };

    for (const auto& c : { Case { 221, 108, 'P', 1, 120, "Octave 8", EventKeyOctaveChanged },
                           Case { 221, 120, 'P', 1, 120, "Octave 8", EventKeyOctaveChanged },
                           Case { 221, 0, 'O', 1, 0, "Octave -2", EventKeyOctaveChanged },
                           Case { 221, 60, 'O', 1, 48, "Octave 2", EventKeyOctaveChanged },
                           Case { 222, 100, 'U', 19, 5, "Note Velocity: 5", EventKeyVelocityChanged },
                           Case { 222, 100, 'U', 25, 0, "Note Velocity: 0", EventKeyVelocityChanged },
                           Case { 222, 121, 'I', 1, 126, "Note Velocity: 126", EventKeyVelocityChanged },
                           Case { 222, 126, 'I', 1, 126, "Note Velocity: 126", EventKeyVelocityChanged } })
    {
        link.setSettingsByte (c.byte, c.start);
        // The events are emptied so the check below counts only the key presses.
        rig.events();

        for (int i = 0; i < c.presses; ++i)
            EXPECT_TRUE (down (c.key));

        EXPECT_EQ (link.getSettingsByte (c.byte), c.expected) << c.key << " from " << c.start;
        EXPECT_EQ (player.displayText, c.text) << c.key << " from " << c.start;
        // One event arrives per press, even when the value already sits at its limit and does not
        // move.
        EXPECT_EQ (rig.events(), std::vector<int> ((size_t) c.presses, c.event));
    }

    EXPECT_TRUE (rig.sent().empty());
}

// A key ends the note it started, even after the base moved while it was held.
TEST_F (KeyPlayer, BaseChangeWhileHeldStillEndsTheStartedNote)
{
    // C is base + 4, so 60 + 4 = 64 = 0x40.
    EXPECT_TRUE (down ('C')); // 64
    EXPECT_TRUE (down ('P'));
    EXPECT_EQ (base(), 72);
    // The repeat does not start a note at 72 + 4, and the later note-off still names 0x40, so the
    // player ends the note it started rather than recomputing it from the base.
    EXPECT_TRUE (down ('C')); // repeat after the move: no second note
    EXPECT_EQ (rig.sent(), (Strings { "90 40 64" }));

    // P leaves `held` too, so the state change sees only C released.
    held.erase ('P');
    EXPECT_TRUE (up ('C'));
    EXPECT_EQ (rig.sent(), (Strings { "80 40 00" }));

    // The next press of C plays from the new base.
    EXPECT_TRUE (down ('C'));
    // 72 + 4 = 76 = 0x4C.
    EXPECT_EQ (rig.sent(), (Strings { "90 4C 64" }));
}

TEST_F (KeyPlayer, KeysReleasedTogetherEndOneNotePerStateChangeInTableOrder)
{
    // M (60 + 11 = 71 = 0x47) goes down before Z, yet Z's note ends first. Release order follows
    // the player's table, not press order, and each call ends one note.
    down ('M');
    down ('Z');
    rig.sent();
    held.clear();

    EXPECT_TRUE (player.keyStateChanged (false));
    EXPECT_EQ (rig.sent(), (Strings { "80 3C 00" })); // Z comes first in the table
    EXPECT_TRUE (player.keyStateChanged (false));
    EXPECT_EQ (rig.sent(), (Strings { "80 47 00" }));
    EXPECT_FALSE (player.keyStateChanged (false));
}

TEST_F (KeyPlayer, AtSignEndsAll128Notes)
{
    down ('Z');
    down ('S');
    rig.sent();

    // '@' sends note-off for every number from 0 to 127 in ascending order, not just the two
    // sounding notes, and clears every computerKeyNotes mark.
    EXPECT_TRUE (ComputerKeys::playComputerKey (link, '@'));
    const auto sent = rig.sent();
    ASSERT_EQ (sent.size(), 128u);
    EXPECT_EQ (sent.front(), "80 00 00");
    EXPECT_EQ (sent.back(), "80 7F 00");

    for (auto mark : link.computerKeyNotes)
        EXPECT_EQ (mark, 0);

    held.clear();
    EXPECT_FALSE (player.keyStateChanged (false)); // nothing left to end
    EXPECT_FALSE (ComputerKeys::playComputerKey (link, 'q'));
}

TEST_F (KeyPlayer, SpecialKeysBecomeCommandsWithThePanelId)
{
    using KP = juce::KeyPress;
    // JUCE key codes paired with the command codes the listener should receive; F1 and F12 land at
    // 200 and 211.
    const std::vector<std::pair<int, int>> table { { KP::spaceKey, 32 }, { KP::escapeKey, 27 }, { KP::returnKey, 13 },
        { KP::tabKey, 9 }, { KP::backspaceKey, 8 }, { KP::deleteKey, 127 }, { KP::insertKey, 5 }, { KP::pageUpKey, 11 },
        { KP::pageDownKey, 12 }, { KP::homeKey, 1 }, { KP::endKey, 4 }, { KP::leftKey, 28 }, { KP::rightKey, 29 },
        { KP::upKey, 30 }, { KP::downKey, 31 }, { KP::F1Key, 200 }, { KP::F12Key, 211 } };

    // The panel id set on the player travels with every command it offers.
    player.panelId = 102;

    for (const auto& [key, code] : table)
        EXPECT_FALSE (player.keyPressed (KP (key)));

    std::vector<int> expected;
    for (const auto& entry : table)
        expected.push_back (entry.second);

    EXPECT_EQ (listener.codes, expected);
    EXPECT_EQ (listener.panels, std::vector<int> (table.size(), 102));
}

// A handled command shows what the listener left in the status text, for 750 ms.
TEST_F (KeyPlayer, HandledCommandShowsTheStatusTextUntilTheTimerFires)
{
    listener.handles = true;
    listener.textToSet = "Bank 3";
    link.setKeyStatusText ("stale");
    // The listener writes "Bank 3" during the command. The player shows it after the command
    // returns and starts a 750 ms timer.
    EXPECT_TRUE (player.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (player.displayText, "Bank 3");
    EXPECT_EQ (player.getTimerInterval(), 750);

    // One tick clears the text and stops the timer.
    gui::tick (player);
    EXPECT_EQ (player.displayText, "");
    EXPECT_FALSE (player.isTimerRunning());

    listener.textToSet = {};
    // The stale text set before the press is blanked before the command runs, so a command that
    // writes nothing leaves the display empty.
    link.setKeyStatusText ("stale");
    EXPECT_TRUE (player.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (player.displayText, ""); // the text is blanked before the command runs
}

TEST_F (KeyPlayer, MouseReachesListenersInTheParentsCoordinates)
{
    // The player sits at x 400, y 4. A press at (10, 5) reaches the listener as (410, 9), and the
    // drag's y of 8 as 12, because the player's position is added to each point.
    player.setBounds (400, 4, 200, 12);
    gui::Mouse mouse (player);
    mouse.press (10, 5);
    mouse.drag (12, 8);
    mouse.release (12, 8);

    ASSERT_EQ (listener.mouse.size(), 3u);
    EXPECT_EQ (listener.mouse[0].kind, 'd');
    EXPECT_EQ (listener.mouse[0].x, 410);
    EXPECT_EQ (listener.mouse[0].y, 9);
    EXPECT_EQ (listener.mouse[1].kind, 'm');
    EXPECT_EQ (listener.mouse[1].y, 12);
    EXPECT_EQ (listener.mouse[2].kind, 'u');
}
