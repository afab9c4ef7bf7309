// The about panel, notices, the library and sequencer windows and the timers that retire them.
// One overlay at a time, and none opens while a bank transfer runs (the sequencer window is the
// exception: it is a window of its own).
#include "MainComp.h"
#include "PluginEditor.h"
#include "AboutPanel.h"
#include "librarian/Lib_Manager_Win.h"
#include "panel/KeyBrd.h"
#include "panel/KeyPlayClass.h"
#include "panel/MsgCont.h"
#include "sequencer/SQP_win.h"

void MainComp::closeOverlays()
{
    closeWriteDialog();
    closeBankView();
    closeAboutPanel();
    closeMidiSetup();
}

void MainComp::toggleAboutPanel (int autoCloseMs)
{
    if (isTransferRunning())
        return;

    if (aboutOpen)
    {
        closeAboutPanel();
        return;
    }

    aboutOpen = true;
    aboutPanel = std::make_unique<AboutPanel> (versionText, autoCloseMs);
    addAndMakeVisible (*aboutPanel);
    aboutPanel->fitToEditor (getWidth(), getHeight());
    setPanelId (panelAbout);
    aboutPanel->addChangeListener (this);
    aboutPanel->enterModalState (false);

    if (aboutPanel->isShowing())
        aboutPanel->grabKeyboardFocus();
}

void MainComp::closeAboutPanel()
{
    if (! aboutOpen)
        return;

    setPanelId (panelNone);
    aboutOpen = false;

    if (aboutPanel != nullptr)
    {
        aboutPanel->stopTimer();
        aboutPanel->autoCloseRunning = false;
        aboutPanel->removeChangeListener (this);
        // Often closed from its own click: deleted on the next turn of the message loop.
        retired.retire (std::move (aboutPanel));
    }

    returnKeyFocus();
}

void MainComp::returnKeyFocus()
{
    if (keyboard != nullptr && keyboard->keyPlayer->isShowing())
        keyboard->keyPlayer->grabKeyboardFocus();
}

void MainComp::takeKeysBack()
{
    if (auto* shell = findParentComponentOfClass<MorvikAudioProcessorEditor>())
    {
        shell->takeKeys();
        return;
    }

    if (! isShowing())
        return;

    if (auto* peer = getPeer())
        peer->grabFocus();

    returnKeyFocus();
}

void MainComp::showUnwritten (const juce::Array<juce::File>& files)
{
    juce::StringArray paths;

    for (const auto& f : files)
        paths.add (f.getFullPathName());

    showMessage ("Could not write " + paths.joinIntoString (" and ") + ". The settings are kept and written at the next save.");
}

void MainComp::showMessage (const juce::String& text)
{
    // A question replaced by a notice was not answered.
    pendingAnswer = nullptr;

    if (messageBox != nullptr)
    {
        messageBox->dismiss();
        retired.retire (std::move (messageBox));
    }

    messageBox = std::make_unique<MsgCont> (text, getWidth(), getHeight());
    addAndMakeVisible (*messageBox);
    messageBox->toFront (true);
    messageBox->addListener (this);
}

void MainComp::childrenChanged()
{
    if (messageBox != nullptr && messageBox->isVisible() && getChildren().getLast() != messageBox.get())
        messageBox->toFront (false);
}

void MainComp::messageClosed (int tag, int buttonId)
{
    if (messageBox == nullptr)
        return;

    // Called from inside the box's OK button.
    messageBox->dismiss();
    retired.retire (std::move (messageBox));
    returnKeyFocus();

    if (auto answer = std::exchange (pendingAnswer, nullptr); answer && tag == questionTag)
        answer (buttonId == MessageBoxOk);
}

void MainComp::openSequencerWindow()
{
    sequencerOpen = true;

    if (sequencerWindow != nullptr)
    {
        // Still closing: opened again once its deletion has run.
        if (sequencerDeletionPending)
            sequencerReopenPending = true;

        timers.start (50, timerSequencerAfterDeletion, this);
        return;
    }

    sequencerWindow = std::make_unique<SQP_win> (processor, &device);
    sequencerWindow->editor->titleStrip->addListener (this);
    sequencerWindow->editor->keyPlayer->addListener (this); // its arrows and Escape are ours
    sequencerWindow->setVisible (true);
    sequencerWindow->setAlwaysOnTop (false);
    sequencerWindow->toFront (true);
}

void MainComp::closeSequencerWindow()
{
    sequencerOpen = false;
    sequencerReopenPending = false;

    if (sequencerWindow != nullptr && ! sequencerDeletionPending)
    {
        // The request comes from inside the window: it goes 50 ms later.
        sequencerDeletionPending = true;
        timers.start (50, timerDeleteSequencer, this);
    }
}

void MainComp::timerFired (Timer_Class* timer, int code)
{
    timer->removeListener (this);

    if (code == timerDeleteSequencer)
    {
        sequencerWindow.reset();
        sequencerDeletionPending = false;
        sequencerOpen = false;
        takeKeysBack();
    }
    else if (code == timerSequencerAfterDeletion)
    {
        if (! sequencerReopenPending)
            return;

        if (sequencerWindow == nullptr)
        {
            sequencerReopenPending = false;
            openSequencerWindow();
        }
        else
        {
            timers.start (50, timerSequencerAfterDeletion, this);
        }
    }
}
