// What the frame's buttons, change messages, keys and window codes lead to. The panels that
// come later add their own rows here.
#include "MainComp.h"
#include "AboutPanel.h"
#include "AppBar.h"
#include "ContainerClass.h"
#include "EditorPanel.h"
#include "librarian/Lib_Manager_Win.h"
#include "panel/Indicators.h"
#include "panel/KeyBrd.h"
#include "panel/VyrBut.h"
#include "platform/DisplayArea.h"
#include "sequencer/SQP_win.h"

// Maps an AppBar command id to its action; an id with no case here does nothing.
void MainComp::runCommand (int command)
{
    switch (command)
    {
        case AppBar::CmdBanks:     toggleBankView(); break;
        case AppBar::CmdWrite:     toggleWriteDialog(); break;
        case AppBar::CmdReloadEditBuffer: reloadEditBuffer(); break;
        case AppBar::CmdRecv:      requestEditBuffer(); break;
        case AppBar::CmdKeys:      toggleKeyboard(); break;
        case AppBar::CmdAbout:     toggleAboutPanel (0); break;
        case AppBar::CmdSequencer: openSequencerWindow(); break;
        case AppBar::CmdMidi:      toggleMidiSetup(); break;
        case AppBar::CmdEdit:      showEditMenu(); break;
        case AppBar::CmdSend:      showSendMenu(); break;
        case AppBar::CmdFile:      showFileMenu(); break;
        default: break;
    }
}

bool MainComp::ownsCommandButton (const VyrBut* button) const
{
    // True only for a button in the editor panel's menu-bar command list; with no editor panel
    // every button counts as not owned.
    return editorPanel != nullptr && editorPanel->getMenuBar().commandButtons.contains (const_cast<VyrBut*> (button));
}

void MainComp::buttonClicked (VyrBut* button, int id)
{
    // The progress overlay's CANCEL button gets the first look, because it is not in the menu
    // bar's list and would otherwise fall through to the bank panel handler.
    if (handleTransferButton (button))
        return;

    if (ownsCommandButton (button))
        runCommand (id);
    else
        handleBankPanelButton (button);
}

void MainComp::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The zoom handle and the menu bar both live on the editor panel, so nothing can be matched
    // without it.
    if (editorPanel == nullptr)
        return;

    // The bank panel's broadcasters get the first look; when it takes the message, no other source
    // is tried.
    if (handleBankPanelChange (source))
        return;

    auto& handle = editorPanel->getZoomHandle();

    if (source == static_cast<juce::ChangeBroadcaster*> (editorPanel->getMenuBar().toolButton.get()))
        showLibraryWindow();
    else if (source == static_cast<juce::ChangeBroadcaster*> (&handle))
        applyZoom (handle.code, handle.requestedHeight);
    else if (keyboard != nullptr && source == static_cast<juce::ChangeBroadcaster*> (keyboard.get()))
        placeKeyboard();
    else if (aboutOpen && aboutPanel != nullptr && source == static_cast<juce::ChangeBroadcaster*> (aboutPanel.get()))
        closeAboutPanel();
    else if (findBoxOpen && findBox != nullptr && source == static_cast<juce::ChangeBroadcaster*> (findBox.get()))
        closeFindProgramBox();
    else
        handleMidiSetupChange (source);
}

void MainComp::windowToolCode (WinMovCan* sender, int code)
{
    // The library window's title strip is checked first. Its close only hides the window, and the
    // keys then go back to the editor.
    if (libraryWindow != nullptr && sender == libraryWindow->content->getTitleStrip())
    {
        if (code == WindowToolMinimise)
            DisplayArea::minimise (*libraryWindow);
        else if (code == WindowToolFullScreen)
            DisplayArea::toggleFullScreen (*libraryWindow);
        else if (code == WindowToolClose)
        {
            libraryWindow->setVisible (false);
            takeKeysBack();
        }
        return;
    }

    // A code from neither window's title strip is ignored.
    if (sequencerWindow == nullptr || sender != sequencerWindow->editor->titleStrip.get())
        return;

    auto& window = *sequencerWindow;
    const auto& editor = *window.editor;

    if (code == WindowToolMinimise)
        DisplayArea::minimise (window);
    else if (code == WindowToolFullScreen)
        DisplayArea::toggleFullScreen (window);
    else if (code == WindowToolClose)
        closeSequencerWindow();
    else if (code == WindowToolMove)
        window.setTopLeftPosition (window.getX() + (editor.dragCurrentX - editor.dragStartX),
                                   window.getY() + (editor.dragCurrentY - editor.dragStartY));
}
