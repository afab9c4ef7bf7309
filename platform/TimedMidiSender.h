#pragma once

#include "MidiPorts.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <functional>
#include <memory>
#include <vector>

// Sends MIDI messages at their due time from a thread of its own, in due-time order (equal
// times in the order queued): the one ordered path of an output. Queueing a short message takes
// a spin lock for a copy of a few bytes and never allocates, so the audio thread may queue; the
// short messages share a ring of fixed capacity. A longer one (SysEx) is copied to the heap
// first and linked into a list of its own, so it never meets a full queue. Between two messages
// the thread takes what was queued meanwhile, so a message queued during a long SysEx leaves
// right after it, before a later one.
class TimedMidiSender : private juce::Thread
{
public:
    using Sink = std::function<void (const uint8_t* bytes, int size)>;
    using Clock = std::function<double()>;

    static constexpr int maxInlineBytes = 3;

    TimedMidiSender (Sink sink, Clock clock, int capacity = 8192);
    ~TimedMidiSender() override;

    // False when the message is empty, cannot be copied, or (short) the ring is full. A
    // pieceSize above 0 hands a longer message to the sink in pieces of that many bytes, one
    // after the other. The ticket, if any, follows the message (dropped when it is not queued).
    bool queue (const uint8_t* bytes, int size, double dueMs, int pieceSize = 0, SysExTicketPtr ticket = {}) noexcept;

    // Every event of the buffer at startMs + its sample position; all or none.
    bool queueBlock (const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond) noexcept;

    // Drops everything not yet started.
    void clear() noexcept;
    void start();
    void stop();

private:
    struct Event
    {
        double dueMs = 0;
        uint32_t order = 0;
        int size = 0;
        int pieceSize = 0;
        uint8_t bytes[maxInlineBytes] {};
        std::unique_ptr<uint8_t[]> longBytes; // messages above maxInlineBytes
        SysExTicketPtr ticket;

        const uint8_t* data() const noexcept { return longBytes != nullptr ? longBytes.get() : bytes; }
    };

    struct LongNode
    {
        Event event;
        LongNode* next = nullptr;
    };

    static LongNode* makeLongNode (const uint8_t* bytes, int size, double dueMs, int pieceSize, SysExTicketPtr ticket) noexcept;
    static void freeLongNodes (LongNode* head) noexcept; // their tickets are dropped
    void putShort (const uint8_t* bytes, int size, double dueMs) noexcept; // under queueLock, room checked
    void putLong (LongNode* node) noexcept;                                // under queueLock

    void run() override;
    void takeQueued();
    void dropPending();
    void sendEvent (Event& e);

    Sink sink;
    Clock clock;
    juce::SpinLock queueLock;
    std::vector<Event> ring;
    int readIndex = 0, count = 0;
    LongNode* longHead = nullptr; // under queueLock
    LongNode* longTail = nullptr;
    uint32_t nextOrder = 0;
    uint32_t clears = 0;     // under queueLock: counts clear() calls
    uint32_t seenClears = 0; // under queueLock: the count the sender thread has acted on
    juce::WaitableEvent wake;
    std::vector<Event> pending; // sender thread only: a heap, the earliest (due, order) on top
};
