// What the synthesizer sends, on the MIDI input thread: SysEx assembly and dumps, NRPN
// decoding, selections made on the synthesizer, pairs for the host and device notes.
#include "MidiCntrState.h"
#include "core/DSI_Program.h"
#include "core/DeviceParameterIndex.h"
#include "core/ProgramRecord.h"

namespace
{
constexpr uint8_t deviceId = 0x35;
// Notes in deviceNoteQueue older than this are discarded by dropOldDeviceNotes when the next note
// arrives.
constexpr int deviceNoteLifetimeMs = 500;
constexpr int lastSynthParameter = 230;
// NRPN numbers (MSB * 128 + LSB) for the sequencer play and record switches, handled apart from
// nrpnTable; 4198 is MSB 32, LSB 102.
constexpr int sequencerPlayNrpn = 4198;
constexpr int sequencerRecordNrpn = 4199;
}

// The position is clamped into the array, so a position past the end appends; empty or null input
// changes nothing.
void insertBytes (juce::Array<juce::uint8>& array, int position, const juce::uint8* bytes, int length)
{
    if (length < 1 || bytes == nullptr)
        return;

    array.insertArray (juce::jlimit (0, array.size(), position), bytes, length);
}

//==============================================================================
void MidiCntrState::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    const InputCallbackScope onInputThread;

    // The control build routes all input to its own handler and skips the synthesizer decoding
    // below.
    if (isControlBuild())
    {
        handleControlMidiMessage (message);
        return;
    }

    // filterDeviceMessage also acts: bank select and program change are already selected inside
    // it. True means a short message to decode as a note or a parameter.
    if (filterDeviceMessage (message))
    {
        handleShortMessage (message);
        return;
    }

    // Only controllers 6, 38, 98, 99 and 32 reach this point; the first four build an NRPN and 32
    // falls through to decodePlainController.
    if (message.isController())
    {
        decodeController (message);
        return;
    }

    // Only messages whose first byte is 0xF0 or 0xF8 get here; an empty message counts as short
    // above.
    handleRemainingMessage (message);
}

void MidiCntrState::handleRemainingMessage (const juce::MidiMessage& message)
{
    const auto* raw = message.getRawData();
    const int size = message.getRawDataSize();

    if (size < 1)
        return;

    // A new SysEx start discards any unfinished dump still in the buffer.
    if (raw[0] == 0xF0)
    {
        sysexBuffer.clearQuick();
        insertBytes (sysexBuffer, 0, raw, size);
        handOverSysEx();
    }
    else if (! sysexBuffer.isEmpty())
    {
        insertBytes (sysexBuffer, sysexBuffer.size(), raw, size);
        handOverSysEx();
    }
}

// The bytes passed in are not used. Whatever the buffer already holds goes to handleSysEx as it
// is, without the 0xF7 test of handOverSysEx.
void MidiCntrState::handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double)
{
    const InputCallbackScope onInputThread;

    if (sysexBuffer.isEmpty())
        return;

    sysexMessage.swapWith (sysexBuffer);
    sysexBuffer.clearQuick();
    handleSysEx (sysexMessage);
}

void MidiCntrState::handOverSysEx()
{
    // Until the buffer starts with 0xF0 and ends with 0xF7, its bytes stay buffered for the next
    // piece.
    if (sysexBuffer.isEmpty() || sysexBuffer.getFirst() != 0xF0 || sysexBuffer.getLast() != 0xF7)
        return;

    // Swapped rather than copied: both arrays keep their storage for the next dump.
    sysexMessage.swapWith (sysexBuffer);
    // After the swap this array holds the previous message's bytes; clearing them leaves it ready
    // for the next dump.
    sysexBuffer.clearQuick();
    handleSysEx (sysexMessage);
}

//==============================================================================
bool MidiCntrState::filterDeviceMessage (const juce::MidiMessage& message)
{
    // Notes on and off are short messages, queued for the host by handleShortMessage.
    if (message.isNoteOnOrOff())
        return true;

    if (message.isController())
    {
        const int controller = message.getControllerNumber();

        // The NRPN parts return false so that decodeController assembles them.
        if (controller == 6 || controller == 38 || controller == 98 || controller == 99)
            return false;

        if (controller == 32)
        {
            // Bank select selects at once with the current program. It returns false, so the
            // controller still reaches decodePlainController.
            selectFromDevice (message.getControllerValue(), currentProgram.load());
            return false;
        }

        return true;
    }

    if (message.isProgramChange())
    {
        // A program change selects within the current bank here and is also decoded as a short
        // message.
        selectFromDevice (currentBank.load(), message.getProgramChangeNumber());
        return true;
    }

    const auto first = message.getRawDataSize() > 0 ? message.getRawData()[0] : 0;
    // Anything else is short unless it starts with 0xF0 or 0xF8; an empty message reads as first
    // byte 0 and counts as short.
    return first != 0xF0 && first != 0xF8;
}

