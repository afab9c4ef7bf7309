// The bank view and the write dialog: opening and closing them (one overlay at a time, none
// during a transfer), their place in the window, their buttons, keys and change messages, the
// program grid's clicks, the category menu and WRITE.
#include "MainComp.h"
#include "BankComp.h"
#include "EditorPanel.h"
#include "WriteSnd.h"
#include "core/PluginProcessor.h"
#include "core/ProgramRecord.h"
#include "core/ValueTexts.h"
#include "devicelink/DeviceEvent.h"
#include "devicelink/DeviceMenus.h"
#include "core/DSI_Program.h"
#include "panel/BringToFront.h"
#include "panel/Indicators.h"
#include "panel/KeyBrd.h"
#include "panel/KeyPlayClass.h"
#include "panel/LCD_Comp.h"
#include "panel/VyrBut.h"
#include "panel/VyrGrid.h"

using namespace KeyCommandCodes;

namespace
{
// Tells showCategoryMenu which target a chosen category goes to: the stored program in a bank
// slot, or the write dialog's LCD; it refuses any other code.
enum CategoryMenuCode { categoryOfStoredProgram = 88, categoryOfWriteDialog = 89 };

// Both panels want at least this much window.
constexpr int panelWindowHeight = 500;

// The current program selected in a grid without telling its listeners, scrolled into view.
void showSelected (VyrGrid& grid, int program)
{
    grid.setSelectedItem (program);

    // The slot and bank fields change only for a program inside the grid's item range; otherwise
    // they keep their previous values.
    if (program >= 0 && program < grid.itemCount)
    {
        // The grid's own mapping from an item to its slot and bank, which gridAction later reads
        // back as the click target.
        grid.selectedSlot = grid.slotOf (program);
        grid.selectedBank = grid.bankOf (program);
    }

    grid.repaint();
}
}

// The view is created hidden. MainComp listens to its grid (gridAction), its OK button
// (handleBankPanelButton) and its change broadcasts (handleBankPanelChange). Until this runs,
// toggleBankView does nothing.
void MainComp::createBankView()
{
    bankView = std::make_unique<BankComp> (processor);
    addChildComponent (*bankView);
    bankView->getGrid().addListener (this);
    bankView->getOkButton().addListener (this);
    bankView->addChangeListener (this);
}

//==============================================================================
void MainComp::toggleBankView()
{
    // The view is refused during a transfer and before createBankView has run.
    if (isTransferRunning() || bankView == nullptr)
        return;

    if (bankViewOpen)
    {
        closeBankView();
        return;
    }

    closeOverlays(); // the write dialog, the about panel and the other overlays

    bankViewOpen = true;
    // Reset so that closing restores only a height this opening changed. Example: at 420 high the
    // 420 is kept and the window grows to 500; at 500 or more it stays 0 and closing leaves the
    // size alone.
    savedHeight = 0;

    if (getHeight() < panelWindowHeight)
    {
        savedHeight = getHeight();
        setSizeAndNotify (getWidth(), panelWindowHeight);
    }

    auto& view = *bankView;
    // The toggle is set directly from the device flag, so it needs its own repaint; the flag
    // itself is flipped in handleBankPanelChange.
    view.getUseLoadedData().switchedOn = device.useLoadedData;
    view.getUseLoadedData().repaint();
    // Always filled in bank mode with the current bank, whatever the grid showed when it was last
    // open.
    refillProgramGrid (view.getGrid(), VyrGrid::fillBank, device.currentBank.load());

    view.setVisible (true);
    setPanelId (panelBankView);
    layoutPanels();
    // After the layout, so that the rows in view are those of the new height.
    showSelected (view.getGrid(), device.currentProgram.load());
}

void MainComp::closeBankView()
{
    if (! bankViewOpen)
        return;

    // The panel id is cleared first, then the window is shrunk back, and only then is the flag
    // cleared.
    setPanelId (panelNone);

    if (savedHeight > 0)
    {
        setSizeAndNotify (getWidth(), savedHeight);
        savedHeight = 0;
    }

    bankViewOpen = false;

    if (bankView != nullptr)
    {
        // Parked outside the window before it is hidden; the view object stays alive for the next
        // opening.
        bankView->setBounds (-20, 24, 10, 10);
        bankView->setVisible (false);
    }

    // The editor is rescaled to the editor panel's bottom, since the window height may have just
    // changed back.
    applyZoom (zoomRescaleAndRepaint, editorPanel->getBottom());
    returnKeyFocus();
}

