/*
 * Implements a MIDI port system whose devices exist only in memory, for tests and simulated
 * hardware. Each device is a shared object kept in a map of every identifier ever added and in a
 * list of the devices now present; the system's mutex guards those containers and every open
 * count. Opening claims a present device and wraps it in an input or output port that shares the
 * device, so a removed device keeps serving the ports already open on it. An output either records
 * each send at once, holds it in a queue until deliverDue (due-time mode), or hands it to a
 * TimedMidiSender thread that spends wire time (paced mode).
 */
#include "InMemoryMidiPorts.h"
#include "TimedMidiSender.h"

#include <juce_audio_basics/midi/juce_MidiDataConcatenator.h>
#include <algorithm>
#include <iterator>
#include <thread>

// listening is the one callback sendToInput reaches; concatenator is reset whenever a port starts,
// so partial data left from an earlier session is never joined to new bytes.
struct InMemoryMidiPorts::InputDevice
{
    juce::MidiDeviceInfo info;
    // claimDevice skips a device with this set, so opening it returns null.
    bool openFails = false;
    std::mutex callbackMutex;                    // held while a message is delivered
    juce::MidiInputCallback* listening = nullptr; // set while a port of this device is started
    // Guarded by the owner's mutex, not callbackMutex: raised in claimDevice and lowered in the
    // port's destructor, both under that lock.
    int openCount = 0;
    juce::MidiDataConcatenator concatenator { 2048 }; // under callbackMutex
};

// log, receiver, threadRunning, dueTimeOrder, queued and nextOrder are guarded by logMutex; the
// atomics are read by ports without any lock.
struct InMemoryMidiPorts::OutputDevice
{
    juce::MidiDeviceInfo info;
    bool openFails = false;
    mutable std::mutex logMutex;
    std::vector<LogEntry> log;
    Receiver receiver;
    // Follows the threadStarted and threadStopped records and is cleared when any port of the
    // device closes.
    bool threadRunning = false;
    int openCount = 0;
    std::atomic<int> sendDelayMicros { 0 };
    // Read when a port is built, to choose paced mode, and again by every waitWireTime call.
    std::atomic<int> pacedBaud { 0 };
    std::atomic<bool> logging { true };
    // Counts only messages with bytes that were sent while logging was off.
    std::atomic<int> unloggedMessages { 0 };

    // Due-time mode: queued messages wait here until delivered (under logMutex).
    struct Queued { double dueMs; uint64_t order; std::vector<uint8_t> bytes; SysExTicketPtr ticket; bool lastPiece = true; };
    bool dueTimeOrder = false;
    std::vector<Queued> queued;
    // Only grows, so it breaks ties between equal due times in the order the messages were queued.
    uint64_t nextOrder = 0;
};

//==============================================================================
class InMemoryMidiPorts::InputPort final : public MidiInputPort
{
public:
    // The device's open count was already raised by claimDevice; the callback hears nothing until
    // start.
    InputPort (InMemoryMidiPorts& o, std::shared_ptr<InputDevice> d, juce::MidiInputCallback* cb)
        : owner (o), device (std::move (d)), callback (cb)
    {
    }

    ~InputPort() override
    {
        // Stopping first means no later sendToInput can reach this port's callback once the port
        // is gone.
        stop();
        {
            const std::lock_guard<std::mutex> lock (owner.mutex);
            --device->openCount;
        }
        owner.note ("close input " + device->info.name);
    }

    // Both steps run under callbackMutex, so an injection never sees the new callback paired with
    // stale concatenator data. A second start replaces whatever callback was listening.
    void start() override
    {
        {
            const std::lock_guard<std::mutex> lock (device->callbackMutex);
            device->listening = callback;
            device->concatenator.reset();
        }
        owner.note ("start input " + device->info.name);
    }

    // Clears the device only while it still holds this port's callback, so stopping one port never
    // silences another port of the same device that started later; repeated stops log one "stop
    // input".
    void stop() override
    {
        bool wasListening = false;
        {
            const std::lock_guard<std::mutex> lock (device->callbackMutex);
            wasListening = device->listening == callback;

            if (wasListening)
                device->listening = nullptr;
        }

        if (wasListening)
            owner.note ("stop input " + device->info.name);
    }

private:
    InMemoryMidiPorts& owner;
    std::shared_ptr<InputDevice> device;
    juce::MidiInputCallback* callback;
};

