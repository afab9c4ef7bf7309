#pragma once

#include "platform/MidiPorts.h"
#include "platform/MillisecondClock.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <atomic>
#include <mutex>

// One MIDI device of a direction as last enumerated, with what of it is open.
// The last reference deletes the output and then the input, which closes them.
class MidiDeviceListEntry : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<MidiDeviceListEntry>;

    explicit MidiDeviceListEntry (const juce::MidiDeviceInfo& i) : info (i) {}

    ~MidiDeviceListEntry() override
    {
        output.reset();
        input.reset();
    }

    juce::MidiDeviceInfo info;
    std::unique_ptr<MidiInputPort> input;
    std::unique_ptr<MidiOutputPort> output;
};

// The opened MIDI input and output of one device link and every send to the synthesizer.
// Ports are enumerated, opened and closed on the message thread; the senders run on any
// thread. A send uses the output only between acquiring and releasing it, and an output is
// deleted only after it has been withdrawn and every send that took it has returned.
class MIDI_PORTS_Control
{
public:
    MIDI_PORTS_Control (MidiPortSystem& system, MillisecondClock& clock);
    ~MIDI_PORTS_Control();

    // Device lists (message thread)
    void refreshDeviceList (bool isInput);
    bool deviceListChanged (const juce::Array<juce::MidiDeviceInfo>& available, bool isInput) const;
    void closeDevice (bool isInput, int index);
    void refreshInputNames();
    void refreshOutputNames();

    // Opens entry deviceIndex of the refreshed list; any other open device of that direction
    // is closed first. False leaves the direction closed.
    bool openInputDevice (int deviceIndex, juce::MidiInputCallback* callback);
    bool openOutputDevice (int deviceIndex);

    // Senders (any thread); each does nothing while no output is open.
    void sendBlockNow (const juce::MidiBuffer& buffer);
    void sendBlockAtTime (const juce::MidiBuffer& buffer, int delayMs, double sampleRate);
    void sendMessageWithDelay (const juce::MidiMessage& message, int samplePosition, int delayMs, double sampleRate);
    void sendProgramChange (int channel, int program);
    void sendControlChange (int channel, int controller, int value);
    void sendPolyPressure (int channel, int note, int value);
    void sendChannelPressure (int channel, int value);
    void sendPitchBend (int channel, int value);
    void sendNoteOn (int channel, int note, int velocity);
    void sendNoteOff (int channel, int note);
    // Bank select (CC 32) and program change, as one step.
    void sendProgramSelection (int channel, int bank, int program);
    // Queued on the output's ordered path; longer than the chunk size it leaves in chunks.
    // Never waits for the wire. The ticket tells when it has left; nullptr when no output is
    // open or it could not be queued.
    SysExTicketPtr sendSysEx (const juce::MemoryBlock& block);

    // SysEx, bank select and program change are due no earlier than anything already queued
    // on the output (nor before now), so they never overtake a delayed block. Parameter blocks
    // stay behind the last of them (lastOrderedDue).
    double orderedDue() const noexcept;
    double lastOrderedDue() const noexcept { return lastOrderedDueMs.load(); }

    // The output's generation changes whenever an output is opened or closed and whenever its
    // queued messages are discarded: what the synthesizer last received on an older generation
    // is not known to have reached it.
    static constexpr juce::uint32 anyGeneration = 0xFFFFFFFFu;
    juce::uint32 getOutputGeneration() const noexcept;

    // The block at startMs (each event at its sample position in ms), on the output of that
    // generation only. False, sending nothing, when no output is open, it is another, or the
    // block could not be queued whole (its queue is full).
    bool sendBlockIfCurrent (const juce::MidiBuffer& buffer, double startMs, juce::uint32 generation);

    int getSysExChunkSize() const noexcept { return sysExChunkChoice.load() != 0 ? 6000 : 256; }

    std::atomic<int> selectedOutputIndex { -1 };
    std::atomic<int> selectedInputIndex { -1 };
    const int thirdPortIndex = -1;
    juce::ReferenceCountedArray<MidiDeviceListEntry> inputDevices, outputDevices;
    juce::StringArray inputNames, outputNames;
    std::atomic<bool> inputOpen { false };
    std::atomic<bool> outputOpen { false };
    std::atomic<int> sysExChunkChoice { 0 };

private:
    class OutputUse;

    void sendShortMessage (int b0, int b1, int b2, int size);
    void sendBytesNow (const uint8_t* bytes, int size);
    bool sendBytesAt (const uint8_t* bytes, int size, double dueMs); // false when not queued
    void noteQueued (double dueMs) noexcept;
    void noteQueued (const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond) noexcept;
    void publishOutput (MidiOutputPort* output) noexcept;
    void withdrawOutput (MidiOutputPort* output) noexcept;
    void closeEntryInput (MidiDeviceListEntry& entry);
    void closeEntryOutput (MidiDeviceListEntry& entry);

    MidiPortSystem& system;
    MillisecondClock& clock;

    mutable juce::SpinLock outputLock;    // held only to read or swap activeOutput
    MidiOutputPort* activeOutput = nullptr;
    juce::uint32 generation = 0;          // under outputLock
    juce::SpinLock discardLock;           // a generation check and its queueing are one step for a discard
    std::atomic<int> activeUsers { 0 };
    std::atomic<double> latestDueMs { 0.0 };      // the latest due time queued on this output
    std::atomic<double> lastOrderedDueMs { 0.0 }; // the due time of the last ordered send

    JUCE_DECLARE_NON_COPYABLE (MIDI_PORTS_Control)
};
