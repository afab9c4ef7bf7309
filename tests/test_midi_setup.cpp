// The MIDI settings page with its latency panel and device scan: the page alone on a device
// link, then inside the main window, then against the simulated synthesizer.
#include "midi_setup_test_rig.h"
#include "support/GuiKit.h"
#include "support/ProcessorRig.h"
#include "support/RigSynth.h"
#include "support/SimulatedSynth.h"
#include "editor/PluginEditor.h"
#include "devicelink/DeviceEvent.h"
#include "devicelink/DeviceFiles.h"
#include "editor/AppBar.h"
#include "editor/MIDI_Setup.h"
#include "editor/MIDI_Sync.h"
#include "editor/MIDI_scan.h"
#include "editor/MainComp.h"
#include "panel/GlobalPanel.h"
#include "panel/Indicators.h"
#include "panel/KeyBrd.h"
#include "panel/KeyPlayClass.h"
#include "panel/MsgCont.h"
#include "panel/VyrBut.h"

#include <vector>

namespace
{
using devtest::SimulatedSynth;

using midisetuptest::CodeRecorder;

using gui::writePicture;

using midisetuptest::isWhiteInk;

//==============================================================================
// The page on its own, on a device link with in-memory ports.
class MidiSetup : public gui::GuiTest
{
protected:
    // Each test gets a started device link and a page built on it at 1000 × 700, with recorder
    // collecting the codes the page sends to its listeners.
    MidiSetup()
    {
        rig.start();
        page = std::make_unique<MIDI_Setup> (*rig.device);
        page->setBounds (0, 0, 1000, 700);
        page->addListener (&recorder);
    }

    ~MidiSetup() override
    {
        // The page goes first and pending messages are delivered after it, so anything it posted
        // has run before the rig and the recorders are destroyed.
        page.reset();
        gui::deliverPendingMessages();
    }

    // Press and release at one point without delivering messages afterwards, unlike click, which
    // also runs the message queue.
    void press (int x, int y) { gui::Mouse (*page).press ((float) x, (float) y); gui::Mouse (*page).release ((float) x, (float) y); }
    static void click (juce::Component& c) { gui::Mouse (c).click (5.0f, 5.0f); gui::deliverPendingMessages(); }

    devtest::DeviceRig rig;
    std::unique_ptr<MIDI_Setup> page;
    CodeRecorder recorder;
    gui::MenuRecorder menus;
};
}

TEST_F (MidiSetup, ControlsSitWhereTheLayoutPutsThem)
{
    struct Place { const char* what; juce::Component* c; juce::Rectangle<int> bounds; bool visible; };
    // Only the program change box is laid out but hidden; every other control listed is shown.
    const Place places[] = {
        { "status", page->statusLabel.get(), { 20, 36, 400, 14 }, true },
        { "note", page->globalSettingsNote.get(), { 20, 270, 360, 160 }, true },
        { "program change", page->programChangeBox.get(), { 374, 52, 300, 18 }, false },
        { "thru in", page->thruInToHostBox.get(), { 374, 82, 300, 18 }, true },
        { "thru out", page->thruHostToOutBox.get(), { 374, 112, 300, 18 }, true },
        { "play notes", page->playNotesBox.get(), { 374, 152, 300, 18 }, true },
        { "latency", page->latencyPanel.get(), { 340, 180, 310, 80 }, true },
        { "clock", page->clockBox.get(), { 40, 220, 300, 18 }, true },
        { "OK", page->okButton.get(), { 666, 240, 70, 18 }, true },
        { "GLOBALS", page->globalsButton.get(), { 666, 210, 70, 18 }, true },
        { "SysEx size", page->sysExSizeLabel.get(), { 160, 162, 100, 16 }, true },
    };

    for (const auto& p : places)
    {
        SCOPED_TRACE (p.what);
        ASSERT_NE (p.c, nullptr);
        EXPECT_EQ (p.c->getBounds(), p.bounds);
        EXPECT_EQ (p.c->isVisible(), p.visible);
    }

    EXPECT_EQ (page->globalSettingsNote->getName(), "glbLabel");
    EXPECT_TRUE (page->globalSettingsNote->getText().contains ("Param Rcv = NRPN"));
    EXPECT_EQ (page->statusLabel->text, "------");
    EXPECT_EQ (page->sysExSizeLabel->text, "256");

    // Each shown box's caption is painted beside it; the hidden one's place stays dark.
    const auto image = gui::paintToImage (*page);

    // Caption ink is looked for 30 px right of each box's left edge, over 200 × 15 px; more than
    // 40 white pixels count as a painted caption.
    for (auto* box : { page->clockBox.get(), page->thruInToHostBox.get(), page->thruHostToOutBox.get(), page->playNotesBox.get() })
        EXPECT_GT (gui::countInk (image, { box->getX() + 30, box->getY(), 200, 15 }, isWhiteInk), 40) << box->caption;

    const auto hidden = page->programChangeBox->getBounds();
    // The hidden box's caption area must hold no white at all.
    EXPECT_EQ (gui::countInk (image, { hidden.getX() + 30, hidden.getY(), 250, 15 }, isWhiteInk), 0);
}

// The page's panel, its help text and the computer-key diagram stand on the page's own opaque
// ground: nothing of the front panel below shows through among them.
TEST_F (MidiSetup, PanelHelpTextAndKeyDiagramStandOnAnOpaqueGround)
{
    const auto image = gui::paintToImage (*page);
    const auto note = page->globalSettingsNote->getBounds();
    // px, py, pw and ph give the page's own panel rectangle; the diagram is 320 × 110 at kx, ky.
    const juce::Rectangle<int> panel (MIDI_Setup::px, MIDI_Setup::py, MIDI_Setup::pw, MIDI_Setup::ph);
    const juce::Rectangle<int> diagram (MIDI_Setup::kx, MIDI_Setup::ky, 320, 110);

    for (auto [what, area] : { std::pair { "panel", panel }, { "help text", note }, { "diagram", diagram } })
    {
        int seeThrough = 0;
        // Each area is inset by 6 px so its edges are not counted; any pixel inside with alpha
        // below 255 would let what lies behind the page show through.
        const auto inner = area.reduced (6);

        for (int y = inner.getY(); y < inner.getBottom(); ++y)
            for (int x = inner.getX(); x < inner.getRight(); ++x)
                seeThrough += image.getPixelAt (x, y).getAlpha() < 255 ? 1 : 0;

        EXPECT_EQ (seeThrough, 0) << what;
    }

    // Beside them the front panel is only dimmed.
    EXPECT_LT (image.getPixelAt (900, 600).getAlpha(), 255);
}

