#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_devices/juce_audio_devices.h>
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

// An opened MIDI output with a background thread that sends timed messages. Everything queued
// on one output leaves through one ordered path: in order of due time, and in the order of
// queueing where due times are equal.
// Every call may come from any thread; the port must not be deleted while one runs.
class MidiOutputPort
{
public:
    virtual ~MidiOutputPort() = default;

    // One whole message of any length, to leave at dueMs. Messages of up to three bytes are
    // queued without allocating (the audio thread sends them).
    virtual void sendMessageAt (const uint8_t* bytes, int size, double dueMs) = 0;

    // Each event leaves at startMs + its sample position / samplesPerSecond (in ms).
    void sendBlockOfMessages (const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond)
    {
        const double msPerSample = 1000.0 / (samplesPerSecond > 0.0 ? samplesPerSecond : 44100.0);

        for (const auto meta : buffer)
            sendMessageAt (meta.data, meta.numBytes, startMs + meta.samplePosition * msPerSample);
    }

    // One SysEx of any length on the same ordered path, to leave at dueMs, handed to the device
    // in pieces of pieceSize bytes one after the other (0: whole). The caller never waits for it.
    virtual void sendSysExAt (const uint8_t* bytes, int size, double dueMs, int pieceSize) = 0;

    // The bytes go out exactly as given (may be a piece of a longer SysEx), as soon as the wire
    // takes them: the call may wait for the wire.
    virtual void sendMessageNow (const uint8_t* bytes, int size) = 0;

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
