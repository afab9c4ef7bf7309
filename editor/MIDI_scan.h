#pragma once

#include "panel/WidgetListeners.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class MidiCntrState;
class VyrBut;

// Waits for the synthesizer's answer to a global-parameter request (sent by the owner first)
// and tells what is wrong: no answer after the last attempt ("NOT CONNECTED!", with an OK to
// dismiss it), or the global settings that differ from what the editor needs ("WARNING!").
// Broadcasts a change when the settings are right and on every click; the owner then lets it go.
class MIDI_scan : public juce::Component,
                  public juce::ChangeBroadcaster,
                  public juce::Timer,
                  private vyrbutListener
{
public:
    static constexpr int tickMs = 100;

    MIDI_scan (MidiCntrState& device, int attempts = 5, int ticksPerAttempt = 10);
    ~MIDI_scan() override;

    // Shows the scan at (x, y) with the given width and starts waiting.
    void start (int x, int y, int width);

    void timerCallback() override;
    void checkGlobalSettings();
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    // The width its longest line needs, margins included.
    static int neededWidth();

    MidiCntrState& device;
    bool notConnected = false;
    bool controllerSettingWrong = false, parameterSendWrong = false, parameterReceiveWrong = false;
    bool scanning = false;
    juce::StringArray warningLines;
    int attempts, ticksPerAttempt;
    int attemptCounter = 0, tickCounter = 0;
    int boxX = 0, boxY = 0, boxWidth = 0, boxHeight = notConnectedHeight;
    std::unique_ptr<VyrBut> dismissButton;

    static constexpr int scanningHeight = 34;
    static constexpr int notConnectedHeight = 110;

private:
    void buttonClicked (VyrBut*, int) override;
    void finish();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_scan)
};
