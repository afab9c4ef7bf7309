/*
 * Owns the MIDI input and output device lists of a device link and keeps at most one input and one
 * output open at a time. It turns note, controller, block and SysEx requests into timed sends on
 * the open output. The message thread enumerates, opens and closes entries, and publishOutput and
 * withdrawOutput swap the single activeOutput pointer under outputLock and bump generation. Each
 * send takes an OutputUse that reads that pointer and counts itself in activeUsers, and
 * withdrawOutput waits for the count to reach zero, so a port is reset only after no send can
 * still use it. Every successful send raises latestDueMs, which orderedDue uses to place SysEx and
 * program selection behind anything already queued.
 */
#include "MIDI_PORTS_Control.h"

#include <thread>

// A send's hold on the active output: while it exists the output is not deleted.
class MIDI_PORTS_Control::OutputUse
{
public:
    // Reads the pointer and generation together and counts itself under the same lock that
    // withdrawOutput uses to clear activeOutput. Once a withdrawal has released the lock, every
    // later use sees nullptr, and every earlier use is already counted in activeUsers.
    explicit OutputUse (MIDI_PORTS_Control& p) : ports (p)
    {
        const juce::SpinLock::ScopedLockType sl (ports.outputLock);
        output = ports.activeOutput;
        generation = ports.generation;

        if (output != nullptr)
            ++ports.activeUsers;
    }

    ~OutputUse()
    {
        // Decrements only when the constructor incremented, keeping activeUsers balanced when no
        // output was active.
        if (output != nullptr)
            --ports.activeUsers;
    }

    MidiOutputPort* operator->() const noexcept { return output; }
    // The generation of the very output held here, read in the same locked step, which
    // sendBlockIfCurrent compares against its caller's expectation.
    juce::uint32 generation = 0;
    explicit operator bool() const noexcept { return output != nullptr; }

private:
    MIDI_PORTS_Control& ports;
    MidiOutputPort* output = nullptr;

    JUCE_DECLARE_NON_COPYABLE (OutputUse)
};

MIDI_PORTS_Control::MIDI_PORTS_Control (MidiPortSystem& s, MillisecondClock& c)
    : system (s), clock (c)
{
}

MIDI_PORTS_Control::~MIDI_PORTS_Control()
{
    // closeDevice returns at once for an index of -1, and operator[] of the device arrays yields
    // null for an out-of-range index, so an unset selection is skipped on both lines.
    closeDevice (true, selectedInputIndex.load());

    if (auto* entry = outputDevices[selectedOutputIndex.load()].get())
        closeEntryOutput (*entry);

    outputOpen = false;

    // Closes every remaining entry as well, in case another entry still holds a port; closing an
    // entry that holds none does nothing.
    for (auto* entry : outputDevices)
        closeEntryOutput (*entry);

    for (auto* entry : inputDevices)
        closeEntryInput (*entry);

    outputDevices.clear();
    inputDevices.clear();
    inputNames.clear();
    outputNames.clear();
}

//==============================================================================
void MIDI_PORTS_Control::publishOutput (MidiOutputPort* output) noexcept
{
    const juce::SpinLock::ScopedLockType sl (outputLock);
    activeOutput = output;
    ++generation; // a new device starts with no running state
    // Due times of the previous device mean nothing on this one, so orderedDue starts again from
    // the clock.
    latestDueMs = 0.0;
    lastOrderedDueMs = 0.0;
}