// Unlike the bank view, the dialog is built anew on each opening. It is prefilled with the current
// bank and program and the edit buffer's name and category.
void MainComp::toggleWriteDialog()
{
    if (isTransferRunning())
        return;

    if (writeDialogOpen)
    {
        closeWriteDialog();
        return;
    }

    closeOverlays(); // the bank view, the about panel and the other overlays

    const int bank = device.currentBank.load(), program = device.currentProgram.load();
    auto& programBank = device.getProgramBank();

    writeDialogOpen = true;
    writeDialog = std::make_unique<WriteSnd> (processor, bank, program, programBank.getEditBufferName(),
                                              programBank.getEditBufferCategory());
    auto& dialog = *writeDialog;
    addChildComponent (dialog);

    auto& grid = dialog.getGrid();
    // A freshly built grid keeps its own fill mode; only bank mode is pointed at the current bank,
    // and any other mode keeps its own argument.
    refillProgramGrid (grid, grid.fillMode, grid.fillMode != VyrGrid::fillBank ? grid.fillArg : bank);

    setPanelId (panelWriteDialog);
    // MainComp hears the LCD's clicks here and WRITE and CANCEL through handleBankPanelButton; the
    // LCD listener is the one removed on close.
    dialog.getLcd().addChangeListener (this);
    dialog.getWriteButton().addListener (this);
    dialog.getCancelButton().addListener (this);

    // A first layout at the full height below the 24-pixel top strip, done before the window may
    // grow; layoutPanels then places it again.
    dialog.layout (24, getWidth(), getHeight() - 24);
    dialog.setVisible (true);
    savedHeight = 0;

    // Same rule as the bank view: grow to the panel minimum and remember the old height only when
    // the window is smaller.
    if (getHeight() < panelWindowHeight)
    {
        savedHeight = getHeight();
        setSizeAndNotify (getWidth(), panelWindowHeight);
    }

    layoutPanels();
    showSelected (grid, program);
}

void MainComp::closeWriteDialog()
{
    if (! writeDialogOpen)
        return;

    setPanelId (panelNone);
    writeDialogOpen = false;
    savedHeight = 0;

    if (writeDialog != nullptr)
    {
        // Moving the pointer out leaves writeDialog null, so every later check treats the dialog
        // as gone.
        writeDialog->getLcd().removeChangeListener (this);
        // Closed from inside its own WRITE or CANCEL.
        retired.retire (std::move (writeDialog));
    }

    applyZoom (zoomRescaleAndRepaint, editorPanel->getBottom());
    returnKeyFocus();
}

//==============================================================================
bool MainComp::placeBankPanels()
{
    // The panel fills the window below the 24-pixel top strip, less a strip scaled by the keyboard
    // layout factor. Example: 500 high at factor 1.0 gives 500 − 24 − 20 = 456.
    const int w = getWidth(), h = getHeight();
    juce::Component* panel = nullptr;
    const int panelHeight = h - 24 - (int) (20.0f * device.keyboardLayoutFactor.load());

    // If both flags were set, the write dialog wins and the bank view is not laid out.
    if (writeDialogOpen && writeDialog != nullptr)
    {
        bringToFront (*writeDialog);
        writeDialog->layout (24, w, panelHeight);
        panel = writeDialog.get();
    }
    else if (bankViewOpen && bankView != nullptr)
    {
        bringToFront (*bankView);
        bankView->layout (24, w, panelHeight);
        panel = bankView.get();
    }

    // A false return means no bank panel is open, so the keyboard keeps whatever place the caller
    // gives it.
    if (panel == nullptr)
        return false;

    if (keyboard != nullptr)
        keyboard->setBounds (0, panel->getBottom(), w, keyboardStripHeight);

    return true;
}