class InMemoryMidiPorts::OutputPort final : public MidiOutputPort
{
public:
    OutputPort (InMemoryMidiPorts& o, std::shared_ptr<OutputDevice> d)
        : owner (o), device (std::move (d))
    {
        // Paced mode is fixed here, so a baud set after opening does not make this port paced. The
        // sender's function spends the wire time and logs each message as a block with time 0; its
        // clock always reports the largest double.
        if (device->pacedBaud.load() > 0)
        {
            paced = std::make_unique<TimedMidiSender> ([this] (const uint8_t* bytes, int size)
                                                       {
                                                           waitWireTime (size);
                                                           record (Action::block, bytes, size, 0.0);
                                                       },
                                                       [] { return std::numeric_limits<double>::max(); });
            paced->start();
        }
    }

    ~OutputPort() override
    {
        // Set before stopping the sender so that any wire-time wait in progress ends within one
        // sleep slice.
        closing = true;

        if (paced != nullptr)
            paced->stop();

        // A send still counted by Using on another thread means the port is destroyed mid-send;
        // the test-visible counter records it.
        if (sendsRunning.load() != 0)
            ++owner.closedDuringSend;

        {
            const std::lock_guard<std::mutex> lock (owner.mutex);
            --device->openCount;
        }
        {
            const std::lock_guard<std::mutex> lock (device->logMutex);
            device->threadRunning = false;
        }
        owner.note ("close output " + device->info.name);
    }

    // Paced mode gives the bytes to the sender and returns its result. In due-time mode a
    // non-empty message is copied into the queue with the next order number, no ticket and
    // lastPiece true; otherwise it is recorded at once, and null or empty bytes leave a log entry
    // with no bytes and reach no receiver.
    bool sendMessageAt (const uint8_t* bytes, int size, double dueMs) override
    {
        const Using use (*this);

        if (paced != nullptr)
            return paced->queue (bytes, size, dueMs);

        {
            const std::lock_guard<std::mutex> lock (device->logMutex);

            if (device->dueTimeOrder && bytes != nullptr && size > 0)
            {
                device->queued.push_back ({ dueMs, device->nextOrder++, std::vector<uint8_t> (bytes, bytes + size) });
                return true;
            }
        }

        record (Action::block, bytes, size, dueMs);
        return true;
    }

    bool sendBlockOfMessages (const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond) override
    {
        if (paced != nullptr)
        {
            const Using use (*this);
            return paced->queueBlock (buffer, startMs, samplesPerSecond);
        }

        // A rate of zero or less falls back to 44100. At 48000 Hz an event at sample 480 with
        // startMs 100 is due at 100 + 480 × 1000/48000 = 110 ms.
        const double msPerSample = 1000.0 / (samplesPerSecond > 0.0 ? samplesPerSecond : 44100.0);

        // Each event goes through sendMessageAt, so the send delay and due-time queueing apply per
        // event.
        for (const auto meta : buffer)
            sendMessageAt (meta.data, meta.numBytes, startMs + meta.samplePosition * msPerSample);

        return true;
    }

    // Cuts the SysEx into pieces of pieceSize bytes, or one piece when pieceSize is zero or less.
    // With size 10 and pieceSize 4 the pieces are bytes 0–4, 4–8 and 8–10, and only the last has
    // lastPiece set because 8 + 4 ≥ 10. Returns null for empty input or a refused paced queue.
    SysExTicketPtr sendSysExAt (const uint8_t* bytes, int size, double dueMs, int pieceSize) override
    {
        const Using use (*this);

        if (bytes == nullptr || size <= 0)
            return nullptr;

        auto ticket = std::make_shared<SysExTicket>();

        if (paced != nullptr)
            return paced->queue (bytes, size, dueMs, pieceSize, ticket) ? ticket : nullptr;

        const int step = pieceSize > 0 ? pieceSize : size;

        {
            const std::lock_guard<std::mutex> lock (device->logMutex);

            if (device->dueTimeOrder)
            {
                for (int offset = 0; offset < size; offset += step)
                    device->queued.push_back ({ dueMs, device->nextOrder++,
                                                std::vector<uint8_t> (bytes + offset, bytes + juce::jmin (size, offset + step)),
                                                ticket, offset + step >= size });
                // A queued SysEx returns its ticket unstarted; deliver starts it with the first
                // piece.
                return ticket;
            }
        }

        // Unqueued, the ticket starts, every piece is recorded with the same due time, then it
        // finishes before returning.
        ticket->start();

        for (int offset = 0; offset < size; offset += step)
            record (Action::block, bytes + offset, juce::jmin (step, size - offset), dueMs);

        ticket->finish();
        return ticket;
    }

