/*
 * Simulates a synthesizer on in-memory MIDI ports. Bytes the link sends on its output port are
 * reassembled into messages by JUCE's MidiDataConcatenator and applied, under stateMutex, to the
 * program banks, edit buffer and global bytes; SysEx requests are answered with dumps. Everything
 * the synthesizer sends, both replies and messages a test triggers, goes through enqueue to one
 * worker thread, which writes it to the link's input port in chunks; waitUntilIdle lets a test
 * wait until that queue is empty and no task is running. Atomic settings alter outgoing dumps
 * (device byte, length, stray or real-time bytes, an unterminated prefix, dropped replies).
 * EventThreads records listener thread ids, and SynthRig wires a seeded synthesizer to the rig's
 * device and returns its events, parameter changes and sent bytes as plain vectors.
 */
#include "SimulatedSynth.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_basics/midi/juce_MidiDataConcatenator.h>

namespace devtest
{
namespace
{
// The length of a packed record: groups of 8 bytes, so 586 groups.
constexpr int packedSize = 4688;

// The synthesizer's 7-bit packing: groups of one byte of top bits and seven low-bit bytes.
SimulatedSynth::Bytes pack (const uint8_t* record)
{
    SimulatedSynth::Bytes out;
    out.reserve (packedSize);

    // Each group carries 7 record bytes, and positions at or past recordSize pack as zeros.
    // Example: 0xC5 at k = 2 sets header bit 2 and stores low byte 0x45.
    for (int g = 0; g * 8 < packedSize; ++g)
    {
        uint8_t header = 0, low[7];

        for (int k = 0; k < 7; ++k)
        {
            const int pos = 7 * g + k;
            const uint8_t b = pos < SimulatedSynth::recordSize ? record[pos] : 0;
            header = (uint8_t) (header | ((b >> 7) << k));
            low[k] = (uint8_t) (b & 0x7F);
        }

        out.push_back (header);
        out.insert (out.end(), low, low + 7);
    }

    return out;
}

// Always reads packedSize bytes from packed, so callers must check the message length first, as
// handleSysEx does. Only record positions below recordSize are written.
void unpack (const uint8_t* packed, uint8_t* record)
{
    for (int g = 0; g * 8 < packedSize; ++g)
        for (int k = 0; k < 7; ++k)
            if (7 * g + k < SimulatedSynth::recordSize)
                record[7 * g + k] = (uint8_t) (packed[8 * g + 1 + k] | (((packed[8 * g] >> k) & 1) << 7));
}

// Global NRPN numbers and the global byte each sets.
int globalByteOfNrpn (int nrpn)
{
    // Any other number returns -1, and applyNrpn then tries the parameter table.
    switch (nrpn)
    {
        case 1025: return 0;  case 1024: return 1;  case 1026: return 2;  case 1027: return 3;
        case 1028: return 4;  case 1029: return 5;  case 1030: return 6;  case 1031: return 7;
        case 1032: return 8;  case 1033: return 9;  case 1035: return 10; case 1039: return 11;
        case 1037: return 12; case 1040: return 13; case 1041: return 14; case 1042: return 15;
        case 1043: return 16; case 1044: return 17;
        default: return -1;
    }
}
}

// What the link sends, assembled by the framework's concatenator as a MIDI input would.
struct SimulatedSynth::Receiver
{
    explicit Receiver (SimulatedSynth& s) : synth (s) {}

    // The concatenator calls this for each complete message, SysEx included; partial SysEx pieces
    // are ignored below.
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& m) { synth.apply (m); }
    void handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double) {}

    SimulatedSynth& synth;
    // The 8192-byte buffer is larger than a whole packed dump of 4695 bytes.
    juce::MidiDataConcatenator concatenator { 8192 };
};