void MIDI_PORTS_Control::withdrawOutput (MidiOutputPort* output) noexcept
{
    {
        const juce::SpinLock::ScopedLockType sl (outputLock);

        // Only the published output is withdrawn; closing an entry whose output was never
        // published leaves the active output and its generation alone.
        if (activeOutput != output)
            return;

        activeOutput = nullptr;
        ++generation;
        latestDueMs = 0.0;
        lastOrderedDueMs = 0.0;
    }

    // New sends now find no output; wait for the ones that took it.
    for (int spins = 0; activeUsers.load() != 0; ++spins)
    {
        // Yields for the first 100 rounds, then sleeps 1 ms per round, so a send that is still
        // queueing is waited out without spinning a core.
        if (spins < 100)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}

void MIDI_PORTS_Control::closeEntryInput (MidiDeviceListEntry& entry)
{
    if (entry.input != nullptr)
    {
        entry.input->stop();  // no callback runs after this
        entry.input.reset();
    }
}

void MIDI_PORTS_Control::closeEntryOutput (MidiDeviceListEntry& entry)
{
    if (entry.output != nullptr)
    {
        // Withdrawn before the reset: withdrawOutput returns only when no send holds this pointer,
        // so the port is never deleted under a running send.
        withdrawOutput (entry.output.get());
        entry.output.reset(); // ends its background thread
    }
}

//==============================================================================
bool MIDI_PORTS_Control::deviceListChanged (const juce::Array<juce::MidiDeviceInfo>& available, bool isInput) const
{
    auto& list = isInput ? inputDevices : outputDevices;

    // Compares in order: the same devices enumerated in another order count as a change, which
    // rebuilds the list and recomputes the selection.
    if (available.size() != list.size())
        return true;

    for (int i = 0; i < available.size(); ++i)
        if (available.getReference (i) != list.getObjectPointerUnchecked (i)->info)
            return true;

    return false;
}

void MIDI_PORTS_Control::refreshDeviceList (bool isInput)
{
    const auto available = isInput ? system.getAvailableInputs() : system.getAvailableOutputs();

    if (! deviceListChanged (available, isInput))
        return;

    auto& list = isInput ? inputDevices : outputDevices;
    juce::ReferenceCountedArray<MidiDeviceListEntry> fresh;

    for (auto& info : available)
    {
        MidiDeviceListEntry::Ptr taken;

        for (auto* entry : list)
        {
            // Each old entry is taken over at most once, so two devices with equal info get
            // separate entries. E.g. old [A, B] and available [B, C]: B keeps its entry with any
            // open port, C gets a new one, and A is closed below.
            if (entry->info == info && ! fresh.contains (entry))
            {
                taken = entry;
                break;
            }
        }

        fresh.add (taken != nullptr ? taken : MidiDeviceListEntry::Ptr (new MidiDeviceListEntry (info)));
    }

    // Entries that are not taken over close what they hold; an output is withdrawn first.
    for (auto* entry : list)
    {
        if (! fresh.contains (entry))
        {
            if (isInput)
            {
                if (entry->input != nullptr)
                    inputOpen = false;

                closeEntryInput (*entry);
            }
            else
            {
                // Clearing outputOpen before the withdrawal makes new sends return early instead
                // of queueing on an output about to go.
                if (entry->output != nullptr)
                    outputOpen = false;

                closeEntryOutput (*entry);
            }
        }
    }

    list.swapWith (fresh);

    // Kept entries may have moved: the selection follows the entry that holds the open device.
    int held = -1;

    // Scans all entries and keeps the last one that holds an open port; with none, the selection
    // becomes -1.
    for (int i = 0; i < list.size(); ++i)
        if (isInput ? list.getObjectPointerUnchecked (i)->input != nullptr
                    : list.getObjectPointerUnchecked (i)->output != nullptr)
            held = i;

    (isInput ? selectedInputIndex : selectedOutputIndex) = held;
}

void MIDI_PORTS_Control::closeDevice (bool isInput, int index)
{
    if (index < 0)
        return;

    if (isInput)
    {
        if (auto* entry = inputDevices[index].get())
            closeEntryInput (*entry);

        // The flag is cleared even when index is past the list end and no entry was closed.
        inputOpen = false;

        if (selectedInputIndex.load() == index)
            selectedInputIndex = -1;
    }
    else
    {
        // Cleared before the close, so new senders stop at their first check while withdrawOutput
        // waits for those already inside.
        outputOpen = false;

        if (auto* entry = outputDevices[index].get())
            closeEntryOutput (*entry);

        if (selectedOutputIndex.load() == index)
            selectedOutputIndex = -1;
    }
}

void MIDI_PORTS_Control::refreshInputNames()
{
    inputNames.clear();

    for (auto& info : system.getAvailableInputs())
        inputNames.add (info.name);
}

void MIDI_PORTS_Control::refreshOutputNames()
{
    outputNames.clear();

    for (auto& info : system.getAvailableOutputs())
        outputNames.add (info.name);
}

bool MIDI_PORTS_Control::openInputDevice (int deviceIndex, juce::MidiInputCallback* callback)
{
    // The direction is marked closed first, so every early false return below leaves it closed.
    selectedInputIndex = -1;
    inputOpen = false;
    refreshInputNames();

    // One input at a time delivers to the device link.
    for (auto* entry : inputDevices)
        closeEntryInput (*entry);

    auto* entry = inputDevices[deviceIndex].get();

    if (entry == nullptr)
        return false;

    // The port is started only after it is stored in the entry, so closeEntryInput can always find
    // and stop it.
    entry->input = system.openInput (entry->info.identifier, callback);

    if (entry->input == nullptr)
        return false;

    inputOpen = true;
    entry->input->start();
    selectedInputIndex = deviceIndex;
    return true;
}

bool MIDI_PORTS_Control::openOutputDevice (int deviceIndex)
{
    refreshOutputNames();
    selectedOutputIndex = -1;
    outputOpen = false;

    // One output at a time: every send goes to the active one.
    for (auto* entry : outputDevices)
        closeEntryOutput (*entry);

    auto* entry = outputDevices[deviceIndex].get();

    if (entry == nullptr)
        return false;

    entry->output = system.openOutput (entry->info.identifier);

    if (entry->output == nullptr)
        return false;

    // The background thread runs before the output is published and before outputOpen is set, so
    // the first send already has a thread to deliver it.
    entry->output->startBackgroundThread();
    publishOutput (entry->output.get());
    outputOpen = true;
    selectedOutputIndex = deviceIndex;
    return true;
}

//==============================================================================
void MIDI_PORTS_Control::noteQueued (double dueMs) noexcept
{
    // Raises latestDueMs and never lowers it: a failed compare_exchange_weak reloads latest, and
    // the loop ends once dueMs is no later than the stored value.
    for (auto latest = latestDueMs.load(); dueMs > latest && ! latestDueMs.compare_exchange_weak (latest, dueMs);) {}
}

void MIDI_PORTS_Control::noteQueued (const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond) noexcept
{
    if (! buffer.isEmpty())
        noteQueued (startMs + buffer.getLastEventTime() * 1000.0 / samplesPerSecond);
}

double MIDI_PORTS_Control::orderedDue() const noexcept
{
    // E.g. a counter at 5000 ms and latestDueMs of 5120 gives 5120; with nothing queued later than
    // now, it gives now.
    return juce::jmax ((double) clock.getMillisecondCounter(), latestDueMs.load());
}

void MIDI_PORTS_Control::sendBlockNow (const juce::MidiBuffer& buffer)
{
    if (! outputOpen.load())
        return;

    const double start = (double) clock.getMillisecondCounter();

    if (const OutputUse out { *this })
        if (out->sendBlockOfMessages (buffer, start, 1000.0))
            noteQueued (buffer, start, 1000.0);
}

void MIDI_PORTS_Control::sendBlockAtTime (const juce::MidiBuffer& buffer, int delayMs, double sampleRate)
{
    if (! outputOpen.load())
        return;

    const double start = clock.getMillisecondCounterHiRes() + delayMs;
    // A rate of zero or below falls back to 44100, so the conversion never divides by zero.
    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;

    if (const OutputUse out { *this })
        if (out->sendBlockOfMessages (buffer, start, rate))
            noteQueued (buffer, start, rate);
}

void MIDI_PORTS_Control::sendMessageWithDelay (const juce::MidiMessage& message, int samplePosition, int delayMs, double sampleRate)
{
    if (! outputOpen.load())
        return;

    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    // E.g. a delay of 10 ms and sample position 441 at 44100 Hz: due is the counter plus 10 ms
    // plus 10 ms.
    const double due = (double) clock.getMillisecondCounter() + delayMs + samplePosition * 1000.0 / rate;

    if (const OutputUse out { *this })
        if (out->sendMessageAt (message.getRawData(), message.getRawDataSize(), due))
            noteQueued (due);
}

void MIDI_PORTS_Control::sendBytesNow (const uint8_t* bytes, int size)
{
    sendBytesAt (bytes, size, (double) clock.getMillisecondCounter());
}

bool MIDI_PORTS_Control::sendBytesAt (const uint8_t* bytes, int size, double due)
{
    if (! outputOpen.load())
        return false;

    const OutputUse out { *this };

    // latestDueMs is raised only when the port accepted the bytes, so refused sends never push
    // ordered sends later.
    if (! out || ! out->sendMessageAt (bytes, size, due))
        return false;

    noteQueued (due);
    return true;
}

void MIDI_PORTS_Control::sendShortMessage (int b0, int b1, int b2, int size)
{
    const uint8_t bytes[3] = { (uint8_t) b0, (uint8_t) b1, (uint8_t) b2 };
    // size picks how many of the three bytes go out; two-byte messages pass 2 with a zero third
    // byte.
    sendBytesNow (bytes, size);
}

juce::uint32 MIDI_PORTS_Control::getOutputGeneration() const noexcept
{
    const juce::SpinLock::ScopedLockType sl (outputLock);
    return generation;
}

bool MIDI_PORTS_Control::sendBlockIfCurrent (const juce::MidiBuffer& buffer, double startMs, juce::uint32 expected)
{
    if (! outputOpen.load())
        return false;

    const juce::SpinLock::ScopedLockType noDiscardMeanwhile (discardLock);
    const OutputUse out { *this };

    // anyGeneration skips the comparison. Otherwise a block meant for a device that has since been
    // replaced, withdrawn or discarded is refused whole.
    if (! out || (expected != anyGeneration && out.generation != expected))
        return false;

    if (! out->sendBlockOfMessages (buffer, startMs, 1000.0))
        return false;

    noteQueued (buffer, startMs, 1000.0);
    return true;
}

namespace
{
    // Channels are 1-based: 1 gives nibble 0 and 16 gives 15; 0 and out-of-range values are
    // clamped into 0..15.
    int channelNibble (int channel) noexcept { return juce::jlimit (0, 15, channel - 1); }
    // Accepts 0 as well as 1..16; channelNibble maps 0 to the same nibble as 1.
    bool channelAccepted (int channel) noexcept { return channel >= 0 && channel <= 16; }
}

void MIDI_PORTS_Control::sendProgramChange (int channel, int program)
{
    // Only the program range is checked here, not the channel, so any channel is clamped to a
    // nibble.
    if (outputOpen.load() && program >= 0 && program <= 127)
        sendShortMessage (0xC0 | channelNibble (channel), program, 0, 2);
}

void MIDI_PORTS_Control::sendControlChange (int channel, int controller, int value)
{
    if (outputOpen.load() && channelAccepted (channel))
        sendShortMessage (0xB0 | channelNibble (channel), controller & 0x7F, value & 0x7F, 3);
}

void MIDI_PORTS_Control::sendPolyPressure (int channel, int note, int value)
{
    if (outputOpen.load() && channelAccepted (channel))
        sendShortMessage (0xA0 | channelNibble (channel), note & 0x7F, value & 0x7F, 3);
}

void MIDI_PORTS_Control::sendChannelPressure (int channel, int value)
{
    if (outputOpen.load() && channelAccepted (channel))
        sendShortMessage (0xD0 | channelNibble (channel), value & 0x7F, 0, 2);
}

void MIDI_PORTS_Control::sendPitchBend (int channel, int value)
{
    if (outputOpen.load() && channelAccepted (channel))
        sendShortMessage (0xE0 | channelNibble (channel), value & 0x7F, (value >> 7) & 0x7F, 3);
}

void MIDI_PORTS_Control::sendNoteOn (int channel, int note, int velocity)
{
    // Velocity is taken from its low byte and capped at 127: 200 sends 127, while 300 has low byte
    // 44 and sends 44.
    const int v = velocity & 0xFF;

    if (outputOpen.load() && channelAccepted (channel))
        sendShortMessage (0x90 | channelNibble (channel), note & 0x7F, v >= 0x80 ? 0x7F : v, 3);
}

void MIDI_PORTS_Control::sendNoteOff (int channel, int note)
{
    if (outputOpen.load() && channelAccepted (channel))
        sendShortMessage (0x80 | channelNibble (channel), note & 0x7F, 0, 3);
}

void MIDI_PORTS_Control::sendProgramSelection (int channel, int bank, int program)
{
    // The same guards as the two senders alone, both at one due time behind what is queued.
    const int status = channelNibble (channel);
    const uint8_t bankSelect[3] = { (uint8_t) (0xB0 | status), 32, (uint8_t) (bank & 0x7F) };
    const uint8_t programChange[2] = { (uint8_t) (0xC0 | status), (uint8_t) program };
    // One due time for both messages, taken before either is queued, so both share one place
    // behind what is already queued.
    const double due = orderedDue();
    bool queued = false;

    if (channelAccepted (channel))
        queued = sendBytesAt (bankSelect, 3, due);

    if (program >= 0 && program <= 127)
        queued = sendBytesAt (programChange, 2, due) || queued;

    if (queued)
        lastOrderedDueMs = due;
}

SysExTicketPtr MIDI_PORTS_Control::sendSysEx (const juce::MemoryBlock& block)
{
    const auto size = (int) block.getSize();

    if (! outputOpen.load() || size == 0)
        return nullptr;

    const OutputUse out { *this };

    if (! out)
        return nullptr;

    // Queued like every other message, behind what is already queued: the output's thread
    // sends it in pieces, in its turn.
    const int chunk = getSysExChunkSize();
    const double due = orderedDue();
    // A block no longer than the chunk size passes 0 as its chunk. E.g. with the 256-byte choice,
    // a 200-byte block passes 0 and a 1000-byte block passes 256.
    auto ticket = out->sendSysExAt (static_cast<const uint8_t*> (block.getData()), size, due, size > chunk ? chunk : 0);

    if (ticket != nullptr)
    {
        noteQueued (due);
        // Both due markers move only when a ticket came back.
        lastOrderedDueMs = due;
    }

    return ticket;
}