    void sendMessageNow (const uint8_t* bytes, int size) override
    {
        const Using use (*this);
        // The wire time is spent on the caller's thread, before the message is logged with time 0.
        waitWireTime (size);
        record (Action::now, bytes, size, 0.0);
    }

    // Clears the paced sender, drops every queued piece together with its ticket, then logs a
    // cleared entry even when nothing was waiting.
    void clearAllPendingMessages() override
    {
        const Using use (*this);

        if (paced != nullptr)
            paced->clear();

        {
            const std::lock_guard<std::mutex> lock (device->logMutex);
            dropAll (device->queued);
        }

        record (Action::cleared, nullptr, 0, 0.0);
    }

    // Works on the device, not a port, so deliverDue needs no open port. Under logMutex the queue
    // is sorted by due time and then order, and every entry due at or before untilMs is moved out;
    // each is then logged under a fresh lock and passed to a receiver copied under that lock but
    // called outside it, so a receiver may send again without deadlock.
    static void deliver (OutputDevice& device, double untilMs)
    {
        std::vector<OutputDevice::Queued> due;
        {
            const std::lock_guard<std::mutex> lock (device.logMutex);
            std::stable_sort (device.queued.begin(), device.queued.end(), [] (auto& a, auto& b)
                              { return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.order < b.order; });
            auto firstLater = std::find_if (device.queued.begin(), device.queued.end(), [untilMs] (auto& q) { return q.dueMs > untilMs; });
            due.assign (std::make_move_iterator (device.queued.begin()), std::make_move_iterator (firstLater));
            device.queued.erase (device.queued.begin(), firstLater);
        }

        for (auto& q : due)
        {
            // A SysEx dropped before its first piece left sends none of them.
            if (q.ticket != nullptr && ! q.ticket->start() && q.ticket->state() != SysExTicket::sending)
                continue;

            Receiver receiver;
            {
                const std::lock_guard<std::mutex> lock (device.logMutex);
                device.log.push_back ({ Action::block, q.bytes, q.dueMs });
                receiver = device.receiver;
            }

            if (receiver)
                receiver (q.bytes.data(), (int) q.bytes.size(), q.dueMs);

            // Finishing only after the last piece keeps the ticket sending between pieces, which
            // lets later pieces pass the check above.
            if (q.ticket != nullptr && q.lastPiece)
                q.ticket->finish();
        }
    }

    // A ticket shared by several queued pieces is dropped once for each of them.
    static void dropAll (std::vector<OutputDevice::Queued>& queued)
    {
        for (auto& q : queued)
            if (q.ticket != nullptr)
                q.ticket->drop();

        queued.clear();
    }

    // No thread is started; the record only marks the device's threadRunning and logs the event.
    void startBackgroundThread() override
    {
        const Using use (*this);
        record (Action::threadStarted, nullptr, 0, 0.0);
    }

