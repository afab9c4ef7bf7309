#pragma once

#include <cstddef>
#include <cstdint>

// Checks a state stream from a VST3 host before the framework's VST3 wrapper parses it.
// The wrapper trusts the sizes and offsets inside the stream, so a damaged project could make
// it read far outside the stream; every form it takes is checked here first:
//   "VstW" header -> "CcnK"/"FBCh" chunk bank -> payload
//   "VST3" preset file -> "List" of entries -> each "Comp" entry a "VstW" block
//   anything else -> payload
// A payload may end with the wrapper's private block (a small value tree, then its 64-bit size
// and "JUCEPrivateData"); what is left before it goes to the processor and must hold at least
// `minimumPayload` bytes, or the processor would ignore it while the private block still applied.
namespace HostStateCheck
{
    // Larger than any state of ours by far; a stream beyond this is refused unread.
    constexpr size_t maxStreamSize = 16 * 1024 * 1024;

    bool isWellFormed (const uint8_t* data, size_t size, uint32_t pluginCode, size_t minimumPayload) noexcept;
}
