// The sequencer window and its editor: construction from the model's state, layout, scrolling,
// zoom, tracks, the pending length refresh, window drags, and the window's life in the main
// window, down to the synthesizer's dumps arriving on their own thread.
#include "sequencer_test_rig.h"
#include "support/SimulatedSynth.h"
#include "support/RigSynth.h"
#include "editor/PluginEditor.h"
#include "devicelink/DeviceEvent.h"
#include "devicelink/MidiCntrState.h"
#include "editor/AppBar.h"
#include "editor/MainComp.h"
#include "panel/KeyPlayClass.h"
#include "panel/MsgCont.h"
#include "panel/VyrBut.h"
#include "panel/WinMovCan.h"
#include "platform/DisplayArea.h"
#include "sequencer/Note_Cnt.h"
#include "sequencer/SQP_win.h"
#include "sequencer/SeqLanes.h"

#include <algorithm>

namespace
{
using seqtest::SequencerTest;

// Tests the sequencer editor and the window that hosts it. The SequencerEditor fixture builds the
// editor directly through open(). open() delivers pending messages, then drains the change log and
// the sent MIDI, so each check sees only what the test itself causes. SequencerWindow goes through
// the main editor's sequencer command and closes through MainComp's deferred-deletion timer.
// SequencerWindowThreads adds a simulated synthesizer running on its own thread. The tests follow
// model state, pending length refreshes, scroll clamps, zoom, track selection, window drags and
// event dispatch into the open editor.
struct ToolCodes : winToolListener
{
    // Records each tool code the title strip sends. A window drag sends 123.
    void windowToolCode (WinMovCan*, int code) override { codes.push_back (code); }
    std::vector<int> codes;
};

// Records scroller notifications, so a test can prove that a refresh moves the scroller silently.
struct ScrollEcho : Lscroll_Listener
{
    void scrollChanged (iScrollClass*, int position) override { positions.push_back (position); }
    std::vector<int> positions;
};

using gui::writePicture;

class SequencerEditor : public SequencerTest
{
protected:
    ~SequencerEditor() override
    {
        // The editor is destroyed first, then any messages its teardown left queued are delivered,
        // all before the base fixture's rig goes away.
        editor.reset();
        gui::deliverPendingMessages();
    }

    SeqEditCon& open()
    {
        editor = std::make_unique<SeqEditCon> (rig.processor.get(), &device());
        // Messages posted during construction are handled before the change log and sent MIDI are
        // drained. Otherwise construction traffic would leak into the test's first comparison.
        gui::deliverPendingMessages();
        changes.take();
        rig.sent();
        return *editor;
    }

    // Returns the indexes of the six track buttons whose on flag is set.
    std::vector<int> litTracks() const
    {
        std::vector<int> lit;
        for (int t = 0; t < 6; ++t)
            if (editor->trackButtons[(size_t) t]->on)
                lit.push_back (t);
        return lit;
    }

    std::vector<int> lanesShown() const
    {
        // Returns the track each of the three lower lanes currently shows.
        return { editor->velocityLane->getLane(), editor->velocityCaptionLane->getLane(), editor->tieLane->getLane() };
    }

    std::unique_ptr<SeqEditCon> editor;
};
}