    void stopBackgroundThread() override
    {
        const Using use (*this);
        record (Action::threadStopped, nullptr, 0, 0.0);
    }

private:
    // At 31250 baud, 3 bytes take 3 × 10 × 1000000 / 31250 = 960 µs. A baud of zero or an empty
    // message returns at once.
    void waitWireTime (int size)
    {
        const int baud = device->pacedBaud.load();

        if (baud <= 0 || size <= 0)
            return;

        // 10 bits a byte; slept in slices so that closing the port does not wait for a whole dump.
        const auto until = std::chrono::steady_clock::now()
                           + std::chrono::microseconds ((int64_t) size * 10 * 1000000 / baud);

        while (! closing.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for (std::chrono::microseconds (500));
    }

    // Counts a send in flight for the closed-during-send check; the configured delay is slept
    // inside the counted span, which is what widens the window a test can hit.
    struct Using
    {
        explicit Using (OutputPort& p) : port (p)
        {
            ++port.sendsRunning;

            if (const int delay = port.device->sendDelayMicros.load())
                std::this_thread::sleep_for (std::chrono::microseconds (delay));
        }

        ~Using() { --port.sendsRunning; }

        OutputPort& port;
    };

    // Builds the entry and copies the receiver under logMutex, then calls the receiver after
    // unlocking, only for messages that carry bytes.
    void record (Action action, const uint8_t* bytes, int size, double timeMs)
    {
        // Unlogged, a send only counts: it allocates nothing (audio-thread tests).
        if (! device->logging.load())
        {
            if (bytes != nullptr && size > 0)
                ++device->unloggedMessages;

            return;
        }

        Receiver receiver;
        {
            const std::lock_guard<std::mutex> lock (device->logMutex);

            if (action == Action::threadStarted) device->threadRunning = true;
            if (action == Action::threadStopped) device->threadRunning = false;

            LogEntry entry { action, {}, timeMs };

            if (bytes != nullptr && size > 0)
                entry.bytes.assign (bytes, bytes + size);

            device->log.push_back (std::move (entry));
            receiver = device->receiver;
        }

        if (receiver && bytes != nullptr && size > 0)
            receiver (bytes, size, timeMs);
    }

    InMemoryMidiPorts& owner;
    std::shared_ptr<OutputDevice> device;
    std::atomic<int> sendsRunning { 0 };
    std::atomic<bool> closing { false };
    // Null unless the device had a baud above 0 when this port was built.
    std::unique_ptr<TimedMidiSender> paced; // paced mode: the output's own sender thread
};

//==============================================================================
InMemoryMidiPorts::InMemoryMidiPorts() = default;
InMemoryMidiPorts::~InMemoryMidiPorts() = default;

// The hook is copied under the lock and called after it, so a hook may call events() without
// locking the non-recursive mutex twice.
void InMemoryMidiPorts::note (const juce::String& event)
{
    std::function<void (const juce::String&)> hook;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        eventLog.add (event);
        hook = onEvent;
    }

    if (hook)
        hook (event);
}

juce::StringArray InMemoryMidiPorts::events() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return eventLog;
}

namespace
{
// A device keeps its state when it is removed and added again under the same identifier.
template <typename Device>
void addDevice (std::map<juce::String, std::shared_ptr<Device>>& knownDevices,
                std::vector<std::shared_ptr<Device>>& present,
                const juce::String& name, const juce::String& identifier)
{
    // An empty identifier falls back to the name, so two devices of that name added this way are
    // one device.
    const auto id = identifier.isEmpty() ? name : identifier;
    // A new identifier gets an empty slot here, filled on the next line; a known one keeps its
    // state, log and counts.
    auto& known = knownDevices[id];

    if (known == nullptr)
        known = std::make_shared<Device>();

    // Re-adding renames the device, which its open ports see because they share it.
    known->info = juce::MidiDeviceInfo (name, id);

    // A device already present is not listed twice.
    for (auto& d : present)
        if (d == known)
            return;

    present.push_back (known);
}

// The present device of that identifier that agrees to open, counted as opened once more.
template <typename Device>
std::shared_ptr<Device> claimDevice (const std::vector<std::shared_ptr<Device>>& present, const juce::String& identifier)
{
    // Callers hold the system mutex. A device not present or marked to fail yields null and no
    // count change.
    std::shared_ptr<Device> device;

    for (auto& d : present)
        if (d->info.identifier == identifier && ! d->openFails)
            device = d;

    if (device != nullptr)
        ++device->openCount;

    return device;
}
}

void InMemoryMidiPorts::addInput (const juce::String& name, const juce::String& identifier)
{
    const std::lock_guard<std::mutex> lock (mutex);
    addDevice (knownInputs, inputs, name, identifier);
}

