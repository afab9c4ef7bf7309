#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numeric>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined (__linux__)
 #include <sys/mman.h>
#endif

// A hash of a whole 4096-byte record; four lanes so the multiplies overlap.
inline uint64_t hashLibraryRecord (const uint8_t* r) noexcept
{
    uint64_t h[4] = { 0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull, 0x27D4EB2F165667C5ull };

    for (size_t i = 0; i < 4096; i += 32)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            uint64_t w;
            std::memcpy (&w, r + i + (size_t) lane * 8, 8);
            h[lane] = (h[lane] ^ w) * 0xFF51AFD7ED558CCDull;
            h[lane] ^= h[lane] >> 29;
        }
    }

    uint64_t out = h[0];
    for (int lane = 1; lane < 4; ++lane)
        out = (out ^ h[lane]) * 0xC4CEB9FE1A85EC53ull;

    return out ^ (out >> 32);
}

// One fixed block of memory for records. On Linux it is mapped on its own and in huge pages:
// a freed library goes back to the system at once, and filling 16 MiB costs a few page faults
// instead of four thousand.
class RecordSlab
{
public:
    explicit RecordSlab (size_t size) : bytes (size)
    {
       #if defined (__linux__)
        void* p = ::mmap (nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        block = p == MAP_FAILED ? nullptr : static_cast<uint8_t*> (p);
        #if defined (MADV_HUGEPAGE)
        if (block != nullptr)
            ::madvise (block, size, MADV_HUGEPAGE);
        #endif
       #else
        block = static_cast<uint8_t*> (std::malloc (size));
       #endif

        if (block == nullptr)
            throw std::bad_alloc();
    }

    RecordSlab (RecordSlab&& other) noexcept : block (std::exchange (other.block, nullptr)), bytes (other.bytes) {}
    RecordSlab& operator= (RecordSlab&& other) noexcept
    {
        std::swap (block, other.block);
        std::swap (bytes, other.bytes);
        return *this;
    }
    RecordSlab (const RecordSlab&) = delete;
    RecordSlab& operator= (const RecordSlab&) = delete;

    ~RecordSlab()
    {
        if (block == nullptr)
            return;

       #if defined (__linux__)
        ::munmap (block, bytes);
       #else
        std::free (block);
       #endif
    }

    uint8_t* data() const noexcept { return block; }

private:
    uint8_t* block = nullptr;
    size_t bytes = 0;
};

// The library's records in library order. Each record sits in a 4096-byte slot of a slab of
// 4096 slots; a full pool takes one more slab, so growing never moves or remaps what is there.
// The order is a list of slot numbers, so removing a record moves four bytes per later record
// instead of 4096, and a freed slot takes the next added record. Every record's hash is
// indexed, so finding an equal record needs no pass over the library.
class RecordSlots
{
public:
    static constexpr size_t recordBytes = 4096;
    static constexpr size_t slabSlots = 4096; // 16 MiB

    size_t size() const noexcept                    { return order.size(); }
    bool empty() const noexcept                     { return order.empty(); }
    const uint8_t* operator[] (size_t i) const noexcept { return slotBytes (order[i]); }

    // Writable bytes of record i: call rehash (i) after changing them.
    uint8_t* bytesOf (size_t i) noexcept            { return slotBytes (order[i]); }

    void rehash (size_t i)
    {
        const auto slot = order[i];
        unindex (slot);
        index (slot);
    }

    void append (const uint8_t* r)
    {
        uint32_t slot;

        if (! freeSlots.empty())
        {
            slot = freeSlots.back();
            freeSlots.pop_back();
        }
        else
        {
            slot = newSlot();
        }

        std::memcpy (slotBytes (slot), r, recordBytes);
        order.push_back (slot);
        index (slot);
    }

    void appendMany (const uint8_t* records, size_t count)
    {
        order.reserve (order.size() + count);

        for (size_t j = 0; j < count; ++j)
            append (records + j * recordBytes);
    }

    void remove (size_t i)
    {
        const auto slot = order[i];
        unindex (slot);
        order.erase (order.begin() + (std::ptrdiff_t) i);
        freeSlots.push_back (slot);

        // A library cut down to less than half its pool gives the memory back.
        if (freeSlots.size() > order.size() + 256)
            compact();
    }

    // Empties the library and gives its memory back.
    void clear()
    {
        RecordSlots none;
        swap (none);
    }