TEST_F (MidiSetup, ThePageStartsTinyAndWithoutInstrumentPartsInTheControlBuild)
{
    // The control build gives a 740 × 240 page and does not create the clock box, the host-to-out
    // thru box or the latency panel, so those pointers are null.
    MIDI_Setup control (*rig.device, BuildVariant::control);
    EXPECT_EQ (control.getBounds(), juce::Rectangle<int> (0, 0, 740, 240));
    EXPECT_EQ (control.clockBox, nullptr);
    EXPECT_EQ (control.thruHostToOutBox, nullptr);
    EXPECT_EQ (control.latencyPanel, nullptr);
}

TEST_F (MidiSetup, PortBoxesOpenTheirMenuOnlyInsideTheirBorder)
{
    // One device per direction, so each menu has two entries: NONE and that device.
    page->setPortLists ({ "TAKE 5 IN" }, { "TAKE 5 OUT" });

    // In these cases the input box's border spans x 41 to 329 and y 71 to 93, and one pixel past
    // either edge opens nothing; the output box sits at y 130, with 120 and 144 outside it.
    struct Case { int x, y; int menu; }; // menu: 0 none, 300 input, 302 output
    const Case cases[] = {
        { 100, 80, 300 }, { 100, 130, 302 },
        { 40, 80, 0 }, { 330, 80, 0 }, { 100, 70, 0 }, { 100, 94, 0 },
        { 41, 71, 300 }, { 329, 93, 300 },
        { 40, 130, 0 }, { 100, 120, 0 }, { 100, 144, 0 }, { 100, 100, 0 }, { 500, 80, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        const int before = menus.shownCount();
        press (c.x, c.y);
        // A press inside a border shows exactly one menu; anywhere else the count stays the same.
        ASSERT_EQ (menus.shownCount(), before + (c.menu != 0 ? 1 : 0));

        if (c.menu == 0)
            continue;

        EXPECT_EQ (menus.itemIds(), (std::vector<int> { 1, 2 }));
        EXPECT_EQ (menus.itemTexts(), juce::StringArray ("NONE", c.menu == 300 ? "TAKE 5 IN" : "TAKE 5 OUT"));
        menus.dismiss();
        EXPECT_TRUE (recorder.take().empty()); // a dismissal sends nothing
    }

    // The device, "NONE", and the same entry again: each sends.
    for (int choice : { 2, 1, 1 })
    {
        press (100, 80);
        menus.choose (choice);
        // Menu item ids start at 1 with NONE, so choice n is reported as code 300 with index n -
        // 1; choosing the entry already selected still sends.
        EXPECT_EQ (recorder.take(), (std::vector<std::pair<int, int>> { { 300, choice - 1 } }));
        EXPECT_EQ (page->selectedInput, choice - 1);
    }

    press (100, 130);
    menus.choose (2);
    EXPECT_EQ (recorder.take(), (std::vector<std::pair<int, int>> { { 302, 1 } }));

    // A menu still open when the page closes: its late answer changes nothing.
    press (100, 80);
    // prepareToClose marks the page as closing, and a menu answer arriving after it is dropped.
    page->prepareToClose();
    menus.choose (2);
    EXPECT_TRUE (recorder.take().empty());
    // Reset so the rest of the test works on an open page again.
    page->closing = false;

    // No device of a kind: no menu.
    page->setPortLists ({}, {});
    // With empty lists neither box opens a menu.
    const int before = menus.shownCount();
    press (100, 80);
    press (100, 130);
    EXPECT_EQ (menus.shownCount(), before);
}

TEST_F (MidiSetup, SysExSizeMenuSetsTheChoiceAndItsLabel)
{
    auto& choice = rig.device->ports->sysExChunkChoice;
    click (*page->sysExSizeLabel);
    ASSERT_TRUE (menus.isOpen());
    // The label follows the chosen item: item 2 sets choice 1 and shows "SySex Size", item 1 sets
    // choice 0 and shows "256".
    EXPECT_EQ (menus.itemTexts(), juce::StringArray ("256", "SySex Size"));
    menus.choose (2);
    EXPECT_EQ (choice.load(), 1);
    EXPECT_EQ (page->sysExSizeLabel->text, "SySex Size");

    click (*page->sysExSizeLabel);
    // Dismissing the menu keeps the earlier choice and label.
    menus.dismiss();
    EXPECT_EQ (choice.load(), 1);
    EXPECT_EQ (page->sysExSizeLabel->text, "SySex Size");

    click (*page->sysExSizeLabel);
    menus.choose (1);
    EXPECT_EQ (choice.load(), 0);
    EXPECT_EQ (page->sysExSizeLabel->text, "256");
    // The chunk choice is written straight to the ports object; no listener code is sent.
    EXPECT_TRUE (recorder.take().empty());
}

TEST_F (MidiSetup, ComputerKeyBoxWritesItsByteAtOnceAndSendsNoCode)
{
    // Byte 220 of the settings block holds this box's state; each click flips it at once, without
    // a listener code.
    rig.device->setSettingsByte (220, 0);
    click (*page->playNotesBox);
    EXPECT_EQ (rig.device->getSettingsByte (220), 1);
    click (*page->playNotesBox);
    EXPECT_EQ (rig.device->getSettingsByte (220), 0);
    EXPECT_TRUE (recorder.take().empty());

    rig.device->setSettingsByte (220, 1);
    // A new page reads the byte when it is built, so it starts ticked.
    MIDI_Setup again (*rig.device);
    EXPECT_TRUE (again.playNotesBox->isChecked);
}

TEST_F (MidiSetup, GlobalsPanelOpensClosesAndClosesLaterFromItsCloseBox)
{
    click (*page->globalsButton);
    ASSERT_NE (page->globalsPanel, nullptr);
    EXPECT_TRUE (page->globalsOpen);
    // The panel takes the help note's place, so the note is hidden while the panel is open.
    EXPECT_EQ (page->globalsPanel->getBounds(), juce::Rectangle<int> (20, 285, 740, 400));
    EXPECT_FALSE (page->globalSettingsNote->isVisible());

    // GLOBALS again closes it at once.
    click (*page->globalsButton);
    EXPECT_EQ (page->globalsPanel, nullptr);
    EXPECT_TRUE (page->globalSettingsNote->isVisible());

    // The close box: still there until the 100 ms step.
    click (*page->globalsButton);
    auto* panel = page->globalsPanel.get();
    // The close box sits 18 px in from the panel's right edge; clicking it starts a 100 ms timer
    // instead of closing at once, so the panel is still there.
    gui::Mouse (*panel).click ((float) panel->getWidth() - 18.0f, 15.0f);
    EXPECT_EQ (page->globalsPanel.get(), panel);
    EXPECT_TRUE (page->isTimerRunning());
    EXPECT_EQ (page->getTimerInterval(), 100);
    page->globalAction (1, 0); // other codes are ignored
    // The timer step closes the panel, stops the timer and shows the note again, all without a
    // listener code.
    gui::tick (*page);
    EXPECT_EQ (page->globalsPanel, nullptr);
    EXPECT_FALSE (page->isTimerRunning());
    EXPECT_TRUE (page->globalSettingsNote->isVisible());
    EXPECT_TRUE (recorder.take().empty());
}

// The globals panel stays inside the page, whatever the editor's height.
TEST_F (MidiSetup, GlobalsPanelStaysInsideThePage)
{
    // Down to 298 px high, the panel is still placed within the page's local bounds.
    for (int height : { 700, 560, 420, 298 })
    {
        SCOPED_TRACE (height);
        page->setBounds (0, 0, 1000, height);
        click (*page->globalsButton);
        ASSERT_NE (page->globalsPanel, nullptr);
        EXPECT_TRUE (page->getLocalBounds().contains (page->globalsPanel->getBounds()));
        // Closed directly each round, so the next GLOBALS click opens a fresh panel at the new
        // height.
        page->closeGlobals();
        gui::deliverPendingMessages();
    }
}

TEST_F (MidiSetup, OkSendsOnceToEachListenerAndLeavesThePageOpen)
{
    CodeRecorder second;
    page->addListener (&second);
    // The same listener added twice still gets the code once, and OK by itself leaves the page
    // open.
    page->addListener (&second);
    click (*page->okButton);
    EXPECT_EQ (recorder.take(), (std::vector<std::pair<int, int>> { { 203, 0 } }));
    EXPECT_EQ (second.take(), (std::vector<std::pair<int, int>> { { 203, 0 } }));
}

//==============================================================================
namespace
{
class LatencyPanel : public gui::GuiTest
{
protected:
    RateSlider slider;
    // Counts the change broadcasts the slider sends.
    gui::ChangeCounter changes { slider };
};
}

TEST_F (LatencyPanel, ArrowsStepEvery100MsAndStopAtTheEnds)
{
    // A press and release inside 100 ms changes nothing.
    slider.setValue (500);
    // x = 5 is on the left arrow: a press starts a 100 ms repeat timer, and the value only moves
    // on a timer step.
    gui::Mouse (slider).press (5.0f, 9.0f);
    EXPECT_TRUE (slider.isTimerRunning());
    EXPECT_EQ (slider.getTimerInterval(), 100);
    gui::Mouse (slider).release (5.0f, 9.0f);
    EXPECT_FALSE (slider.isTimerRunning());
    EXPECT_EQ (slider.getValue(), 500);
    EXPECT_EQ (changes.take(), 0);

    struct Case { int start; float x; int afterTwo; };
    // Each step moves the value by 1: two steps from 500 give 498 on the left arrow (x 5) or 502
    // on the right one (x 195), and at 0 or 1000 the value stays where it is.
    const Case cases[] = { { 500, 5.0f, 498 }, { 500, 195.0f, 502 }, { 0, 5.0f, 0 }, { 1000, 195.0f, 1000 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.start);
        slider.setValue (c.start);
        gui::Mouse mouse (slider);
        mouse.press (c.x, 9.0f);
        gui::tick (slider);
        EXPECT_EQ (changes.take(), 1); // every step broadcasts, at the ends too
        gui::tick (slider);
        EXPECT_EQ (changes.take(), 1);
        EXPECT_EQ (slider.getValue(), c.afterTwo);
        mouse.release (c.x, 9.0f);
        // Release clears both held flags, so no later timer step changes the value.
        EXPECT_FALSE (slider.leftHeld || slider.rightHeld);
    }
}

TEST_F (LatencyPanel, TrackPressChangesNothingTheDragSetsTheValue)
{
    slider.setValue (300);
    gui::Mouse mouse (slider);
    // Pressing the track at x 100 does not jump to that point; only dragging sets the value.
    mouse.press (100.0f, 9.0f);
    EXPECT_EQ (slider.getValue(), 300);
    EXPECT_EQ (changes.take(), 0);

    struct Case { float x; int value; };
    // These points fit a track from x 18 to 182 mapped onto 0 to 1000: (59 - 18) / 164 × 1000 =
    // 250, and x 100 gives 500; points past either end clamp to 0 or 1000.
    for (const auto& c : { Case { 182.0f, 1000 }, Case { 100.0f, 500 }, Case { 59.0f, 250 }, Case { 5.0f, 0 }, Case { 199.0f, 1000 } })
    {
        mouse.drag (c.x, 9.0f);
        EXPECT_EQ (slider.getValue(), c.value) << c.x;
    }

    // The drag broadcasts at least once; how many times is not fixed.
    EXPECT_GE (changes.take(), 1);
    mouse.release (100.0f, 9.0f);
}

TEST_F (LatencyPanel, ZeroPaintsTheWholeTrackBlackAndSaysSo)
{
    slider.setValue (0);
    const auto image = gui::paintToImage (slider);
    // The left strip (x 18 to 25) and the right one (x 170 to 181) lie outside the centred text;
    // at 0 every pixel in them is opaque and nearly black.
    const auto isBlack = [] (juce::Colour c) { return c.getAlpha() == 255 && c.getBrightness() < 0.05f; };
    // Everything of the track outside the centred text is black.
    EXPECT_EQ (gui::countInk (image, { 18, 1, 8, 16 }, isBlack), 8 * 16);
    EXPECT_EQ (gui::countInk (image, { 170, 1, 12, 16 }, isBlack), 12 * 16);
    // The text in the middle draws more than 20 bright pixels.
    EXPECT_GT (gui::countInk (image, { 28, 0, 140, 18 }, [] (juce::Colour c) { return c.getBrightness() > 0.8f; }), 20);

    slider.setValue (1000);
    const auto full = gui::paintToImage (slider);
    // At 1000 the left strip is no longer all black.
    EXPECT_LT (gui::countInk (full, { 18, 1, 8, 16 }, isBlack), 8 * 16);
}

TEST_F (LatencyPanel, SetStateShowsTheRatesDelayAndASliderChangeUpdatesTheList)
{
    MIDI_Sync panel;
    gui::ChangeCounter panelChanges { panel };

    // The arguments are preset code, rate code and delays; rate code 6 is past the six entries, so
    // the slider shows 0 and the rate label is empty.
    panel.setState (0, 6, { 1, 2, 3, 4, 5, 6 });
    EXPECT_EQ (panel.slider.getValue(), 0);
    EXPECT_EQ (panel.rateLabel.text, "");

    panel.setState (7, 3, { 10, 20, 30, 40, 50, 60, 70 });
    // Rate code 3 picks the fourth delay, 40; setState broadcasts nothing.
    EXPECT_EQ (panel.slider.getValue(), 40);
    EXPECT_EQ (panel.rateLabel.text, "96000 Hz");
    EXPECT_EQ (panelChanges.take(), 0);

    // A user change writes the new value into delays at the current rate code, 3, keeps the preset
    // code and broadcasts once.
    panel.slider.setValueAndNotify (123);
    EXPECT_EQ (panelChanges.take(), 1);
    EXPECT_EQ (panel.delays, juce::Array<int> ({ 10, 20, 30, 123, 50, 60, 70 }));
    EXPECT_EQ (panel.presetCode, 7);

    // A code beyond the list appends.
    panel.setState (0, 6, { 1, 2, 3 });
    // With rate code 6 and three delays the value is appended as a fourth entry, not written at
    // index 6.
    panel.slider.setValueAndNotify (9);
    gui::deliverPendingMessages();
    EXPECT_EQ (panel.delays, juce::Array<int> ({ 1, 2, 3, 9 }));

    // Unknown codes give empty texts: sample rate code -1 and preset 404.
    EXPECT_EQ (sampleRateCodeText (5), "192000 Hz");
    EXPECT_EQ (sampleRateCodeText (-1), "");
    EXPECT_EQ (latencyPresetName (402), "MEDIUM");
    EXPECT_EQ (latencyPresetName (404), "");
}

//==============================================================================
namespace
{
class DeviceScan : public gui::GuiTest
{
protected:
    DeviceScan() { rig.start(); }

    // Fakes a synthesizer answer by writing global bytes 7, 6 and 5 and setting globalsReceived.
    // In these tests 1, 2, 2 are accepted; byte 7 at 0 gives the controller warning, byte 5 at 0
    // the parameter receive warning, and the threaded test ties byte 6 to parameter send.
    void globals (int b7, int b6, int b5)
    {
        rig.device->globals[7] = (uint8_t) b7;
        rig.device->globals[6] = (uint8_t) b6;
        rig.device->globals[5] = (uint8_t) b5;
        rig.device->globalsReceived = true;
    }

    devtest::DeviceRig rig;
};
}

TEST_F (DeviceScan, WithoutAnswerEachAttemptLastsItsTicksPlusOne)
{
    // Five attempts of ten ticks: each attempt lasts 11 timer steps, so 5 × 11 = 55 steps pass
    // while still scanning, and step 56 reports not connected.
    MIDI_scan scan (*rig.device, 5, 10);
    gui::ChangeCounter changes { scan };
    // Position and width only; the height follows the state, here notConnectedHeight once the scan
    // gives up.
    scan.start (30, 150, 500);
    EXPECT_TRUE (scan.scanning);
    EXPECT_EQ (scan.getTimerInterval(), 100);

    for (int i = 0; i < 5 * 11; ++i)
        gui::tick (scan);

    EXPECT_TRUE (scan.scanning);
    EXPECT_FALSE (scan.dismissButton->isVisible());
    gui::tick (scan);
    EXPECT_TRUE (scan.notConnected);
    EXPECT_FALSE (scan.scanning);
    EXPECT_FALSE (scan.isTimerRunning());
    EXPECT_TRUE (scan.dismissButton->isVisible());
    EXPECT_EQ (scan.getBounds(), juce::Rectangle<int> (30, 150, 500, MIDI_scan::notConnectedHeight));
    // Giving up broadcasts nothing; only the dismiss click does.
    EXPECT_EQ (changes.take(), 0);

    gui::Mouse (*scan.dismissButton).click (5.0f, 5.0f);
    EXPECT_EQ (changes.take(), 1);
}

TEST_F (DeviceScan, RightGlobalsBroadcastWrongOnesWarnUntilAClick)
{
    {
        MIDI_scan scan (*rig.device);
        gui::ChangeCounter changes { scan };
        scan.start (30, 150, 500);
        // With the accepted values the first step broadcasts, stops the timer and sets no warning
        // lines.
        globals (1, 2, 2);
        gui::tick (scan);
        EXPECT_EQ (changes.take(), 1);
        EXPECT_FALSE (scan.isTimerRunning());
        EXPECT_TRUE (scan.warningLines.isEmpty());
    }

    rig.device->globalsReceived = false; // as the next request clears it
    MIDI_scan scan (*rig.device);
    gui::ChangeCounter changes { scan };
    scan.start (30, 150, 500);
    // The first step sees no answer yet, so the scan keeps going until the wrong globals arrive
    // for the second.
    gui::tick (scan);
    globals (0, 2, 0);
    gui::tick (scan);
    EXPECT_EQ (scan.warningLines, juce::StringArray ("- MIDI Controller Send/Receive = ON", "- Parameter Receive = ALL"));
    EXPECT_TRUE (scan.controllerSettingWrong && scan.parameterReceiveWrong && ! scan.parameterSendWrong);
    // Two warning lines give a height of 90; one line gives 70 in the threaded test, so each line
    // adds 20.
    EXPECT_EQ (scan.getHeight(), 90);
    EXPECT_FALSE (scan.scanning);
    EXPECT_FALSE (scan.isTimerRunning());
    // A warning ends the scan without a broadcast; the click anywhere on the box below sends it.
    EXPECT_EQ (changes.take(), 0);

    // The warning is drawn alone: nothing still says it is scanning in the title row.
    const auto image = gui::paintToImage (scan);
    // A reference title drawn alone in the same font and place; the box's strip, slightly wider,
    // may hold at most 20 more white pixels than it.
    const auto title = gui::paintWith (100, 24, [] (juce::Graphics& g)
    {
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font ("Arial", 17.0f, juce::Font::bold));
        g.drawSingleLineText ("WARNING!", 10, 20);
    });
    EXPECT_GT (gui::countInk (image, { 10, 14, 80, 20 }, isWhiteInk), 0);
    EXPECT_LT (gui::countInk (image, { 10, 14, 90, 20 }, isWhiteInk), gui::countInk (title, isWhiteInk) + 20);

    gui::Mouse (scan).click (200.0f, 40.0f);
    EXPECT_EQ (changes.take(), 1);
}

