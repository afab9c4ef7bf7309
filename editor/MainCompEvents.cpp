// What the window does with each DeviceEvent code the device link posts: the drain (the
// DeviceEventDrain base) hands them over one by one, in the order posted, on the message thread.
#include "MainComp.h"
#include "AppBar.h"
#include "ContainerClass.h"
#include "EditorPanel.h"
#include "core/PluginProcessor.h"
#include "core/ProgramRecord.h"
#include "devicelink/DeviceEvent.h"
#include "librarian/Lib_Manager_Win.h"
#include "panel/GroupClass.h"
#include "panel/KeyBrd.h"
#include "panel/VyrCont.h"
#include "sequencer/SQP_win.h"

namespace
{
constexpr int baseNoteByte = 221;
constexpr int velocityByte = 222;

// The event class: the code's upper 12 bits.
constexpr int classOf (int code) noexcept { return (int) ((juce::uint32) code >> 20); }
}

const char* MainComp::statusText (bool online) noexcept
{
    return online ? "SEQUENTIAL: TAKE 5 ON-LINE" : "OFF-LINE";
}

void MainComp::dispatchDeviceEvent (int code)
{
    const int c = classOf (code);

    if (c < 0xFF)
    {
        if (keyboard == nullptr)
            return;

        // Only the wheels follow the synthesizer; notes and other controllers change nothing.
        const int status = DeviceEventCode::statusOf (code);
        const int data1 = (code >> 7) & 0x7F, data2 = code & 0x7F;

        if (status == 0xB0 && data1 == 1)
            keyboard->modWheel->setValue (data2, false);
        else if (status == 0xE0)
            keyboard->pitchWheel->setValue (data2, false);
    }
    else if (c == 0x100)
    {
        refreshParameterControl (code);
    }
    else if (c == 0x200)
    {
        // A length change waits for its own refresh.
        if (sequencerOpen && sequencerWindow != nullptr)
            sequencerWindow->editor->refreshIfUnmodified();
    }
    else if (c >= 0x400)
    {
        handleStatusEvent (code);
    }
}

void MainComp::refreshParameterControl (int code)
{
    const int index = code & 0xfff;

    // The host's automation and the synthesizer's changes too: the open window must never
    // keep a value that is no longer stored, or its next click writes it back.
    if (ProgramRecord::isSequenceByte (index) && sequencerOpen && sequencerWindow != nullptr)
        sequencerWindow->editor->sequenceChanged();

    if (index <= 861)
    {
        editorPanel->refreshParameter (index);
        return;
    }

    const auto repaintOther = [this] (int section, VyROtherCont* GroupClass::*member)
    {
        if (auto* s = editorPanel->getSection (section))
            if (auto* control = s->*member)
                control->repaint();
    };

    if (index == 1002)
    {
        repaintOther (18, &GroupClass::playSwitch);

        if (sequencerOpen && sequencerWindow != nullptr)
            if (auto* playSwitch = sequencerWindow->editor->seqPlaySwitch)
                playSwitch->repaint();
    }
    else if (index == 1003)
    {
        repaintOther (18, &GroupClass::recordSwitch);
    }
    else if (index == 1004)
    {
        repaintOther (5, &GroupClass::volumeKnob);
    }
}

void MainComp::handleStatusEvent (int code)
{
    const int c = classOf (code);

    switch (c & ~0xF)
    {
        case 0x400:
            editorPanel->refreshFromProgram();

            if (sequencerOpen && sequencerWindow != nullptr)
                sequencerWindow->editor->refreshFromSequence();
            break;

        case 0x410:
            if (keyboard != nullptr)
                keyboard->setStatusText (statusText ((c & 0xF) == 1));

            showMidiSetupStatus (statusText ((c & 0xF) == 1));
            break;

        case 0x420:
            if (c == 0x421 && keyboard != nullptr)
                keyboard->velocityIndicator->setVelocity (device.getSettingsByte (velocityByte));
            else if (c == 0x422 && keyboard != nullptr)
                keyboard->octaveStrip->setBaseNote (device.getSettingsByte (baseNoteByte));
            else if (c == 0x423 || c == 0x424)
                showFindProgramBox();
            break;

        case 0x430:
        case 0x440:
            handleTransferEvent (code);
            break;

        case 0x460:
            refreshBankGrids();
            break;

        case 0x480:
            // A global dump can change the channel: the label must not keep the old one.
            editorPanel->updateChannelLabel();
            break;

        case 0x500:
            showCurrentPresetInLibrary();
            break;

        default:
            break;
    }
}
