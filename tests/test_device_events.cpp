// How the main window takes the device link's events: one table of code to reaction, then the
// same roads from the threads that really post them, with the simulated synthesizer.
#include "support/GuiKit.h"
#include "support/ProcessorRig.h"
#include "support/RigSynth.h"
#include "support/SimulatedSynth.h"
#include <array>
#include "editor/PluginEditor.h"
#include "core/ProgramRecord.h"
#include "devicelink/DeviceEvent.h"
#include "editor/AppBar.h"
#include "editor/ContainerClass.h"
#include "editor/EditorPanel.h"
#include "editor/MainComp.h"
#include "panel/GroupClass.h"
#include "panel/Indicators.h"
#include "panel/KeyBrd.h"
#include "panel/LCD_Comp.h"
#include "panel/VyrCont.h"

#include <atomic>
#include <functional>
#include <map>
#include <thread>

namespace
{
using devtest::SimulatedSynth;

// Counts the repaints a component asks for: a cached image hears of each one before the
// component's parent does.
struct RepaintTally : juce::CachedComponentImage
{
    // Holds a reference into the repaints map; std::map entries keep their address while other
    // keys are added.
    explicit RepaintTally (int& c) : count (c) {}

    void paint (juce::Graphics&) override {}
    // Whole and partial invalidations both count as one repaint each.
    bool invalidateAll() override { ++count; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++count; return true; }
    void releaseResources() override {}

    int& count;
};

class DeviceEvents : public gui::GuiTest
{
protected:
    // sent() hands back and clears the outgoing messages, so each test starts with none recorded.
    DeviceEvents() { rig.sent(); }

    ~DeviceEvents() override
    {
        // The editor goes first, then pending messages are delivered while the rig still exists,
        // so none runs against a destroyed processor.
        editor.reset();
        gui::deliverPendingMessages();
    }

    MidiCntrState& device() { return rig.processor->getDeviceLink(); }
    MainComp& main() { return *editor->getMainComp(); }
    KeyBrd& strip() { return *main().getKeyboard(); }
    LCD_Comp& lcd() { return *main().getEditorPanel()->getSection (3)->lcd; }

    void openEditor()
    {
        editor = std::make_unique<MorvikAudioProcessorEditor> (*rig.processor);
        // Delivery right after opening lets events posted before the editor existed take effect at
        // once.
        gui::deliverPendingMessages();
    }

    // From here on every front-panel control counts its repaints.
    void countRepaints()
    {
        auto* panel = main().getEditorPanel();

        // Skips null slots and components already watched; setCachedComponentImage gives the
        // component ownership of the tally.
        auto watch = [this] (juce::Component* c)
        {
            if (c != nullptr && repaints.count (c) == 0)
                c->setCachedComponentImage (new RepaintTally (repaints[c]));
        };

        for (int s = 0; s < GroupClass::sectionCount; ++s)
        {
            auto* section = panel->getSection (s);

            for (auto* c : section->controls)
                watch (c);

            // The play, record and volume controls sit outside a section's controls list, so each
            // is watched by name.
            watch (section->playSwitch);
            watch (section->recordSwitch);
            watch (section->volumeKnob);
        }
    }

    int totalRepaints() const
    {
        int n = 0;
        for (auto& [c, count] : repaints)
            n += count;
        return n;
    }

    void resetRepaints()
    {
        for (auto& entry : repaints)
            entry.second = 0;
    }

    // A parameter whose control is on screen.
    VyrCont* visibleControl()
    {
        auto* panel = main().getEditorPanel();

        // Starts at section 1, skipping section 0. Entries from 231 up produce no repaint in the
        // dispatch table, so only lower indices qualify.
        for (int s = 1; s < GroupClass::sectionCount; ++s)
            for (auto* c : panel->getSection (s)->controls)
                if (c->isVisible() && panel->getSection (s)->isVisible() && c->index < 231)
                    return c;

        return nullptr;
    }

    // Posts every code first and then delivers, so the whole batch is handled in one pass.
    void post (std::initializer_list<int> codes)
    {
        for (int code : codes)
            device().postEvent (code);

        gui::deliverPendingMessages();
    }

