/*
 * Keeps the codes in a vector sized once, with a separate count, so push never allocates. The top
 * reserve slots are held back for status codes.
 */
#include "EventQueue.h"
#include "DeviceEvent.h"

EventQueue::EventQueue (int cap, int statusReserve)
    : codes ((size_t) cap), reserve (statusReserve)
{
}

bool EventQueue::contains (int code) const noexcept
{
    for (int i = 0; i < count; ++i)
        if (codes[(size_t) i] == code)
            return true;

    return false;
}

void EventQueue::push (int code) noexcept
{
    const int cap = capacity();

    if (DeviceEventCode::isRefresh (code))
    {
        if (count < cap - reserve)
        {
            codes[(size_t) count++] = code;
            return;
        }

        // Full for refreshes: make sure the window refreshes everything once.
        if (count == 0 || codes[(size_t) count - 1] != EventEditBufferLoaded)
            code = EventEditBufferLoaded;
        else
            return;
    }

    // With capacity 8192 and reserve 1024, a status code arriving at 7168 or more entries goes in
    // only if it is not already waiting; at 8192 it is dropped.
    if (count < cap && (count < cap - reserve || ! contains (code)))
        codes[(size_t) count++] = code;
}

void EventQueue::takeAll (std::vector<int>& out)
{
    out.assign (codes.begin(), codes.begin() + count);
    count = 0;
}
