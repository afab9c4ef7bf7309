// The main window's key table, and keys that reach the window after the focus went elsewhere.
#include "support/GuiKit.h"
#include "support/KeyCodes.h"
#include "support/ProcessorRig.h"
#include "editor/PluginEditor.h"
#include "devicelink/DeviceEvent.h"
#include "editor/ContainerClass.h"
#include "editor/EditorPanel.h"
#include "editor/HorScrollClass.h"
#include "editor/MainComp.h"
#include "librarian/Lib_Manager_Win.h"
#include "panel/KeyBrd.h"
#include "panel/KeyPlayClass.h"
#include "panel/ScrollList.h"
#include "sequencer/SQP_win.h"

#include <functional>

namespace
{
using Strings = std::vector<std::string>;

// What a key can change, seen from outside.
struct Snapshot
{
    // Step and note stay at −1 while no sequencer editor exists, so an open window shows up in the
    // comparison.
    int scroll = 0, step = -1, note = -1;
    bool findBox = false, sequencer = false, library = false, about = false;
    std::vector<int> events;
    Strings sent;

    // Every field is compared, so an unexpected event or MIDI message fails a row as surely as a
    // wrong scroll position.
    bool operator== (const Snapshot& o) const
    {
        return scroll == o.scroll && step == o.step && note == o.note && findBox == o.findBox && sequencer == o.sequencer
            && library == o.library && about == o.about && events == o.events && sent == o.sent;
    }
};

// GoogleTest prints failing snapshots through this; event codes appear in hex.
std::ostream& operator<< (std::ostream& out, const Snapshot& s)
{
    out << "scroll " << s.scroll << " step " << s.step << " note " << s.note << " box " << s.findBox << " seq " << s.sequencer
        << " lib " << s.library << " about " << s.about << " events";
    for (int e : s.events) out << " " << std::hex << e << std::dec;
    out << " sent";
    for (auto& m : s.sent) out << " [" << m << "]";
    return out;
}

class KeyRouting : public gui::GuiTest
{
protected:
    KeyRouting()
    {
        // Pending messages are delivered so the editor's queued startup work runs. The about panel
        // that the first editor opens is then closed, and both queues are emptied, so each test
        // starts from the plain main window.
        editor = std::make_unique<MorvikAudioProcessorEditor> (*rig.processor);
        gui::deliverPendingMessages();
        main().closeAboutPanel(); // the first editor's splash
        gui::deliverPendingMessages();
        rig.sent();
        rig.events();
    }

    ~KeyRouting() override
    {
        // The transfer flag is cleared before the editor goes, since one test sets it. The static
        // key-down query that test installs is reset last.
        rig.processor->device.transferRunning = false;
        editor.reset();
        gui::deliverPendingMessages();
        ComputerKeys::setKeyDownQuery ({});
    }

    MainComp& main() { return *editor->getMainComp(); }
    HorScrollClass& strip() { return main().getEditorPanel()->getScrollStrip(); }
    // Null while the sequencer window is not open.
    SeqEditCon* sequencer() { return main().getSequencerWindow() != nullptr ? main().getSequencerWindow()->editor : nullptr; }

    // The window goes 50 ms after the close.
    void closeSequencerNow()
    {
        main().closeSequencerWindow();

        // Polls up to 100 times at 10 ms, about a second and far beyond the 50 ms delay, firing
        // due timers and delivering messages each round. The assertion fails the test if the
        // window is still there.
        for (int i = 0; i < 100 && main().getSequencerWindow() != nullptr; ++i)
        {
            juce::Thread::sleep (10);
            gui::fireDueTimers();
            gui::deliverPendingMessages();
        }

        ASSERT_EQ (main().getSequencerWindow(), nullptr);
    }

    Snapshot snapshot()
    {
        // Reading events and sent messages empties the queues. The snapshot taken before a command
        // therefore starts them empty, and the one after holds exactly what the command produced.
        Snapshot s;
        s.scroll = strip().position;
        if (auto* seq = sequencer())
        {
            s.step = seq->stepScroller->getPosition();
            s.note = seq->noteScroller->getPosition();
        }
        s.findBox = main().getFindBox() != nullptr;
        s.sequencer = main().sequencerOpen;
        // The library counts as open only when visible, because rows hide the window rather than
        // delete it.
        s.library = main().getLibraryWindow() != nullptr && main().getLibraryWindow()->isVisible();
        s.about = main().aboutOpen;
        s.events = rig.events();
        s.sent = rig.sent();
        return s;
    }

    devtest::ProcessorRig rig;
    std::unique_ptr<MorvikAudioProcessorEditor> editor;
};

using namespace testkeys;
}