void InMemoryMidiPorts::addOutput (const juce::String& name, const juce::String& identifier)
{
    const std::lock_guard<std::mutex> lock (mutex);
    addDevice (knownOutputs, outputs, name, identifier);
}

// Only leaves the present list; the known map keeps the device, so findInput, sendToInput and open
// ports still reach it.
void InMemoryMidiPorts::removeInput (const juce::String& identifier)
{
    const std::lock_guard<std::mutex> lock (mutex);
    inputs.erase (std::remove_if (inputs.begin(), inputs.end(),
                                  [&] (auto& d) { return d->info.identifier == identifier; }),
                  inputs.end());
}

void InMemoryMidiPorts::removeOutput (const juce::String& identifier)
{
    const std::lock_guard<std::mutex> lock (mutex);
    outputs.erase (std::remove_if (outputs.begin(), outputs.end(),
                                   [&] (auto& d) { return d->info.identifier == identifier; }),
                   outputs.end());
}

// Looks up known devices, so it also marks removed ones, and marks both an input and an output
// that share the identifier.
void InMemoryMidiPorts::setOpenFails (const juce::String& identifier, bool fails)
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (auto it = knownInputs.find (identifier); it != knownInputs.end())
        it->second->openFails = fails;

    if (auto it = knownOutputs.find (identifier); it != knownOutputs.end())
        it->second->openFails = fails;
}

// Searches every device ever added, present or removed.
std::shared_ptr<InMemoryMidiPorts::InputDevice> InMemoryMidiPorts::findInput (const juce::String& identifier) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    auto it = knownInputs.find (identifier);
    return it != knownInputs.end() ? it->second : nullptr;
}

std::shared_ptr<InMemoryMidiPorts::OutputDevice> InMemoryMidiPorts::findOutput (const juce::String& identifier) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    auto it = knownOutputs.find (identifier);
    return it != knownOutputs.end() ? it->second : nullptr;
}

// The callback runs while callbackMutex is held, so a stop waits for a delivery in progress to
// finish; the source passed is null.
bool InMemoryMidiPorts::sendToInput (const juce::String& identifier, const juce::MidiMessage& message)
{
    auto device = findInput (identifier);

    if (device == nullptr)
        return false;

    const std::lock_guard<std::mutex> lock (device->callbackMutex);

    if (device->listening == nullptr)
        return false;

    device->listening->handleIncomingMidiMessage (nullptr, message);
    return true;
}

bool InMemoryMidiPorts::sendBytesToInput (const juce::String& identifier, const uint8_t* bytes, int size, double timeMs)
{
    auto device = findInput (identifier);

    if (device == nullptr)
        return false;

    const std::lock_guard<std::mutex> lock (device->callbackMutex);

    if (device->listening == nullptr)
        return false;

    // With a listener but no bytes, nothing is pushed and the result is still true.
    if (size > 0)
        device->concatenator.pushMidiData (bytes, size, timeMs, static_cast<juce::MidiInput*> (nullptr), *device->listening);

    return true;
}

// A copy taken under logMutex; an unknown identifier gives an empty log.
std::vector<InMemoryMidiPorts::LogEntry> InMemoryMidiPorts::outputLog (const juce::String& identifier) const
{
    if (auto device = findOutput (identifier))
    {
        const std::lock_guard<std::mutex> lock (device->logMutex);
        return device->log;
    }

    return {};
}

std::vector<InMemoryMidiPorts::LogEntry> InMemoryMidiPorts::sentMessages (const juce::String& identifier) const
{
    std::vector<LogEntry> result;

    for (auto& e : outputLog (identifier))
        if (e.action == Action::block || e.action == Action::now)
            result.push_back (e);

    return result;
}

void InMemoryMidiPorts::clearOutputLog (const juce::String& identifier)
{
    if (auto device = findOutput (identifier))
    {
        const std::lock_guard<std::mutex> lock (device->logMutex);
        device->log.clear();
    }
}

// Negative values become 0. Only ports opened later become paced, though waitWireTime on ports
// already open reads the new value at once.
void InMemoryMidiPorts::setPacedBaud (const juce::String& identifier, int baud)
{
    if (auto device = findOutput (identifier))
        device->pacedBaud = juce::jmax (0, baud);
}

