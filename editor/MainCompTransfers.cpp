// Bank transfers: receiving banks through the device link's request chain, transmitting them one
// program dump per timer step, and the progress overlay over it all.
#include "MainComp.h"
#include "BankComp.h"
#include "ProgBar.h"
#include "core/Bank_Program.h"
#include "core/DSI_Program.h"
#include "devicelink/DeviceEvent.h"
#include "panel/VyrBut.h"

namespace
{
}

void MainComp::startTransfer (int job, int bank)
{
    if (isTransferRunning() || progressBar != nullptr)
        return;

    const bool receive = job == jobReceiveBank || job == jobReceiveAll;

    if ((receive || job == jobTransmitBank || job == jobTransmitUser) && ! juce::isPositiveAndBelow (bank, MidiCntrState::deviceBankCount))
        return;

    if (! checkMidiOpen (receive))
        return;

    progressBar = std::make_unique<ProgBar> (getWidth(), getHeight());
    addAndMakeVisible (*progressBar);
    progressBar->setAlwaysOnTop (true);
    progressBar->cancelButton->addListener (this);
    progressBar->enterModalState (false, nullptr, false);

    if (progressBar->isShowing())
        progressBar->grabKeyboardFocus();

    device.transferJob = job;
    device.transferRunning = true;

    if (receive)
    {
        device.startBankReceive (job, bank);
    }
    else if (job == jobTransmitBank || job == jobTransmitUser)
    {
        // The source is fixed now: a bank change while it runs must not switch it half-way.
        transmitSource = juce::jlimit (0, MidiCntrState::deviceBankCount - 1, device.currentBank.load());
        startTransferTimer (job, bank, 10);
    }
    else if (job == jobTransmitFactory)
    {
        startTransferTimer (job, 16, 10);
    }
}

void MainComp::startTransferTimer (int job, int bank, int delayMs)
{
    device.timerJob = job;
    device.transferBank = bank;
    device.transferProgram = 0;
    device.transferTimerRunning = true;
    startTimer (delayMs);
}

void MainComp::timerCallback()
{
    stopTimer();

    const int job = device.timerJob.load();

    if (job != jobTransmitBank && job != jobTransmitUser && job != jobTransmitFactory)
        return;

    const int bank = device.transferBank.load(), program = device.transferProgram.load();

    if (progressBar != nullptr)
        progressBar->setProgress (bank, program);

    transmitProgram (job == jobTransmitBank ? transmitSource : bank, bank, program);

    device.transferProgram = program + 1;

    if (program + 1 < MidiCntrState::programsPerBank)
    {
        startTimer (100);
        return;
    }

    if (job == jobTransmitUser && bank < 15)
        startTransferTimer (job, bank + 1, 1000);
    else if (job == jobTransmitFactory && bank < 31)
        startTransferTimer (job, bank + 1, 1000);
    else
        endTransfer();
}

void MainComp::transmitProgram (int sourceBank, int targetBank, int program)
{
    if (! device.isOutputOpen() || device.ports == nullptr)
        return;

    juce::HeapBlock<uint8_t> record ((size_t) DSI_Program::recordSize);
    {
        const juce::ScopedLock sl (device.deviceLock);
        device.getBank (sourceBank)->copyProgramTo (program, record.get());
    }

    device.sendSysExDump (DSI_Program::makeProgramDump (record.get(), targetBank, program));
}

void MainComp::endTransfer()
{
    // A receive ended early leaves only its open request: that reply goes into its slot alone.
    device.endBankReceive();
    device.transferRunning = false;
    device.transferJob = -1;

    if (device.transferTimerRunning.load())
    {
        device.transferTimerRunning = false;
        device.timerJob = 0;
    }

    stopTimer();

    if (progressBar != nullptr)
    {
        if (progressBar->isCurrentlyModal (false))
            progressBar->exitModalState (0);

        progressBar->setVisible (false);
        retired.retire (std::move (progressBar));
    }

    setPanelId (bankViewOpen ? panelBankView : panelNone);
    returnKeyFocus();
}

void MainComp::finishReceive()
{
    endTransfer();
}

void MainComp::handleTransferEvent (int code)
{
    const int c = (int) ((juce::uint32) code >> 24);

    if (c == (EventProgramReceived >> 24))
    {
        if (progressBar != nullptr)
            progressBar->setProgress ((code >> 8) & 0xFF, code & 0xFF);
    }
    else if (c == (EventBankReceiveDone >> 24))
    {
        if (progressBar != nullptr)
            finishReceive();
    }
}

bool MainComp::handleTransferButton (VyrBut* button)
{
    if (progressBar == nullptr || button != progressBar->cancelButton.get())
        return false;

    endTransfer();
    return true;
}

void MainComp::abandonTransfer() noexcept
{
    // The editor is closing: like CANCEL, without touching what is being torn down.
    device.endBankReceive();
    device.transferRunning = false;
    device.transferJob = -1;
    device.transferTimerRunning = false;
    device.timerJob = 0;
    stopTimer();
}

bool MainComp::checkMidiOpen (bool needsInput)
{
    if (! device.isOutputOpen())
    {
        showMessage ("No MIDI output is open: nothing was sent.");
        return false;
    }

    if (needsInput && (device.ports == nullptr || ! device.ports->inputOpen.load()))
    {
        showMessage ("No MIDI input is open: no answer can arrive.");
        return false;
    }

    return true;
}