TEST_F (KeyRouting, KeyTable)
{
    using Change = std::function<void (Snapshot&)>;

    // Per row: the panel id handed to keyCommand, the key, whether Ctrl is set, what keyCommand
    // must return, setup run before the first snapshot, and the edit that turns the first snapshot
    // into the expected one.
    struct Row
    {
        int panel, key;
        bool ctrl, taken;
        std::function<void()> prepare;
        Change change;
    };

    auto none = [] {};
    auto same = [] (Snapshot&) {};
    // Opens the sequencer with the step scroller at 5 and the note scroller at 0, so Left and
    // Right each have room and Up is already at the bottom.
    auto openSequencer = [this] { main().openSequencerWindow(); sequencer()->stepScroller->setPosition (5, false); sequencer()->noteScroller->setPosition (0, false); };
    auto scrolledTo = [] (int p) { return [p] (Snapshot& s) { s.scroll = p; }; };

    // Several rows are taken with `same`: the key is consumed on that panel yet changes nothing
    // visible. F1 to F4 move a strip whose maximum is 1000 to 0, 330, 660 and 1000.
    const std::vector<Row> rows {
        { 0, 'T', true, true, none, [] (Snapshot& s) { s.events = { EventEditBufferLoaded }; } },
        { 0, 't', true, true, none, [] (Snapshot& s) { s.events = { EventEditBufferLoaded }; } },
        { 0, 'r', true, true, none, [] (Snapshot& s) { s.sent = { "F0 01 35 06 F7" }; } },
        { 0, 'W', true, true, none, same },
        { 0, 'H', true, true, none, same },
        { 0, 'h', true, true, none, same },
        { 0, 'F', true, true, none, [] (Snapshot& s) { s.findBox = true; } },
        { 0, 'n', true, true, none, [] (Snapshot& s) { s.findBox = true; } },
        { 0, 'Q', true, false, none, same },
        { 0, F8, true, false, none, same },
        { 103, 'T', true, false, none, same },
        { 102, 'F', true, false, none, same },
        { 0, F1, false, true, none, scrolledTo (0) },
        { 0, F2, false, true, none, scrolledTo (330) },
        { 0, F3, false, true, none, scrolledTo (660) },
        { 0, F4, false, true, none, scrolledTo (1000) },
        { 103, F2, false, true, none, same },
        { 0, F5, false, true, none, [] (Snapshot& s) { s.library = true; } },
        { 102, F5, false, true, none, same },
        { 102, F6, false, true, none, same },
        // F7 from any panel opens the MIDI settings page, which asks for the globals; F7 again closes it.
        { 108, F7, false, true, none, [] (Snapshot& s) { s.events = { EventDeviceOffline }; s.sent = { "F0 01 35 0E F7" }; } },
        { 107, F7, false, true, none, same },
        { 0, F8, false, true, none, [] (Snapshot& s) { s.sequencer = true; s.step = 0; s.note = 0; } },
        { 105, F8, false, true, none, same },
        { 0, F9, false, false, none, same },
        { 102, F12, false, false, none, same },
        { 102, Left, false, true, openSequencer, [] (Snapshot& s) { s.step = 4; } },
        { 102, Right, false, true, openSequencer, [] (Snapshot& s) { s.step = 6; } },
        { 102, Down, false, true, openSequencer, [] (Snapshot& s) { s.note = 1; } },
        { 102, Up, false, true, openSequencer, same }, // already at 0
        { 0, Left, false, true, openSequencer, same },
        { 110, Down, false, true, openSequencer, same },
        { 102, Escape, false, true, openSequencer, [] (Snapshot& s) { s.sequencer = false; } },
        { 108, Escape, false, true, [this] { main().toggleAboutPanel (0); }, [] (Snapshot& s) { s.about = false; } },
        { 110, Escape, false, true, [this] { main().showLibraryWindow(); }, [] (Snapshot& s) { s.library = false; } },
        { 0, Escape, false, true, none, same },
        { 0, Return, false, true, none, same },
        { 103, Return, false, true, none, same },
        { 0, 'x', false, false, none, same },
    };

    for (const auto& row : rows)
    {
        // Names the row in any failure message, since all rows share one test.
        SCOPED_TRACE ("panel " + std::to_string (row.panel) + " key " + std::to_string (row.key) + (row.ctrl ? " ctrl" : ""));

        // Each row starts from the same window: no box, no tool window, the strip at 500 of 1000.
        main().closeFindProgramBox();
        // Every row resets the find box, write dialog, bank view, sequencer and library, so one
        // row's effect cannot leak into the next.
        main().closeWriteDialog(); // Ctrl+W and F6 open their panels
        main().closeBankView();
        closeSequencerNow();
        if (auto* library = main().getLibraryWindow())
            library->setVisible (false);
        gui::deliverPendingMessages();
        // Starting at 500 of 1000 makes both F1 and F4 visibly move the strip.
        strip().maximum = 1000;
        strip().setPosition (500);
        // Prepare runs after the reset and before the first snapshot, so whatever it opens or
        // posts belongs to the baseline rather than to the key's change.
        row.prepare();
        gui::deliverPendingMessages();
        auto expected = snapshot();

        // The Ctrl flag goes in the fifth argument; shift and the other flags stay false.
        EXPECT_EQ (main().keyCommand (row.panel, row.key, false, false, row.ctrl, false), row.taken);

        // The expected snapshot is the baseline plus the row's own change, so anything else the
        // command touched fails the comparison.
        row.change (expected);
        EXPECT_EQ (snapshot(), expected);
    }
}