//==============================================================================
bool MainComp::bankPanelKey (int panelId, int key)
{
    // F6 toggles the bank view from any panel. From the write dialog, the dialog is closed as an
    // overlay and the view opens.
    const bool bankPanel = panelId == panelBankView || panelId == panelWriteDialog;

    if (key == keyF6)
    {
        toggleBankView();
        return true;
    }

    if (! bankPanel)
        return false;

    VyrGrid* grid = nullptr;

    // A grid is used only when the panel id names a panel that is really open; otherwise arrow
    // keys are still swallowed.
    if (panelId == panelBankView && bankViewOpen && bankView != nullptr)
        grid = &bankView->getGrid();
    else if (panelId == panelWriteDialog && writeDialogOpen && writeDialog != nullptr)
        grid = &writeDialog->getGrid();

    switch (key)
    {
        case keyUp:
        case keyDown:
            // The grid ignores a step past either end.
            if (grid != nullptr)
                grid->selectItem (grid->selectedItem + (key == keyUp ? -1 : 1));
            return true;

        case keyEscape:
            if (panelId == panelBankView)
                closeBankView();
            else
                closeWriteDialog();
            return true;

        // In the write dialog, Return is consumed but neither writes nor closes; only the WRITE
        // button writes.
        case keyReturn:
            if (panelId == panelBankView)
                closeBankView();
            return true;

        // Other keys return false, so the caller may still handle them.
        default:
            return false;
    }
}

bool MainComp::handleBankPanelButton (VyrBut* button)
{
    // The write dialog's buttons are checked first. WRITE closes the dialog itself through
    // writeProgram.
    if (writeDialogOpen && writeDialog != nullptr)
    {
        if (button == &writeDialog->getWriteButton())
        {
            writeProgram();
            return true;
        }

        if (button == &writeDialog->getCancelButton())
        {
            closeWriteDialog();
            return true;
        }
    }

    // OK is honoured only while the view is open, and it closes the view through the toggle.
    if (bankViewOpen && bankView != nullptr && button == &bankView->getOkButton())
    {
        toggleBankView();
        return true;
    }

    return false;
}

bool MainComp::handleBankPanelChange (juce::ChangeBroadcaster* source)
{
    // A click on the editor panel's bank display opens or closes the bank view.
    if (source == static_cast<juce::ChangeBroadcaster*> (&editorPanel->getBankDisplay()))
    {
        toggleBankView();
        return true;
    }

    if (writeDialogOpen && writeDialog != nullptr && source == static_cast<juce::ChangeBroadcaster*> (&writeDialog->getLcd()))
    {
        auto& lcd = writeDialog->getLcd();

        // Click code 2 opens the rename box and code 3 the category menu; any other code is
        // consumed without effect. The zero bank and slot are unused for the dialog.
        if (lcd.clickCode == 2)
            writeDialog->openRenameBox (lcd.nameText);
        else if (lcd.clickCode == 3)
            showCategoryMenu (categoryOfWriteDialog, 0, 0);

        return true;
    }

    if (bankView == nullptr || source != static_cast<juce::ChangeBroadcaster*> (bankView.get()))
        return false;

    // Broadcasts from a closed view are swallowed.
    if (! bankViewOpen)
        return true;

    auto& grid = bankView->getGrid();

    switch (bankView->code)
    {
        case BankComp::codeBank:
            // The grid's fill argument becomes the current bank, and the current program number is
            // selected in that bank before the grid is refilled for it.
            device.currentBank = grid.fillArg;
            device.selectProgram (device.currentBank.load(), device.currentProgram.load(), true, true);
            refillProgramGrid (grid, VyrGrid::fillBank, device.currentBank.load());
            break;

        case BankComp::codeUseLoadedData:
            device.useLoadedData = ! device.useLoadedData;
            break;

        case BankComp::codePresets: showFactoryPresetMenu(); break;
        case BankComp::codeFile:    showBankFileMenu(); break;
        case BankComp::codeMidi:    showTransferMenu(); break;

        default:
            break;
    }

    return true;
}

//==============================================================================
void MainComp::gridAction (VyrGrid* grid)
{
    // Only the bank view's grid reaches here; clicks in the write dialog's grid change nothing in
    // the device.
    if (bankView == nullptr || grid != &bankView->getGrid())
        return;

    const int bank = grid->selectedBank, slot = grid->selectedSlot;

    if (! MidiCntrState::isSlot (bank, slot))
        return;

    // Set before the branches, so a menu click also makes that slot current.
    device.currentBank = bank;
    device.currentProgram = slot;

    if (grid->code == GridCategoryMenu)
    {
        showCategoryMenu (categoryOfStoredProgram, bank, slot);
    }
    else if (grid->code == GridItemMenu)
    {
        showProgramSlotMenu (bank, slot);
    }
    else if (grid->code == GridItemSelected)
    {
        // Without loaded data, the slot is selected on the device through selectProgram and the
        // local copy is left alone.
        if (! device.useLoadedData)
        {
            device.selectProgram (bank, slot, true, true);
            return;
        }

        // The stored copy only: the synthesizer and the host are not told.
        {
            const juce::ScopedLock sl (device.deviceLock);
            device.getProgramBank().loadEditBufferFrom (*device.getBank (bank), slot);
        }

        device.postEvent (EventEditBufferLoaded);
    }
}