void MidiCntrState::selectFromDevice (int bank, int program)
{
    // Nothing is stored for a bank or program that does not exist.
    if (! isSlot (bank, program))
        return;

    // A selection equal to the current one selects nothing again.
    if (bank == currentBank.load() && program == currentProgram.load())
        return;

    selectProgram (bank, program, false, false);
}

void MidiCntrState::queueDeviceNoteOn (int channel, int note, int velocity)
{
    // Negative channels and channels above 16 are dropped; channel 0 passes and maps to channel 1
    // through the clamp below.
    if (channel < 0 || channel > 16)
        return;

    // Only the low byte counts, and 128 to 255 become 127: 200 gives 127, while 300 & 0xFF = 44
    // gives 44.
    const int v = velocity & 0xFF;
    queueDeviceNote ((uint8_t) (0x90 | juce::jlimit (0, 15, channel - 1)), note, v >= 0x80 ? 0x7F : v);
}

void MidiCntrState::queueDeviceNoteOff (int channel, int note)
{
    // There is no range check here; the clamp maps any channel into 1 to 16.
    queueDeviceNote ((uint8_t) (0x80 | juce::jlimit (0, 15, channel - 1)), note, 0);
}

void MidiCntrState::queueDeviceNote (uint8_t status, int note, int velocity)
{
    // Note numbers wrap to 7 bits, so 130 becomes 2.
    const uint8_t bytes[3] = { status, (uint8_t) (note & 0x7F), (uint8_t) velocity };

    // deviceLock is the lock processHostMidi holds while it moves these notes into the host's
    // buffer.
    const juce::ScopedLock sl (deviceLock);
    const auto now = clock->getMillisecondCounter();
    // Called before adding, so an empty queue gets a fresh epoch and the first note lands at
    // position 0.
    dropOldDeviceNotes (now);
    deviceNoteQueue.addEvent (bytes, 3, (int) (now - deviceNoteEpoch));
}

void MidiCntrState::dropOldDeviceNotes (juce::uint32 now)
{
    // Positions count milliseconds from deviceNoteEpoch, so they stay small and ordered while
    // the 32-bit counter wraps; ages are taken modulo 2^32.
    if (deviceNoteQueue.isEmpty())
    {
        deviceNoteEpoch = now;
        return;
    }

    // Unsigned arithmetic: epoch 4294967000 plus position 500 wraps to 204, and at now = 300 the
    // age is 96.
    const auto ageOf = [&] (int position) { return (juce::uint32) (now - (deviceNoteEpoch + (juce::uint32) position)); };
    bool anyOld = false;

    for (const auto meta : deviceNoteQueue)
        if (ageOf (meta.samplePosition) > (juce::uint32) deviceNoteLifetimeMs)
            anyOld = true;

    // The queue is rebuilt only when a note is too old, or when the epoch lags more than 2^30 ms,
    // which keeps positions well inside int range.
    if (! anyOld && now - deviceNoteEpoch < (1u << 30))
        return;

    // Rebased on the oldest note kept (or now), dropping every note older than the lifetime.
    juce::uint32 newEpoch = now;

    // The buffer is ordered by position, so the first note young enough sets the new epoch.
    for (const auto meta : deviceNoteQueue)
        if (ageOf (meta.samplePosition) <= (juce::uint32) deviceNoteLifetimeMs)
        {
            newEpoch = deviceNoteEpoch + (juce::uint32) meta.samplePosition;
            break;
        }

    deviceNoteScratch.clear();

    // Kept notes are copied with positions shifted to the new epoch: a note at 700 with the epoch
    // moved 600 ms later lands at 100. The swap keeps both buffers' storage.
    for (const auto meta : deviceNoteQueue)
        if (ageOf (meta.samplePosition) <= (juce::uint32) deviceNoteLifetimeMs)
            deviceNoteScratch.addEvent (meta.data, meta.numBytes,
                                        (int) (deviceNoteEpoch + (juce::uint32) meta.samplePosition - newEpoch));

    deviceNoteQueue.swapWith (deviceNoteScratch);
    deviceNoteEpoch = newEpoch;
}