SimulatedSynth::SimulatedSynth (std::shared_ptr<InMemoryMidiPorts> p, juce::String out, juce::String in)
    : ports (std::move (p)), linkOutput (std::move (out)), linkInput (std::move (in))
{
    nrpnTable.fill();
    // Programs are stored contiguously: bank b, slot s starts at (b * programsPerBank + s) *
    // recordSize.
    programs.assign ((size_t) bankCount * programsPerBank * recordSize, 0);
    edit.assign (recordSize, 0);
    globalBytes.assign (globalsSize, 0);
    // Global byte 2 is the MIDI channel used by apply and channelStatus; 1 selects channel 1, and
    // 0 would accept every channel.
    globalBytes[2] = 1;

    // The receiver and worker exist before the output receiver is registered, because receive may
    // be called as soon as it is.
    receiver = std::make_unique<Receiver> (*this);
    worker = std::thread ([this] { run(); });
    ports->setOutputReceiver (linkOutput, [this] (const uint8_t* bytes, int size, double) { receive (bytes, size); });
}

SimulatedSynth::~SimulatedSynth()
{
    // Unregistering first stops new bytes from arriving. Tasks still queued never run, because run
    // returns as soon as it sees stopping.
    ports->setOutputReceiver (linkOutput, nullptr);
    {
        const std::lock_guard<std::mutex> lock (queueMutex);
        stopping = true;
    }
    queueChanged.notify_all();
    worker.join();

    // A send still inside receive() holds wireInMutex.
    const std::lock_guard<std::mutex> lock (wireInMutex);
}

void SimulatedSynth::fillPrograms (uint32_t seed)
{
    // The same seed always produces the same program bytes.
    juce::Random random ((juce::int64) seed);
    const std::lock_guard<std::mutex> lock (stateMutex);

    for (auto& b : programs)
        b = (uint8_t) random.nextInt (256);

    // A readable name per slot makes mix-ups easy to see in a failure.
    for (int bank = 0; bank < bankCount; ++bank)
    {
        for (int slot = 0; slot < programsPerBank; ++slot)
        {
            const auto name = juce::String::formatted ("SIM %02d-%02d", bank, slot).paddedRight (' ', 20);
            auto* record = programs.data() + ((size_t) bank * programsPerBank + (size_t) slot) * recordSize;

            for (int i = 0; i < 20; ++i)
                record[195 + i] = (uint8_t) name[i];
        }
    }

    // The edit buffer starts as a copy of bank 0, slot 0.
    std::copy (programs.begin(), programs.begin() + recordSize, edit.begin());
}

//==============================================================================
SimulatedSynth::Bytes SimulatedSynth::program (int bank, int slot) const
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    const auto start = programs.begin() + ((long) bank * programsPerBank + slot) * recordSize;
    return Bytes (start, start + recordSize);
}

void SimulatedSynth::setProgram (int bank, int slot, const Bytes& record)
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    // A shorter record overwrites only the start of the slot; a longer one is cut to recordSize.
    std::copy_n (record.begin(), std::min<size_t> (record.size(), recordSize),
                 programs.begin() + ((long) bank * programsPerBank + slot) * recordSize);
}

SimulatedSynth::Bytes SimulatedSynth::editBuffer() const
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    return edit;
}

void SimulatedSynth::setEditBuffer (const Bytes& record)
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    std::copy_n (record.begin(), std::min<size_t> (record.size(), recordSize), edit.begin());
}

SimulatedSynth::Bytes SimulatedSynth::globals() const
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    return globalBytes;
}

void SimulatedSynth::setGlobal (int index, int value)
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    // The value is truncated to 8 bits.
    globalBytes[(size_t) index] = (uint8_t) value;
}

int SimulatedSynth::volume() const          { const std::lock_guard<std::mutex> l (stateMutex); return volumeValue; }
int SimulatedSynth::selectedBank() const    { const std::lock_guard<std::mutex> l (stateMutex); return selectedBankIndex; }
int SimulatedSynth::selectedProgram() const { const std::lock_guard<std::mutex> l (stateMutex); return selected; }
int SimulatedSynth::sequencerPlay() const   { const std::lock_guard<std::mutex> l (stateMutex); return playing; }

std::vector<SimulatedSynth::Bytes> SimulatedSynth::receivedNotes() const
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    return notes;
}

//==============================================================================
void SimulatedSynth::enqueue (std::function<void()> task)
{
    {
        const std::lock_guard<std::mutex> lock (queueMutex);
        tasks.push_back (std::move (task));
    }
    // The same condition variable wakes both the worker and any waitUntilIdle callers.
    queueChanged.notify_all();
}

