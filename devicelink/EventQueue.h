#pragma once

#include <cstddef>
#include <vector>

// Bounded, preallocated queue of DeviceEvent codes; the caller holds the device lock.
// When it fills up, refresh codes give way to one EventEditBufferLoaded at its end, and a
// status code is dropped only when the same code already waits in the queue.
class EventQueue
{
public:
    explicit EventQueue (int capacity = 8192, int statusReserve = 1024);

    void push (int code) noexcept;

    // Moves every queued code into `out` (cleared first) and leaves the queue empty.
    void takeAll (std::vector<int>& out);

    int size() const noexcept { return count; }
    bool isEmpty() const noexcept { return count == 0; }
    int capacity() const noexcept { return (int) codes.size(); }

private:
    bool contains (int code) const noexcept;

    std::vector<int> codes;
    int count = 0;
    int reserve;
};
