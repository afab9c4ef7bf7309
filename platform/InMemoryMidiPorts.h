#pragma once

#include "MidiPorts.h"

#include <atomic>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <vector>

// MIDI ports that live in memory: devices are added and removed by hand, outputs log what they
// are given and inputs deliver what a test (or a simulated synthesizer) injects. Thread-safe.
class InMemoryMidiPorts final : public MidiPortSystem
{
public:
    enum class Action { block, now, cleared, threadStopped, threadStarted };

    struct LogEntry
    {
        Action action;
        std::vector<uint8_t> bytes; // one message (block and now)
        double timeMs = 0;          // when it is due to leave (block), or the clock at the call
    };

    using Receiver = std::function<void (const uint8_t* bytes, int size, double timeMs)>;

    InMemoryMidiPorts();
    ~InMemoryMidiPorts() override;

    void addInput (const juce::String& name, const juce::String& identifier = {});
    void addOutput (const juce::String& name, const juce::String& identifier = {});
    void removeInput (const juce::String& identifier);
    void removeOutput (const juce::String& identifier);
    void setOpenFails (const juce::String& identifier, bool fails);

    // Hands the message to the started input of that device; false when none is listening.
    bool sendToInput (const juce::String& identifier, const juce::MidiMessage& message);

    // Raw bytes as they come off the wire, in any pieces: assembled by the framework's MIDI byte
    // concatenator, as the platform ports do, so SysEx arrives whole or as partial-SysEx calls.
    // False when no input of that device is listening.
    bool sendBytesToInput (const juce::String& identifier, const uint8_t* bytes, int size, double timeMs = 0.0);

    std::vector<LogEntry> outputLog (const juce::String& identifier) const;
    std::vector<LogEntry> sentMessages (const juce::String& identifier) const; // block and now only
    void clearOutputLog (const juce::String& identifier);
    void setOutputReceiver (const juce::String& identifier, Receiver receiver);
    void setOutputLogging (const juce::String& identifier, bool shouldLog);
    int unloggedMessageCount (const juce::String& identifier) const;

    // Due-time mode: queued messages are held, each with its due time, until deliverDue hands
    // those due up to untilMs to the log and the receiver in due-time order (equal times in
    // the order queued), as a device's output thread would. Clearing the output drops them.
    void setDueTimeOrder (const juce::String& identifier, bool holdUntilDelivered);
    void deliverDue (const juce::String& identifier, double untilMs = std::numeric_limits<double>::max());
    int waitingMessageCount (const juce::String& identifier) const;

    // Paced mode (baud above 0; set before the output opens): the output has a sender thread of
    // its own, like a device's, and every byte takes 10 bits of wire time there; a message sent
    // "now" takes its wire time on the calling thread. Due times are not waited for.
    void setPacedBaud (const juce::String& identifier, int baud);

    // Each send on that output takes this long, to widen race windows in tests.
    void setSendDelay (const juce::String& identifier, int microseconds);

    int openOutputCount (const juce::String& identifier) const;
    int openInputCount (const juce::String& identifier) const;
    bool isBackgroundThreadRunning (const juce::String& identifier) const;

    // An output destroyed while one of its sends was still running (must stay 0).
    int closedDuringSendCount() const noexcept { return closedDuringSend.load(); }

    // "open input X", "start input X", "stop input X", "close input X", "open output X",
    // "close output X" in the order they happened; onEvent sees each as it happens.
    juce::StringArray events() const;
    std::function<void (const juce::String&)> onEvent;

    // MidiPortSystem
    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override;
    juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override;
    std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier, juce::MidiInputCallback* callback) override;
    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) override;

    struct InputDevice;
    struct OutputDevice;

private:
    class InputPort;
    class OutputPort;

    void note (const juce::String& event);
    std::shared_ptr<InputDevice> findInput (const juce::String& identifier) const;
    std::shared_ptr<OutputDevice> findOutput (const juce::String& identifier) const;

    mutable std::mutex mutex;
    std::vector<std::shared_ptr<InputDevice>> inputs;   // present devices, in enumeration order
    std::vector<std::shared_ptr<OutputDevice>> outputs;
    std::map<juce::String, std::shared_ptr<InputDevice>> knownInputs;   // also removed ones
    std::map<juce::String, std::shared_ptr<OutputDevice>> knownOutputs;
    juce::StringArray eventLog;
    std::atomic<int> closedDuringSend { 0 };
};