void SimulatedSynth::run()
{
    std::unique_lock<std::mutex> lock (queueMutex);

    for (;;)
    {
        // Waiting releases queueMutex. stopping is checked before the queue, so leftover tasks are
        // abandoned.
        queueChanged.wait (lock, [this] { return stopping || ! tasks.empty(); });

        if (stopping)
            return;

        auto task = std::move (tasks.front());
        tasks.pop_front();
        // busy is set before the unlock, so waitUntilIdle cannot see an empty queue and report
        // idle between popping a task and running it.
        busy = true;
        lock.unlock();

        task(); // may queue the link's next request before it returns

        lock.lock();
        busy = false;
        // Waiters are notified only after busy is cleared, so they recheck with the final state.
        queueChanged.notify_all();
    }
}

bool SimulatedSynth::waitUntilIdle (int timeoutMs)
{
    std::unique_lock<std::mutex> lock (queueMutex);
    // True once the queue is empty and nothing is running; false if the timeout passes first.
    return queueChanged.wait_for (lock, std::chrono::milliseconds (timeoutMs),
                                  [this] { return tasks.empty() && ! busy; });
}

void SimulatedSynth::deliver (const Bytes& bytes)
{
    // A chunk size of zero or less is treated as 1. Example: 10 bytes with chunk 4 go out as 4, 4
    // and 2 bytes in separate sends, which the link must reassemble.
    const int chunk = std::max (1, chunkSize.load());

    for (size_t offset = 0; offset < bytes.size(); offset += (size_t) chunk)
        ports->sendBytesToInput (linkInput, bytes.data() + offset, (int) std::min (bytes.size() - offset, (size_t) chunk));
}

static int channelStatus (const SimulatedSynth& s, int status)
{
    // Takes stateMutex through globals(), so callers must not hold it; turnKnob releases it first.
    // Channel 5 gives 0xB4, and both 0 and 1 give 0xB0.
    const int channel = s.globals()[2];
    return status | ((channel == 0 ? 0 : channel - 1) & 0x0F);
}

void SimulatedSynth::turnKnob (int nrpn, int value)
{
    {
        const std::lock_guard<std::mutex> lock (stateMutex);
        // The state changes before the messages are queued, so a test can read the new value right
        // away.
        applyNrpn (nrpn, value); // the synthesizer's own sound changes first
    }

    const int st = channelStatus (*this, 0xB0);
    // NRPN as CC 99/98 (number) and CC 6/38 (value), 7 bits each. Number 300 sends 2 and 44, and
    // value 300 sends 2 and 44.
    sendRaw ({ (uint8_t) st, 99, (uint8_t) ((nrpn >> 7) & 0x7F), (uint8_t) st, 98, (uint8_t) (nrpn & 0x7F),
               (uint8_t) st, 6, (uint8_t) ((value >> 7) & 0x7F), (uint8_t) st, 38, (uint8_t) (value & 0x7F) });
}

void SimulatedSynth::sendController (int controller, int value)
{
    sendRaw ({ (uint8_t) channelStatus (*this, 0xB0), (uint8_t) controller, (uint8_t) value });
}

void SimulatedSynth::sendPolyPressure (int note, int value)
{
    sendRaw ({ (uint8_t) channelStatus (*this, 0xA0), (uint8_t) note, (uint8_t) value });
}

void SimulatedSynth::sendChannelPressure (int value)
{
    sendRaw ({ (uint8_t) channelStatus (*this, 0xD0), (uint8_t) value });
}

void SimulatedSynth::sendPitchBend (int value)
{
    // The 14-bit value goes low 7 bits first; 8192 sends 0x00 then 0x40.
    sendRaw ({ (uint8_t) channelStatus (*this, 0xE0), (uint8_t) (value & 0x7F), (uint8_t) ((value >> 7) & 0x7F) });
}

void SimulatedSynth::sendProgramChange (int program)
{
    sendRaw ({ (uint8_t) channelStatus (*this, 0xC0), (uint8_t) program });
}

void SimulatedSynth::sendBankAndProgram (int bank, int program)
{
    // Bank select (CC 32) comes before the program change, in one queued piece.
    sendRaw ({ (uint8_t) channelStatus (*this, 0xB0), 32, (uint8_t) bank, (uint8_t) channelStatus (*this, 0xC0), (uint8_t) program });
}