// Scanning, not connected or warning: the box is opaque, so nothing of the page below (the
// SysEx size, the clock box, the latency panel) shows through its text.
TEST_F (DeviceScan, EveryStateIsDrawnOnAnOpaqueBox)
{
    const auto opaqueInside = [] (MIDI_scan& scan)
    {
        const auto image = gui::paintToImage (scan);
        int seeThrough = 0;

        // Pixels within 6 px of the edge are left out, so the border's edges do not count.
        for (int y = 6; y < image.getHeight() - 6; ++y)
            for (int x = 6; x < image.getWidth() - 6; ++x)
                seeThrough += image.getPixelAt (x, y).getAlpha() < 255 ? 1 : 0;

        return seeThrough;
    };

    // One attempt of one tick: two steps while scanning, then the third gives not connected.
    MIDI_scan scan (*rig.device, 1, 1);
    scan.start (30, 150, 500);
    EXPECT_EQ (opaqueInside (scan), 0) << "scanning";
    gui::tick (scan);
    gui::tick (scan);
    gui::tick (scan);
    ASSERT_TRUE (scan.notConnected);
    EXPECT_EQ (opaqueInside (scan), 0) << "not connected";

    rig.device->globalsReceived = false;
    MIDI_scan warning (*rig.device);
    warning.start (30, 150, 500);
    gui::tick (warning);
    globals (0, 2, 0);
    gui::tick (warning);
    ASSERT_FALSE (warning.warningLines.isEmpty());
    EXPECT_EQ (opaqueInside (warning), 0) << "warning";
}