//==============================================================================
TEST_F (SequencerEditor, LayoutFollowsTheWidth)
{
    auto& e = open();

    // The grid width grows with the window in steps of 30. For example, 1045 and 1046 both give
    // 930.
    const struct { int width, gridWidth; } cases[] = { { 1016, 900 }, { 1045, 930 }, { 1046, 930 }, { 1076, 960 } };

    for (auto c : cases)
    {
        SCOPED_TRACE (c.width);
        // gridTop is cleared first, so each setSize must write 58 again.
        model().gridTop = 0;
        e.setSize (c.width, 740);

        EXPECT_EQ (model().gridWidth, c.gridWidth);
        EXPECT_EQ (model().gridTop, 58);
        EXPECT_EQ (model().windowWidth, c.width);
        EXPECT_EQ (e.noteGrid->getBounds(), juce::Rectangle<int> (70, 58, c.gridWidth, 484));
        EXPECT_EQ (e.velocityLane->getY(), 544);
        EXPECT_EQ (e.velocityCaptionLane->getY(), 674);
        EXPECT_EQ (e.tieLane->getY(), 696);

        for (int t = 0; t < 6; ++t)
            EXPECT_EQ (e.trackButtons[(size_t) t]->getBounds(), juce::Rectangle<int> (4, 546 + 21 * t, 50, 16));

        EXPECT_EQ (e.scrollLeftButton->getY(), 720);
        EXPECT_EQ (e.scrollRightButton->getY(), 720);
        EXPECT_EQ (e.stepScroller->getBounds(), juce::Rectangle<int> (178, 720, c.gridWidth - 100, 16));
        // The title strip stays 26 px in from the right edge whatever the width.
        EXPECT_EQ (e.titleStrip->getPosition(), juce::Point<int> (c.width - 26, 6));
        EXPECT_EQ (e.keyPlayer->getBounds(), juce::Rectangle<int> (900, 10, 200, 20));
    }

    // Front to back.
    std::vector<juce::Component*> expected { e.titleStrip.get() };
    // The expected front-to-back order is the title strip, then tracks 5 down to 0, then the
    // remaining controls.
    for (int t = 5; t >= 0; --t)
        expected.push_back (e.trackButtons[(size_t) t].get());
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             e.keyPlayer.get(), e.seqPlaySwitch, e.lengthCaption.get(), e.zoomScroller.get(), e.noteScroller.get(),
             e.stepScroller.get(), e.lengthScroller.get(), e.noteGrid.get(), e.tieLane.get(), e.velocityCaptionLane.get(),
             e.velocityLane.get(), e.pitchRuler.get(), e.stepRuler.get(), e.modePanel.get(), e.scrollRightButton.get(),
             e.scrollLeftButton.get(), e.playSelectedCheck.get() })
        expected.push_back (c);

    auto children = e.getChildren();
    std::vector<juce::Component*> frontToBack (children.begin(), children.end());
    // getChildren lists children back to front, so the list is reversed before comparing.
    std::reverse (frontToBack.begin(), frontToBack.end());
    EXPECT_EQ (frontToBack, expected);
}

TEST_F (SequencerEditor, StartsFromTheModelsState)
{
    // The model is set up before open(), so these values can only reach the editor through its
    // constructor.
    model().selectedTrack[0] = 2;
    model().stepOffset = 10;
    model().playSelectedNotes = true;
    setLength (64);
    auto& e = open();

    EXPECT_EQ (litTracks(), std::vector<int> { 2 });
    EXPECT_EQ (lanesShown(), (std::vector<int> { 2, 2, 2 }));
    EXPECT_EQ (model().noteOffset, 48); // row height 18: note 79 on top
    // Both scrollers start at 0 even though the model's offsets are not 0.
    EXPECT_EQ (e.noteScroller->getPosition(), 0);
    EXPECT_EQ (model().stepOffset, 10);
    EXPECT_EQ (e.stepScroller->getPosition(), 0);
    EXPECT_TRUE (e.playSelectedCheck->isChecked);
    EXPECT_EQ (e.stepRuler->getLastStep(), 63);

    editor.reset();
    model().playSelectedNotes = false;

    // The caption shows the stored byte as it is, while the scroller holds length − 1 clamped to 0
    // to 63. Byte 100 gives caption "100" and scroller 63; byte 0 gives 0 and 0.
    const struct { int byte; const char* caption; int scroller; } lengths[] = { { 0, "0", 0 }, { 64, "64", 63 }, { 100, "100", 63 } };

    for (auto c : lengths)
    {
        SCOPED_TRACE (c.byte);
        setLength (c.byte);
        // The editor is reopened for each length, so the length is read during construction.
        auto& again = open();
        EXPECT_EQ (again.lengthCaption->getText(), c.caption);
        EXPECT_EQ (again.lengthScroller->getPosition(), c.scroller);
        EXPECT_FALSE (again.playSelectedCheck->isChecked);
    }
}