void SimulatedSynth::sendNoteOn (int note, int velocity)
{
    sendRaw ({ (uint8_t) channelStatus (*this, 0x90), (uint8_t) note, (uint8_t) velocity });
}

void SimulatedSynth::sendNoteOff (int note)
{
    sendRaw ({ (uint8_t) channelStatus (*this, 0x80), (uint8_t) note, 0 });
}

void SimulatedSynth::sendRaw (const Bytes& bytes)
{
    // The bytes are copied into the task, so the caller's vector may go before delivery.
    enqueue ([this, bytes] { deliver (bytes); });
}

void SimulatedSynth::sendProgramDump (int bank, int slot)
{
    // The dump is built when the task runs, not when it is queued, so it reflects the state at
    // that time.
    enqueue ([this, bank, slot] { deliverDump (buildProgramDump (bank, slot)); });
}

void SimulatedSynth::sendEditBufferDump()
{
    enqueue ([this] { deliverDump (buildEditBufferDump()); });
}

void SimulatedSynth::sendGlobalDump()
{
    enqueue ([this] { deliver (buildGlobalDump()); });
}

//==============================================================================
SimulatedSynth::Bytes SimulatedSynth::withFaults (Bytes dump) const
{
    // Byte 2 of every program or edit dump is replaced by the current device byte.
    dump[2] = (uint8_t) deviceByte.load();
    const int delta = dumpSizeDelta.load();

    // A positive delta inserts zeros before the final F7. A delta of -3 removes the three bytes
    // before it.
    if (delta > 0)
        dump.insert (dump.end() - 1, (size_t) delta, 0x00);
    else if (delta < 0)
        dump.erase (dump.end() - 1 + delta, dump.end() - 1);

    const int stray = strayByteAt.load();

    // Position 0 and positions at or past the end are ignored; otherwise 0x55 is inserted there
    // and later bytes shift right.
    if (stray > 0 && stray < (int) dump.size())
        dump.insert (dump.begin() + stray, (uint8_t) 0x55);

    if (realTimeInsideSysEx.load())
    {
        // Clock and active sensing may come between any two bytes of a SysEx.
        for (size_t pos : { dump.size() - 1, dump.size() / 2, (size_t) 300, (size_t) 1 })
            dump.insert (dump.begin() + (long) pos, { 0xF8, 0xFE });
    }

    return dump;
}

void SimulatedSynth::deliverDump (const Bytes& dump)
{
    // The broken start goes out as a piece of its own, so the new F0 begins the next piece.
    if (unterminatedBeforeDump.load())
    {
        // Takes at most the first 1000 bytes and removes every status byte after the leading F0,
        // including F7, so this piece starts a SysEx but never ends it.
        Bytes broken (dump.begin(), dump.begin() + (long) std::min<size_t> (1000, dump.size()));
        broken.erase (std::remove_if (broken.begin() + 1, broken.end(), [] (uint8_t b) { return b >= 0x80; }), broken.end());
        deliver (broken);
    }

    deliver (dump);
}

SimulatedSynth::Bytes SimulatedSynth::buildProgramDump (int bank, int slot) const
{
    // Bank and slot are stored in bytes 4 and 5, followed by the packed record and F7.
    Bytes dump { 0xF0, 0x01, 0x35, 0x02, (uint8_t) bank, (uint8_t) slot };
    {
        const std::lock_guard<std::mutex> lock (stateMutex);
        const auto packed = pack (programs.data() + ((size_t) bank * programsPerBank + (size_t) slot) * recordSize);
        dump.insert (dump.end(), packed.begin(), packed.end());
    }
    dump.push_back (0xF7);

    // The overrides are applied after packing, so the header can name a different slot from the
    // one whose contents it carries; a negative value leaves the byte alone.
    if (bankByteOverride.load() >= 0)    dump[4] = (uint8_t) bankByteOverride.load();
    if (programByteOverride.load() >= 0) dump[5] = (uint8_t) programByteOverride.load();

    return withFaults (std::move (dump));
}