// One OK at a time: the box lies in front of the page's OK and GLOBALS buttons, its own OK in
// their place.
TEST_F (MidiSetup, TheScanBoxCoversThePagesButtons)
{
    // startScan puts the box on the page; with the default attempts, 5 × 11 + 1 steps reach not
    // connected.
    page->startScan();
    auto* scan = page->getScan();
    ASSERT_NE (scan, nullptr);

    for (int i = 0; i < 5 * 11 + 1; ++i)
        gui::tick (*scan);

    ASSERT_TRUE (scan->notConnected);
    EXPECT_TRUE (scan->getBounds().contains (page->okButton->getBounds()));
    EXPECT_TRUE (scan->getBounds().contains (page->globalsButton->getBounds()));
    // A higher child index puts the box in front of the page's OK button.
    EXPECT_GT (page->getIndexOfChildComponent (scan), page->getIndexOfChildComponent (page->okButton.get()));
    // The box also stays within the rectangle at (20, 30), 740 × 240.
    EXPECT_TRUE (juce::Rectangle<int> (20, 30, 740, 240).contains (scan->getBounds()));
}

//==============================================================================
// The page inside the main window, on the processor's in-memory ports.
namespace
{
using MidiSetupWindow = midisetuptest::WindowTest;
}

// A settings save that cannot write names the file in a notice; the settings stay in memory
// and the next save writes them.
TEST_F (MidiSetupWindow, SettingsThatCannotBeWrittenAreNamedInANotice)
{
    open();
    const auto settingsFile = getSettingsFile();
    const auto portsFile = getPortsFile();
    settingsFile.deleteFile();
    portsFile.deleteFile();
    // Each file's path is turned into a directory, so writing either file fails.
    ASSERT_TRUE (settingsFile.createDirectory().wasOk());
    ASSERT_TRUE (portsFile.createDirectory().wasOk());

    // Changing the clock saves the settings file; the failure shows a notice naming it, while byte
    // 7 in memory already holds the new value.
    main().midiSetupChanged (SetupClock, 1);
    ASSERT_NE (main().getMessageBox(), nullptr);
    EXPECT_TRUE (main().getMessageBox()->textLabel->getText().contains ("Could not write " + settingsFile.getFullPathName()));
    EXPECT_EQ (device().getSettingsByte (7 /* clock on */), 1);

    // Closing the page writes the ports file, which fails in the same way.
    main().closeMidiSetup();
    ASSERT_NE (main().getMessageBox(), nullptr);
    EXPECT_TRUE (main().getMessageBox()->textLabel->getText().contains ("Could not write " + portsFile.getFullPathName()));

    // OK writes both files: when neither can be written, one notice names both.
    open();
    main().midiSetupChanged (SetupOk, 0);
    ASSERT_NE (main().getMessageBox(), nullptr);
    EXPECT_EQ (main().getMessageBox()->textLabel->getText(),
               "Could not write " + settingsFile.getFullPathName() + " and " + portsFile.getFullPathName()
                   + ". The settings are kept and written at the next save.");

    // With the directories gone the next OK writes both files, and the settings file carries byte
    // 7 from the failed save.
    settingsFile.deleteRecursively();
    portsFile.deleteRecursively();
    open();
    main().midiSetupChanged (SetupOk, 0);
    EXPECT_TRUE (portsFile.existsAsFile());
    juce::MemoryBlock written;
    ASSERT_TRUE (settingsFile.loadFileAsData (written));
    EXPECT_EQ (static_cast<const uint8_t*> (written.getData())[7 /* clock on */], 1);
}

