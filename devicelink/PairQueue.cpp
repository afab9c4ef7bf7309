/*
 * Implements the bounded pair queue without allocating after construction. push appends at count
 * and compacts the queue when it is full; takeAll drains it. seen and keep are scratch flags, and
 * seen is all zero between compactions.
 */
#include "PairQueue.h"

#include <algorithm>

// The capacity is at least indexLimit + 1, so compaction always leaves room for the new pair.
PairQueue::PairQueue (int cap, int indexLimit)
    : indexQueue ((size_t) std::max (cap, indexLimit + 1)),
      valueQueue (indexQueue.size()),
      seen ((size_t) indexLimit),
      keep (indexQueue.size())
{
}

void PairQueue::push (int index, int value) noexcept
{
    if (index < 0 || index >= (int) seen.size())
        return;

    if (count == capacity())
        keepNewestOnly(); // leaves at most one pair per index, fewer than the capacity

    indexQueue[(size_t) count] = index;
    valueQueue[(size_t) count] = value;
    ++count;
}

void PairQueue::keepNewestOnly() noexcept
{
    // Walking from the end, the first pair met for each index is its newest one, so only that pair
    // is marked to keep. For example, indexes 5, 7, 5 keep 7 and then the second 5.
    for (int i = count; --i >= 0;)
    {
        auto& s = seen[(size_t) indexQueue[(size_t) i]];
        keep[(size_t) i] = s == 0 ? 1 : 0;
        s = 1;
    }

    int kept = 0;

    for (int i = 0; i < count; ++i)
    {
        // Resetting the flag here leaves seen all zero for the next compaction.
        seen[(size_t) indexQueue[(size_t) i]] = 0;

        if (keep[(size_t) i] != 0)
        {
            indexQueue[(size_t) kept] = indexQueue[(size_t) i];
            valueQueue[(size_t) kept] = valueQueue[(size_t) i];
            ++kept;
        }
    }

    count = kept;
}

void PairQueue::takeAll (std::vector<int>& indices, std::vector<int>& values)
{
    indices.assign (indexQueue.begin(), indexQueue.begin() + count);
    values.assign (valueQueue.begin(), valueQueue.begin() + count);
    count = 0;
}