SimulatedSynth::Bytes SimulatedSynth::buildEditBufferDump() const
{
    Bytes dump { 0xF0, 0x01, 0x35, 0x03 };
    {
        const std::lock_guard<std::mutex> lock (stateMutex);
        const auto packed = pack (edit.data());
        dump.insert (dump.end(), packed.begin(), packed.end());
    }
    dump.push_back (0xF7);
    return withFaults (std::move (dump));
}

SimulatedSynth::Bytes SimulatedSynth::buildGlobalDump() const
{
    // The global dump puts deviceByte in directly and skips withFaults; sendGlobalDump also uses
    // deliver, so it never gets the unterminated prefix.
    Bytes dump { 0xF0, 0x01, (uint8_t) deviceByte.load(), 0x0F };
    {
        const std::lock_guard<std::mutex> lock (stateMutex);
        const int n = std::max (0, globalPayloadSize.load());

        for (int i = 0; i < n; ++i)
            dump.push_back (i < globalsSize ? (uint8_t) (globalBytes[(size_t) i] & 0x7F) : (uint8_t) i & 0x7F);
    }
    dump.push_back (0xF7);
    return dump;
}

//==============================================================================
void SimulatedSynth::receive (const uint8_t* bytes, int size)
{
    const std::lock_guard<std::mutex> lock (wireInMutex);
    // The concatenator keeps partial messages between calls; wireInMutex serialises calls from
    // sending threads and lets the destructor wait for one in progress.
    receiver->concatenator.pushMidiData (bytes, size, 0.0, static_cast<juce::MidiInput*> (nullptr), *receiver);
}

void SimulatedSynth::reply (std::function<Bytes()> build)
{
    // Counts every request, including ones whose reply is dropped.
    ++requestsSeen;

    if (dropReplies.load() > 0)
    {
        --dropReplies;
        return;
    }

    // build runs on the worker, so the reply reflects the state when it is sent.
    enqueue ([this, build] { deliverDump (build()); });
}

void SimulatedSynth::apply (const juce::MidiMessage& m)
{
    const auto* raw = m.getRawData();

    // SysEx bypasses the channel filter below.
    if (m.getRawDataSize() > 0 && raw[0] == 0xF0)
    {
        handleSysEx (raw, m.getRawDataSize());
        return;
    }

    const std::lock_guard<std::mutex> lock (stateMutex);
    const int channel = globalBytes[2];

    // Channel 0 accepts every channel.
    if (channel != 0 && m.getChannel() != channel)
        return;

    if (m.isNoteOnOrOff())
    {
        notes.emplace_back (raw, raw + m.getRawDataSize());
    }
    else if (m.isController())
    {
        const int v = m.getControllerValue();

        switch (m.getControllerNumber())
        {
            case 99: nrpnMsb = v; break;
            case 98: nrpnLsb = v; break;
            case 6:  dataMsb = v; break;
            // Only CC 38 applies the NRPN, using the latest CC 99, 98 and 6 values, which remain
            // for later CC 38 messages.
            case 38: applyNrpn (nrpnMsb * 128 + nrpnLsb, dataMsb * 128 + v); break;
            case 7:  volumeValue = v; break;
            case 32: bankSelect = v; break;
            default: break;
        }
    }
    else if (m.isProgramChange())
    {
        const int p = m.getProgramChangeNumber();

        // Out-of-range selections are ignored. A valid one copies the program into the edit
        // buffer, replacing any edits.
        if (bankSelect < bankCount && p < programsPerBank)
        {
            selectedBankIndex = bankSelect;
            selected = p;
            const auto start = programs.begin() + ((long) bankSelect * programsPerBank + p) * recordSize;
            std::copy (start, start + recordSize, edit.begin());
        }
    }
}

void SimulatedSynth::applyNrpn (int number, int value)
{
    // This number sets the play state only; any nonzero value stores 1.
    if (number == 4198)
    {
        playing = value != 0 ? 1 : 0;
        return;
    }

    if (const int g = globalByteOfNrpn (number); g >= 0)
    {
        globalBytes[(size_t) g] = (uint8_t) value;
        return;
    }

    // Numbers the table does not know are ignored.
    const int p = nrpnTable.parameterOf (number);

    if (p < 0)
        return;

    // The low byte goes to the parameter's own index. For parameters 2 and 3 the high byte goes to
    // index p + 2, and for 27 to index 28; value 300 stores 44 and 1.
    edit[(size_t) p] = (uint8_t) (value & 0xFF);

    if (p == 2 || p == 3)
        edit[(size_t) p + 2] = (uint8_t) (value >> 8);
    else if (p == 27)
        edit[28] = (uint8_t) (value >> 8);
}

