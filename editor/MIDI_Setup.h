#pragma once

#include "core/BuildVariant.h"
#include "panel/DeferredDelete.h"
#include "panel/GlobalPanel.h"
#include "panel/WidgetListeners.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class MidiCntrState;
class VyrLabel;
class VyrBut;
class Check_But;
class MIDI_Sync;
class MIDI_scan;

// The codes the settings page hands to its listeners.
enum MidiSetupCode
{
    SetupRequestGlobals = 201,
    SetupThruHostToOut = 202,
    SetupOk = 203,
    SetupClock = 206,
    SetupThruInToHost = 210,
    SetupProgramChangeAutomation = 212,
    SetupInputPort = 300,
    SetupRequestAndSave = 301,
    SetupOutputPort = 302,
    SetupClockMode = 303
};

class MIDI_SetupListener
{
public:
    virtual ~MIDI_SetupListener() = default;
    virtual void midiSetupChanged (int code, int value) = 0;
};

// The MIDI settings page: ports with their lamps, the SysEx piece size, the option boxes, the
// latency panel (instrument build), the required global settings, the computer-key diagram and
// the synthesizer's globals panel. It changes only the SysEx chunk choice and the computer-keys
// byte by itself; everything else goes to its listeners as a MidiSetupCode.
class MIDI_Setup : public juce::Component,
                   public Global_Listener,
                   public juce::Timer,
                   public vyrbutListener,
                   public juce::ChangeListener
{
public:
    enum ButtonId { okId = 1111, globalsId = 999 };
    static constexpr int px = 20, py = 30, pw = 740, ph = 240;
    static constexpr int kx = 372, ky = 290;
    static constexpr int keyCapCount = 16;
    static constexpr int computerKeysByte = 220;
    // What the page draws: the panel, and the framed ground of the help text and key diagram.
    static constexpr int contentWidth = 770, contentHeight = 440;

    static juce::Rectangle<int> helpFrame() noexcept { return { px - 10, py + ph + 4, pw + 10, 156 }; }
    // A key cap of the computer-key diagram, in page coordinates.
    static juce::Rectangle<int> keyCapBounds (int index);

    MIDI_Setup (MidiCntrState& device, BuildVariant variant = BuildVariant::instrument);
    ~MIDI_Setup() override;

    void addListener (MIDI_SetupListener* listener);
    void notifyListeners (int code, int value);
    void setPortLists (const juce::StringArray& inputs, const juce::StringArray& outputs);

    bool isInstrument() const noexcept { return variant == BuildVariant::instrument; }

    // The whole editor surface; the page is drawn smaller when the editor is smaller than it.
    void fitToEditor (int width, int height);

    // Ends what still runs (the globals timer, a scan) before the owner lets the page go.
    void prepareToClose();

    // A scan of the synthesizer over the panel; a running one is replaced.
    void startScan();
    MIDI_scan* getScan() const noexcept { return scan.get(); }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void resized() override {}
    void timerCallback() override;
    void buttonClicked (VyrBut* button, int id) override;
    void globalAction (int code, int value) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void showPortMenu (int code);
    void chooseSysExBufferSize();
    void closeGlobals();
    void drawKeyAssignment (juce::Graphics&) const;
    void drawInputPortBox (juce::Graphics&) const;
    void drawOutputPortBox (juce::Graphics&) const;

    static juce::String chunkLabelText (int choice) { return choice == 1 ? "SySex Size" : "256"; }

    MidiCntrState& device;
    const BuildVariant variant;
    WidgetListeners<MIDI_SetupListener> listeners;

    std::unique_ptr<VyrLabel> statusLabel;
    std::unique_ptr<MIDI_Sync> latencyPanel; // instrument build only
    bool inputOpen = false, outputOpen = false;
    juce::StringArray inputNames { "NONE" }, outputNames { "NONE" };
    int selectedInput = 0, selectedOutput = 0, thirdPortIndex = 0;
    std::unique_ptr<Check_But> clockBox, programChangeBox, thruHostToOutBox, thruInToHostBox, playNotesBox;
    std::unique_ptr<Global_Container> globalsPanel;
    bool globalsOpen = false;
    bool closing = false; // set by prepareToClose: late menu answers change nothing
    std::unique_ptr<VyrLabel> sysExSizeLabel;
    std::unique_ptr<VyrBut> okButton, globalsButton;
    std::unique_ptr<juce::Label> globalSettingsNote;
    std::unique_ptr<juce::Component> keyDiagram; // hidden while the globals panel is open

private:
    void createGlobalSettingsNote();
    void layoutControls();
    void drawPortBox (juce::Graphics&, int y, const juce::StringArray& names, int selected, bool open) const;

    std::unique_ptr<MIDI_scan> scan;
    DeferredDelete retiredScans; // last: finished scans go before anything they could reach

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_Setup)
};
