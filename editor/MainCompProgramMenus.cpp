// Menus on single programs: the program-slot menu of the bank grid, the selection menu, and the
// menu bar's EDIT, SEND and FILE; the program clipboard; single program files.
#include "MainComp.h"
#include "AppBar.h"
#include "BankComp.h"
#include "EditorPanel.h"
#include "core/Bank_Program.h"
#include "core/ValueTexts.h"
#include "devicelink/DeviceEvent.h"
#include "devicelink/DeviceMenus.h"
#include "panel/MsgCont.h"
#include "panel/VyrBut.h"
#include "panel/VyrGrid.h"

namespace
{

}

// Linear search of the menu bar's command buttons by id; null when there is no panel or no match,
// and the menus use the result as their anchor.
juce::Component* MainComp::menuBarButton (int command) const
{
    if (editorPanel == nullptr)
        return nullptr;

    for (auto* b : editorPanel->getMenuBar().commandButtons)
        if (b->id == command)
            return b;

    return nullptr;
}

//==============================================================================
void MainComp::copyCurrentProgram()
{
    // The copy is taken from the edit buffer, then reloadEditBuffer() writes the buffer back into
    // itself and posts EventEditBufferLoaded.
    clipboard.store (device.copyEditBuffer());
    reloadEditBuffer();
}

void MainComp::pasteProgram (bool toBank, int bank, int slot)
{
    // Nothing without a valid clipboard; a bank paste also needs a valid bank and slot, while an
    // edit-buffer paste ignores both.
    if (! clipboard.valid)
        return;

    if (toBank && ! MidiCntrState::isSlot (bank, slot))
        return;

    device.storeReceivedProgram (toBank, bank, slot, clipboard.program->getDataBlock());
}

juce::String MainComp::pasteItemText() const
{
    return "Paste " + clipboard.name();
}

//==============================================================================
void MainComp::showProgramSlotMenu (int bank, int slot)
{
    if (isTransferRunning())
        return;

    if (! MidiCntrState::isSlot (bank, slot))
        return;

    juce::String name;
    {
        const juce::ScopedLock sl (device.deviceLock);
        // Read under the lock; the name is captured by the menu callback.
        name = device.getBank (bank)->getProgramName (slot);
    }

    juce::PopupMenu menu;
    menu.addItem (1, "Copy Program: " + name);
    menu.addItem (2, pasteItemText());
    menu.addSeparator();
    menu.addItem (3, "Save " + name);
    menu.addItem (4, "Load Program ");

    // The menu answers later, so the callback holds a SafePointer and does nothing once this
    // component is gone; bank, slot and name are copies.
    DeviceMenus::show (menu, nullptr, [self = juce::Component::SafePointer<MainComp> (this), bank, slot, name] (int chosen)
    {
        if (self == nullptr)
            return;

        auto& main = *self;

        switch (chosen)
        {
            case 1: main.copyCurrentProgram(); break;
            case 2: main.pasteProgram (true, bank, slot); break;
            case 3:
            {
                juce::MemoryBlock record;
                {
                    const juce::ScopedLock sl (main.device.deviceLock);
                    // Bytes are copied under the lock; the file is written outside it.
                    record = main.device.getBank (bank)->getProgramBytes (slot);
                }
                main.saveProgramFile (record, name);
                break;
            }
            case 4: main.loadProgramFile (true, bank, slot); break;
            default: break;
        }
    });
}

void MainComp::showBankProgramSelectMenu()
{
    if (isTransferRunning())
        return;

    const int current = device.currentBank.load();
    juce::PopupMenu menu;

    // Bank items use ids 100000 + b and program items 1000 + p: choosing 100002 selects bank 2,
    // choosing 1005 selects program 5.
    for (int b = 0; b < MidiCntrState::userBankCount; ++b)
        menu.addItem (100000 + b, formatBankName (b, true, false), true, b == current);

    menu.addSeparator();

    {
        const juce::ScopedLock sl (device.deviceLock);
        // The current bank is clamped to the device banks before its names are read.
        auto* bank = device.getBank (juce::jlimit (0, MidiCntrState::deviceBankCount - 1, current));

        for (int p = 0; p < MidiCntrState::programsPerBank; ++p)
            menu.addItem (1000 + p, bank->getProgramName (p));
    }

    DeviceMenus::show (menu, nullptr, [self = juce::Component::SafePointer<MainComp> (this)] (int chosen)
    {
        // An id below 1 means the menu was dismissed.
        if (self == nullptr || chosen < 1)
            return;

        auto& state = self->device;

        if (chosen > 99999)
            state.currentBank = juce::jlimit (0, MidiCntrState::userBankCount - 1, chosen - 100000);
        else
            state.currentProgram = juce::jlimit (0, MidiCntrState::programsPerBank - 1, chosen - 1000);

        // Both cases end in selectProgram(): a bank choice keeps the current program number in the
        // new bank, a program choice stays in the current bank.
        state.selectProgram (state.currentBank.load(), state.currentProgram.load(), true, true);
    });
}

//==============================================================================
void MainComp::showEditMenu()
{
    if (isTransferRunning())
        return;

    juce::PopupMenu menu;
    menu.addItem (1, "Copy Program: " + device.getProgramBank().getEditBufferName());
    menu.addItem (2, pasteItemText());
    menu.addSeparator();
    // Id 1059 opens the find box, the same as Ctrl+F.
    menu.addItem (1059, juce::String ("Select Program by Name  (") + "Ctrl+" + " F)");

    DeviceMenus::show (menu, menuBarButton (AppBar::CmdEdit), [self = juce::Component::SafePointer<MainComp> (this)] (int chosen)
    {
        if (self == nullptr)
            return;

        if (chosen == 1)         self->copyCurrentProgram();
        else if (chosen == 2)    self->pasteProgram (false, 0, 0);
        else if (chosen == 1059) self->showFindProgramBox();
    });
}

