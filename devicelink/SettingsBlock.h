#pragma once

#include <juce_core/juce_core.h>
#include <atomic>
#include <cstdint>
#include <memory>

// A latency delay read from the settings file, kept within the latency panel's range
// (0 to 1000 ms): a damaged file must not queue MIDI for days or overflow a time stamp.
constexpr int maxLatencyDelayMs = 1000;
inline int latencyDelayInRange (int ms) noexcept { return ms < 0 ? 0 : (ms > maxLatencyDelayMs ? maxLatencyDelayMs : ms); }

// The settings record: normally 400 bytes, longer when a longer settings file was read (the
// extra bytes are kept and saved back). Bytes are read and written from the MIDI input, audio
// and message threads, so each is an atomic; ints are big-endian over four bytes.
// The whole block is only replaced (assign, reset) on the message thread at start-up.
class SettingsBlock
{
public:
    static constexpr int standardSize = 400;

    SettingsBlock() { reset (standardSize); }

    // size zero bytes
    void reset (int size);
    void assign (const void* data, size_t size);

    int getSize() const noexcept { return size; }

    // Offsets outside the block read 0 and write nothing.
    uint8_t getByte (int offset) const noexcept;
    void setByte (int offset, int value) noexcept;
    int getInt (int offset) const noexcept;
    void setInt (int offset, int value) noexcept;

    juce::MemoryBlock toMemoryBlock() const;

private:
    std::unique_ptr<std::atomic<uint8_t>[]> bytes;
    int size = 0;

    JUCE_DECLARE_NON_COPYABLE (SettingsBlock)
};