TEST_F (MidiSetupWindow, OpensFromMidiF7AndClosesWithEscapeWritingThePortsFile)
{
    const auto portsFile = getPortsFile();
    portsFile.deleteFile();
    // Drains what was sent so far, so requestSent() below sees only the opening's request.
    rig.sent();

    open();
    EXPECT_TRUE (main().midiSetupOpen);
    EXPECT_EQ (main().getPanelId(), MainComp::panelMidiSetup);
    EXPECT_EQ (page()->getBounds(), main().getLocalBounds());
    // The input list starts with NONE; index 1 is the rig's input, selected and open.
    EXPECT_EQ (page()->inputNames, juce::StringArray ("NONE", devtest::rigInput));
    EXPECT_EQ (page()->selectedInput, 1);
    EXPECT_EQ (page()->selectedOutput, 1);
    EXPECT_TRUE (page()->inputOpen && page()->outputOpen);
    EXPECT_TRUE (requestSent());
    // The page shows OFF-LINE until the device posts the online event.
    EXPECT_EQ (page()->statusLabel->text, "OFF-LINE");

    // The status events reach the page's label.
    device().postEvent (EventDeviceOnline);
    gui::deliverPendingMessages();
    EXPECT_EQ (page()->statusLabel->text, "SEQUENTIAL: TAKE 5 ON-LINE");

    auto& keys = *main().getKeyboard()->keyPlayer;
    // Key 27 from the keyboard panel closes the page, and the closing writes the ports file.
    EXPECT_TRUE (main().keyCommand (keys.panelId, 27, false, false, false, false));
    gui::deliverPendingMessages();
    EXPECT_FALSE (main().midiSetupOpen);
    EXPECT_EQ (page(), nullptr);
    EXPECT_EQ (main().getPanelId(), MainComp::panelNone);
    EXPECT_TRUE (portsFile.existsAsFile());

    // F7 opens and closes; every closing writes the ports file, chunk choice included.
    main().keyCommand (0, 206, false, false, false, false);
    ASSERT_NE (page(), nullptr);
    device().ports->sysExChunkChoice = 1;
    portsFile.deleteFile();
    main().keyCommand (107, 206, false, false, false, false);
    gui::deliverPendingMessages();
    EXPECT_EQ (page(), nullptr);
    ASSERT_TRUE (portsFile.existsAsFile());
    const auto bytes = devtest::readFile (portsFile);
    // Input, output, "NONE", then the chunk choice, now "1".
    EXPECT_EQ (bytes, devtest::portsFile (devtest::rigInput, devtest::rigOutput, "NONE", "1"));

    // Refused while a transfer runs.
    device().transferRunning = true;
    // While transferRunning is set, the MIDI command does not open the page.
    main().runCommand (AppBar::CmdMidi);
    EXPECT_EQ (page(), nullptr);
    device().transferRunning = false;
}