void InMemoryMidiPorts::setOutputLogging (const juce::String& identifier, bool shouldLog)
{
    if (auto device = findOutput (identifier))
        device->logging = shouldLog;
}

int InMemoryMidiPorts::unloggedMessageCount (const juce::String& identifier) const
{
    if (auto device = findOutput (identifier))
        return device->unloggedMessages.load();

    return 0;
}

void InMemoryMidiPorts::setOutputReceiver (const juce::String& identifier, Receiver receiver)
{
    if (auto device = findOutput (identifier))
    {
        const std::lock_guard<std::mutex> lock (device->logMutex);
        device->receiver = std::move (receiver);
    }
}

void InMemoryMidiPorts::setDueTimeOrder (const juce::String& identifier, bool holdUntilDelivered)
{
    if (auto device = findOutput (identifier))
    {
        const std::lock_guard<std::mutex> lock (device->logMutex);
        device->dueTimeOrder = holdUntilDelivered;
    }
}

// Defaults to delivering everything queued, since untilMs then exceeds every due time.
void InMemoryMidiPorts::deliverDue (const juce::String& identifier, double untilMs)
{
    if (auto device = findOutput (identifier))
        OutputPort::deliver (*device, untilMs);
}

int InMemoryMidiPorts::waitingMessageCount (const juce::String& identifier) const
{
    if (auto device = findOutput (identifier))
    {
        const std::lock_guard<std::mutex> lock (device->logMutex);
        return (int) device->queued.size();
    }

    return 0;
}

void InMemoryMidiPorts::setSendDelay (const juce::String& identifier, int microseconds)
{
    if (auto device = findOutput (identifier))
        device->sendDelayMicros = microseconds;
}

int InMemoryMidiPorts::openOutputCount (const juce::String& identifier) const
{
    // Looked up before locking: findOutput takes the same mutex itself, and that mutex must be
    // held to read openCount.
    auto device = findOutput (identifier);
    const std::lock_guard<std::mutex> lock (mutex);
    return device != nullptr ? device->openCount : 0;
}

int InMemoryMidiPorts::openInputCount (const juce::String& identifier) const
{
    auto device = findInput (identifier);
    const std::lock_guard<std::mutex> lock (mutex);
    return device != nullptr ? device->openCount : 0;
}

bool InMemoryMidiPorts::isBackgroundThreadRunning (const juce::String& identifier) const
{
    if (auto device = findOutput (identifier))
    {
        const std::lock_guard<std::mutex> lock (device->logMutex);
        return device->threadRunning;
    }

    return false;
}

//==============================================================================
juce::Array<juce::MidiDeviceInfo> InMemoryMidiPorts::getAvailableInputs()
{
    const std::lock_guard<std::mutex> lock (mutex);
    juce::Array<juce::MidiDeviceInfo> result;

    // Present devices only, in the order they were first added.
    for (auto& d : inputs)
        result.add (d->info);

    return result;
}

juce::Array<juce::MidiDeviceInfo> InMemoryMidiPorts::getAvailableOutputs()
{
    const std::lock_guard<std::mutex> lock (mutex);
    juce::Array<juce::MidiDeviceInfo> result;

    for (auto& d : outputs)
        result.add (d->info);

    return result;
}

// The device is claimed under the mutex but the port is built after unlocking, since the port's
// destructor and note take that mutex again.
std::unique_ptr<MidiInputPort> InMemoryMidiPorts::openInput (const juce::String& identifier, juce::MidiInputCallback* callback)
{
    std::shared_ptr<InputDevice> device;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        device = claimDevice (inputs, identifier);
    }

    if (device == nullptr)
        return {};

    note ("open input " + device->info.name);
    return std::make_unique<InputPort> (*this, device, callback);
}

std::unique_ptr<MidiOutputPort> InMemoryMidiPorts::openOutput (const juce::String& identifier)
{
    std::shared_ptr<OutputDevice> device;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // Paced mode is decided when the OutputPort is constructed below, from the baud set at
        // this moment.
        device = claimDevice (outputs, identifier);
    }

    if (device == nullptr)
        return {};

    note ("open output " + device->info.name);
    return std::make_unique<OutputPort> (*this, device);
}
