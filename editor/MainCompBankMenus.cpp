// The bank view's PRESETS, FILE and MIDI menus and program bank files.
#include "MainComp.h"
#include "BankComp.h"
#include "core/Bank_Program.h"
#include "core/ValueTexts.h"
#include "devicelink/DeviceMenus.h"
#include "panel/VyrBut.h"
#include "panel/VyrGrid.h"

namespace
{
// Used for all bank labels in this file and for the save chooser's suggested name, so they share
// one form.
juce::String bankName (int bank)
{
    return formatBankName (bank, true, false);
}
}

//==============================================================================
void MainComp::showFactoryPresetMenu()
{
    if (isTransferRunning())
        return;

    // The preset menu is offered only while the bank view's grid is in bank mode.
    if (bankView == nullptr || bankView->getGrid().fillMode != VyrGrid::fillBank)
        return;

    // The current bank is clamped, so a stray value still names a real device bank.
    const int current = juce::jlimit (0, MidiCntrState::deviceBankCount - 1, device.currentBank.load());

    juce::PopupMenu presets;
    // Items 100 onward, one per user bank; the callback accepts exactly that range plus 99.
    for (int n = 0; n < MidiCntrState::userBankCount; ++n)
        presets.addItem (100 + n, "Factory Preset Bank " + bankName (n));

    juce::PopupMenu menu;
    menu.addSubMenu ("Load Factory Presets to " + bankName (current), presets);

    // Initializing is offered only when the current bank is a user bank.
    if (current < MidiCntrState::userBankCount)
    {
        menu.addSeparator();
        menu.addItem (99, "Initialize User Program Bank " + bankName (current));
    }

    // The target bank is the one current when the menu opened; a later bank change does not
    // retarget the choice.
    DeviceMenus::show (menu, bankView->presetsButton.get(), [self = juce::Component::SafePointer<MainComp> (this), current] (int chosen)
    {
        if (self == nullptr || (chosen != 99 && (chosen < 100 || chosen >= 100 + MidiCntrState::userBankCount)))
            return;

        {
            const juce::ScopedLock sl (self->device.deviceLock);
            auto* bank = self->device.getBank (current);

            // The bank is changed under the device lock, and the grids are refreshed only after
            // the lock is released.
            if (chosen == 99)
                bank->initBank (false);
            else
                bank->loadFactoryBank (chosen - 100);
        }

        self->refreshBankGrids();
    });
}

//==============================================================================
void MainComp::showTransferMenu()
{
    if (isTransferRunning())
        return;

    if (bankView == nullptr)
        return;

    const int current = juce::jlimit (0, MidiCntrState::deviceBankCount - 1, device.currentBank.load());
    juce::PopupMenu receive, transmit;

    for (int b = 0; b < MidiCntrState::deviceBankCount; ++b)
    {
        // Receive items run from 1 and transmit items from 101, so transferJobFor can recover the
        // bank index by subtracting.
        receive.addItem (1 + b, bankName (b));
        transmit.addItem (101 + b, bankName (b));
    }

    juce::PopupMenu menu;
    menu.addSubMenu ("Receive Program Bank ", receive);
    menu.addItem (200, "Receive All Banks");
    menu.addSeparator();
    menu.addSubMenu ("Transmit " + bankName (current) + " Bank to:", transmit);
    menu.addItem (300, "Transmit All User Banks");
    menu.addItem (400, "Transmit All Factory Banks");

    DeviceMenus::show (menu, bankView->midiButton.get(), [self = juce::Component::SafePointer<MainComp> (this)] (int chosen)
    {
        if (self == nullptr)
            return;

        // A negative job means a dismissed menu or an unknown item, and nothing starts.
        const auto job = transferJobFor (chosen);

        if (job.first >= 0)
            self->startTransfer (job.first, job.second);
    });
}