TEST_F (MidiSetupWindow, CodesAndWhatTheWindowDoesWithThem)
{
    const auto settingsFile = getSettingsFile();

    // Per case: flags checks the device after the action, request says whether a globals request
    // went out, saved whether the settings file was written, closed whether the page is gone.
    struct Case
    {
        const char* what;
        std::function<void (MidiSetupWindow&)> act;
        std::vector<std::pair<int, int>> sent;
        std::function<bool (MidiCntrState&)> flags;
        bool request, saved, closed;
    };

    // Returns an action that clicks the box only when it is not already in the wanted state, so
    // each case sets the box rather than toggling it.
    auto box = [] (std::unique_ptr<Check_But> MIDI_Setup::*member, bool ticked)
    {
        return [member, ticked] (MidiSetupWindow& t)
        {
            auto& b = *(t.page()->*member);
            if (b.isChecked != ticked)
                click (b);
        };
    };

    // Calls midiSetupChanged directly, for codes with no control to click.
    auto direct = [] (int code, int value) { return [code, value] (MidiSetupWindow& t) { t.main().midiSetupChanged (code, value); }; };

    // The cases run in order on one page: each box must start in the opposite state to its first
    // case (clock off, thru out on, thru in off), and each "back" case reopens the port the case
    // before closed. Every case sends a globals request except "output none" and 212; 201 requests
    // without saving.
    const std::vector<Case> cases = {
        { "clock on", box (&MIDI_Setup::clockBox, true), { { 206, 1 } },
          [] (MidiCntrState& d) { return d.clockEnabled.load() && d.getSettingsByte (7) == 1; }, true, true, false },
        { "clock off", box (&MIDI_Setup::clockBox, false), { { 206, 0 } },
          [] (MidiCntrState& d) { return ! d.clockEnabled.load() && d.getSettingsByte (7) == 0; }, true, true, false },
        { "thru out off", box (&MIDI_Setup::thruHostToOutBox, false), { { 202, 0 } },
          [] (MidiCntrState& d) { return ! d.hostToMidiOutThru.load() && d.getSettingsByte (4) == 0; }, true, true, false },
        { "thru out on", box (&MIDI_Setup::thruHostToOutBox, true), { { 202, 1 } },
          [] (MidiCntrState& d) { return d.hostToMidiOutThru.load() && d.getSettingsByte (4) == 1; }, true, true, false },
        { "thru in on", box (&MIDI_Setup::thruInToHostBox, true), { { 210, 1 } },
          [] (MidiCntrState& d) { return d.midiInToHostThru.load() && d.getSettingsByte (10) == 1; }, true, true, false },
        { "thru in off", box (&MIDI_Setup::thruInToHostBox, false), { { 210, 0 } },
          [] (MidiCntrState& d) { return ! d.midiInToHostThru.load() && d.getSettingsByte (10) == 0; }, true, true, false },
        { "input none", [] (MidiSetupWindow& t) { gui::Mouse (*t.page()).click (100, 80); t.menus.choose (1); gui::deliverPendingMessages(); },
          { { 300, 0 } }, [] (MidiCntrState& d) { return ! d.ports->inputOpen.load(); }, true, true, false },
        { "input back", [] (MidiSetupWindow& t) { gui::Mouse (*t.page()).click (100, 80); t.menus.choose (2); gui::deliverPendingMessages(); },
          { { 300, 1 } }, [] (MidiCntrState& d) { return d.ports->inputOpen.load(); }, true, true, false },
        { "output none", [] (MidiSetupWindow& t) { gui::Mouse (*t.page()).click (100, 130); t.menus.choose (1); gui::deliverPendingMessages(); },
          { { 302, 0 } }, [] (MidiCntrState& d) { return ! d.ports->outputOpen.load(); }, false, true, false },
        { "output back", [] (MidiSetupWindow& t) { gui::Mouse (*t.page()).click (100, 130); t.menus.choose (2); gui::deliverPendingMessages(); },
          { { 302, 1 } }, [] (MidiCntrState& d) { return d.ports->outputOpen.load(); }, true, true, false },
        { "201", direct (201, 0), {}, [] (MidiCntrState&) { return true; }, true, false, false },
        { "301", direct (301, 0), {}, [] (MidiCntrState&) { return true; }, true, true, false },
        { "212", direct (212, 1), {}, [] (MidiCntrState&) { return true; }, false, false, false },
        { "OK", [] (MidiSetupWindow& t) { click (*t.page()->okButton); }, { { 203, 0 } },
          [] (MidiCntrState&) { return true; }, true, true, true },
    };

    open();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts with nothing sent, no recorded code and no settings file, so the checks
        // see only this case's effects.
        rig.sent();
        recorder.take();
        settingsFile.deleteFile();

        c.act (*this);
        gui::deliverPendingMessages();

        EXPECT_EQ (recorder.take(), c.sent);
        EXPECT_TRUE (c.flags (device()));
        EXPECT_EQ (requestSent(), c.request);
        EXPECT_EQ (settingsFile.existsAsFile(), c.saved);
        EXPECT_EQ (page() == nullptr, c.closed);

        // OK closes the page, so the lamps are compared only while it is open.
        if (page() != nullptr)
        {
            // The lamps copy the open flags.
            EXPECT_EQ (page()->inputOpen, device().ports->inputOpen.load());
            EXPECT_EQ (page()->outputOpen, device().ports->outputOpen.load());
        }
    }

    // 303 sends NRPN 1027 (the output is open).
    rig.sent();
    // With the output open, code 303 makes the window send something to the synthesizer.
    main().midiSetupChanged (303, 1);
    EXPECT_FALSE (rig.sent().empty());
}

TEST_F (MidiSetupWindow, APortThatFailsToOpenShowsClosed)
{
    // The broken input comes after NONE and the rig's input, at index 2.
    rig.ports->addInput ("BROKEN IN", "BROKEN IN");
    rig.ports->setOpenFails ("BROKEN IN", true);
    open();
    ASSERT_EQ (page()->inputNames.size(), 3);
    gui::Mouse (*page()).click (100, 80);
    menus.chooseText ("BROKEN IN");
    gui::deliverPendingMessages();
    // The choice is still reported and selected; only the open fails, and both the lamp and the
    // ports flag show it closed.
    EXPECT_EQ (recorder.take(), (std::vector<std::pair<int, int>> { { 300, 2 } }));
    EXPECT_EQ (page()->selectedInput, 2);
    EXPECT_FALSE (page()->inputOpen);
    EXPECT_FALSE (device().ports->inputOpen.load());
}