void MidiCntrState::handleShortMessage (const juce::MidiMessage& message)
{
    using namespace DeviceParameter;

    // isNoteOff (false) leaves a note-on with velocity 0 to the next branch, which queues it as a
    // note-on of velocity 0.
    if (message.isNoteOff (false))
        queueDeviceNoteOff (message.getChannel(), message.getNoteNumber());
    else if (message.isNoteOnOrOff())
        queueDeviceNoteOn (message.getChannel(), message.getNoteNumber(), message.getVelocity());
    else if (message.isController())
    {
        const int controller = message.getControllerNumber();
        const int value = message.getControllerValue();
        // Every plain controller becomes parameter firstController + its number. Controller 1 also
        // reaches the window as a MIDI-like event on the current MIDI channel.
        queueParameterChange (firstController + controller, value);

        if (controller == 1)
            postEvent (DeviceEventCode::midiLike (0xB0, midiChannel.load(), 1, value));
    }
    else if (message.isAftertouch())
    {
        // Notes 10 to 14 would land on the indexes of bank, program, sequencer and volume.
        const int index = firstKeyPressure + message.getNoteNumber();

        if (! isPseudo (index))
            queueParameterChange (index, message.getAfterTouchValue());
    }
    else if (message.isChannelPressure())
    {
        queueParameterChange (channelPressure, message.getChannelPressureValue());
    }
    else if (message.isPitchWheel())
    {
        // The full 14-bit bend is stored, while the window gets only its top 7 bits: 8192 >> 7 =
        // 64.
        const int bend = message.getPitchWheelValue();
        queueParameterChange (pitchBend, bend);
        postEvent (DeviceEventCode::midiLike (0xE0, midiChannel.load(), 0, bend >> 7));
    }
    else if (message.isProgramChange())
    {
        const int p = message.getProgramChangeNumber();

        // A program number outside the bank changes nothing here.
        if (juce::isPositiveAndBelow (p, programsPerBank))
        {
            currentProgram = p;
            queueParameterChange (DeviceParameter::program, p);
        }
    }
}

//==============================================================================
void MidiCntrState::decodeController (const juce::MidiMessage& message)
{
    const int value = message.getControllerValue();

    // NRPN MSB, NRPN LSB and data MSB are only stored; the data LSB (38) completes the message and
    // triggers decoding.
    switch (message.getControllerNumber())
    {
        case 99: rxNrpnMsb = value; return;
        case 98: rxNrpnLsb = value; return;
        case 6:  rxDataMsb = value; return;
        case 38: break;
        default: decodePlainController (message); return;
    }

    rxDataLsb = value;
    // For example, NRPN MSB 32, LSB 102 with data MSB 0, LSB 1 gives number 4198 with value 1.
    rxNrpnNumber = rxNrpnMsb * 128 + rxNrpnLsb;
    rxNrpnValue = rxDataMsb * 128 + rxDataLsb;

    // The sequencer switches bypass the table, and any nonzero value counts as on.
    if (rxNrpnNumber == sequencerPlayNrpn || rxNrpnNumber == sequencerRecordNrpn)
    {
        queueParameterChange (rxNrpnNumber == sequencerPlayNrpn ? DeviceParameter::sequencerPlay
                                                                : DeviceParameter::sequencerRecord,
                              rxNrpnValue != 0 ? 1 : 0);
        return;
    }

    // A number the table maps to a negative parameter, or to one above the synthesizer range, is
    // dropped.
    const int p = nrpnTable.parameterOf (rxNrpnNumber);

    if (p >= 0 && p <= lastSynthParameter)
        queueParameterChange (p, rxNrpnValue);
}

//==============================================================================
void MidiCntrState::handleSysEx (juce::Array<juce::uint8>& block)
{
    const int n = block.size();
    const auto* p = block.getRawDataPointer();

    if (n > 3 && p[3] == 0x06 && p[1] == 0x7E)
    {
        // identity reply: consumed
    }
    else if (n >= 3 && p[2] == deviceId)
    {
        const int command = n >= 4 ? p[3] : 0;

        if (command == 0x02 || command == 0x03)
        {
            receiveProgramDump (block);
        }
        else if (command == 0x0F)
        {
            // The payload is what lies between F0, the two id bytes and the command on one side
            // and F7 on the other, capped at globalsSize; a 20-byte message gives 15 bytes.
            const int payload = juce::jlimit (0, (int) globalsSize, n - 5);

            for (int i = 0; i < payload; ++i)
                globals[(size_t) i] = p[4 + i];

            globalsReceived = true;

            // The channel is taken only from a dump that carries it, never from stale bytes.
            const int c = globals[2].load();

            if (payload > 2 && c < 17)
            {
                // A value of 0 is taken as channel 1; values of 17 and above leave the channel
                // unchanged.
                const int channel = c == 0 ? 1 : c;

                if (channel != midiChannel.load())
                {
                    midiChannel = channel;
                    // Settings byte 6 mirrors the channel, as in applyMidiChannelChoice.
                    settings.setByte (6, channel);
                    postEvent (EventMidiChannelChanged);
                }
            }

            // Every globals dump, with or without a channel, reports the device online.
            postEvent (EventDeviceOnline);
        }
    }

    // Cleared for every SysEx, handled or not, so the array is empty when this returns.
    block.clearQuick();
}