TEST_F (SequencerEditor, LengthScrollerBurstGetsOneRefresh)
{
    auto& e = open();
    auto& scroller = *e.lengthScroller;

    // Onto the current length (a release re-sends it): nothing at all.
    scroller.notifyListeners();
    // Notifying at the current position changes nothing: no announcement, no modified flag and no
    // timer.
    EXPECT_TRUE (changes.take().empty());
    EXPECT_FALSE (model().modified);
    EXPECT_EQ (e.refreshTimer, nullptr);

    // Changes at 0, 80 and 150 ms: each stored and announced, one 200 ms timer for the burst.
    scroller.setPosition (20, true);
    // The first change creates a 200 ms refresh timer.
    auto* pending = e.refreshTimer;
    ASSERT_NE (pending, nullptr);
    EXPECT_EQ (pending->getTimerInterval(), 200);
    scroller.setPosition (25, true);
    scroller.setPosition (31, true);
    // The later changes in the burst leave that same timer object pending rather than replacing
    // it.
    EXPECT_EQ (e.refreshTimer, pending);
    // Each position p is stored as p + 1 in parameter 231: 20 gives 21, 25 gives 26, 31 gives 32.
    EXPECT_EQ (changes.take(), (std::vector<std::pair<int, int>> { { 231, 21 }, { 231, 26 }, { 231, 32 } }));
    EXPECT_EQ (byte (231), 32);
    EXPECT_TRUE (model().modified);

    // Until it falls due the views keep the old length, also against a sequencer event.
    e.refreshIfUnmodified();
    // While modified is set, refreshIfUnmodified leaves the views on the old length of 16.
    EXPECT_EQ (e.lengthCaption->getText(), "16");
    EXPECT_EQ (e.stepRuler->getLastStep(), 15);

    // When the timer fires, every view takes the new length, modified is cleared and the timer
    // pointer is dropped.
    gui::tick (*pending);
    EXPECT_EQ (e.lengthCaption->getText(), "32");
    EXPECT_EQ (e.stepRuler->getLastStep(), 31);
    EXPECT_EQ (e.velocityLane->getLastStep(), 31);
    EXPECT_FALSE (model().modified);
    EXPECT_EQ (e.refreshTimer, nullptr);

    // A change after the refresh starts a new one.
    scroller.setPosition (40, true);
    ASSERT_NE (e.refreshTimer, nullptr);
    gui::tick (*e.refreshTimer);
    EXPECT_EQ (e.lengthCaption->getText(), "41");
    // Discards the announcement of 41 so the next check starts empty.
    changes.take();

    // A refresh sets the scroller without it telling anyone.
    ScrollEcho echo;
    scroller.addListener (&echo);
    // A stored length of 10 puts the scroller at 9.
    setLength (10);
    e.refreshFromSequence();
    EXPECT_EQ (scroller.getPosition(), 9);
    EXPECT_TRUE (echo.positions.empty());
    EXPECT_TRUE (changes.take().empty());
}

TEST_F (SequencerEditor, StepCountMenuStoresEvenTheSameLength)
{
    gui::MenuRecorder menus;
    setLength (32);
    auto& e = open();

    gui::Mouse (*e.lengthCaption).click (5, 5);
    ASSERT_TRUE (menus.isOpen());
    // Each item id is the step count minus one.
    EXPECT_EQ (menus.itemIds(), (std::vector<int> { 7, 15, 23, 31, 47, 63 }));
    EXPECT_EQ (menus.itemTexts(), juce::StringArray ({ "8 Steps", "16 Steps", "24 Steps", "32 Steps", "48 Steps", "64 Steps" }));

    ASSERT_TRUE (menus.dismiss());
    // Dismissing the menu stores nothing.
    EXPECT_TRUE (changes.take().empty());
    EXPECT_FALSE (model().modified);

    gui::Mouse (*e.lengthCaption).click (5, 5);
    // Choosing the length already stored still stores and announces 32 and marks the model
    // modified.
    ASSERT_TRUE (menus.chooseText ("32 Steps"));
    EXPECT_EQ (changes.take(), (std::vector<std::pair<int, int>> { { 231, 32 } }));
    EXPECT_TRUE (model().modified);
    ASSERT_NE (e.refreshTimer, nullptr);
    // The refresh after a menu choice waits 100 ms, half the scroller's 200 ms.
    EXPECT_EQ (e.refreshTimer->getTimerInterval(), 100);

    gui::tick (*e.refreshTimer);
    EXPECT_FALSE (model().modified);
    EXPECT_EQ (e.lengthCaption->getText(), "32");
}

TEST_F (SequencerEditor, StepAndNoteRequests)
{
    setLength (64);
    auto& e = open();
    ASSERT_EQ (model().gridWidth, 900); // width 1024
    // The grid width is forced to 946. At a step width of 30 that holds 31 whole steps, so a
    // 64-step sequence allows offsets up to 64 − 31 = 33.
    model().gridWidth = 946;

    for (int s = 0; s <= 63; ++s)
    {
        SCOPED_TRACE (s);
        model().stepOffset = 5;
        // The editor's own copy is reset too, so every request starts from the same state.
        e.stepOffset = 5;
        e.setScrollPosition (s, e.noteOffset);
        // Requests above 33 are rejected rather than clamped: the model keeps 5.
        EXPECT_EQ (model().stepOffset, s <= 33 ? s : 5);
    }

    // A sequence the grid holds whole keeps the view at step 0.
    setLength (31);
    // 31 steps need 930 px, which fits in 946.
    e.setScrollPosition (7, e.noteOffset);
    EXPECT_EQ (model().stepOffset, 0);
    setLength (64);

    // Above the clamp: kept by the editor, clamped in the model (484 / 18 = 26 rows).
    e.setScrollPosition (e.stepOffset, 120);
    EXPECT_EQ (e.noteOffset, 120);
    // 128 notes minus 26 visible rows leaves a maximum offset of 102.
    EXPECT_EQ (model().noteOffset, 102);
    // Scrolling moves the editor's unclamped 120 to 118, while the model stays at 102.
    e.scrollNotes (-2);
    EXPECT_EQ (model().noteOffset, 102);
    EXPECT_EQ (e.noteOffset, 118);

    e.setScrollPosition (e.stepOffset, 10);
    e.setScrollPosition (e.stepOffset, -1);
    // A negative request clamps to 0 in both places.
    EXPECT_EQ (e.noteOffset, 0);
    EXPECT_EQ (model().noteOffset, 0);
}