TEST_F (MidiSetupWindow, SliderReachesTheDeviceLinkAndTheNextParameterSend)
{
    // Rate code 1 is set before opening, so the panel shows 48000 Hz and the slider edits delay 1.
    device().sampleRateCode = 1;
    open();
    auto& panel = *page()->latencyPanel;
    EXPECT_EQ (panel.rateLabel.text, "48000 Hz");

    gui::Mouse mouse (panel.slider);
    mouse.press (100.0f, 9.0f);
    // Dragging from x 100 to 59 gives 250 on the slider's track.
    mouse.drag (59.0f, 9.0f);
    mouse.release (59.0f, 9.0f);
    gui::deliverPendingMessages(); // slider -> panel -> window
    gui::deliverPendingMessages();

    // The value reaches both the link's delay for code 1 and the settings int at 172 + 4 × 1 =
    // 176, while code 0 stays 0.
    EXPECT_EQ (device().latencyDelay (1), 250);
    EXPECT_EQ (device().getSettingsInt (176), 250); // bytes 172-195: one int per rate
    EXPECT_EQ (device().getSettingsInt (172), 0);
    EXPECT_EQ (device().getSettingsInt (196), device().latencyPreset.load()); // the preset code

    // A parameter sent afterwards leaves 250 ms later than one sent now would.
    rig.ports->clearOutputLog (devtest::rigOutput);
    const double now = rig.clock->getMillisecondCounterHiRes();
    ASSERT_TRUE (device().isOutputOpen());
    device().sendParameterWithLatency (2, 33);
    const auto log = rig.ports->sentMessages (devtest::rigOutput);
    ASSERT_FALSE (log.empty());

    // The 1 ms tolerance covers time passing between reading now and the send.
    for (const auto& m : log)
        EXPECT_NEAR (m.timeMs - now, 250.0, 1.0);
}

//==============================================================================
// Against the simulated synthesizer, which answers from its own thread.
namespace
{
class MidiSetupThreads : public MidiSetupWindow
{
protected:
    MidiSetupThreads()
    {
        // Starts the simulated synthesizer on the rig's ports; settle() follows each step that
        // makes it answer, before the answer is checked.
        synth = devtest::startRigSynth (rig, 77);
        settle();
    }

    ~MidiSetupThreads() override
    {
        devtest::closeWindowThenSynth (editor, synth);
    }

    void settle() { devtest::settle (*synth); }

    // The accepted values of global bytes 7, 6 and 5, the same as in the DeviceScan fixture.
    void rightGlobals()
    {
        synth->setGlobal (7, 1);
        synth->setGlobal (6, 2);
        synth->setGlobal (5, 2);
    }

    // Clicks the output box at y 130 and picks menu entry n; entry 1 is NONE.
    void chooseOutput (int entry)
    {
        gui::Mouse (*page()).click (100, 130);
        ASSERT_TRUE (menus.choose (entry));
        gui::deliverPendingMessages();
    }

    // Counts the page's MIDI_scan children, to catch scans left behind beside the one getScan()
    // returns.
    int scansOnPage()
    {
        int n = 0;
        for (auto* c : page()->getChildren())
            n += dynamic_cast<MIDI_scan*> (c) != nullptr ? 1 : 0;
        return n;
    }

    std::unique_ptr<SimulatedSynth> synth;
};

using DeviceScanThreads = MidiSetupThreads;
}

TEST_F (MidiSetupThreads, StatusGoesOnLineWithTheGlobalDump)
{
    synth->dropReplies = 1; // the opening's request stays unanswered
    open();
    settle();
    EXPECT_EQ (page()->statusLabel->text, "OFF-LINE");
    // The unrequested dump brings the status online.
    synth->sendGlobalDump();
    settle();
    EXPECT_EQ (page()->statusLabel->text, "SEQUENTIAL: TAKE 5 ON-LINE");
}

TEST_F (MidiSetupThreads, AValueChangedInTheGlobalsPanelReachesTheSynthesizer)
{
    open();
    settle();
    click (*page()->globalsButton);
    ASSERT_NE (page()->globalsPanel, nullptr);
    // Control 3 of the panel set to 3 reaches global byte 3 in the synthesizer once it settles.
    page()->globalsPanel->control (3)->setValueIfChanged (3);
    settle();
    EXPECT_EQ (synth->globals()[3], 3);

    // OK inside the close box's 100 ms: the page goes with its panel, the timer with them.
    auto* panel = page()->globalsPanel.get();
    // The close box starts the 100 ms timer, and OK then closes the page before it fires; due
    // timers and messages are run afterwards with the page already gone.
    gui::Mouse (*panel).click ((float) panel->getWidth() - 18.0f, 15.0f);
    click (*page()->okButton);
    EXPECT_EQ (page(), nullptr);
    gui::fireDueTimers();
    gui::deliverPendingMessages();
}

TEST_F (MidiSetupThreads, ChoicesLeaveTheirFilesInTheSettingsFolder)
{
    // A second output, so the output can be changed away and back.
    rig.ports->addOutput ("SECOND OUT", "SECOND OUT");
    device().sampleRateCode = 2;
    open();
    settle();

    chooseOutput (3); // "SECOND OUT"
    chooseOutput (2); // back to the synthesizer
    click (*page()->clockBox);
    if (! page()->thruInToHostBox->isChecked)
        click (*page()->thruInToHostBox);
    if (page()->thruHostToOutBox->isChecked)
        click (*page()->thruHostToOutBox);
    // Rate code 2 is set, so 41 is stored at 172 + 2 × 4 = 180.
    page()->latencyPanel->slider.setValueAndNotify (41);
    gui::deliverPendingMessages();
    gui::deliverPendingMessages();
    // Read here because the clock box's state before the click is not fixed by this test.
    const bool clockOn = device().clockEnabled.load();
    click (*page()->okButton);
    settle();

    const auto ports = devtest::readFile (getPortsFile());
    // Back on the rig's output, so the ports file names it with chunk choice 0.
    EXPECT_EQ (ports, devtest::portsFile (devtest::rigInput, devtest::rigOutput, "NONE", "0"));

    const auto settings = devtest::readFile (getSettingsFile());
    ASSERT_GE (settings.size(), 204u);
    EXPECT_EQ (settings[7], clockOn ? 1 : 0);
    EXPECT_EQ (settings[10], 1);
    EXPECT_EQ (settings[4], 0);
    // Big-endian int at offset o, the order the link writes it in.
    const auto intAt = [&settings] (size_t o) { return (settings[o] << 24) | (settings[o + 1] << 16) | (settings[o + 2] << 8) | settings[o + 3]; };
    EXPECT_EQ (intAt (172 + 2 * 4), 41);
}

TEST_F (DeviceScanThreads, RightGlobalsEndTheScan)
{
    rightGlobals();
    open();
    settle();
    chooseOutput (2);
    // Choosing an output starts a scan on the page.
    ASSERT_NE (page()->getScan(), nullptr);
    EXPECT_TRUE (page()->getScan()->scanning);
    // The scan is at least neededWidth() wide, with 1 px of tolerance.
    EXPECT_GE (page()->getScan()->getWidth(), MIDI_scan::neededWidth() - 1);
    EXPECT_TRUE (juce::Rectangle<int> (20, 30, 740, 240).contains (page()->getScan()->getBounds()));
    settle();
    // After the synthesizer answers with the accepted values, one step ends the scan and removes
    // it from the page.
    gui::tick (*page()->getScan());
    gui::deliverPendingMessages();
    EXPECT_EQ (page()->getScan(), nullptr);
    EXPECT_EQ (scansOnPage(), 0);
}

