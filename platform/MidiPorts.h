#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <atomic>
#include <cstdint>
#include <memory>

// An opened MIDI input. After stop() returns no further callback runs.
class MidiInputPort
{
public:
    virtual ~MidiInputPort() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};

// What became of one queued SysEx. Until the output's thread starts it, it may be dropped;
// once started it is handed to the device whole. Shared by the caller and the output.
class SysExTicket
{
public:
    enum State { waiting, sending, sent, dropped };

    State state() const noexcept { return (State) value.load(); }
    bool isFinished() const noexcept { const auto s = state(); return s == sent || s == dropped; }

    // Anyone: only a dump not yet started is dropped (false once it has started or ended).
    bool drop() noexcept { return moveFrom (waiting, dropped); }

    // The output's thread: false when the dump was dropped meanwhile and must not go out.
    bool start() noexcept { return moveFrom (waiting, sending); }
    void finish() noexcept { value = sent; }
    void discard() noexcept
    {
        if (! moveFrom (waiting, dropped))
            moveFrom (sending, dropped);
    }

private:
    bool moveFrom (State from, State to) noexcept
    {
        int expected = from;
        return value.compare_exchange_strong (expected, to);
    }

    std::atomic<int> value { waiting };
};

using SysExTicketPtr = std::shared_ptr<SysExTicket>;

// An opened MIDI output with a background thread that sends timed messages. Everything queued
// on one output leaves through one ordered path: in order of due time, and in the order of
// queueing where due times are equal.
// Every call may come from any thread; the port must not be deleted while one runs.
class MidiOutputPort
{
public:
    virtual ~MidiOutputPort() = default;

    // One whole message of any length, to leave at dueMs. Messages of up to three bytes are
    // queued without allocating (the audio thread sends them). False when it was not queued
    // (the queue of short messages is full): it will not leave.
    virtual bool sendMessageAt (const uint8_t* bytes, int size, double dueMs) = 0;

    // Each event leaves at startMs + its sample position / samplesPerSecond (in ms). All or
    // none: false when the block was not queued.
    virtual bool sendBlockOfMessages (const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond) = 0;

    // One SysEx of any length on the same ordered path, to leave at dueMs, handed to the device
    // in pieces of pieceSize bytes one after the other (0: whole) and never cut by another
    // message. The caller never waits for it; a SysEx never meets a full queue. The ticket
    // follows it to the wire; nullptr when it could not be queued at all.
    virtual SysExTicketPtr sendSysExAt (const uint8_t* bytes, int size, double dueMs, int pieceSize) = 0;

    // The bytes go out exactly as given (may be a piece of a longer SysEx), as soon as the wire
    // takes them: the call may wait for the wire.
    virtual void sendMessageNow (const uint8_t* bytes, int size) = 0;

    // Drops what has not started; a SysEx being handed to the device finishes.
    virtual void clearAllPendingMessages() = 0;
    virtual void startBackgroundThread() = 0;
    virtual void stopBackgroundThread() = 0;
};

// Enumerates and opens the platform's MIDI devices.
class MidiPortSystem
{
public:
    virtual ~MidiPortSystem() = default;

    virtual juce::Array<juce::MidiDeviceInfo> getAvailableInputs() = 0;
    virtual juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() = 0;

    // Nothing when the device is gone or cannot be opened. The callback's source argument is
    // the framework's input, or nullptr for ports that have none.
    virtual std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier, juce::MidiInputCallback* callback) = 0;
    virtual std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) = 0;
};

// The operating system's devices through the framework.
std::shared_ptr<MidiPortSystem> makeJuceMidiPortSystem();

// The ports new device links use: the framework's unless replaced (nullptr restores them).
std::shared_ptr<MidiPortSystem> getDefaultMidiPortSystem();
void setDefaultMidiPortSystem (std::shared_ptr<MidiPortSystem> ports);
