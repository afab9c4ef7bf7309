#include "MidiPorts.h"
#include "TimedMidiSender.h"

#include <mutex>

namespace
{
class JuceInputPort final : public MidiInputPort
{
public:
    explicit JuceInputPort (std::unique_ptr<juce::MidiInput> in) : input (std::move (in)) {}
    ~JuceInputPort() override { input->stop(); }

    void start() override { input->start(); }
    void stop() override  { input->stop(); }

private:
    std::unique_ptr<juce::MidiInput> input;
};

class JuceOutputPort final : public MidiOutputPort
{
public:
    explicit JuceOutputPort (std::unique_ptr<juce::MidiOutput> out)
        : output (std::move (out)),
          timed ([this] (const uint8_t* bytes, int size) { sendMessageNow (bytes, size); },
                 [] { return juce::Time::getMillisecondCounterHiRes(); })
    {
    }

    ~JuceOutputPort() override { timed.stop(); }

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
        return timed.queue (bytes, size, dueMs, pieceSize, ticket) ? ticket : nullptr;
    }

    void sendMessageNow (const uint8_t* bytes, int size) override
    {
        if (size <= 0)
            return;

        // The device's encoder is not safe for two threads at once.
        const std::lock_guard<std::mutex> lock (sendMutex);

        if (size < 4 && bytes[0] < 0xF0)
        {
            // The framework only builds short messages that start with a status byte; a SysEx
            // tail piece starts with data, so build a message of the right size and put the
            // piece's bytes into it.
            uint8_t placeholder[3] = { 0xF0, bytes[size > 1 ? 1 : 0], bytes[size > 2 ? 2 : 0] };
            juce::MidiMessage message (placeholder, size);
            const_cast<uint8_t*> (message.getRawData())[0] = bytes[0];
            output->sendMessageNow (message);
            return;
        }

        output->sendMessageNow (juce::MidiMessage (bytes, size));
    }

    void clearAllPendingMessages() override
    {
        timed.clear();
        output->clearAllPendingMessages();
    }

    void startBackgroundThread() override
    {
        output->startBackgroundThread();
        timed.start();
    }

    void stopBackgroundThread() override
    {
        timed.stop();
        output->stopBackgroundThread();
    }

private:
    std::unique_ptr<juce::MidiOutput> output;
    std::mutex sendMutex;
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

        return {};
    }

    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) override
    {
        if (auto out = juce::MidiOutput::openDevice (identifier))
            return std::make_unique<JuceOutputPort> (std::move (out));

        return {};
    }
};

std::mutex defaultPortsMutex;
std::shared_ptr<MidiPortSystem> defaultPorts;
}

std::shared_ptr<MidiPortSystem> makeJuceMidiPortSystem()
{
    return std::make_shared<JuceMidiPortSystem>();
}

std::shared_ptr<MidiPortSystem> getDefaultMidiPortSystem()
{
    const std::lock_guard<std::mutex> lock (defaultPortsMutex);

    if (defaultPorts == nullptr)
        defaultPorts = makeJuceMidiPortSystem();

    return defaultPorts;
}

void setDefaultMidiPortSystem (std::shared_ptr<MidiPortSystem> ports)
{
    const std::lock_guard<std::mutex> lock (defaultPortsMutex);
    defaultPorts = std::move (ports);
}
