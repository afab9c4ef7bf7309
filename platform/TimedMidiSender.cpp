/*
 * Implements the timed sender. Producers put short messages in a fixed ring and long or ticketed
 * ones in a linked list, both under queueLock. The thread moves both into the pending heap in
 * takeQueued, sends the earliest once it is due, and then takes again. clear() empties the ring
 * and list at once; it also bumps a counter that tells the thread to drop what it already took.
 */
#include "TimedMidiSender.h"

#include <algorithm>
#include <cstring>

namespace
{
// The heap's order: the event that is due first (then queued first) on top.
template <typename Event>
bool leavesLater (const Event& a, const Event& b) noexcept
{
    // Used as the heap comparator, so the front is the earliest event; for equal due times the
    // lower order wins, e.g. two events due at 5 ms with orders 2 and 1 leave order 1 first.
    return a.dueMs != b.dueMs ? a.dueMs > b.dueMs : a.order > b.order;
}

template <typename Event>
void dropTicket (Event& e) noexcept
{
    // Marks the ticket dropped, or leaves it alone if it already finished, and then releases this
    // event's share of it.
    if (e.ticket != nullptr)
        e.ticket->discard();

    e.ticket.reset();
}
}

// A capacity below 1 becomes 1, which keeps the modulo arithmetic on the ring valid.
TimedMidiSender::TimedMidiSender (Sink s, Clock c, int capacity)
    : juce::Thread ("MIDI out"), sink (std::move (s)), clock (std::move (c)), ring ((size_t) juce::jmax (1, capacity))
{
    pending.reserve (ring.size());
}

TimedMidiSender::~TimedMidiSender()
{
    // The thread is joined first, so pending is no longer touched by it while the remaining events
    // are dropped.
    stop();

    // What never left is told so.
    clear();
    dropPending();
}

TimedMidiSender::LongNode* TimedMidiSender::makeLongNode (const uint8_t* bytes, int size, double dueMs,
                                                          int pieceSize, SysExTicketPtr ticket) noexcept
{
    // Nothrow allocation keeps queue() noexcept; if the byte buffer then fails, the unique_ptr
    // frees the node.
    std::unique_ptr<LongNode> node (new (std::nothrow) LongNode());

    if (node == nullptr)
        return nullptr;

    node->event.longBytes.reset (new (std::nothrow) uint8_t[(size_t) size]);

    if (node->event.longBytes == nullptr)
        return nullptr;

    std::memcpy (node->event.longBytes.get(), bytes, (size_t) size);
    node->event.dueMs = dueMs;
    node->event.size = size;
    // The piece size is kept only when 0 < pieceSize < size: with size 10, a piece size of 4 sends
    // pieces of 4, 4 and 2, while 10 or 0 sends the message whole.
    node->event.pieceSize = pieceSize > 0 && pieceSize < size ? pieceSize : 0;
    node->event.ticket = std::move (ticket);
    return node.release();
}

void TimedMidiSender::freeLongNodes (LongNode* head) noexcept
{
    while (head != nullptr)
    {
        std::unique_ptr<LongNode> node (head);
        // The successor is read before the node is freed at the end of the loop body.
        head = node->next;
        dropTicket (node->event);
    }
}

void TimedMidiSender::putShort (const uint8_t* bytes, int size, double dueMs) noexcept
{
    // The write slot sits count places past readIndex, wrapping around: with capacity 8, readIndex
    // 6 and count 3, it is slot 1.
    auto& e = ring[(size_t) ((readIndex + count) % (int) ring.size())];
    e.dueMs = dueMs;
    e.order = nextOrder++;
    e.size = size;
    e.pieceSize = 0;
    std::memcpy (e.bytes, bytes, (size_t) size);
    ++count;
}

void TimedMidiSender::putLong (LongNode* node) noexcept
{
    // The order is taken under the same lock as putShort, so short and long messages share one
    // numbering.
    node->event.order = nextOrder++;

    if (longTail != nullptr)
        longTail->next = node;
    else
        longHead = node;

    longTail = node;
}

bool TimedMidiSender::queue (const uint8_t* bytes, int size, double dueMs, int pieceSize, SysExTicketPtr ticket) noexcept
{
    // The ticket is told even for a message that is never queued, so its holder never waits on it.
    if (size <= 0 || bytes == nullptr)
    {
        if (ticket != nullptr)
            ticket->discard();

        return false;
    }

    // A message with a ticket takes the list too, however short: the ticket must be told.
    if (size > maxInlineBytes || ticket != nullptr)
    {
        auto* node = makeLongNode (bytes, size, dueMs, pieceSize, ticket);

        if (node == nullptr)
        {
            if (ticket != nullptr)
                ticket->discard();

            return false;
        }

        {
            const juce::SpinLock::ScopedLockType sl (queueLock);
            putLong (node);
        }

        wake.signal();
        return true;
    }

    {
        const juce::SpinLock::ScopedLockType sl (queueLock);

        // With the ring full the message is refused; only short, untagged messages reach this
        // point, so no ticket needs telling.
        if (count == (int) ring.size())
            return false;

        putShort (bytes, size, dueMs);
    }

    wake.signal();
    return true;
}

