/*
 * Wraps the framework's MIDI devices behind the MidiPortSystem interfaces and keeps one
 * process-wide default port system. Inputs are the framework's own MidiInput objects, while
 * outputs are opened as AlsaSequencerWriter objects under the identifier the framework listed.
 * Each output port owns a TimedMidiSender whose background thread calls back into sendMessageNow,
 * so timed, block and SysEx sends all reach the writer through the same mutex. The default system
 * is created lazily under a mutex, and replacing it only affects callers that ask for it
 * afterwards.
 */
#include "MidiPorts.h"
#include "AlsaSequencerOutput.h"
#include "TimedMidiSender.h"

#include <mutex>

namespace
{
class JuceInputPort final : public MidiInputPort
{
public:
    explicit JuceInputPort (std::unique_ptr<juce::MidiInput> in) : input (std::move (in)) {}
    // Stopping here runs before the unique_ptr member releases the input, so the device is already
    // stopped when it is destroyed.
    ~JuceInputPort() override { input->stop(); }

    void start() override { input->start(); }
    void stop() override  { input->stop(); }

private:
    std::unique_ptr<juce::MidiInput> input;
};

// Everything for a device takes one ordered, timed path and leaves through our own sequencer
// writer: the framework's ALSA output cannot hand a SysEx over in pieces.
class SequencerOutputPort final : public MidiOutputPort
{
public:
    // The sender's sink calls back into sendMessageNow, so even queued messages take sendMutex
    // before reaching the writer; due times are measured against the framework's high-resolution
    // millisecond counter.
    explicit SequencerOutputPort (std::unique_ptr<AlsaSequencerWriter> out)
        : output (std::move (out)),
          timed ([this] (const uint8_t* bytes, int size) { sendMessageNow (bytes, size); },
                 [] { return juce::Time::getMillisecondCounterHiRes(); })
    {
    }

    // The sender thread calls back into this object through its sink, so it is joined before
    // anything else is torn down.
    ~SequencerOutputPort() override { timed.stop(); }

    bool sendMessageAt (const uint8_t* bytes, int size, double dueMs) override
    {
        // Every message, short or SysEx, takes the one queue, so none overtakes another.
        return timed.queue (bytes, size, dueMs);
    }

    bool sendBlockOfMessages (const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond) override
    {
        return timed.queueBlock (buffer, startMs, samplesPerSecond);
    }

    SysExTicketPtr sendSysExAt (const uint8_t* bytes, int size, double dueMs, int pieceSize) override
    {
        auto ticket = std::make_shared<SysExTicket>();
        // On failure queue() has already marked the ticket dropped, and the caller receives
        // nullptr instead of it.
        return timed.queue (bytes, size, dueMs, pieceSize, ticket) ? ticket : nullptr;
    }

    void sendMessageNow (const uint8_t* bytes, int size) override
    {
        // Empty or negative sizes return before taking the lock or touching the writer.
        if (size <= 0)
            return;

        // The writer's encoder and wire account are for one thread at a time.
        const std::lock_guard<std::mutex> lock (sendMutex);
        output->send (bytes, size);
    }

    void clearAllPendingMessages() override { timed.clear(); }
    void startBackgroundThread() override   { timed.start(); }
    void stopBackgroundThread() override    { timed.stop(); }

private:
    std::unique_ptr<AlsaSequencerWriter> output;
    std::mutex sendMutex;
    // Declared last, so it is destroyed first, while the mutex and writer its thread may still be
    // using are alive.
    TimedMidiSender timed;
};

class JuceMidiPortSystem final : public MidiPortSystem
{
public:
    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override  { return juce::MidiInput::getAvailableDevices(); }
    juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override { return juce::MidiOutput::getAvailableDevices(); }

    std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier, juce::MidiInputCallback* callback) override
    {
        if (auto in = juce::MidiInput::openDevice (identifier, callback))
            return std::make_unique<JuceInputPort> (std::move (in));

        // An identifier that no longer opens yields an empty pointer rather than an exception.
        return {};
    }

    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) override
    {
        // Listed by the framework, opened by us under the same identifier and name.
        if (auto out = openAlsaSequencerWriter (identifier))
            return makeSequencerOutputPort (std::move (out));

        // A writer that fails to open yields an empty pointer, which makeSequencerOutputPort would
        // also return for a null writer.
        return {};
    }
};

std::mutex defaultPortsMutex;
// Holders of an earlier shared_ptr keep that system alive after it has been replaced here.
std::shared_ptr<MidiPortSystem> defaultPorts;
}

std::unique_ptr<MidiOutputPort> makeSequencerOutputPort (std::unique_ptr<AlsaSequencerWriter> writer)
{
    if (writer == nullptr)
        return {};

    return std::make_unique<SequencerOutputPort> (std::move (writer));
}

std::shared_ptr<MidiPortSystem> makeJuceMidiPortSystem()
{
    return std::make_shared<JuceMidiPortSystem>();
}

std::shared_ptr<MidiPortSystem> getDefaultMidiPortSystem()
{
    const std::lock_guard<std::mutex> lock (defaultPortsMutex);

    // After setDefaultMidiPortSystem(nullptr), the next call here builds a fresh framework system.
    if (defaultPorts == nullptr)
        defaultPorts = makeJuceMidiPortSystem();

    return defaultPorts;
}

void setDefaultMidiPortSystem (std::shared_ptr<MidiPortSystem> ports)
{
    const std::lock_guard<std::mutex> lock (defaultPortsMutex);
    defaultPorts = std::move (ports);
}
