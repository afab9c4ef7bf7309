// Bank transfers: receiving banks through the device link's request chain, transmitting them one
// program dump per timer step, and the progress overlay over it all. A transmit step queues the
// next dump only after the last one has left the output, so the overlay follows the wire, CANCEL
// stops at the dump being sent, and what else is sent meanwhile leaves between two dumps.
#include "MainComp.h"
#include "BankComp.h"
#include "ProgBar.h"
#include "core/Bank_Program.h"
#include "core/DSI_Program.h"
#include "devicelink/DeviceEvent.h"
#include "panel/VyrBut.h"

namespace
{
// How often a transmit looks whether its dump has left; the step after it comes no sooner than
// stepMs after the dump was queued.
constexpr int pollMs = 10, stepMs = 100, bankPauseMs = 1000;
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

    if (transmitTicket == nullptr)
    {
        const int bank = device.transferBank.load(), program = device.transferProgram.load();

        // The bar counts the dumps that have left; the label names the one on its way.
        if (progressBar != nullptr)
            progressBar->setProgress (bank, program);

        transmitTicket = transmitProgram (job == jobTransmitBank ? transmitSource : bank, bank, program);
        transmitQueuedMs = juce::Time::getMillisecondCounterHiRes();

        if (transmitTicket == nullptr)
        {
            endTransfer();
            showMessage ("Transmit stopped: " + bankLongName (bank) + ": " + juce::String (program + 1) + " could not be sent.");
            return;
        }
    }

    if (! transmitTicket->isFinished())
    {
        startTimer (pollMs);
        return;
    }

    afterTransmittedDump();
}

void MainComp::afterTransmittedDump()
{
    const int job = device.timerJob.load();
    const int bank = device.transferBank.load(), program = device.transferProgram.load();
    const bool left = transmitTicket->state() == SysExTicket::sent;
    transmitTicket.reset();

    if (! left)
    {
        // The output dropped it (closed, or its queue discarded): this program and the rest stay unsent.
        endTransfer();
        showMessage ("Transmit stopped: " + bankLongName (bank) + ": " + juce::String (program + 1) + " was not sent.");
        return;
    }

    device.transferProgram = program + 1;

    if (program + 1 < MidiCntrState::programsPerBank)
    {
        const double waited = juce::Time::getMillisecondCounterHiRes() - transmitQueuedMs;
        startTimer (juce::jlimit (1, stepMs, stepMs - (int) waited));
        return;
    }

    if (job == jobTransmitUser && bank < 15)
        startTransferTimer (job, bank + 1, bankPauseMs);
    else if (job == jobTransmitFactory && bank < 31)
        startTransferTimer (job, bank + 1, bankPauseMs);
    else
        endTransfer();
}

SysExTicketPtr MainComp::transmitProgram (int sourceBank, int targetBank, int program)
{
    if (! device.isOutputOpen() || device.ports == nullptr)
        return nullptr;

    juce::HeapBlock<uint8_t> record ((size_t) DSI_Program::recordSize);
    {
        const juce::ScopedLock sl (device.deviceLock);
        device.getBank (sourceBank)->copyProgramTo (program, record.get());
    }

    return device.sendSysExDump (DSI_Program::makeProgramDump (record.get(), targetBank, program));
}

void MainComp::dropTransmitDump() noexcept
{
    // A dump not yet started stays off the wire; one being sent finishes whole.
    if (transmitTicket != nullptr)
        transmitTicket->drop();

    transmitTicket.reset();
}

void MainComp::endTransfer()
{
    // A receive ended early leaves only its open request: that reply goes into its slot alone.
    device.endBankReceive();
    dropTransmitDump();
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
    dropTransmitDump();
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
