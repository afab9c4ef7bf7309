#include "TimedMidiSender.h"

#include <algorithm>
#include <cstring>

TimedMidiSender::TimedMidiSender (Sink s, Clock c, int capacity)
    : juce::Thread ("MIDI out"), sink (std::move (s)), clock (std::move (c)), ring ((size_t) juce::jmax (1, capacity))
{
    pending.reserve (ring.size());
}

TimedMidiSender::~TimedMidiSender()
{
    stop();
}

bool TimedMidiSender::queue (const uint8_t* bytes, int size, double dueMs, int pieceSize) noexcept
{
    if (size <= 0 || bytes == nullptr)
        return false;

    std::unique_ptr<uint8_t[]> longBytes;

    if (size > maxInlineBytes)
    {
        longBytes.reset (new (std::nothrow) uint8_t[(size_t) size]);

        if (longBytes == nullptr)
            return false;

        std::memcpy (longBytes.get(), bytes, (size_t) size);
    }

    {
        const juce::SpinLock::ScopedLockType sl (queueLock);

        if (count == (int) ring.size())
            return false;

        auto& e = ring[(size_t) ((readIndex + count) % (int) ring.size())];
        e.dueMs = dueMs;
        e.order = nextOrder++;
        e.size = size;
        e.pieceSize = pieceSize > 0 && pieceSize < size ? pieceSize : 0;

        e.longBytes = std::move (longBytes); // slots are emptied when taken or cleared

        if (e.longBytes == nullptr)
            std::memcpy (e.bytes, bytes, (size_t) size);

        ++count;
    }

    wake.signal();
    return true;
}

void TimedMidiSender::queueBlock (const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond) noexcept
{
    const double msPerSample = 1000.0 / (samplesPerSecond > 0.0 ? samplesPerSecond : 44100.0);

    for (const auto meta : buffer)
        queue (meta.data, meta.numBytes, startMs + meta.samplePosition * msPerSample);
}

void TimedMidiSender::clear() noexcept
{
    {
        const juce::SpinLock::ScopedLockType sl (queueLock);

        for (; count > 0; --count)
        {
            ring[(size_t) readIndex].longBytes.reset();
            readIndex = (readIndex + 1) % (int) ring.size();
        }
    }

    clearRequested = true;
    wake.signal();
}

void TimedMidiSender::start()
{
    if (! isThreadRunning())
        startThread();
}

void TimedMidiSender::stop()
{
    signalThreadShouldExit();
    wake.signal();
    stopThread (2000);
}

void TimedMidiSender::takeQueued()
{
    const juce::SpinLock::ScopedLockType sl (queueLock);

    for (; count > 0; --count)
    {
        pending.push_back (std::move (ring[(size_t) readIndex]));
        ring[(size_t) readIndex].longBytes.reset();
        readIndex = (readIndex + 1) % (int) ring.size();
    }
}

void TimedMidiSender::run()
{
    const auto later = [] (const Event& a, const Event& b)
    {
        return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.order < b.order;
    };

    while (! threadShouldExit())
    {
        if (clearRequested.exchange (false))
            pending.clear();

        takeQueued();
        std::stable_sort (pending.begin(), pending.end(), later);

        const double now = clock();
        size_t sent = 0;

        while (sent < pending.size() && pending[sent].dueMs <= now)
        {
            const auto& e = pending[sent];

            if (e.pieceSize > 0)
                for (int offset = 0; offset < e.size; offset += e.pieceSize)
                    sink (e.data() + offset, juce::jmin (e.pieceSize, e.size - offset));
            else
                sink (e.data(), e.size);

            ++sent;
        }

        pending.erase (pending.begin(), pending.begin() + (std::ptrdiff_t) sent);

        const int waitMs = pending.empty() ? 100 : juce::jlimit (0, 100, (int) (pending.front().dueMs - clock()));

        if (waitMs > 0)
            wake.wait (waitMs);
    }
}