// At the default width (1024: 30 steps shown) the boundary itself: 30 steps stay at step 0,
// 31 and 32 scroll as far as the last step.
TEST_F (SequencerEditor, TheFirstLengthThatDoesNotFitScrolls)
{
    auto& e = open();
    ASSERT_EQ (model().gridWidth / model().stepWidth, 30);

    // With 30 steps shown, the maximum offset is length − 30: 0 for 30 steps, 1 for 31, 2 for 32,
    // and 34 for 64. A request above the maximum gives the maximum, and a request below it gives
    // the request.
    const struct { int steps, asked, shown; } cases[] = { { 30, 1, 0 }, { 31, 1, 1 }, { 32, 2, 2 }, { 32, 1, 1 }, { 64, 34, 34 } };

    for (auto c : cases)
    {
        SCOPED_TRACE (juce::String (c.steps) + " steps, scrolled to " + juce::String (c.asked));
        setLength (c.steps);
        e.setScrollPosition (0, e.noteOffset);
        // The scroller is reset silently, so the next notifying setPosition is always a change.
        e.stepScroller->setPosition (0, false);
        e.stepScroller->setPosition (c.asked, true);
        EXPECT_EQ (model().stepOffset, c.shown);
        EXPECT_EQ (e.stepOffset, c.shown);
    }
}

