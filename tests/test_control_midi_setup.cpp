// The control build's main window: its reduced MIDI settings page, the codes the window handles
// there, and the synthesizer's wheels on the keyboard strip.
#include "midi_setup_test_rig.h"
#include "support/GuiKit.h"
#include "support/ProcessorRig.h"
#include "support/SimulatedSynth.h"
#include "editor/PluginEditor.h"
#include "devicelink/DeviceFiles.h"
#include "editor/AppBar.h"
#include "editor/MIDI_Setup.h"
#include "editor/MIDI_scan.h"
#include "editor/MainComp.h"
#include "panel/Indicators.h"
#include "panel/KeyBrd.h"
#include "panel/MsgCont.h"
#include "panel/VyrBut.h"

#include <gtest/gtest.h>

using namespace devtest;

namespace
{
using gui::writePicture;

using midisetuptest::isWhiteInk;

// The window test runs the control build, with the computer-keys settings byte preset before the
// page opens.
class ControlVariantPage : public midisetuptest::WindowTest
{
public:
    ControlVariantPage()
        : WindowTest (BuildVariant::control,
                      [] (MidiCntrState& d) { d.setSettingsByte (MIDI_Setup::computerKeysByte, 2); }) // not exactly 1: unticked
    {
    }
};

// With the simulated synthesizer sending from its own thread.
using ControlVariantPageThreads = ControlVariantPage;
}

TEST_F (ControlVariantPage, ShowsOnlyTheControlBuildsChildren)
{
    open();
    auto& p = *page();
    EXPECT_FALSE (p.isInstrument());
    // The page takes up all of the main component.
    EXPECT_EQ (p.getBounds(), main().getLocalBounds());

    // Absent altogether: the clock box, both thru boxes and the latency panel.
    EXPECT_EQ (p.clockBox, nullptr);
    EXPECT_EQ (p.thruHostToOutBox, nullptr);
    EXPECT_EQ (p.thruInToHostBox, nullptr);
    EXPECT_EQ (p.latencyPanel, nullptr);

    struct Place { const char* what; juce::Component* c; juce::Rectangle<int> bounds; bool visible; };
    const Place places[] = {
        { "status", p.statusLabel.get(), { 20, 36, 400, 14 }, true },
        { "note", p.globalSettingsNote.get(), { 20, 270, 360, 160 }, true },
        { "program change", p.programChangeBox.get(), { 374, 52, 300, 18 }, false },
        { "computer keys", p.playNotesBox.get(), { 374, 92, 300, 18 }, true },
        { "OK", p.okButton.get(), { 666, 240, 70, 18 }, true },
        { "GLOBALS", p.globalsButton.get(), { 666, 210, 70, 18 }, true },
        { "SysEx size", p.sysExSizeLabel.get(), { 160, 162, 100, 16 }, true },
        { "key diagram", p.keyDiagram.get(), { 372, 290, 378, 110 }, true },
    };

    for (const auto& place : places)
    {
        SCOPED_TRACE (place.what);
        ASSERT_NE (place.c, nullptr);
        EXPECT_EQ (place.c->getBounds(), place.bounds);
        EXPECT_EQ (place.c->isVisible(), place.visible);
    }

    EXPECT_FALSE (p.playNotesBox->isChecked);
    EXPECT_EQ (p.getNumChildComponents(), 8); // the eight above and nothing else

    // Only the computer-keys caption is painted, at (404, 92); where the thru boxes would be,
    // and the hidden box's caption, stay dark.
    const auto image = gui::paintToImage (p);
    // The computer-keys row has more than 40 white pixels; the hidden program-change row and the
    // space below have none.
    EXPECT_GT (gui::countInk (image, { 404, 92, 220, 15 }, isWhiteInk), 40);
    EXPECT_EQ (gui::countInk (image, { 404, 52, 250, 15 }, isWhiteInk), 0);
    EXPECT_EQ (gui::countInk (image, { 404, 110, 250, 70 }, isWhiteInk), 0);
    // Saves the painted page to a picture file for inspection.
    writePicture (image, "control_midi_setup.png");
}

