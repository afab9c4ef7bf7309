#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined (__linux__)
 #include <sys/mman.h>
#endif

// One growable block of bytes with 64-bit sizes. It grows geometrically through realloc; the
// library's records live in fixed slabs of these (RecordSlots), so a large one is never grown.
class RecordBuffer
{
public:
    RecordBuffer() = default;
    RecordBuffer (const RecordBuffer& other) { assign (other.bytes, other.used); }
    RecordBuffer& operator= (const RecordBuffer& other)
    {
        if (this != &other)
            assign (other.bytes, other.used);
        return *this;
    }
    RecordBuffer (RecordBuffer&& other) noexcept { swap (other); }
    RecordBuffer& operator= (RecordBuffer&& other) noexcept { swap (other); return *this; }
    ~RecordBuffer() { std::free (bytes); }

    uint8_t* data() noexcept                    { return bytes; }
    const uint8_t* data() const noexcept        { return bytes; }
    size_t size() const noexcept                { return used; }
    bool empty() const noexcept                 { return used == 0; }
    uint8_t& operator[] (size_t i) noexcept     { return bytes[i]; }
    uint8_t operator[] (size_t i) const noexcept { return bytes[i]; }

    void clear() noexcept                       { used = 0; }

    void reserve (size_t wanted)
    {
        if (wanted <= capacity)
            return;

        // Nothing to keep: a fresh block, since remapping one in huge pages splits them all.
        if (used == 0)
        {
            std::free (bytes);
            bytes = nullptr;
            capacity = 0;
        }

        auto* grown = static_cast<uint8_t*> (std::realloc (bytes, wanted));

        if (grown == nullptr)
            throw std::bad_alloc();

        bytes = grown;
        capacity = wanted;
        adviseHugePages();
    }

    // New bytes are left as they are: callers fill them.
    void resizeUninitialised (size_t newSize)
    {
        if (newSize > capacity)
            reserve (newSize);

        used = newSize;
    }

    void append (const void* source, size_t count)
    {
        if (used + count > capacity)
            reserve (std::max (used + count, capacity + capacity / 2 + 65536));

        std::memcpy (bytes + used, source, count);
        used += count;
    }

    void erase (size_t start, size_t count) noexcept
    {
        std::memmove (bytes + start, bytes + start + count, used - start - count);
        used -= count;
    }

    void assign (const void* source, size_t count)
    {
        used = 0;
        reserve (count);

        if (count > 0)
            std::memcpy (bytes, source, count);

        used = count;
    }

    void swap (RecordBuffer& other) noexcept
    {
        std::swap (bytes, other.bytes);
        std::swap (used, other.used);
        std::swap (capacity, other.capacity);
    }

private:
    // A library of hundreds of megabytes in 4 KiB pages costs a page fault per record when it is
    // first filled, which on some machines is most of the time spent opening it: ask for 2 MiB
    // pages for the aligned middle of large blocks.
    void adviseHugePages() noexcept
    {
       #if defined (__linux__) && defined (MADV_HUGEPAGE)
        constexpr size_t huge = (size_t) 1 << 21;

        if (capacity < 4 * huge)
            return;

        const auto start = (reinterpret_cast<uintptr_t> (bytes) + huge - 1) & ~(uintptr_t) (huge - 1);
        const auto end = (reinterpret_cast<uintptr_t> (bytes) + capacity) & ~(uintptr_t) (huge - 1);

        if (end > start)
            ::madvise (reinterpret_cast<void*> (start), end - start, MADV_HUGEPAGE);
       #endif
    }

    uint8_t* bytes = nullptr;
    size_t used = 0, capacity = 0;
};