bool TimedMidiSender::queueBlock (const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond) noexcept
{
    // A rate of zero or less falls back to 44100. At 48000 Hz, sample 480 lands at startMs + 10.
    const double msPerSample = 1000.0 / (samplesPerSecond > 0.0 ? samplesPerSecond : 44100.0);

    // Long events are copied first, outside the lock; then the whole block goes in at once.
    int shortEvents = 0;
    LongNode* longEvents = nullptr;
    LongNode** link = &longEvents;
    bool complete = true;

    for (const auto meta : buffer)
    {
        if (meta.numBytes <= 0)
            continue;

        if (meta.numBytes <= maxInlineBytes)
        {
            ++shortEvents;
        }
        else if (auto* node = makeLongNode (meta.data, meta.numBytes, startMs + meta.samplePosition * msPerSample, 0, {}))
        {
            *link = node;
            link = &node->next;
        }
        else
        {
            complete = false;
        }
    }

    if (complete)
    {
        const juce::SpinLock::ScopedLockType sl (queueLock);

        // The room check and every insertion happen under one lock hold, so the block goes in
        // entirely or not at all.
        if (count + shortEvents <= (int) ring.size())
        {
            auto* nextLong = longEvents;

            // This walks the buffer in the same order and with the same skips as the first pass,
            // so nextLong always pairs with its event.
            for (const auto meta : buffer)
            {
                if (meta.numBytes <= 0)
                    continue;

                if (meta.numBytes <= maxInlineBytes)
                {
                    putShort (meta.data, meta.numBytes, startMs + meta.samplePosition * msPerSample);
                }
                else
                {
                    auto* node = nextLong;
                    nextLong = node->next;
                    node->next = nullptr;
                    putLong (node);
                }
            }

            longEvents = nullptr;
        }
        else
        {
            complete = false;
        }
    }

    // On success the list is already null; otherwise the copied long events are freed here.
    freeLongNodes (longEvents);

    if (complete)
        wake.signal();

    return complete;
}

void TimedMidiSender::clear() noexcept
{
    LongNode* dropped = nullptr;
    {
        const juce::SpinLock::ScopedLockType sl (queueLock);
        count = 0;
        dropped = longHead;
        longHead = longTail = nullptr;
        // The counter, rather than a flag, also catches a clear that happens while the thread is
        // outside the lock.
        ++clears;
    }

    freeLongNodes (dropped);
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
    // The thread gets up to 2000 ms to notice the exit request after being woken.
    stopThread (2000);
}

void TimedMidiSender::takeQueued()
{
    // Room first, so that nothing allocates under the lock.
    if (pending.capacity() < pending.size() + ring.size())
        pending.reserve (pending.size() + ring.size());

    const size_t before = pending.size();
    bool cleared = false;
    LongNode* taken = nullptr;
    {
        const juce::SpinLock::ScopedLockType sl (queueLock);
        cleared = clears != seenClears;
        seenClears = clears;

        for (; count > 0; --count)
        {
            auto& slot = ring[(size_t) readIndex];
            auto& e = pending.emplace_back();
            e.dueMs = slot.dueMs;
            e.order = slot.order;
            e.size = slot.size;
            // The whole inline array is copied, including unused bytes.
            std::memcpy (e.bytes, slot.bytes, sizeof (e.bytes));
            readIndex = (readIndex + 1) % (int) ring.size();
        }

        taken = longHead;
        longHead = longTail = nullptr;
    }

    // A clear drops what was taken before it, never what was queued after it.
    if (cleared)
    {
        // Events taken in this same call sit at index before or later and survive the erase.
        for (size_t i = 0; i < before; ++i)
            dropTicket (pending[i]);

        pending.erase (pending.begin(), pending.begin() + (std::ptrdiff_t) before);
    }

    while (taken != nullptr)
    {
        std::unique_ptr<LongNode> node (taken);
        taken = node->next;
        pending.push_back (std::move (node->event));
    }

    // After an erase the heap is rebuilt; otherwise each newly appended event is sifted up in
    // turn.
    if (cleared)
        std::make_heap (pending.begin(), pending.end(), leavesLater<Event>);
    else
        for (size_t i = before + 1; i <= pending.size(); ++i)
            std::push_heap (pending.begin(), pending.begin() + (std::ptrdiff_t) i, leavesLater<Event>);
}

void TimedMidiSender::dropPending()
{
    for (auto& e : pending)
        dropTicket (e);

    pending.clear();
}

void TimedMidiSender::sendEvent (Event& e)
{
    // The ticket's start() fails when the event was dropped meanwhile, and then nothing is sent.
    if (e.ticket != nullptr && ! e.ticket->start())
        return; // dropped before it started

    // Never cut: the pieces go one after the other, whatever is queued meanwhile.
    if (e.pieceSize > 0)
        for (int offset = 0; offset < e.size; offset += e.pieceSize)
            sink (e.data() + offset, juce::jmin (e.pieceSize, e.size - offset));
    else
        sink (e.data(), e.size);

    if (e.ticket != nullptr)
        e.ticket->finish();
}

void TimedMidiSender::run()
{
    while (! threadShouldExit())
    {
        takeQueued();

        // Only one due event goes per pass, so anything queued during a long send is merged before
        // the next is chosen.
        if (! pending.empty() && pending.front().dueMs <= clock())
        {
            std::pop_heap (pending.begin(), pending.end(), leavesLater<Event>);
            auto e = std::move (pending.back());
            pending.pop_back();
            sendEvent (e);
            continue; // take what came meanwhile before the next one
        }

        // The wait is capped at 100 ms; an event due in 37.6 ms waits 37, and one due in under 1
        // ms loops again without waiting.
        const int waitMs = pending.empty() ? 100 : juce::jlimit (0, 100, (int) (pending.front().dueMs - clock()));

        if (waitMs > 0)
            wake.wait (waitMs);
    }
}