TEST_F (DeviceScanThreads, WrongGlobalsWarnUntilAClick)
{
    open();
    settle();
    // Byte 6 at 0 with the others accepted gives only the parameter send warning: one line, height
    // 70.
    synth->setGlobal (7, 1);
    synth->setGlobal (6, 0);
    synth->setGlobal (5, 2);
    chooseOutput (2);
    settle();
    auto* scan = page()->getScan();
    ASSERT_NE (scan, nullptr);
    gui::tick (*scan);
    gui::deliverPendingMessages();
    // The warning keeps the box on the page until it is clicked.
    ASSERT_EQ (page()->getScan(), scan);
    EXPECT_EQ (scan->warningLines, juce::StringArray ("- Parameter send = NRPN"));
    EXPECT_EQ (scan->getHeight(), 70);

    writePicture (gui::paintToImage (main()), "midi_setup_scan.png");

    gui::Mouse (*scan).click (20.0f, 20.0f);
    gui::deliverPendingMessages();
    EXPECT_EQ (page()->getScan(), nullptr);
}

TEST_F (DeviceScanThreads, NoSynthesizerShowsNotConnectedUntilOk)
{
    open();
    settle();
    // Drops the next 100 replies, so the scan never gets an answer.
    synth->dropReplies = 100;
    chooseOutput (2);
    settle();
    auto* scan = page()->getScan();
    ASSERT_NE (scan, nullptr);

    // Default attempts: after 55 steps it is still scanning, the 56th gives not connected, and the
    // status stays OFF-LINE.
    for (int i = 0; i < 5 * 11; ++i)
        gui::tick (*scan);

    EXPECT_FALSE (scan->notConnected);
    gui::tick (*scan);
    EXPECT_TRUE (scan->notConnected);
    EXPECT_EQ (page()->statusLabel->text, "OFF-LINE");
    writePicture (gui::paintToImage (main()), "midi_setup_not_connected.png");

    // The dismiss button removes the box from the page.
    click (*scan->dismissButton);
    EXPECT_EQ (page()->getScan(), nullptr);
}

TEST_F (DeviceScanThreads, QuickPortChoicesLeaveOneScanAndOkMidScanIsSafe)
{
    open();
    settle();
    chooseOutput (2);
    chooseOutput (1);
    chooseOutput (2);
    // Output, NONE, output in quick succession leave one scan on the page, not one per choice.
    EXPECT_EQ (scansOnPage(), 1);

    auto* scan = page()->getScan();
    ASSERT_NE (scan, nullptr);
    gui::tick (*scan);
    // OK mid-scan closes the page; the settle, timers and messages afterwards run with no page
    // left.
    click (*page()->okButton);
    EXPECT_EQ (page(), nullptr);
    settle();
    gui::fireDueTimers();
    gui::deliverPendingMessages();
}

//==============================================================================
// The computer-key diagram stays inside its framed ground at every width the host can give, and
// goes while the globals panel is open.
namespace
{
bool isKeyCapGrey (juce::Colour c)
{
    // An exact colour match, so blended edge pixels of the key caps are not counted.
    return c == juce::Colour (0xff7d7d7d);
}

// Key-cap pixels outside `keep`, counted from `top` down (the texts above draw grey edges).
int keyCapInkOutside (const juce::Image& image, juce::Rectangle<int> keep, int top)
{
    // Counts pixels of that grey outside keep, from row top to the image's bottom.
    int outside = 0;
    for (int y = top; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            outside += ! keep.contains (x, y) && isKeyCapGrey (image.getPixelAt (x, y)) ? 1 : 0;
    return outside;
}
}

TEST_F (MidiSetupWindow, KeyDiagramStaysInsideItsFrameAndGoesUnderTheGlobalsPanel)
{
    open();
    // The frame is in page coordinates; shrinking it by 2 px keeps the test inside its outline.
    const auto frame = MIDI_Setup::helpFrame();
    const auto inner = frame.reduced (2); // inside the frame's outline

    // The shortest panel, then the host's widths at the editor's height.
    for (auto [width, height] : { std::pair { 1000, 298 }, { 454, 0 }, { 2760, 0 }, { 1000, 0 } })
    {
        SCOPED_TRACE (juce::String (width) + " x " + juce::String (height));
        // A zero height resizes only the editor's width and keeps its height; otherwise the main
        // component gets both, the first case being the shortest panel, 298 px.
        if (height == 0)
            editor->setSize (width, editor->getHeight());
        else
            main().setSize (width, height);
        gui::deliverPendingMessages();
        auto& p = *page();
        // The frame mapped into the main component's coordinates must lie within it at every size.
        const auto frameOnScreen = main().getLocalArea (&p, frame);

        EXPECT_TRUE (main().getLocalBounds().contains (frameOnScreen)) << frameOnScreen.toString();
        EXPECT_TRUE (inner.contains (p.keyDiagram->getBounds()));

        for (int i = 0; i < MIDI_Setup::keyCapCount; ++i)
        {
            EXPECT_TRUE (inner.contains (MIDI_Setup::keyCapBounds (i))) << i;
            EXPECT_TRUE (main().getLocalBounds().contains (main().getLocalArea (&p, MIDI_Setup::keyCapBounds (i)))) << i;
        }

        // Counting starts at the frame's top row because the texts above it draw grey edges.
        EXPECT_EQ (keyCapInkOutside (gui::paintToImage (p), inner, frame.getY()), 0);
        writePicture (gui::paintToImage (main()), "midi_setup_keys_" + juce::String (width) + "x" + juce::String (main().getHeight()) + ".png");
    }

    // The help text ends before the first key.
    const auto& note = *page()->globalSettingsNote;
    const auto noteInk = gui::inkBounds (gui::paintToImage (*page()->globalSettingsNote), isWhiteInk);
    // The help text's last inked column, in page coordinates, lies left of the first key cap.
    EXPECT_LT (note.getX() + noteInk.getRight(), MIDI_Setup::keyCapBounds (0).getX());

    click (*page()->globalsButton);
    ASSERT_NE (page()->globalsPanel, nullptr);
    EXPECT_FALSE (page()->keyDiagram->isVisible());
    // With the panel open the diagram is hidden, and no key-cap grey shows outside the panel.
    EXPECT_EQ (keyCapInkOutside (gui::paintToImage (*page()), page()->globalsPanel->getBounds(), frame.getY()), 0);
    writePicture (gui::paintToImage (main()), "midi_setup_keys_globals.png");

    page()->closeGlobals();
    EXPECT_TRUE (page()->keyDiagram->isVisible());
}

//==============================================================================
TEST_F (MidiSetupWindow, Pictures)
{
    // Writes pictures of the page, then of the page with the globals panel open.
    main().setSize (1000, 720);
    open();
    device().postEvent (EventDeviceOnline);
    gui::deliverPendingMessages();
    // The online event is delivered first, so the picture shows the online status.
    writePicture (gui::paintToImage (main()), "midi_setup.png");

    click (*page()->globalsButton);
    writePicture (gui::paintToImage (main()), "midi_setup_globals.png");
}