// What the control form does with each code: the thru and program-change codes do nothing
// and write nothing; a port choice scans; OK saves and closes.
TEST_F (ControlVariantPage, CodesAndWhatTheWindowDoesWithThem)
{
    const auto settingsFile = getSettingsFile();
    const auto portsFile = getPortsFile();

    // sent is the list of (code, value) pairs the window is expected to record; holds checks the
    // state afterwards; request, saved and closed give the expected request, settings file and
    // closed page.
    struct Case
    {
        const char* what;
        std::function<void (ControlVariantPage&)> act;
        std::vector<std::pair<int, int>> sent;
        std::function<bool (ControlVariantPage&)> holds;
        bool request, saved, closed;
    };

    // Calls the window's handler directly with a code, without going through any control on the
    // page.
    auto direct = [] (int code, int value) { return [code, value] (ControlVariantPage& t) { t.main().midiSetupChanged (code, value); }; };
    // Both thru flags must stay off and settings bytes 4 and 10 stay 0, so the thru codes changed
    // nothing.
    auto untouched = [] (ControlVariantPage& t)
    {
        auto& d = t.device();
        return ! d.hostToMidiOutThru.load() && ! d.midiInToHostThru.load() && d.getSettingsByte (4) == 0 && d.getSettingsByte (10) == 0;
    };

    // The cases share one open page and run in order: the first keys click ticks the box and the
    // second unticks it, "output back" follows "output none", and OK comes last because it closes
    // the page.
    const std::vector<Case> cases = {
        { "202", direct (202, 1), {}, untouched, false, false, false },
        { "210", direct (210, 1), {}, untouched, false, false, false },
        { "212", direct (212, 1), {}, untouched, false, false, false },
        { "keys ticked", [] (ControlVariantPage& t) { click (*t.page()->playNotesBox); }, {},
          [] (ControlVariantPage& t) { return t.device().getSettingsByte (220) == 1; }, false, false, false },
        { "keys unticked", [] (ControlVariantPage& t) { click (*t.page()->playNotesBox); }, {},
          [] (ControlVariantPage& t) { return t.device().getSettingsByte (220) == 0; }, false, false, false },
        { "output none", [] (ControlVariantPage& t) { gui::Mouse (*t.page()).click (100, 130); t.menus.choose (1); gui::deliverPendingMessages(); },
          { { 302, 0 } }, [] (ControlVariantPage& t) { return ! t.page()->outputOpen && t.page()->getScan() != nullptr; }, false, true, false },
        { "output back", [] (ControlVariantPage& t) { gui::Mouse (*t.page()).click (100, 130); t.menus.choose (2); gui::deliverPendingMessages(); },
          { { 302, 1 } }, [] (ControlVariantPage& t) { return t.page()->outputOpen && t.page()->getScan() != nullptr; }, true, true, false },
        { "input back", [] (ControlVariantPage& t) { gui::Mouse (*t.page()).click (100, 80); t.menus.choose (2); gui::deliverPendingMessages(); },
          { { 300, 1 } }, [] (ControlVariantPage& t) { return t.page()->inputOpen && t.page()->getScan() != nullptr; }, true, true, false },
        { "OK", [] (ControlVariantPage& t) { click (*t.page()->okButton); }, { { 203, 0 } },
          [] (ControlVariantPage& t) { return getPortsFile().existsAsFile() && t.main().getPanelId() == MainComp::panelNone; }, true, true, true },
    };

    open();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from empty logs and deleted files, so sent, saved and the ports file
        // reflect that case alone.
        rig.sent();
        recorder.take();
        settingsFile.deleteFile();
        portsFile.deleteFile();

        c.act (*this);
        // Window actions may post messages; they are delivered before anything is checked.
        gui::deliverPendingMessages();

        EXPECT_EQ (recorder.take(), c.sent);
        EXPECT_TRUE (c.holds (*this));
        EXPECT_EQ (requestSent(), c.request);
        EXPECT_EQ (settingsFile.existsAsFile(), c.saved);
        EXPECT_EQ (page() == nullptr, c.closed);
    }
}

TEST_F (ControlVariantPage, TogglingDuringATransferDoesNothing)
{
    // With a transfer running, a closed page does not open; toggling an open page does not close
    // it either.
    device().transferRunning = true;
    main().toggleMidiSetup();
    EXPECT_EQ (page(), nullptr);
    device().transferRunning = false;

    open();
    device().transferRunning = true;
    main().toggleMidiSetup();
    gui::deliverPendingMessages();
    EXPECT_NE (page(), nullptr);
    device().transferRunning = false;

    // Once the transfer is over, the same toggle closes the page.
    main().toggleMidiSetup();
    gui::deliverPendingMessages();
    EXPECT_EQ (page(), nullptr);
}

// The synthesizer's pitch bend and modulation wheel move the strip's wheels, and nothing goes
// back to it or to the host.
TEST_F (ControlVariantPageThreads, SynthesizerWheelsMoveTheStripOnly)
{
    SimulatedSynth synth (rig.ports, rigOutput, rigInput);
    // Filling the programs makes the synth send, so the test waits, delivers, and clears what the
    // rig sent before starting.
    synth.fillPrograms (3);
    ASSERT_TRUE (synth.waitUntilIdle());
    gui::deliverPendingMessages();
    rig.sent();

    synth.sendRaw ({ 0xE2, 0x00, 100 }); // channel 3
    synth.sendController (1, 40);
    ASSERT_TRUE (synth.waitUntilIdle());
    gui::deliverPendingMessages();

    auto& strip = *main().getKeyboard();
    // The wheels take the data byte as their value: pitch bend 100, modulation 40.
    EXPECT_EQ (strip.pitchWheel->value, 100.0f);
    EXPECT_EQ (strip.modWheel->value, 40.0f);
    // Nothing goes back to the synthesizer, no parameter is pending and the host gets no 'v'
    // calls.
    EXPECT_TRUE (rig.sent().empty());
    EXPECT_EQ (device().getPendingParameterCount(), 0);
    EXPECT_EQ (rig.host.count ('v'), 0);
}