void MainComp::showSendMenu()
{
    if (isTransferRunning())
        return;

    // The host may not have chosen a preset yet.
    int preset = device.currentPreset.load();

    // A negative preset becomes 0, also on the device, before its name is read.
    if (preset < 0)
    {
        preset = 0;
        device.currentPreset = 0;
    }

    juce::PopupMenu menu;
    {
        const juce::ScopedLock sl (device.deviceLock);
        auto& programBank = device.getProgramBank();
        menu.addItem (1, "Current Preset: " + programBank.getEditBufferName());
        menu.addItem (2, "FX Bank Preset: " + programBank.getProgramName (preset));
    }

    // Item 1 first reloads the edit buffer as it is, item 2 first loads the current preset into
    // it; both then send the edit buffer, and a dismissed menu sends nothing.
    DeviceMenus::show (menu, menuBarButton (AppBar::CmdSend), [self = juce::Component::SafePointer<MainComp> (this)] (int chosen)
    {
        if (self == nullptr)
            return;

        if (chosen == 1)
            self->reloadEditBuffer();
        else if (chosen == 2)
            self->device.loadCurrentProgramToEditBuffer();
        else
            return;

        self->sendEditBuffer();
    });
}

void MainComp::sendEditBuffer()
{
    if (! checkMidiOpen (false))
        return;

    // The edit buffer is packed with packDsiData() and copied into a MemoryBlock for the SysEx
    // dump.
    const auto dump = DSI_Program::packDsiData (device.getProgramBank().getEditBufferArray());
    device.sendSysExDump (juce::MemoryBlock (dump.getRawDataPointer(), (size_t) dump.size()));
}

void MainComp::showFileMenu()
{
    if (isTransferRunning())
        return;

    juce::PopupMenu menu;
    menu.addItem (1, "Load Single Program");
    menu.addItem (2, "Save " + device.getProgramBank().getEditBufferName());
    menu.addSeparator();
    menu.addItem (3, "About");

    DeviceMenus::show (menu, menuBarButton (AppBar::CmdFile), [self = juce::Component::SafePointer<MainComp> (this)] (int chosen)
    {
        if (self == nullptr)
            return;

        if (chosen == 1)
            self->loadProgramFile (false, 0, 0);
        else if (chosen == 2)
            self->saveProgramFile (self->device.copyEditBuffer(), self->device.getProgramBank().getEditBufferName());
        else if (chosen == 3)
            self->toggleAboutPanel (0);
    });
}

//==============================================================================
void MainComp::loadProgramFile (bool toBank, int bank, int slot)
{
    // The file is read into the member loadedProgram; a failure shows the refusal notice.
    fileMan.loadSingleProgramFile (loadedProgram, [this, toBank, bank, slot] (bool loaded)
    {
        // FileMan is a member: it never calls back once this window is gone.
        if (! loaded)
        {
            showRefusal();
            return;
        }

        const auto record = loadedProgram.getDataBlock();

        if (toBank)
        {
            // An invalid slot stops the bank load before anything is written.
            if (! MidiCntrState::isSlot (bank, slot))
                return;

            {
                // The bank slot is written under the lock, open bank grids are refreshed, then
                // storeReceivedProgram() runs for the bank and edit-buffer cases alike.
                const juce::ScopedLock sl (device.deviceLock);
                device.getBank (bank)->setProgramFromBlock (slot, record);
            }

            if (bankViewOpen && bankView != nullptr)
                refreshBankGrids();
        }

        device.storeReceivedProgram (toBank, bank, slot, record);
    });
}

void MainComp::showRefusal()
{
    // The librarian's words for the same refusals.
    const auto text = refusalText (fileMan.lastRefusal);
    // An empty text for the last refusal falls back to the noProgram words.
    showMessage (text.isNotEmpty() ? text : refusalText (FileRefusal::noProgram));
}

void MainComp::saveProgramFile (const juce::MemoryBlock& record, const juce::String& name)
{
    // Kind 101 goes to the chooser; the record is captured by value for the write.
    saveThroughChooser (101, name, [record] (const juce::File& file) { return FileMan::writeProgramFile (file, record); });
}

void MainComp::saveThroughChooser (int kind, const juce::String& name, std::function<bool (const juce::File&)> write)
{
    // A blank or whitespace-only name becomes Untitled; others are trimmed.
    const auto defaultName = name.trim().isEmpty() ? juce::String ("Untitled") : name.trim();

    fileMan.showChooser (FileMan::saveMode, kind, defaultName, [this, write = std::move (write)] (bool chosen)
    {
        if (! chosen)
            return;

        const juce::File file (fileMan.chosenPath);

        // Held through a SafePointer because it may run later, from the answer to the replace
        // question; a failed write shows a notice.
        auto writeNow = [self = juce::Component::SafePointer<MainComp> (this), file, write]
        {
            if (self != nullptr && ! write (file))
                self->showMessage ("Could not write " + file.getFileName());
        };

        // The chooser warned about the name the user typed, not about the one the extension made.
        if (fileMan.appendedOverExisting)
            askQuestion ("Replace " + file.getFileName() + "?", [writeNow] (bool ok) { if (ok) writeNow(); });
        else
            writeNow();
    });
}

void MainComp::askQuestion (const juce::String& text, std::function<void (bool)> answer)
{
    // The notice comes first: showMessage() clears pendingAnswer, so the answer is set only after
    // it; the question tag makes messageClosed() call it with true for OK.
    showMessage (text);
    messageBox->tag = questionTag;
    messageBox->cancelButton->setVisible (true);
    pendingAnswer = std::move (answer);
}
