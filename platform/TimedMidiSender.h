#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <functional>
#include <memory>
#include <vector>

// Sends MIDI messages at their due time from a thread of its own, in due-time order (equal
// times in the order queued): the one ordered path of an output. Queueing a short message takes
// a spin lock for a copy of a few bytes and never allocates, so the audio thread may queue;
// a longer one (SysEx) is copied to the heap first.
class TimedMidiSender : private juce::Thread
{
public:
    using Sink = std::function<void (const uint8_t* bytes, int size)>;
    using Clock = std::function<double()>;

    static constexpr int maxInlineBytes = 3;

    TimedMidiSender (Sink sink, Clock clock, int capacity = 8192);
    ~TimedMidiSender() override;

    // False when the message is empty, cannot be copied, or the queue is full. A pieceSize above
    // 0 hands a longer message to the sink in pieces of that many bytes, one after the other.
    bool queue (const uint8_t* bytes, int size, double dueMs, int pieceSize = 0) noexcept;

    // Every event of the buffer at startMs + its sample position.
    void queueBlock (const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond) noexcept;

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

        const uint8_t* data() const noexcept { return longBytes != nullptr ? longBytes.get() : bytes; }
    };

    void run() override;
    void takeQueued();

    Sink sink;
    Clock clock;
    juce::SpinLock queueLock;
    std::vector<Event> ring;
    int readIndex = 0, count = 0;
    uint32_t nextOrder = 0;
    std::atomic<bool> clearRequested { false };
    juce::WaitableEvent wake;
    std::vector<Event> pending; // sender thread only, kept in due order
};
