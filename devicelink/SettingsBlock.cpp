/*
 * Holds the settings record as an array of per-byte atomics with relaxed ordering. getInt and
 * setInt build big-endian ints out of four separate byte accesses. reset and assign reallocate the
 * whole array.
 */
#include "SettingsBlock.h"

void SettingsBlock::reset (int newSize)
{
    // A negative size gives an empty block, in which every read gives 0.
    newSize = juce::jmax (0, newSize);
    // The previous array is freed here, so no other thread may be reading it at this point.
    bytes.reset (new std::atomic<uint8_t>[(size_t) newSize]);
    size = newSize;

    for (int i = 0; i < size; ++i)
        bytes[(size_t) i].store (0, std::memory_order_relaxed);
}

void SettingsBlock::assign (const void* data, size_t count)
{
    // Counts above the int range are capped, and only that many bytes are copied.
    reset ((int) juce::jmin (count, (size_t) std::numeric_limits<int>::max()));
    auto* src = static_cast<const uint8_t*> (data);

    for (int i = 0; i < size; ++i)
        bytes[(size_t) i].store (src[i], std::memory_order_relaxed);
}

uint8_t SettingsBlock::getByte (int offset) const noexcept
{
    return juce::isPositiveAndBelow (offset, size) ? bytes[(size_t) offset].load (std::memory_order_relaxed) : (uint8_t) 0;
}

void SettingsBlock::setByte (int offset, int value) noexcept
{
    if (juce::isPositiveAndBelow (offset, size))
        bytes[(size_t) offset].store ((uint8_t) value, std::memory_order_relaxed);
}

int SettingsBlock::getInt (int offset) const noexcept
{
    // A byte beyond the end reads as 0. For example, the bytes 0, 0, 1, 146 give 256 + 146 = 402.
    const auto v = ((uint32_t) getByte (offset) << 24) | ((uint32_t) getByte (offset + 1) << 16)
                 | ((uint32_t) getByte (offset + 2) << 8) | (uint32_t) getByte (offset + 3);
    return (int) v;
}

void SettingsBlock::setInt (int offset, int value) noexcept
{
    // The unsigned cast lets a negative value such as -1 go out as four 0xFF bytes, which getInt
    // reads back as -1.
    const auto v = (uint32_t) value;
    setByte (offset,     (int) (v >> 24));
    setByte (offset + 1, (int) ((v >> 16) & 0xFF));
    setByte (offset + 2, (int) ((v >> 8) & 0xFF));
    setByte (offset + 3, (int) (v & 0xFF));
}

juce::MemoryBlock SettingsBlock::toMemoryBlock() const
{
    // The block is left uninitialised because the loop below overwrites every byte.
    juce::MemoryBlock block ((size_t) size, false);
    auto* dest = static_cast<uint8_t*> (block.getData());

    for (int i = 0; i < size; ++i)
        dest[i] = bytes[(size_t) i].load (std::memory_order_relaxed);

    return block;
}