    devtest::ProcessorRig rig;
    std::map<juce::Component*, int> repaints;
    std::unique_ptr<MorvikAudioProcessorEditor> editor;
};

// Truncates the wheel's value to an int for comparison.
int wheel (const WheelCnt& w) { return (int) w.value; }

// Copies the 4096-byte edit buffer, writes the name into it and stores it back, all under the
// device lock. It posts no event, so callers post EventEditBufferLoaded themselves.
void writeEditBufferName (MidiCntrState& device, const juce::String& name)
{
    const juce::ScopedLock sl (device.deviceLock);
    auto& programBank = device.getProgramBank();
    std::array<uint8_t, 4096> record;
    programBank.copyEditBufferTo (record.data());
    ProgramRecord::writeName (record.data() + ProgramRecord::nameOffset, name);
    programBank.setEditBufferBytes (record.data(), (int) record.size());
}
}

TEST_F (DeviceEvents, DispatchTable)
{
    openEditor();
    // Clears what opening the editor sent, so the check after each case sees only that case's
    // output.
    rig.sent();
    countRepaints();
    auto* control = visibleControl();
    ASSERT_NE (control, nullptr);
    auto* panel = main().getEditorPanel();
    auto* play = panel->getSection (18)->playSwitch;
    auto* record = panel->getSection (18)->recordSwitch;
    auto* volume = panel->getSection (5)->volumeKnob;
    ASSERT_TRUE (play != nullptr && record != nullptr && volume != nullptr);

    using namespace DeviceEventCode;
    const auto online = MainComp::statusText (true), offline = MainComp::statusText (false);

    struct Case
    {
        const char* what;
        std::function<void()> before;
        std::vector<int> codes;
        std::function<void()> check;
    };

    // Feeds the pitch wheel straight into the MIDI input instead of posting codes. 14-bit values
    // map to 7 bits: 16383 gives 127 and 8192 gives 64.
    auto bend = [this] (int channel, int value)
    {
        return [this, channel, value]
        {
            device().midiChannel = channel;
            device().handleIncomingMidiMessage (nullptr, juce::MidiMessage::pitchWheel (channel, value));
        };
    };
    auto nothing = [] {};
    // Passes only if no watched control asked for a repaint.
    auto quiet = [&] { EXPECT_EQ (totalRepaints(), 0); };

    // The wheels keep their values from case to case: the later cases expect mod wheel 127 (from
    // channel 16) and pitch 64 (from the 8192 bend), so the order of these cases matters.
    const std::vector<Case> cases {
        { "mod wheel, channel 1", nothing, { midiLike (0xB0, 1, 1, 11) }, [&] { EXPECT_EQ (wheel (*strip().modWheel), 11); } },
        { "mod wheel, channel 10", nothing, { midiLike (0xB0, 10, 1, 100) }, [&] { EXPECT_EQ (wheel (*strip().modWheel), 100); } },
        { "mod wheel, channel 16", nothing, { midiLike (0xB0, 16, 1, 127) }, [&] { EXPECT_EQ (wheel (*strip().modWheel), 127); } },
        { "bend 16383", bend (16, 16383), {}, [&] { EXPECT_EQ (wheel (*strip().pitchWheel), 127); } },
        { "bend 8192", bend (1, 8192), {}, [&] { EXPECT_EQ (wheel (*strip().pitchWheel), 64); } },
        { "notes and other controllers", nothing,
          { midiLike (0x90, 1, 60, 100), midiLike (0x80, 1, 60, 0), midiLike (0xB0, 1, 7, 3), midiLike (0xB0, 16, 2, 5) },
          [&] { EXPECT_EQ (wheel (*strip().modWheel), 127); EXPECT_EQ (wheel (*strip().pitchWheel), 64); quiet(); } },
        { "a parameter in a section", nothing, { EventParameterChanged + control->index },
          [&] { EXPECT_GE (repaints[control], 1); } },
        { "sequencer bytes, controllers, bank and program", nothing, [] {
              // Entries 231 to 1001 must reach no watched control.
              std::vector<int> codes;
              for (int i = 231; i <= 1001; ++i)
                  codes.push_back (EventParameterChanged + i);
              return codes; }(), quiet },
        { "1002", nothing, { EventParameterChanged + 1002 }, [&] { EXPECT_GE (repaints[play], 1); EXPECT_EQ (repaints[record], 0); } },
        { "1003", nothing, { EventParameterChanged + 1003 }, [&] { EXPECT_GE (repaints[record], 1); EXPECT_EQ (repaints[play], 0); } },
        { "1004", nothing, { EventParameterChanged + 1004 }, [&] { EXPECT_GE (repaints[volume], 1); EXPECT_EQ (totalRepaints(), repaints[volume]); } },
        { "classes 0x300, 0xFF and above 0x7FF", nothing, { 0x30000000, 0x300004d2, 0x0FF00000, 0x0FF0007F, (int) 0xF0000001u },
          [&] { quiet(); EXPECT_EQ (main().getFindBox(), nullptr); EXPECT_EQ (wheel (*strip().modWheel), 127); } },
        { "off-line then on-line", nothing, { EventDeviceOffline, EventDeviceOnline }, [&] { EXPECT_EQ (strip().statusText, online); } },
        { "on-line then off-line", nothing, { EventDeviceOnline, EventDeviceOffline }, [&] { EXPECT_EQ (strip().statusText, offline); } },
        { "velocity", [this] { device().setSettingsByte (222, 77); }, { EventKeyVelocityChanged },
          [&] { EXPECT_EQ (strip().velocityIndicator->velocity, 77); } },
        { "octave", [this] { device().setSettingsByte (221, 36); }, { EventKeyOctaveChanged },
          [&] { EXPECT_EQ (strip().octaveStrip->baseNote, 36); } },
        { "0x423 opens the find box", nothing, { EventLcdClicked }, [&] { EXPECT_NE (main().getFindBox(), nullptr); main().closeFindProgramBox(); } },
        { "0x424 too", nothing, { 0x42400000 }, [&] { EXPECT_NE (main().getFindBox(), nullptr); main().closeFindProgramBox(); } },
        { "0x425 does not", nothing, { 0x42500000, 0x42000000 }, [&] { EXPECT_EQ (main().getFindBox(), nullptr); } },
        { "channel", [this] { device().midiChannel = 9; }, { EventMidiChannelChanged },
          [&] { EXPECT_EQ (panel->getMenuBar().channelLabel->text, "Channel: 9"); } },
        { "edit buffer", [this] { writeEditBufferName (device(), "Reloaded"); }, { EventEditBufferLoaded },
          [&] { EXPECT_EQ (lcd().nameText.trimEnd(), "Reloaded"); EXPECT_GE (repaints[control], 1); } },
        { "program selected, no library window", [this] { device().currentPreset = -1; }, { EventProgramSelected },
          [&] { EXPECT_EQ (device().currentPreset.load(), -1); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Delivers leftovers before the counts are reset, so an earlier case's messages are not
        // counted against this one.
        gui::deliverPendingMessages();
        resetRepaints();
        c.before();
        // Delivers whatever before() triggered before the case's own codes are posted.
        post ({});
        for (int code : c.codes)
            device().postEvent (code);
        gui::deliverPendingMessages();
        c.check();
        // The window only reacts to incoming events; no case may send anything to the device.
        EXPECT_TRUE (rig.sent().empty()); // the wheels only move
    }
}

// Status codes the queue cannot drop and refreshes it collapses: a flood still ends in a whole
// refresh and the last status.
TEST_F (DeviceEvents, AFloodEndsInOneWholeRefresh)
{
    openEditor();
    writeEditBufferName (device(), "After Flood");

    // The modulo cycles through entries 0 to 861 many times over, so the queue must collapse
    // repeats.
    for (int i = 0; i < 20000; ++i)
        device().postEvent (EventParameterChanged + (i % 862));

    device().postEvent (EventDeviceOnline);
    gui::deliverPendingMessages();

    EXPECT_EQ (lcd().nameText.trimEnd(), "After Flood");
    EXPECT_EQ (strip().statusText, MainComp::statusText (true));
    // Nothing is left queued once the flood has been delivered.
    EXPECT_EQ (device().getPendingEventCount(), 0);
}

//==============================================================================
namespace
{
class DeviceEventsThreads : public DeviceEvents
{
protected:
    DeviceEventsThreads()
    {
        synth = devtest::startRigSynth (rig, 4321);
    }

    ~DeviceEventsThreads() override
    {
        // Closes the window before the synthesizer; the base destructor then finds the editor
        // already gone.
        devtest::closeWindowThenSynth (editor, synth);
    }

    void settle() { devtest::settle (*synth); }

    std::unique_ptr<SimulatedSynth> synth;
};
}

TEST_F (DeviceEventsThreads, TheSynthesizersDumpsReachTheWindow)
{
    openEditor();
    settle();

    // The global dump that answers the editor's request turns the status on-line.
    EXPECT_EQ (strip().statusText, MainComp::statusText (true));

    // A program dump shows its name on the display.
    synth->sendProgramDump (5, 6);
    settle();
    EXPECT_EQ (lcd().nameText.trimEnd(), "SIM 05-06");

    // RECV asks for the edit buffer; its dump is what the display shows.
    synth->setEditBuffer (synth->program (20, 3));
    // Empties the record so that only the RECV request is compared.
    rig.sent();
    main().runCommand (AppBar::CmdRecv);
    // Exactly one request goes out, and nothing else.
    EXPECT_EQ (rig.sent(), (std::vector<std::string> { "F0 01 35 06 F7" }));
    settle();
    EXPECT_EQ (lcd().nameText.trimEnd(), "SIM 20-03");
}

TEST_F (DeviceEventsThreads, CodesFromEveryThreadAreDispatched)
{
    // Posted before any editor exists: taken at opening.
    std::thread early ([this] { device().postEvent (DeviceEventCode::midiLike (0xB0, 1, 1, 33)); });
    // Joining first ensures the code is queued before the editor opens and takes it.
    early.join();
    openEditor();
    EXPECT_EQ (wheel (*strip().modWheel), 33);

    // The MIDI input thread: the synthesizer's mod wheel.
    synth->sendController (1, 99);
    settle();
    EXPECT_EQ (wheel (*strip().modWheel), 99);

    // The audio thread: host automation of a parameter on screen repaints its control.
    countRepaints();
    auto* control = visibleControl();
    ASSERT_NE (control, nullptr);
    // A non-negative host index means the entry is exposed to the host.
    const int host = rig.processor->parameterMap.deviceToHost[(size_t) control->index];
    ASSERT_GE (host, 0);
    // Picks the value the entry does not hold, so the change is real and must repaint.
    const float target = device().getEditBufferValue (control->index) == 0 ? 1.0f : 0.0f;

    // Sets the parameter from a thread other than the message thread.
    std::thread audio ([&] { rig.processor->setParameter (host, target); });
    audio.join();
    gui::deliverPendingMessages();
    EXPECT_GE (repaints[control], 1);
}

TEST_F (DeviceEventsThreads, EditorsComeAndGoWhileTheSynthesizerStreams)
{
    std::atomic<bool> stop { false };
    std::thread stream ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            // The masks keep the controller within 0 to 127 and the bend within 0 to 16383.
            synth->sendController (1, i & 127);
            synth->sendPitchBend ((i * 97) & 16383);
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    for (int round = 0; round < 8; ++round)
    {
        openEditor();

        for (int i = 0; i < 5; ++i)
        {
            gui::deliverPendingMessages();
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }

        // Each editor is destroyed while the stream keeps posting, so later events must find no
        // listener of a closed editor.
        editor.reset();
        gui::deliverPendingMessages();
    }

    stop = true;
    stream.join();
    ASSERT_TRUE (synth->waitUntilIdle());

    // Every closed editor has removed its listener from the device.
    EXPECT_TRUE (device().stateListeners.isEmpty());
    openEditor();
    settle();
    // Opening a fresh editor and settling leaves nothing queued.
    EXPECT_EQ (device().getPendingEventCount(), 0);
}
