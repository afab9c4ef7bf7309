// The key table, the keys that reach the window itself, the edit-buffer request and reload,
// and the find-program box.
#include "MainComp.h"
#include "ContainerClass.h"
#include "EditorPanel.h"
#include "HorScrollClass.h"
#include "core/PluginProcessor.h"
#include "devicelink/DeviceEvent.h"
#include "librarian/Lib_Manager_Win.h"
#include "panel/KeyBrd.h"
#include "panel/KeyPlayClass.h"
#include "panel/MsgCont.h"
#include "panel/ScrollList.h"
#include "sequencer/SQP_win.h"

#include <array>

using namespace KeyCommandCodes;

namespace
{
// Kind 6: F0 01 35 06 F7.
constexpr int editBufferRequest = 6;
}

bool MainComp::keyCommand (int panelId, int keyCode, bool, bool, bool ctrl, bool ctrlAgain)
{
    const int k = keyCode & 0xFF;

    // F6, and the arrows, Escape and Return of the bank view and the write dialog.
    if (! (ctrl || ctrlAgain) && bankPanelKey (panelId, k))
        return true;

    if (ctrl || ctrlAgain)
    {
        if (panelId != panelNone)
            return false;

        switch (k)
        {
            case 'T': case 't': reloadEditBuffer(); return true;
            case 'R': case 'r': requestEditBuffer(); return true;
            case 'W': case 'w': toggleWriteDialog(); return true;
            case 'H': case 'h': return true;
            case 'F': case 'f': case 'N': case 'n': showFindProgramBox(); return true;
            default: return false;
        }
    }

    auto stepScroller = [this, panelId] (bool vertical, int step)
    {
        if (vertical && panelId == panelLibrary)
            stepLibraryList (step);

        if (panelId == panelSequencer && sequencerWindow != nullptr)
        {
            auto* editor = sequencerWindow->editor;

            if (auto* scroller = (vertical ? editor->noteScroller : editor->stepScroller).get())
                scroller->stepBy (step);
        }
    };

    switch (k)
    {
        case keyF1: case keyF2: case keyF3: case keyF4:
            if (panelId == panelNone && editorPanel != nullptr)
            {
                auto& strip = editorPanel->getScrollStrip();
                const double share[] = { 0.0, 0.33, 0.66, 1.0 };

                // A hidden strip means the whole panel fits: offset 0. Always told, since a
                // page button moves the panel without moving the strip.
                strip.position = strip.isVisible() ? juce::jlimit (0, juce::jmax (0, strip.maximum), (int) ((double) strip.maximum * share[k - keyF1])) : 0;
                strip.positionChanged();
            }
            return true;

        case keyF5:
            if (panelId == panelNone)
                showLibraryWindow();
            return true;

        case keyF7:
            toggleMidiSetup();
            return true;

        case keyF8:
            if (panelId == panelNone)
                openSequencerWindow();
            return true;

        case keyF9: case keyF10: case keyF11: case keyF12:
            return false;

        case keyLeft:
        case keyRight:
            stepScroller (false, k == keyLeft ? -1 : 1);
            return true;

        case keyUp:
        case keyDown:
            // The library's list comes with its page.
            stepScroller (true, k == keyUp ? -1 : 1);
            return true;

        case keyEscape:
            if (panelId == panelSequencer)
                closeSequencerWindow();
            else if (panelId == panelAbout)
                closeAboutPanel();
            else if (panelId == panelMidiSetup)
                closeMidiSetup();
            else if (panelId == panelLibrary && libraryWindow != nullptr)
                libraryWindow->setVisible (false);
            return true;

        case keyReturn:
            return true;

        default:
            return false;
    }
}

// Keys that reach the window itself go the key player's way with the open panel's id: the focus
// was on a grid, or nowhere after an overlay went, or a modal panel that uses no keys (the about
// panel) passed them on. A notice passes no key press on, only key-ups. Not while the find box
// has the keys or a transfer runs.
bool MainComp::keyPressed (const juce::KeyPress& key)
{
    if (keyboard == nullptr || findBoxOpen || isTransferRunning())
        return false;

    auto& player = *keyboard->keyPlayer;

    // A focused key player has had this key already, unless a modal panel blocks it: then the
    // key went to that panel in its place.
    if (player.hasKeyboardFocus (false) && ! player.isCurrentlyBlockedByAnotherModalComponent())
        return false;

    return player.keyPressed (key);
}

bool MainComp::keyStateChanged (bool isKeyDown)
{
    if (keyboard == nullptr || findBoxOpen || isTransferRunning())
        return false;

    auto& player = *keyboard->keyPlayer;

    if (player.hasKeyboardFocus (false) && ! player.isCurrentlyBlockedByAnotherModalComponent())
        return false;

    return player.keyStateChanged (isKeyDown);
}

// A popup menu hands the focus back to where it was once its item has run; a panel that item
// opened (the find box, a notice) takes it back.
void MainComp::globalFocusChanged (juce::Component* focused)
{
    if (keyboard == nullptr || focused != keyboard->keyPlayer.get())
        return;

    if (messageBox != nullptr && messageBox->isShowing())
        messageBox->grabKeyboardFocus();
    else if (findBoxOpen && findBox != nullptr && findBox->isShowing())
        findBox->grabKeyboardFocus();
}

//==============================================================================
void MainComp::requestEditBuffer()
{
    if (! checkMidiOpen (true))
        return;

    device.requestDump (editBufferRequest, 0, 0);
}

void MainComp::reloadEditBuffer()
{
    {
        // Written back into itself, so that everything that reads it shows it again.
        const juce::ScopedLock sl (device.deviceLock);
        auto& programBank = device.getProgramBank();
        std::array<uint8_t, 4096> copy;
        programBank.copyEditBufferTo (copy.data());
        programBank.setEditBufferBytes (copy.data(), (int) copy.size());
    }

    device.postEvent (EventEditBufferLoaded);
}

//==============================================================================
void MainComp::showFindProgramBox()
{
    if (findBoxOpen || isTransferRunning())
        return;

    closeOverlays();

    findBoxOpen = true;
    findBox = std::make_unique<ContainerClass> (processor);
    addChildComponent (*findBox);
    findBox->showOver (getWidth(), getHeight());
    findBox->addChangeListener (this);
    findBox->startNameSearch();
}

void MainComp::closeFindProgramBox()
{
    if (! findBoxOpen)
        return;

    findBoxOpen = false;

    if (findBox != nullptr)
    {
        findBox->removeChangeListener (this);
        // Its close request may still be on the way out of its own handlers.
        retired.retire (std::move (findBox));
    }

    returnKeyFocus();
}