std::pair<int, int> MainComp::transferJobFor (int menuId) noexcept
{
    // Maps a menu id to a job and its argument, or to −1. Example: id 3 gives jobReceiveBank for
    // bank 2, id 105 gives jobTransmitBank for bank 4 if that is below deviceBankCount, and 0
    // gives −1.
    if (menuId < 1)    return { -1, 0 };
    if (menuId < 100)  return menuId <= MidiCntrState::deviceBankCount ? std::pair<int, int> { jobReceiveBank, menuId - 1 } : std::pair<int, int> { -1, 0 };
    if (menuId < 200)  return menuId - 101 < MidiCntrState::deviceBankCount && menuId >= 101 ? std::pair<int, int> { jobTransmitBank, menuId - 101 } : std::pair<int, int> { -1, 0 };
    if (menuId == 200) return { jobReceiveAll, 0 };
    if (menuId == 300) return { jobTransmitUser, 0 };
    if (menuId == 400) return { jobTransmitFactory, 16 };
    return { -1, 0 };
}

//==============================================================================
void MainComp::showBankFileMenu()
{
    if (isTransferRunning())
        return;

    if (bankView == nullptr)
        return;

    juce::PopupMenu loadUser, loadFactory, saveUser, saveFactory;

    // Ids are 100+b and 116+b for loading and 200+b and 216+b for saving, so subtracting 100 or
    // 200 gives the bank each label names. Example: 117 loads into bank 17.
    for (int b = 0; b < MidiCntrState::userBankCount; ++b)
    {
        loadUser.addItem (100 + b, bankName (b));
        loadFactory.addItem (116 + b, bankName (16 + b));
        saveUser.addItem (200 + b, bankName (b));
        saveFactory.addItem (216 + b, bankName (16 + b));
    }

    juce::PopupMenu menu;
    menu.addSubMenu ("Load Program Bank to User Bank", loadUser);
    menu.addSubMenu ("Load Program Bank to Factory Bank", loadFactory);
    menu.addSeparator();
    menu.addSubMenu ("Save User Program Bank", saveUser);
    menu.addSubMenu ("Save Factory Program Bank", saveFactory);

    DeviceMenus::show (menu, bankView->fileButton.get(), [self = juce::Component::SafePointer<MainComp> (this)] (int chosen)
    {
        if (self == nullptr)
            return;

        // Ranges run to deviceBankCount, which covers the factory items as well as the user ones.
        if (chosen >= 100 && chosen < 100 + MidiCntrState::deviceBankCount)
            self->loadBankFileIntoBank (chosen - 100);
        else if (chosen >= 200 && chosen < 200 + MidiCntrState::deviceBankCount)
            self->saveBankFile (chosen - 200);
    });
}

bool MainComp::loadBankFileIntoBank (int bank)
{
    // An out-of-range bank returns false before any file is chosen.
    if (! juce::isPositiveAndBelow (bank, MidiCntrState::deviceBankCount))
        return false;

    return fileMan.loadProgramBankFile (loadedBank, [this, bank] (bool loaded)
    {
        // FileMan is a member: it never calls back once this window is gone.
        if (! loaded)
        {
            showRefusal();
            return;
        }

        // A device bank keeps 16 programs; the dumps' own bank and program bytes are not used.
        const int dumps = juce::jmin (loadedBank.data.size() / DSI_Program::programDumpSize, MidiCntrState::programsPerBank);

        if (dumps <= 0)
            return;

        juce::Array<char> kept (loadedBank.data.getRawDataPointer(), dumps * DSI_Program::programDumpSize);
        // The loaded data is cleared so it is not kept between loads.
        loadedBank.data.clear();

        {
            const juce::ScopedLock sl (device.deviceLock);
            device.getBank (bank)->importSysEx (std::move (kept));
        }

        // The import happens even with the view closed; only the grid refresh waits for it.
        if (bankViewOpen)
            refreshBankGrids();
    });
}

void MainComp::saveBankFile (int bank)
{
    if (! juce::isPositiveAndBelow (bank, MidiCntrState::deviceBankCount))
        return;

    // The callback returns false when the window is gone, so nothing is written.
    saveThroughChooser (103, bankName (bank), [self = juce::Component::SafePointer<MainComp> (this), bank] (const juce::File& file)
    {
        if (self == nullptr)
            return false;

        // A copy taken under the lock: the MIDI thread may be storing into the bank, and must
        // not wait for the disk.
        Bank_Program copy ("save", MidiCntrState::programsPerBank);
        {
            const juce::ScopedLock sl (self->device.deviceLock);
            copy.data = self->device.getBank (bank)->data;
        }
        // The file is written from the copy, outside the lock.
        return FileMan::writeProgramBankFile (file, copy, bank);
    });
}
