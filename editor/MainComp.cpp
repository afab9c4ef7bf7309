#include "MainComp.h"
#include "AboutPanel.h"
#include "AppBar.h"
#include "EditorPanel.h"
#include "core/PluginProcessor.h"
#include "devicelink/DeviceEvent.h"
#include "librarian/Lib_Manager_Win.h"
#include "panel/GroupClass.h"
#include "panel/Indicators.h"
#include "panel/KeyBrd.h"
#include "panel/KeyPlayClass.h"
#include "panel/MsgCont.h"
#include "panel/VyrCont.h"
#include "sequencer/SQP_win.h"

MainComp::MainComp (MorvikAudioProcessor& p)
    : processor (&p), device (p.device)
{
    takenEvents.reserve (256);
    startUp();
    device.editorBuilt = true;
}

MainComp::~MainComp()
{
    // The library window goes first: its content refers to this window as a listener.
    libraryWindow.reset();
    device.removeStateListener (this);
    cancelPendingUpdate();

    if (editorPanel != nullptr)
    {
        editorPanel->getZoomHandle().removeChangeListener (this);
        editorPanel->getMenuBar().toolButton->removeChangeListener (this);
    }

    if (keyboard != nullptr)
        keyboard->removeChangeListener (this);

    editorPanel.reset();

    if (aboutPanel != nullptr)
    {
        aboutPanel->removeChangeListener (this);
        aboutPanel->stopTimer();

        if (aboutPanel->isCurrentlyModal (false))
            aboutPanel->exitModalState (0);

        aboutPanel.reset();
    }

    keyboard.reset();

    if (messageBox != nullptr)
    {
        messageBox->dismiss();
        messageBox.reset();
    }

    sequencerWindow.reset();
    retired.deleteWaiting();
    // The one-shot timers go with `timers`, before any of them can reach this window.
}

void MainComp::setPanelId (int id)
{
    if (keyboard != nullptr)
        keyboard->keyPlayer->panelId = id;
}

int MainComp::getPanelId() const
{
    return keyboard != nullptr ? keyboard->keyPlayer->panelId : panelNone;
}

bool MainComp::isTransferRunning() const noexcept
{
    return device.transferRunning.load();
}

void MainComp::refreshParameterControl (int code)
{
    const int index = code & 0xfff;

    if (index <= 861)
    {
        editorPanel->refreshParameter (index);
        return;
    }

    const auto repaintOther = [this] (int section, VyROtherCont* GroupClass::*member)
    {
        if (auto* s = editorPanel->getSection (section))
            if (auto* c = s->*member)
                c->repaint();
    };

    if (index == 1002)
        repaintOther (18, &GroupClass::playSwitch);
    else if (index == 1003)
        repaintOther (18, &GroupClass::recordSwitch);
    else if (index == 1004)
        repaintOther (5, &GroupClass::volumeKnob);
}

void MainComp::handleAsyncUpdate()
{
    takenEvents.clear();
    device.takeEvents (takenEvents);

    for (int code : takenEvents)
        dispatchEvent (code);
}

void MainComp::dispatchEvent (int code)
{
    if (code >= EventParameterChanged && code < 0x20000000)
        refreshParameterControl (code);
    else if (code == EventEditBufferLoaded)
        editorPanel->refreshFromProgram();
}
