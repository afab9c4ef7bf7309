#pragma once

// A TAKE 5 on the other end of the in-memory ports: 32 banks of 16 programs, an edit buffer and
// global parameters. It listens on the device link's output like a receiver does (NRPN with
// running state, CC 7, bank select, program change, notes, requests, dumps) and answers and
// sends from its own thread, through the byte concatenator of the link's input. Faults can be
// injected into what it sends.
#include "DeviceTestSupport.h"
#include "devicelink/NrpnTable.h"
#include "platform/InMemoryMidiPorts.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace devtest
{
class SimulatedSynth
{
public:
    using Bytes = std::vector<uint8_t>;

    static constexpr int bankCount = 32;
    static constexpr int programsPerBank = 16;
    static constexpr int recordSize = 4096;
    static constexpr int globalsSize = 100;

    // Listens on linkOutput (what the device link sends) and sends into linkInput.
    SimulatedSynth (std::shared_ptr<InMemoryMidiPorts> ports, juce::String linkOutput, juce::String linkInput);
    ~SimulatedSynth();

    // Every program gets its own recognisable bytes (seeded), the edit buffer is program 0 of
    // bank 0, the globals carry channel 1.
    void fillPrograms (uint32_t seed);

    // State (any thread)
    Bytes program (int bank, int slot) const;
    void setProgram (int bank, int slot, const Bytes& record);
    Bytes editBuffer() const;
    void setEditBuffer (const Bytes& record);
    Bytes globals() const;
    void setGlobal (int index, int value);
    int volume() const;
    int selectedBank() const;
    int selectedProgram() const;
    int sequencerPlay() const;
    std::vector<Bytes> receivedNotes() const;
    int requestCount() const noexcept { return requestsSeen.load(); }

    // Sends, queued to the synthesizer's own thread in call order.
    void turnKnob (int nrpn, int value);            // applied here, then 99, 98, 6, 38 as sent
    void sendController (int controller, int value);
    void sendPolyPressure (int note, int value);
    void sendChannelPressure (int value);
    void sendPitchBend (int value);
    void sendProgramChange (int program);
    void sendBankAndProgram (int bank, int program); // CC 32, then program change
    void sendNoteOn (int note, int velocity);
    void sendNoteOff (int note);
    void sendRaw (const Bytes& bytes);               // exactly these bytes, in chunks
    void sendProgramDump (int bank, int slot);
    void sendEditBufferDump();
    void sendGlobalDump();

    // Blocks until nothing is queued or being sent and no reply is due; false on timeout.
    bool waitUntilIdle (int timeoutMs = 30000);

    // Dumps and replies as they would be sent now (faults applied).
    Bytes buildProgramDump (int bank, int slot) const;
    Bytes buildEditBufferDump() const;
    Bytes buildGlobalDump() const;

    // Faults, applied to every dump the synthesizer sends from then on.
    std::atomic<int> dumpSizeDelta { 0 };          // bytes added (or removed) before the F7
    std::atomic<int> strayByteAt { -1 };           // a data byte inserted at this offset
    std::atomic<int> deviceByte { 0x35 };
    std::atomic<int> bankByteOverride { -1 };
    std::atomic<int> programByteOverride { -1 };
    std::atomic<bool> unterminatedBeforeDump { false }; // a dump's start without F7 goes first,
                                                        // as a piece of its own
    std::atomic<bool> realTimeInsideSysEx { false };    // F8 and FE between the dump's bytes
    std::atomic<int> dropReplies { 0 };                 // requests left unanswered
    std::atomic<int> chunkSize { 256 };                 // bytes per piece on the wire
    std::atomic<int> globalPayloadSize { 32 };

private:
    struct Receiver;

    void enqueue (std::function<void()> task);
    void run();
    void deliver (const Bytes& bytes);
    void deliverDump (const Bytes& dump);
    void receive (const uint8_t* bytes, int size);
    void apply (const juce::MidiMessage& message);
    void applyNrpn (int number, int value);
    void handleSysEx (const uint8_t* p, int n);
    void reply (std::function<Bytes()> build);
    Bytes withFaults (Bytes dump) const;

    std::shared_ptr<InMemoryMidiPorts> ports;
    const juce::String linkOutput, linkInput;
    NrpnTable nrpnTable;

    mutable std::mutex stateMutex;
    std::vector<uint8_t> programs;  // bank-major, 512 records
    Bytes edit, globalBytes;
    int bankSelect = 0, selected = 0, selectedBankIndex = 0, volumeValue = 100, playing = 0;
    int nrpnMsb = 0x7F, nrpnLsb = 0x7F, dataMsb = 0;
    std::vector<Bytes> notes;

    std::mutex wireInMutex;         // what the link sends is taken one piece at a time
    std::unique_ptr<Receiver> receiver;

    std::mutex queueMutex;
    std::condition_variable queueChanged;
    std::deque<std::function<void()>> tasks;
    bool busy = false, stopping = false;
    std::atomic<int> requestsSeen { 0 };
    std::thread worker;
};

// Records the threads on which the device link posted events.
struct EventThreads : stateListener
{
    void stateChanged() override;
    std::vector<std::thread::id> threads() const;

    mutable std::mutex mutex;
    std::vector<std::thread::id> seen;
};

// A device link whose saved ports are "TAKE5 In" and "TAKE5 Out", with a simulated synthesizer
// on the other end (programs filled, channel 1).
struct SynthRig : DeviceRig
{
    SynthRig();
    ~SynthRig();

    MidiCntrState& link() { return *device; }
    std::vector<int> events();                       // drains the event queue
    std::vector<std::pair<int, int>> pairs();        // drains the pair queue
    Bytes sent();                                    // every byte sent so far, then cleared
    Bytes bankProgram (int bank, int slot) const;
    Bytes editBuffer() const;

    std::unique_ptr<SimulatedSynth> synth;
    EventThreads eventThreads;
};
}
