#pragma once

// What the MIDI settings page tests in the main window share: the window on a processor rig's
// in-memory ports, the page opened from the app bar and a recorder of the codes it reports.
#include "support/GuiKit.h"
#include "support/ProcessorRig.h"
#include "editor/PluginEditor.h"
#include "editor/AppBar.h"
#include "editor/MIDI_Setup.h"
#include "editor/MainComp.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace midisetuptest
{
// The page's white text.
inline bool isWhiteInk (juce::Colour c) { return c.getAlpha() > 0 && c.getBrightness() > 0.75f; }

// Remembers the codes the page reports, in order.
struct CodeRecorder : MIDI_SetupListener
{
    void midiSetupChanged (int code, int value) override { codes.push_back ({ code, value }); }
    std::vector<std::pair<int, int>> take() { return std::exchange (codes, {}); }
    std::vector<std::pair<int, int>> codes;
};

class WindowTest : public gui::GuiTest
{
public: // the case tables act on the fixture from lambdas
    // `prepare` sets the device up before the window opens.
    explicit WindowTest (BuildVariant variant = BuildVariant::instrument,
                         const std::function<void (MidiCntrState&)>& prepare = {})
        : rig (variant)
    {
        if (prepare)
            prepare (device());
        device().splashShown = true;
        editor = std::make_unique<MorvikAudioProcessorEditor> (*rig.processor);
        gui::deliverPendingMessages();
    }

    ~WindowTest() override
    {
        editor.reset();
        gui::deliverPendingMessages();
    }

    MidiCntrState& device() { return rig.processor->getDeviceLink(); }
    MainComp& main() { return *editor->getMainComp(); }
    MIDI_Setup* page() { return main().getMidiSetup(); }

    void open()
    {
        main().runCommand (AppBar::CmdMidi);
        gui::deliverPendingMessages();
        ASSERT_NE (page(), nullptr);
        page()->addListener (&recorder);
    }

    // Whether the window asked the synthesizer for its globals.
    bool requestSent()
    {
        for (const auto& m : rig.sent())
            if (m == "F0 01 35 0E F7")
                return true;
        return false;
    }

    static void click (juce::Component& c) { gui::Mouse (c).click (5.0f, 5.0f); gui::deliverPendingMessages(); }

    devtest::ProcessorRig rig;
    std::unique_ptr<MorvikAudioProcessorEditor> editor;
    CodeRecorder recorder;
    gui::MenuRecorder menus;
};
}