void SimulatedSynth::handleSysEx (const uint8_t* p, int n)
{
    // A message must be at least 5 bytes, carry the expected bytes at positions 1 and 2, and end
    // with F7.
    if (n < 5 || p[1] != 0x01 || p[2] != 0x35 || p[n - 1] != 0xF7)
        return;

    switch (p[3])
    {
        case 0x05:
            // A program request is exactly 7 bytes: F0 01 35 05, then bank, slot and F7.
            if (n == 7 && p[4] < bankCount && p[5] < programsPerBank)
            {
                const int bank = p[4], slot = p[5];
                reply ([this, bank, slot] { return buildProgramDump (bank, slot); });
            }
            break;

        case 0x06: reply ([this] { return buildEditBufferDump(); }); break;
        case 0x0E: reply ([this] { return buildGlobalDump(); }); break;

        case 0x02:
            // Only the exact length of an unaltered dump is accepted, which also keeps unpack
            // within the message.
            if (n == 6 + packedSize + 1 && p[4] < bankCount && p[5] < programsPerBank)
            {
                const std::lock_guard<std::mutex> lock (stateMutex);
                unpack (p + 6, programs.data() + ((size_t) p[4] * programsPerBank + p[5]) * recordSize);
            }
            break;

        case 0x03:
            if (n == 4 + packedSize + 1)
            {
                const std::lock_guard<std::mutex> lock (stateMutex);
                unpack (p + 4, edit.data());
            }
            break;

        default: break;
    }
}

//==============================================================================
void EventThreads::stateChanged()
{
    const std::lock_guard<std::mutex> lock (mutex);
    // Each notification records the thread it arrived on.
    seen.push_back (std::this_thread::get_id());
}

std::vector<std::thread::id> EventThreads::threads() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return seen;
}

SynthRig::SynthRig()
{
    ports->addInput ("TAKE5 In");
    ports->addOutput ("TAKE5 Out");
    // The port settings file is written before start, so it is in place when the rig starts.
    writeFile (settings.file ("Take5plports.dat"), portsFile ("TAKE5 In", "TAKE5 Out", "NONE", "0"));
    synth = std::make_unique<SimulatedSynth> (ports, "TAKE5 Out", "TAKE5 In");
    synth->fillPrograms (1234);
    start();
    device->addStateListener (&eventThreads);
    // Clearing the log leaves sent() returning only traffic after setup.
    ports->clearOutputLog ("TAKE5 Out");
}

SynthRig::~SynthRig()
{
    // The synthesizer stops and unregisters from the ports before the device is destroyed.
    synth.reset();
    device.reset();
}

std::vector<int> SynthRig::events()
{
    std::vector<int> codes;
    // takeEvents hands over the device's pending event codes into the vector.
    device->takeEvents (codes);
    return codes;
}

std::vector<std::pair<int, int>> SynthRig::pairs()
{
    std::vector<int> indices, values;
    device->takeParameterChanges (indices, values);
    std::vector<std::pair<int, int>> result;

    for (size_t i = 0; i < indices.size(); ++i)
        result.emplace_back (indices[i], values[i]);

    return result;
}

Bytes SynthRig::sent()
{
    Bytes all;

    for (auto& e : ports->sentMessages ("TAKE5 Out"))
        all.insert (all.end(), e.bytes.begin(), e.bytes.end());

    // The log is cleared, so each call returns only the bytes sent since the previous one.
    ports->clearOutputLog ("TAKE5 Out");
    return all;
}

Bytes SynthRig::bankProgram (int bank, int slot) const
{
    // The bank is read while deviceLock is held.
    const juce::ScopedLock sl (device->deviceLock);
    return bytesOf (device->banks[bank]->getProgramBytes (slot));
}

Bytes SynthRig::editBuffer() const
{
    return bytesOf (device->copyEditBuffer());
}
}