// Ctrl rides on either control flag; the key player hands over its own panel id.
TEST_F (KeyRouting, TheKeyPlayerHandsOverItsPanel)
{
    auto& player = *main().getKeyboard()->keyPlayer;

    // Only the sixth flag is set here, yet Ctrl+T still loads the edit buffer.
    EXPECT_TRUE (main().keyCommand (0, 'T', false, false, false, true));
    EXPECT_EQ (rig.events(), (std::vector<int> { EventEditBufferLoaded }));

    // The player passes panel 0 from the main window, so Ctrl+f opens the find box, as Ctrl+F and
    // Ctrl+n do in the table.
    EXPECT_TRUE (player.keyPressed (juce::KeyPress ('f', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_NE (main().getFindBox(), nullptr);
    main().closeFindProgramBox();

    // The player now hands over 103: Ctrl+f is declined, and F8 is taken but opens nothing,
    // matching the table's 103 and 105 rows.
    main().setPanelId (103);
    EXPECT_FALSE (player.keyPressed (juce::KeyPress ('f', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE (player.keyPressed (juce::KeyPress (juce::KeyPress::F8Key)));
    EXPECT_FALSE (main().sequencerOpen);

    main().setPanelId (0);
    EXPECT_TRUE (player.keyPressed (juce::KeyPress (juce::KeyPress::F8Key)));
    EXPECT_TRUE (main().sequencerOpen);

    // The sequencer window's own key player reaches the table with 102.
    auto* seq = main().getSequencerWindow()->editor;
    seq->stepScroller->setPosition (3, false);
    // Left moves the step from 3 to 2 and Escape closes the window, as the table's rows with panel
    // 102 do.
    EXPECT_TRUE (seq->keyPlayer->keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (seq->stepScroller->getPosition(), 2);
    EXPECT_TRUE (seq->keyPlayer->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (main().sequencerOpen);
}

// A key that reaches the window itself, because a grid took the focus or an overlay that had it
// has gone, still does what the key player would do with it.
TEST_F (KeyRouting, KeysAfterTheFocusMoved)
{
    const juce::KeyPress f8 (juce::KeyPress::F8Key), escape (juce::KeyPress::escapeKey);

    // F8 arriving at MainComp itself opens the sequencer, as it would through the key player.
    EXPECT_TRUE (main().keyPressed (f8));
    EXPECT_TRUE (main().sequencerOpen);
    closeSequencerNow();

    // The about panel is modal while open; Escape closes it and the next key still works.
    main().toggleAboutPanel (0);
    // While the about panel is open, the panel id is panelAbout, so Escape is handled as that
    // panel's close.
    ASSERT_EQ (main().getPanelId(), MainComp::panelAbout);
    EXPECT_TRUE (main().keyPressed (escape));
    EXPECT_FALSE (main().aboutOpen);
    // Messages from the close are delivered before the next key, which must work again.
    gui::deliverPendingMessages();
    EXPECT_TRUE (main().keyPressed (juce::KeyPress (juce::KeyPress::F3Key)));
    // F3 scrolls to 0.66 of the maximum, truncated to int.
    EXPECT_EQ (strip().position, (int) (strip().maximum * 0.66));

    // The keys' release reaches the computer-key notes.
    rig.processor->device.setSettingsByte (220, 1);
    rig.sent();
    EXPECT_TRUE (main().keyPressed (juce::KeyPress ('Z', juce::ModifierKeys::shiftModifier, 0)));
    // Every key now reads as up, so the state change ends Z's note; the note-on and note-off make
    // the two messages.
    ComputerKeys::setKeyDownQuery ([] (int) { return false; });
    EXPECT_TRUE (main().keyStateChanged (false));
    EXPECT_EQ (rig.sent().size(), 2u);

    // Not while the find box has the keys, nor during a transfer.
    main().showFindProgramBox();
    EXPECT_FALSE (main().keyPressed (f8));
    EXPECT_FALSE (main().sequencerOpen);
    main().closeFindProgramBox();

    // During a transfer both presses and state changes are declined; once the flag clears, F8 is
    // taken again.
    rig.processor->device.transferRunning = true;
    EXPECT_FALSE (main().keyPressed (f8));
    EXPECT_FALSE (main().keyStateChanged (true));
    EXPECT_FALSE (main().sequencerOpen);
    rig.processor->device.transferRunning = false;
    EXPECT_TRUE (main().keyPressed (f8));
}

// Ctrl+T (and command 70) hand the edit buffer back to every panel without a byte to the synthesizer.
TEST_F (KeyRouting, ReloadPostsAndSendsNothing)
{
    auto& device = rig.processor->device;
    // A copy of the edit buffer taken before both commands.
    const auto before = device.copyEditBuffer();

    // Each path posts one EventEditBufferLoaded; the checks below find no MIDI sent and the buffer
    // equal to the copy.
    main().runCommand (70);
    main().keyCommand (0, 'T', false, false, true, false);

    EXPECT_EQ (rig.events(), (std::vector<int> { EventEditBufferLoaded, EventEditBufferLoaded }));
    EXPECT_TRUE (rig.sent().empty());
    EXPECT_EQ (device.copyEditBuffer(), before);
}
