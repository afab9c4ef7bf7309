#pragma once

#include <juce_core/juce_core.h>

// The embedded factory image: "TAKE5   Data>", 256 program records, "<TAKE5   Data".
namespace FactoryImage
{
    constexpr int markerLength = 13;
    constexpr int programCount = 256;
    constexpr int bankCount = 16;
    constexpr int programsPerBank = 16;
    constexpr int bankBytes = programsPerBank * 4096;
    constexpr int totalSize = 2 * markerLength + programCount * 4096;

    const uint8_t* data() noexcept;
    int size() noexcept;

    // Bytes of factory bank n (0..15), or nullptr for any other n.
    const char* bankData (int n) noexcept;
}