void MidiCntrState::receiveProgramDump (const juce::Array<juce::uint8>& block)
{
    const int n = block.size();

    if (n < 4)
        return;

    const auto* p = block.getRawDataPointer();

    // Exactly a dump's length, or nothing is stored: a stray or lost byte shifts the program.
    if (! DSI_Program::isWholeDump (p, n))
        return;

    // Only commands 0x02 and 0x03 reach here, so anything other than 0x02 is an edit-buffer dump.
    const bool programDump = p[3] == 0x02;
    const bool editBufferDump = ! programDump;

    const int bank = programDump ? p[4] : -1;
    const int program = programDump ? p[5] : -1;

    // A dump for a bank or slot that does not exist selects and stores nothing.
    if (programDump && (bank >= deviceBankCount || program >= programsPerBank))
        return;

    // Unpacked outside the lock; only the copies below hold it.
    uint8_t record[ProgramRecord::size];
    // The packed data starts at byte 6 in a program dump, after bank and program, and at byte 4 in
    // an edit-buffer dump.
    DSI_Program::unpackInto (reinterpret_cast<const char*> (p + (programDump ? 6 : 4)), DSI_Program::packedSize, record);

    if (editBufferDump)
    {
        {
            const juce::ScopedLock sl (deviceLock);
            // An edit-buffer dump changes only the edit buffer, never a bank slot or the
            // selection.
            programBank->setEditBufferBytes (record, (int) sizeof (record));
        }

        postEvent (EventEditBufferLoaded);
        return;
    }

    const juce::MemoryBlock whole (record, sizeof (record));
    int nextBank = -1, nextProgram = -1;
    bool done = false;
    // Under receiveLock this returns single (no outstanding request and outside a running
    // receive), slotOnly (store the slot only) or chain (the awaited slot of a bank receive).
    const auto reply = takeProgramReply (bank, program, nextBank, nextProgram, done);

    if (reply != Reply::single)
    {
        {
            const juce::ScopedLock sl (deviceLock);
            banks[bank]->setProgramFromBlock (program, whole);
        }

        if (reply == Reply::slotOnly)
        {
            postEvent (EventBankChanged);
            return;
        }

        // The code carries the slot: bank 2, program 5 gives EventProgramReceived + 517.
        postEvent (EventProgramReceived + bank * 256 + program);

        if (nextBank >= 0)
        {
            // takeProgramReply has already started waiting for this slot; the request is sent
            // here, after every lock is released.
            sendDeviceRequest (5, nextBank, nextProgram);
        }
        else if (done)
        {
            postEvent (EventBankChanged);
            postEvent (EventBankReceiveDone);
        }

        return;
    }

    // An unrequested single dump acts like a selection on the synthesizer: the selection moves,
    // and both the slot and the edit buffer take the program.
    currentBank = bank;
    currentProgram = program;

    {
        const juce::ScopedLock sl (deviceLock);
        banks[bank]->setProgramFromBlock (program, whole);
        programBank->setEditBufferBytes (record, (int) sizeof (record));
    }

    postEvent (EventBankChanged);
    postEvent (EventEditBufferLoaded);
}

//==============================================================================
void MidiCntrState::startBankReceive (int job, int bank)
{
    if (! juce::isPositiveAndBelow (bank, deviceBankCount))
        return;

    {
        const std::lock_guard<std::mutex> lock (receiveLock);
        receiveJob = job;
        receiveFirstBank = bank;
        // Job 7 runs from this bank through the last one; any other job receives only this bank.
        receiveLastBank = job == 7 ? deviceBankCount - 1 : bank;
        // awaitReply, like clearReceive and countRequest, relies on receiveLock being held by its
        // caller.
        awaitReply (bank, 0);
    }

    transferBank = bank;
    transferProgram = 0;
    sendDeviceRequest (5, bank, 0);
}