// An edit in the window reaches the host before the synthesizer hears it.
TEST_F (SequencerEditor, AnEditTellsTheHostBeforeItSends)
{
    // Counts how many messages had already gone out when the host first heard of a parameter
    // change.
    struct SentWhenHeard : juce::AudioProcessorListener
    {
        explicit SentWhenHeard (InMemoryMidiPorts& p) : ports (p) {}
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
        {
            // Only the first notification is counted.
            if (sentBefore < 0)
                sentBefore = (int) ports.sentMessages (devtest::rigOutput).size();
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        InMemoryMidiPorts& ports;
        int sentBefore = -1;
    };

    putNote (0, 3, 64, 100);
    auto& e = open();

    const std::function<void()> edits[] = { [&] { e.chooseStepCount (40); },
                                            [&] { model().setVelocity (0, 3, 90); } };
    const char* lastSent[] = { "B0 26 29", "B0 26 5A" };

    for (int i = 0; i < 2; ++i)
    {
        SentWhenHeard host (*rig.ports);
        rig.processor->addListener (&host);
        edits[i]();
        rig.processor->removeListener (&host);

        // Zero messages had been sent when the host was told, so the host always hears first.
        EXPECT_EQ (host.sentBefore, 0) << i;
        const auto sent = rig.sent();
        ASSERT_FALSE (sent.empty()) << i;
        EXPECT_EQ (sent.back(), lastSent[i]) << i;
    }
}

TEST_F (SequencerEditor, ScrollButtonsStepEvery200MsAndStopAtAnyRelease)
{
    setLength (64);
    model().stepOffset = 10;
    auto& e = open();
    gui::Mouse left (*e.scrollLeftButton), right (*e.scrollRightButton);

    // A click shorter than one interval: the timer runs once more and moves nothing.
    left.click (5, 5);
    // A click starts a 200 ms timer.
    EXPECT_TRUE (e.isTimerRunning());
    EXPECT_EQ (e.getTimerInterval(), 200);
    // After the release, the timer fires once more, moves nothing and stops itself.
    gui::tick (e);
    EXPECT_EQ (model().stepOffset, 10);
    EXPECT_FALSE (e.isTimerRunning());

    // Held from a model at 10 with the editor's own offset 0: -1, the view at 0.
    left.press (5, 5);
    gui::tick (e);
    EXPECT_EQ (e.stepOffset, -1);
    EXPECT_EQ (model().stepOffset, 0);
    gui::tick (e); // from step 0 nothing more
    EXPECT_EQ (e.stepOffset, -1);
    left.release (5, 5);
    // This tick after the release lets the timer stop before the right button is pressed.
    gui::tick (e);

    right.press (5, 5);
    // The first tick moves the editor from −1 to 0. The second tick then moves both the editor and
    // the model to 1.
    gui::tick (e);
    EXPECT_EQ (e.stepOffset, 0);
    EXPECT_EQ (model().stepOffset, 0);
    gui::tick (e);
    EXPECT_EQ (model().stepOffset, 1);

    // A grid drag changes the direction in the same rhythm, or restarts at its own.
    e.autoScroll (4, 200);
    // The same interval keeps the timer running at 200 ms.
    EXPECT_EQ (e.getTimerInterval(), 200);
    // A different interval restarts the timer at 100 ms. The following call sets it back to 200.
    e.autoScroll (3, 100);
    EXPECT_EQ (e.getTimerInterval(), 100);
    e.autoScroll (3, 200);

    // Released outside the button: the scroll stops all the same.
    right.release (-200, 40);
    gui::tick (e);
    gui::tick (e);
    // Neither tick after the release moves the offset.
    EXPECT_EQ (model().stepOffset, 1);
    EXPECT_FALSE (e.isTimerRunning());
}

TEST_F (SequencerEditor, ZoomSetsTheRowHeightAndKeepsTheOffsets)
{
    setLength (64);
    auto& e = open();
    // The offsets are set before zooming, to show that zooming never changes them.
    e.setScrollPosition (4, 30);

    for (int p = 8; p >= 0; --p)
    {
        SCOPED_TRACE (p);
        e.scrollChanged (e.zoomScroller.get(), p);
        // Zoom position p gives a row height of 22 − 2p: 8 gives 6 and 0 gives 22.
        EXPECT_EQ (model().noteHeight, 22 - 2 * p);
        EXPECT_EQ (model().noteOffset, 30);
        EXPECT_EQ (model().stepOffset, 4);
        // The pitch ruler image holds all 128 notes at the current row height, for example 128 ×
        // 22 = 2816 px at p = 0.
        EXPECT_EQ (e.pitchRuler->rulerImage.getHeight(), 128 * (22 - 2 * p));
    }
}

TEST_F (SequencerEditor, TracksFromButtonsAndBlocks)
{
    putNote (3, 0, 75);
    auto& e = open();

    gui::Mouse track3 (*e.trackButtons[2]);
    // A press alone lights the button and selects track 2, with no release needed.
    track3.press (5, 5);
    EXPECT_EQ (litTracks(), std::vector<int> { 2 });
    EXPECT_EQ (model().selectedTrack[0], 2);
    EXPECT_EQ (lanesShown(), (std::vector<int> { 2, 2, 2 }));
    track3.release (5, 5);
    EXPECT_EQ (litTracks(), std::vector<int> { 2 });

    // A press on a block of lane 3 selects TRACK 4 through the model.
    auto* block = e.noteGrid->block (3, 0);
    ASSERT_TRUE (block->isVisible());
    gui::Mouse (*block).click (3, 3);
    EXPECT_EQ (litTracks(), std::vector<int> { 3 });
    EXPECT_EQ (lanesShown(), (std::vector<int> { 3, 3, 3 }));

    // The call leaves the selected track at 3.
    e.trackSelected (1, 5);
    EXPECT_EQ (litTracks(), std::vector<int> { 3 });
    EXPECT_EQ (model().selectedTrack[0], 3);
}

TEST_F (SequencerEditor, BackgroundDoubleClickRequestsTheEditBuffer)
{
    auto& e = open();
    gui::Mouse (e).doubleClick (600, 30);
    EXPECT_EQ (rig.sent(), (std::vector<std::string> { "F0 01 35 06 F7" }));

    device().selectOutputPort (0);
    gui::Mouse (e).doubleClick (600, 30);
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (SequencerEditor, WindowDragsFromTheTopStripAndTheKeyPlayer)
{
    auto& e = open();
    ToolCodes tools;
    e.titleStrip->addListener (&tools);
    gui::Mouse surface (e);

    surface.press (300, 40);
    surface.drag (340, 60);
    surface.release (340, 60);
    EXPECT_TRUE (tools.codes.empty());

    // Inside the top strip, a press and drag send 123. The drag distance is measured from the
    // press: 340 − 300 = 40 across and 2 − 12 = −10 down.
    surface.press (300, 12);
    surface.drag (340, 2);
    EXPECT_EQ (tools.codes, std::vector<int> { 123 });
    EXPECT_EQ (e.dragCurrentX - e.dragStartX, 40);
    EXPECT_EQ (e.dragCurrentY - e.dragStartY, -10);

    // The key player always drags, also after a press below the strip.
    tools.codes.clear();
    // A press below the strip comes first, to show the key player drags regardless of the previous
    // press.
    surface.press (300, 40);
    gui::Mouse keys (*e.keyPlayer);
    keys.press (20, 15);
    keys.drag (25, 18);
    EXPECT_EQ (tools.codes, std::vector<int> { 123 });
    // The key player sits at y 10, so a local press at y 15 becomes 25.
    EXPECT_EQ (e.dragStartY, 25); // editor coordinates
    EXPECT_EQ (e.dragCurrentX - e.dragStartX, 5);
}

TEST_F (SequencerEditor, EditsShowAtOnce)
{
    gui::MenuRecorder menus;
    putNote (0, 2, 70, 100);
    auto& e = open();

    // Right button on step 2 (x 65), note 60 (row 127 - 60 - 48 = 19).
    auto* block = e.noteGrid->block (1, 2);
    EXPECT_FALSE (block->isVisible());
    gui::Mouse (*e.noteGrid).press (65, 19 * 18 + 5, gui::Mouse::right());
    ASSERT_TRUE (menus.choose (1));
    // Queued messages are delivered before the model and block are checked.
    gui::deliverPendingMessages();
    EXPECT_EQ (model().getNote (1, 2), 60);
    EXPECT_TRUE (block->isVisible());

    // A velocity drag reaches the caption below.
    auto& slider = *e.velocityLane->slider (2);
    gui::Mouse drag (slider);
    // Dragging 20 px up from velocity 100 gives 120, one velocity per pixel.
    drag.press (5, 60);
    drag.drag (5, 40);
    drag.release (5, 40);
    gui::deliverPendingMessages();
    EXPECT_EQ (model().getVelocity (0, 2), 120);
    EXPECT_EQ (e.velocityCaptionLane->caption (2)->text, "120");
}

TEST_F (SequencerEditor, Pictures)
{
    setLength (48);
    for (int s = 0; s < 48; s += 2)
    {
        // Fills alternate steps of lanes 0 and 1 with varied notes and velocities, plus some notes
        // in lane 2.
        putNote (0, s, 60 + (s % 12), 40 + s * 2);
        putNote (1, s + 1, 67 - (s % 7), 100);
        if (s % 8 == 0)
            putNote (2, s, 55, 90, 1);
    }

    auto& small = open();
    small.refreshFromSequence();
    const auto first = gui::paintToImage (small, juce::Colours::black);
    writePicture (first, "sequencer_editor_1024x748.png");
    // More than 100 reddish pixels inside the grid show that the notes were drawn.
    EXPECT_GT (gui::countInk (first, small.noteGrid->getBounds(), [] (juce::Colour c) { return c.getRed() > 200; }), 100);

    editor.reset();
    auto& big = open();
    big.setSize (1600, 1000);
    // The larger picture uses zoom position 6, so 10 px rows.
    big.setZoom (6);
    big.refreshFromSequence();
    writePicture (gui::paintToImage (big, juce::Colours::black), "sequencer_editor_1600x1000.png");
}

//==============================================================================
namespace
{
class SequencerWindow : public SequencerTest
{
protected:
    SequencerWindow()
    {
        // The main plugin editor is built here, its startup messages are handled, and its sent
        // MIDI is drained.
        editor = std::make_unique<MorvikAudioProcessorEditor> (*rig.processor);
        gui::deliverPendingMessages();
        rig.sent();
    }

    ~SequencerWindow() override
    {
        editor.reset();
        gui::deliverPendingMessages();
    }

    MainComp& main() { return *editor->getMainComp(); }
    // Returns null while the sequencer window is closed.
    SQP_win* window() { return main().getSequencerWindow(); }
    SeqEditCon& seq() { return *window()->editor; }

    // The close control's code, or the system's close request, which takes the same road.
    void closeAndDelete (bool bySystem = false)
    {
        if (bySystem)
            window()->closeButtonPressed();
        else
            seq().titleStrip->sendCode (WindowToolClose);

        // The window is still present after the close request; it is deleted only when MainComp's
        // deletion timer fires.
        EXPECT_NE (window(), nullptr);
        auto* deletion = main().findRunningTimer (MainComp::timerDeleteSequencer);
        ASSERT_NE (deletion, nullptr);
        gui::tick (*deletion);
        ASSERT_EQ (window(), nullptr);
        gui::deliverPendingMessages();
    }

    // Supplies a 1920 by 1080 display area while the fixture lives.
    DisplayArea::ScopedSource display { 1920, 1080 };
    std::unique_ptr<MorvikAudioProcessorEditor> editor;
};
}

TEST_F (SequencerWindow, ReopensAtItsLastSizeAndLeavesNoListenerBehind)
{
    main().runCommand (AppBar::CmdSequencer);
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (window()->getWidth(), 1024);
    EXPECT_EQ (window()->getHeight(), 748);
    auto* limits = window()->getConstrainer();
    ASSERT_NE (limits, nullptr);
    // The window cannot shrink below its opening size of 1024 by 748, and cannot grow beyond 3200
    // by 3200.
    EXPECT_EQ (limits->getMinimumWidth(), 1024);
    EXPECT_EQ (limits->getMinimumHeight(), 748);
    EXPECT_EQ (limits->getMaximumWidth(), 3200);
    EXPECT_EQ (limits->getMaximumHeight(), 3200);

    window()->setSize (1300, 900);
    // The editor inside the window follows the resize.
    EXPECT_GE (seq().getWidth(), 1290);
    auto* first = &seq();
    // The listener address is taken before deletion, so it can be compared later without being
    // dereferenced.
    const void* asTrackListener = static_cast<SeqTrack_Listener*> (first);
    closeAndDelete (true);

    EXPECT_FALSE (model().trackListeners.contains ((SeqTrack_Listener*) asTrackListener));
    EXPECT_EQ (model().changeListeners.size(), 2); // the processor's and the test's recorder
    EXPECT_EQ (model().trackListeners.size(), 0);

    main().runCommand (AppBar::CmdSequencer);
    ASSERT_NE (window(), nullptr);
    // Reopening uses the size the window had when it closed.
    EXPECT_EQ (window()->getWidth(), 1300);
    EXPECT_EQ (window()->getHeight(), 900);
}

TEST_F (SequencerWindow, MovedByTheDragDistance)
{
    main().runCommand (AppBar::CmdSequencer);
    const auto before = window()->getPosition();
    gui::Mouse surface (seq());
    // A press at y 5 falls in the top strip. Dragging by (30, 10) moves the window by the same
    // amount and keeps its width.
    surface.press (400, 5);
    surface.drag (430, 15);
    EXPECT_EQ (window()->getPosition(), before + juce::Point<int> (30, 10));
    EXPECT_EQ (window()->getWidth(), 1024);
}

TEST_F (SequencerWindow, ClosingDuringAPendingRefreshAndAPreviewNote)
{
    putNote (0, 0, 64);
    model().playSelectedNotes = true;
    main().runCommand (AppBar::CmdSequencer);
    auto& e = seq();

    // A length change is left pending, stored as 31.
    e.lengthScroller->setPosition (30, true);
    ASSERT_NE (e.refreshTimer, nullptr);
    gui::Mouse (*e.noteGrid->block (0, 0)).press (3, 3);
    auto sent = rig.sent();
    // With playSelectedNotes set, pressing a block plays its note.
    EXPECT_NE (std::find (sent.begin(), sent.end(), "90 40 64"), sent.end());

    closeAndDelete();
    // Closing clears the pending change's modified flag.
    EXPECT_FALSE (model().modified);
    sent = rig.sent();
    // Closing ends the preview note, either as a note-off or as a note-on with velocity 0.
    EXPECT_TRUE (std::find (sent.begin(), sent.end(), "80 40 00") != sent.end()
                 || std::find (sent.begin(), sent.end(), "90 40 00") != sent.end());

    // Nothing left to fire into the editor that has gone.
    juce::Thread::sleep (250);
    // After waiting past the 200 ms refresh interval, nothing fires into the deleted editor, and
    // the stored length stays 31.
    gui::fireDueTimers();
    gui::deliverPendingMessages();
    EXPECT_EQ (byte (231), 31);
}

TEST_F (SequencerWindow, DispatchReachesTheOpenWindowOnly)
{
    // Closed: the events touch nothing.
    device().postEvent (EventEditBufferLoaded);
    // Both events arrive while the window is closed.
    device().postEvent (EventParameterChanged + 1002);
    gui::deliverPendingMessages();

    main().runCommand (AppBar::CmdSequencer);
    auto& e = seq();
    seqtest::RepaintSpy spy (*e.seqPlaySwitch);

    setLength (40);
    device().postEvent (EventEditBufferLoaded);
    gui::deliverPendingMessages();
    // An edit-buffer event refreshes the open editor's length.
    EXPECT_EQ (e.lengthCaption->getText(), "40");

    spy.take();
    device().postEvent (EventParameterChanged + 1002);
    gui::deliverPendingMessages();
    // A parameter change event repaints the SEQ PLAY switch.
    EXPECT_GT (spy.take(), 0);

    // A sequencer event waits while a length change waits for its own refresh.
    constexpr int sequencerRefresh = 0x20000000;
    setLength (12);
    // While modified is set, the sequencer event leaves the caption on 40. Once it is cleared, the
    // same event shows 12.
    model().modified = true;
    device().postEvent (sequencerRefresh);
    gui::deliverPendingMessages();
    EXPECT_EQ (e.lengthCaption->getText(), "40");
    model().modified = false;
    device().postEvent (sequencerRefresh);
    gui::deliverPendingMessages();
    EXPECT_EQ (e.lengthCaption->getText(), "12");
}

// Changes made by the host or by the synthesizer reach the open window, so the next ordinary
// click starts from what is stored, never from what was drawn before.
TEST_F (SequencerWindow, FollowsChangesMadeElsewhereAndClicksKeepThem)
{
    // The warning is silenced because setParameter is deprecated.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    putNote (0, 0, 64, 100);
    putNote (0, 1, 65, 100);
    main().runCommand (AppBar::CmdSequencer);
    gui::deliverPendingMessages();
    auto& e = seq();
    auto& p = *rig.processor;
    ASSERT_EQ (e.velocityCaptionLane->caption (0)->text, "100");

    // Host automation of step 1's velocity and of the length.
    p.setParameter (p.parameterMap.deviceToHost[377], 40.0f / 127.0f);
    p.setParameter (p.parameterMap.deviceToHost[231], 24.0f / 64.0f);
    // The synthesizer turns step 2's velocity (its NRPN comes to the message thread as a pair).
    device().queueParameterChange (378, 77);
    // Applies the host and synthesizer changes before queued messages are delivered to the editor.
    p.flushPendingChanges();
    gui::deliverPendingMessages();

    EXPECT_EQ (e.velocityCaptionLane->caption (0)->text, "40");
    EXPECT_EQ (e.velocityLane->slider (0)->shownValue, 40);
    EXPECT_EQ (e.velocityCaptionLane->caption (1)->text, "77");
    EXPECT_EQ (e.lengthCaption->getText(), "24");
    // The scroller sits at length − 1, so 23.
    EXPECT_EQ (e.lengthScroller->getPosition(), 23);

    // A one-pixel drag moves the stored velocity by one; a click on the length thumb keeps 24.
    gui::Mouse drag (*e.velocityLane->slider (0));
    drag.press (5, 60);
    drag.drag (5, 59);
    drag.release (5, 59);
    // The drag starts from the stored 40, not the 100 drawn earlier, so it gives 41.
    EXPECT_EQ (byte (377), 41);
    e.lengthScroller->notifyListeners();
    // Re-sending the thumb's position stores 24 again, unchanged.
    EXPECT_EQ (byte (231), 24);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

//==============================================================================
namespace
{
class SequencerWindowThreads : public SequencerWindow
{
protected:
    SequencerWindowThreads()
    {
        // Starts the simulated synthesizer on its own thread, wired to the rig.
        synth = devtest::startRigSynth (rig, 99);
    }

    ~SequencerWindowThreads() override
    {
        // The window is closed before the synthesizer is stopped.
        devtest::closeWindowThenSynth (editor, synth);
    }

    // Waits until the synthesizer's thread has finished its pending work.
    void settle() { devtest::settle (*synth); }

    std::unique_ptr<devtest::SimulatedSynth> synth;
};
}

TEST_F (SequencerWindowThreads, TheSynthesizersEditBufferReachesTheEditor)
{
    settle();
    main().runCommand (AppBar::CmdSequencer);
    auto& e = seq();

    auto record = synth->program (3, 4);
    // 231 holds the length and 377 the velocity of step 1 (caption 0).
    record[231] = 24;
    record[313] = 72; // lane 0, step 0
    record[377] = 90;
    synth->setEditBuffer (record);

    // The double click asks; the dump arrives on the synthesizer's thread.
    gui::Mouse (e).doubleClick (600, 30);
    // The dump is answered on the synthesizer's thread, so the test waits before checking the
    // editor.
    settle();

    EXPECT_EQ (e.lengthCaption->getText(), "24");
    EXPECT_EQ (e.velocityCaptionLane->caption (0)->text, "90");
    // The note stored at 313 shows as a block at lane 0, step 0.
    EXPECT_TRUE (e.noteGrid->block (0, 0)->isVisible());
}