    void swap (RecordSlots& other) noexcept
    {
        slabs.swap (other.slabs);
        std::swap (slotCount, other.slotCount);
        order.swap (other.order);
        freeSlots.swap (other.freeSlots);
        hashes.swap (other.hashes);
        bySlotHash.swap (other.bySlotHash);
    }

    // Replaces the library with count records read by read (dest, bytes) -> bool straight into
    // the slabs, indexing each chunk while it is still in the cache. False on a short read; the
    // library is then empty.
    template <typename Read>
    bool readInto (size_t count, Read&& read)
    {
        clear();
        hashes.reserve (count);
        bySlotHash.reserve (count);
        constexpr size_t chunkRecords = 256; // divides slabSlots: a chunk never spans two slabs

        for (size_t done = 0; done < count;)
        {
            const auto n = std::min (chunkRecords, count - done);

            for (size_t j = 0; j < n; ++j)
                newSlot();

            if (! read (slotBytes ((uint32_t) done), n * recordBytes))
            {
                clear();
                return false;
            }

            for (size_t j = done; j < done + n; ++j)
                index ((uint32_t) j);

            done += n;
        }

        order.resize (count);
        std::iota (order.begin(), order.end(), 0u);
        return true;
    }

    // True when a record equal in all 4096 bytes is in the library.
    bool contains (const uint8_t* r) const
    {
        return firstSlotEqualTo (r, nullptr) >= 0;
    }

    // The library index of the first record equal to r, -1 for none.
    int find (const uint8_t* r) const
    {
        std::vector<uint32_t> slots;

        if (firstSlotEqualTo (r, &slots) < 0)
            return -1;

        // Rare (an equal record exists): the earliest of the equal slots in library order.
        const auto it = std::find_if (order.begin(), order.end(), [&slots] (uint32_t s)
                                      { return std::find (slots.begin(), slots.end(), s) != slots.end(); });
        return it == order.end() ? -1 : (int) (it - order.begin());
    }

    // Calls write (bytes, size) -> bool for each run of records lying back to back in memory,
    // in library order; stops at the first false.
    template <typename Write>
    bool forEachRun (Write&& write) const
    {
        for (size_t i = 0; i < order.size();)
        {
            size_t j = i + 1;

            while (j < order.size() && order[j] == order[j - 1] + 1 && order[j] % slabSlots != 0)
                ++j;

            if (! write (slotBytes (order[i]), (j - i) * recordBytes))
                return false;

            i = j;
        }

        return true;
    }

private:
    uint8_t* slotBytes (uint32_t s) const noexcept
    {
        return slabs[s / slabSlots].data() + (size_t) (s % slabSlots) * recordBytes;
    }

    uint32_t newSlot()
    {
        if (slotCount % slabSlots == 0)
        {
            slabs.emplace_back (slabSlots * recordBytes);
        }

        hashes.push_back (0);
        return (uint32_t) slotCount++;
    }

    void index (uint32_t slot)
    {
        const auto h = hashLibraryRecord (slotBytes (slot));
        hashes[slot] = h;
        bySlotHash.emplace (h, slot);
    }

    void unindex (uint32_t slot)
    {
        const auto range = bySlotHash.equal_range (hashes[slot]);

        for (auto it = range.first; it != range.second; ++it)
        {
            if (it->second == slot)
            {
                bySlotHash.erase (it);
                return;
            }
        }
    }

    int64_t firstSlotEqualTo (const uint8_t* r, std::vector<uint32_t>* all) const
    {
        int64_t first = -1;
        const auto range = bySlotHash.equal_range (hashLibraryRecord (r));

        for (auto it = range.first; it != range.second; ++it)
        {
            if (std::memcmp (slotBytes (it->second), r, recordBytes) == 0)
            {
                if (all == nullptr)
                    return it->second;

                if (first < 0)
                    first = it->second;

                all->push_back (it->second);
            }
        }

        return first;
    }

    // Moves the records to slots 0..n-1 in library order.
    void compact()
    {
        RecordSlots packed;
        packed.order.reserve (order.size());

        for (size_t i = 0; i < order.size(); ++i)
            packed.append ((*this)[i]);

        swap (packed);
    }

    std::vector<RecordSlab> slabs;
    size_t slotCount = 0;
    std::vector<uint32_t> order, freeSlots;
    std::vector<uint64_t> hashes; // per slot
    std::unordered_multimap<uint64_t, uint32_t> bySlotHash;
};
