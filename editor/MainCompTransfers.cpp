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

bool isReceiveJob (int job) noexcept
{
    return job == MainComp::jobReceiveBank || job == MainComp::jobReceiveAll;
}

// What a transfer left undone: programs done of the bank it stopped at.
juce::String transferStopText (int job, int bank, int programs)
{
    const auto name = bankLongName (bank);
    const auto after = " after " + juce::String (programs) + " of ";

    switch (job)
    {
        case MainComp::jobReceiveBank:     return "the receive of " + name + " stopped" + after + "16 programs.";
        case MainComp::jobReceiveAll:      return "the receive of all banks stopped at " + name + after + "its 16 programs.";
        case MainComp::jobTransmitBank:    return "the transmit to " + name + " stopped" + after + "16 programs.";
        case MainComp::jobTransmitUser:    return "the transmit of the user banks stopped at " + name + after + "its 16 programs.";
        case MainComp::jobTransmitFactory: return "the transmit of the factory banks stopped at " + name + after + "its 16 programs.";
        default:                           return {};
    }
}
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

    if (const auto gone = gonePortText (receive); gone.isNotEmpty())
    {
        showMessage (gone + (receive ? "nothing was asked for." : "nothing was sent."));
        return;
    }

    lastPortCheckMs = device.getClock().getMillisecondCounter();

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
        startTimer (receiveWatchMs);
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

    if (isTransferRunning() && ! transferPortsPresent())
        return;

    if (isReceiveJob (device.transferJob.load()))
    {
        watchReceive();
        return;
    }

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
            stopTransmit (bank, program, "could not be sent.");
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
        stopTransmit (bank, program, "was not sent.");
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

void MainComp::stopTransmit (int bank, int program, const juce::String& what)
{
    endTransfer();
    showMessage ("Transmit stopped: " + bankLongName (bank) + ": " + juce::String (program + 1) + " " + what);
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
    // The editor is closing: like CANCEL, without touching what is being torn down. The next
    // editor tells what was left undone.
    if (isTransferRunning())
        if (const auto stopped = stoppedTransferText(); stopped.isNotEmpty())
            device.stoppedTransferNotice = "The editor was closed during a transfer: " + stopped;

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

void MainComp::watchReceive()
{
    int bank = -1, program = -1;

    switch (device.checkBankReceive (bank, program))
    {
        case MidiCntrState::ReceiveCheck::idle:
            return; // it has ended: its last events are on their way

        case MidiCntrState::ReceiveCheck::stalled:
        {
            const auto text = bankLongName (bank) + ": " + juce::String (program + 1)
                            + " did not arrive, also when asked for again: "
                            + transferStopText (device.transferJob.load(), bank, program);
            endTransfer();
            showMessage (text);
            return;
        }

        case MidiCntrState::ReceiveCheck::running:
        case MidiCntrState::ReceiveCheck::askedAgain:
            startTimer (receiveWatchMs);
            return;
    }
}

bool MainComp::transferPortsPresent()
{
    // Read on this thread only, and not at every step: enumerating devices is not free.
    const auto now = device.getClock().getMillisecondCounter();

    if (now - lastPortCheckMs < (juce::uint32) portCheckMs)
        return true;

    lastPortCheckMs = now;
    const auto gone = gonePortText (isReceiveJob (device.transferJob.load()));
    const auto stopped = gone.isNotEmpty() ? stoppedTransferText() : juce::String();

    if (stopped.isEmpty())
        return true;

    endTransfer();
    showMessage (gone + stopped);
    return false;
}

juce::String MainComp::gonePortText (bool needsInput) const
{
    if (const auto name = device.goneDeviceName (false); name.isNotEmpty())
        return "The MIDI output " + name + " is gone: ";

    if (const auto name = needsInput ? device.goneDeviceName (true) : juce::String(); name.isNotEmpty())
        return "The MIDI input " + name + " is gone: ";

    return {};
}

juce::String MainComp::stoppedTransferText() const
{
    const int job = device.transferJob.load();
    int bank = device.transferBank.load(), program = device.transferProgram.load();

    // A receive that has just ended is whole.
    if (isReceiveJob (job) && ! device.awaitedReply (bank, program))
        return {};

    return transferStopText (job, bank, program);
}
