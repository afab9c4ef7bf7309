// The MIDI settings page: opening and closing it, what its codes do, its latency panel and the
// device status it shows.
#include "MainComp.h"
#include "MIDI_Setup.h"
#include "MIDI_Sync.h"
#include "devicelink/DeviceFiles.h"
#include "core/PluginProcessor.h"
#include "panel/BringToFront.h"
#include "panel/Indicators.h"
#include "panel/MsgCont.h"

namespace
{
// Settings-byte offsets that setFlag() writes for the two thru boxes and the clock box.
constexpr int thruHostToOutByte = 4, clockByte = 7, thruInToHostByte = 10;
constexpr int clockModeNrpn = 1027;
}

// A second call closes the page; opening closes the other overlays first, and neither happens
// while a transfer runs.
void MainComp::toggleMidiSetup()
{
    if (isTransferRunning())
        return;

    if (midiSetupOpen)
    {
        closeMidiSetup();
        return;
    }

    closeOverlays();

    // Only the instrument variant has the clock and thru boxes and the latency panel.
    const bool instrument = processor->getVariant() == BuildVariant::instrument;
    midiSetupOpen = true;
    midiSetup = std::make_unique<MIDI_Setup> (device, processor->getVariant());
    addChildComponent (*midiSetup);
    midiSetup->addListener (this);

    auto& ports = *device.ports;
    ports.refreshOutputNames();
    ports.refreshInputNames();
    midiSetup->setPortLists (ports.inputNames, ports.outputNames);
    // Device port indices shift up by one on the page, so a device index of -1 shows as 0.
    midiSetup->selectedInput = ports.selectedInputIndex.load() + 1;
    midiSetup->selectedOutput = ports.selectedOutputIndex.load() + 1;
    midiSetup->thirdPortIndex = ports.thirdPortIndex + 1;
    midiSetup->inputOpen = ports.inputOpen.load();
    midiSetup->outputOpen = ports.outputOpen.load();

    if (instrument)
    {
        midiSetup->clockBox->setChecked (device.clockEnabled.load());
        midiSetup->thruHostToOutBox->setChecked (device.hostToMidiOutThru.load());
        midiSetup->thruInToHostBox->setChecked (device.midiInToHostThru.load());
    }

    setPanelId (panelMidiSetup);
    midiSetup->fitToEditor (getWidth(), getHeight());
    bringToFront (*midiSetup);
    midiSetup->setVisible (true);

    if (instrument)
    {
        juce::Array<int> delays;
        {
            // Delays are copied under the device lock; the panel is set outside it.
            const juce::ScopedLock sl (device.deviceLock);
            delays = device.latencyDelays;
        }

        midiSetup->latencyPanel->setState (device.latencyPreset.load(), device.sampleRateCode.load(), delays);
        midiSetup->latencyPanel->addChangeListener (this);
    }

    // Global parameters are requested once the page is shown.
    device.requestGlobalParameters();
}

void MainComp::closeMidiSetup (juce::Array<juce::File> unwritten)
{
    if (! midiSetupOpen)
        return;

    setPanelId (panelNone);
    midiSetupOpen = false;
    // The ports file is written on every close; a failure is added to the caller's list of
    // unwritten files.
    const bool portsWritten = device.loadSavePortsFile (1);

    if (midiSetup != nullptr)
    {
        if (midiSetup->latencyPanel != nullptr)
            midiSetup->latencyPanel->removeChangeListener (this);

        midiSetup->prepareToClose();
        // Often closed from inside its own OK button.
        retired.retire (std::move (midiSetup));
    }

    returnKeyFocus();

    if (! portsWritten)
        unwritten.add (getPortsFile());

    // One notice for all: a second would replace the first.
    if (! unwritten.isEmpty())
        showUnwritten (unwritten);
}

void MainComp::midiSetupChanged (int code, int value)
{
    const bool instrument = processor->getVariant() == BuildVariant::instrument;

    // True when the settings file was written; otherwise the notice says so unless told to wait.
    auto requestAndSave = [this] (bool tell = true)
    {
        device.requestGlobalParameters();
        const bool written = device.loadSaveSettingsFile (1);

        if (! written && tell)
            showUnwritten ({ getSettingsFile() });

        return written;
    };

    // Value 1 sets the flag and writes byte 1; any other value clears both; then the save, with a
    // notice if it fails.
    auto setFlag = [this, value, &requestAndSave] (std::atomic<bool>& flag, int byte)
    {
        flag = value == 1;
        device.setSettingsByte (byte, value == 1 ? 1 : 0);
        requestAndSave();
    };

    switch (code)
    {
        case SetupRequestGlobals:
            device.requestGlobalParameters();
            break;

        case SetupThruHostToOut:
            // Thru codes are ignored outside the instrument variant; the clock code is not.
            if (instrument)
                setFlag (device.hostToMidiOutThru, thruHostToOutByte);
            break;

        case SetupThruInToHost:
            if (instrument)
                setFlag (device.midiInToHostThru, thruInToHostByte);
            break;

        case SetupClock:
            setFlag (device.clockEnabled, clockByte);
            break;

        case SetupOk:
        {
            juce::Array<juce::File> unwritten;

            // No notice here: a failed settings write joins the list closeMidiSetup() shows, so
            // settings and ports failures share one notice.
            if (! requestAndSave (false))
                unwritten.add (getSettingsFile());

            closeMidiSetup (unwritten);
            break;
        }

        case SetupRequestAndSave:
            requestAndSave();
            break;

        case SetupClockMode:
            // The page's value goes out unchanged on the clock-mode NRPN.
            device.sendNrpn (clockModeNrpn, value);
            break;

        case SetupInputPort:
        case SetupOutputPort:
        {
            const bool input = code == SetupInputPort;

            // Open state is read back from the ports after the selection, so the page shows
            // whether the port opened.
            if (input)
                device.selectInputPort (value);
            else
                device.selectOutputPort (value);

            if (midiSetup != nullptr)
            {
                if (input)
                {
                    midiSetup->selectedInput = value;
                    midiSetup->inputOpen = device.ports->inputOpen.load();
                }
                else
                {
                    midiSetup->selectedOutput = value;
                    midiSetup->outputOpen = device.ports->outputOpen.load();
                }

                // Only the port area is repainted.
                midiSetup->repaint (MIDI_Setup::px, MIDI_Setup::py, MIDI_Setup::pw, MIDI_Setup::ph);
            }

            requestAndSave();

            // After the request: the scan waits for its answer.
            if (midiSetup != nullptr)
                midiSetup->startScan();
            break;
        }

        default:
            break;
    }
}

bool MainComp::handleMidiSetupChange (juce::ChangeBroadcaster* source)
{
    // False for any source but the open page's latency panel, leaving the caller to route it
    // elsewhere.
    if (! midiSetupOpen || midiSetup == nullptr || midiSetup->latencyPanel == nullptr
        || source != static_cast<juce::ChangeBroadcaster*> (midiSetup->latencyPanel.get()))
        return false;

    const auto& panel = *midiSetup->latencyPanel;
    // The preset code and a copy of the panel's delays go to the device.
    device.storeLatencySettings (panel.presetCode, juce::Array<int> (panel.delays));
    return true;
}

void MainComp::showMidiSetupStatus (const juce::String& text)
{
    // Status text is dropped while the page is closed.
    if (midiSetupOpen && midiSetup != nullptr)
        midiSetup->statusLabel->setText (text);
}