// The menu is asynchronous: the SafePointer makes a choice arriving after the window is gone do
// nothing.
void MainComp::showCategoryMenu (int code, int bank, int slot)
{
    if (code != categoryOfStoredProgram && code != categoryOfWriteDialog)
        return;

    DeviceMenus::show (DeviceMenus::buildCategoryMenu(), nullptr,
                       [self = juce::Component::SafePointer<MainComp> (this), code, bank, slot] (int chosen)
    {
        // Items 1 to 26 map to categories 0 to 25; a dismissed menu (0) or anything outside is
        // ignored. Example: item 3 gives category 2.
        if (self == nullptr || chosen < 1 || chosen > 26)
            return;

        const int category = chosen - 1;
        auto& main = *self;

        if (code == categoryOfStoredProgram)
        {
            // The captured slot is checked again before the bank is written.
            if (! MidiCntrState::isSlot (bank, slot))
                return;

            {
                const juce::ScopedLock sl (main.device.deviceLock);
                main.device.getBank (bank)->setCategory (slot, category);
            }

            if (main.bankViewOpen && main.bankView != nullptr)
                main.bankView->getGrid().repaint();
        }
        else if (main.writeDialogOpen && main.writeDialog != nullptr)
        {
            // Only the LCD changes here; the category reaches the program when WRITE reads
            // lcd.category.
            auto& lcd = main.writeDialog->getLcd();
            lcd.category = category;
            lcd.categoryText = categoryName (category);
            lcd.repaint();
        }
    });
}

// The bank view is refilled with its own mode and argument; the write dialog's grid is only
// repainted.
void MainComp::refreshBankGrids()
{
    if (bankView != nullptr)
    {
        auto& grid = bankView->getGrid();
        refillProgramGrid (grid, grid.fillMode, grid.fillArg);
    }

    if (writeDialog != nullptr)
        writeDialog->getGrid().repaint();
}

//==============================================================================
// WRITE: the edit buffer, with the dialog's name and category, goes into the target slot and
// stays the edit buffer; the synthesizer gets it as a program dump for that slot when an
// output is open; the slot becomes current.
void MainComp::writeProgram()
{
    if (writeDialog == nullptr)
        return;

    const auto& lcd = writeDialog->getLcd();
    // The target comes from the dialog's LCD, not from the current bank and program.
    const int bank = lcd.bank, slot = lcd.program;

    if (MidiCntrState::isSlot (bank, slot))
    {
        uint8_t name[ProgramRecord::nameLength];
        ProgramRecord::writeName (name, lcd.nameText); // 16 characters, blank-padded
        // Clamped to the 26 categories. Example: 30 is stored as 25, and −1 as 0.
        const auto category = (uint8_t) juce::jlimit (0, 25, lcd.category);

        juce::MemoryBlock block ((size_t) ProgramRecord::size);
        auto* bytes = static_cast<uint8_t*> (block.getData());

        {
            // One section, so that nothing stored in between is lost.
            const juce::ScopedLock sl (device.deviceLock);
            auto& programBank = device.getProgramBank();
            // The edit buffer is copied, its name and category are patched, and the result goes
            // back into the edit buffer and into the slot as the same bytes.
            programBank.copyEditBufferTo (bytes);
            std::memcpy (bytes + ProgramRecord::nameOffset, name, sizeof (name));
            bytes[ProgramRecord::categoryOffset] = category;
            programBank.setEditBufferBytes (bytes, ProgramRecord::size);
            device.getBank (bank)->setProgramFromBlock (slot, block);
        }

        device.currentBank = bank;
        device.currentProgram = slot;

        // The dump is built from the local block after the lock is released, with the target bank
        // and slot.
        if (device.isOutputOpen())
            device.sendSysExDump (DSI_Program::makeProgramDump (bytes, bank, slot));

        device.postEvent (EventBankChanged);
        device.postEvent (EventEditBufferLoaded);
    }

    // The dialog closes even when the target is not a valid slot, in which case nothing is stored.
    closeWriteDialog();

    // Stored here in any case; the synthesizer only hears it through an open output.
    if (MidiCntrState::isSlot (bank, slot) && ! device.isOutputOpen())
        checkMidiOpen (false);
}
