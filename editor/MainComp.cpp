#include "MainComp.h"
#include "ProgBar.h"
#include "AboutPanel.h"
#include "AppBar.h"
#include "BankComp.h"
#include "ContainerClass.h"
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
#include "WriteSnd.h"

MainComp::MainComp (MorvikAudioProcessor& p)
    : DeviceEventDrain (p.device), processor (&p), device (p.device)
{
    startUp();
    device.editorBuilt = true;
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

MainComp::~MainComp()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    detachFromDevice(); // no drain runs once this returns
    abandonTransfer();

    // The library window goes first: its content refers to this window as a listener.
    libraryWindow.reset();

    // Both hold this window as a listener of their grids and buttons.
    writeDialog.reset();
    bankView.reset();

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