void MidiCntrState::endBankReceive()
{
    const std::lock_guard<std::mutex> lock (receiveLock);
    clearReceive();
}

void MidiCntrState::awaitReply (int bank, int program)
{
    awaitedBank = bank;
    awaitedProgram = program;
    awaitedSinceMs = clock->getMillisecondCounter();
    askedAgain = false;
    // Counted only while the output is open, which matches whether the request can reach the
    // synthesizer.
    countRequest (bank, program);
}

void MidiCntrState::clearReceive()
{
    receiveJob = -1;
    awaitedBank = awaitedProgram = -1;
    receiveFirstBank = receiveLastBank = -1;
}

MidiCntrState::ReceiveCheck MidiCntrState::checkBankReceive (int& bank, int& program)
{
    {
        const std::lock_guard<std::mutex> lock (receiveLock);

        if (receiveJob < 0)
            return ReceiveCheck::idle;

        bank = awaitedBank;
        program = awaitedProgram;
        const auto now = clock->getMillisecondCounter();

        // The unsigned difference keeps the timeout test correct when the millisecond counter
        // wraps.
        if (now - awaitedSinceMs < (juce::uint32) replyTimeoutMs)
            return ReceiveCheck::running;

        // A second timeout on the same slot ends the whole receive as stalled.
        if (askedAgain)
        {
            clearReceive();
            return ReceiveCheck::stalled;
        }

        // The first request stays counted: if its reply still comes, the second one's reply
        // goes into its slot alone.
        askedAgain = true;
        awaitedSinceMs = now;
        countRequest (bank, program);
    }

    // The repeat request is sent after receiveLock is released, like every other request here.
    sendDeviceRequest (5, bank, program);
    return ReceiveCheck::askedAgain;
}

bool MidiCntrState::isReceivingBanks() const
{
    const std::lock_guard<std::mutex> lock (receiveLock);
    return receiveJob >= 0;
}

bool MidiCntrState::awaitedReply (int& bank, int& program) const
{
    const std::lock_guard<std::mutex> lock (receiveLock);

    if (receiveJob < 0)
        return false;

    bank = awaitedBank;
    program = awaitedProgram;
    return true;
}

int MidiCntrState::openProgramRequests (int bank, int program) const
{
    if (! isSlot (bank, program))
        return 0;

    const std::lock_guard<std::mutex> lock (receiveLock);
    // One counter per slot, indexed bank * programsPerBank + program.
    return openRequests[(size_t) (bank * programsPerBank + program)];
}

void MidiCntrState::countRequest (int bank, int program)
{
    // A request that cannot leave gets no reply to wait for.
    auto& open = openRequests[(size_t) (bank * programsPerBank + program)];

    // The counter saturates at 0xFFFF rather than wrapping.
    if (isOutputOpen() && open < 0xFFFF)
        ++open;
}

MidiCntrState::Reply MidiCntrState::takeProgramReply (int bank, int program, int& nextBank, int& nextProgram, bool& done)
{
    const std::lock_guard<std::mutex> lock (receiveLock);
    auto& open = openRequests[(size_t) (bank * programsPerBank + program)];

    // A duplicate or a reply with another number is no single program while the receive of its
    // bank runs: it must not replace the edit buffer or move the selection.
    if (open == 0)
        return receiveJob >= 0 && bank >= receiveFirstBank && bank <= receiveLastBank ? Reply::slotOnly : Reply::single;

    // Each reply consumes one outstanding request for its slot.
    --open;

    // A requested reply for a slot other than the awaited one, such as a late answer to a first
    // request, is stored but does not advance the chain.
    if (receiveJob < 0 || bank != awaitedBank || program != awaitedProgram)
        return Reply::slotOnly;

    // The chain advances to the next program in this bank, or for job 7 to program 0 of the next
    // bank; otherwise the receive is complete.
    if (program < programsPerBank - 1)
    {
        nextBank = bank;
        nextProgram = program + 1;
    }
    else if (receiveJob == 7 && bank < deviceBankCount - 1)
    {
        nextBank = bank + 1;
        nextProgram = 0;
        transferBank = nextBank;
        transferProgram = 0;
    }
    else
    {
        // done makes the caller post the bank-changed and receive-done events; the receive state
        // is cleared first.
        done = true;
        clearReceive();
        return Reply::chain;
    }

    // Restarts the timeout clock and counts the request the caller is about to send.
    awaitReply (nextBank, nextProgram);
    return Reply::chain;
}
