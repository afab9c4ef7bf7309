#pragma once

#include <cstdint>
#include <vector>

// Bounded, preallocated queue of (device parameter, value) pairs for the host; the caller
// holds the device lock. When it is full it keeps only the newest value of each parameter,
// in the order of those newest values, so the host still ends on every last value.
class PairQueue
{
public:
    explicit PairQueue (int capacity = 4096, int indexLimit = 1200);

    // Indexes outside 0 .. indexLimit - 1 are not parameters and are ignored.
    void push (int index, int value) noexcept;

    // Moves every queued pair into the two arrays (cleared first), in the order queued.
    void takeAll (std::vector<int>& indices, std::vector<int>& values);

    int size() const noexcept { return count; }
    bool isEmpty() const noexcept { return count == 0; }
    int capacity() const noexcept { return (int) indexQueue.size(); }

private:
    void keepNewestOnly() noexcept;

    std::vector<int> indexQueue, valueQueue;
    std::vector<uint8_t> seen, keep;
    int count = 0;
};
