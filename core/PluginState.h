#pragma once

#include <juce_core/juce_core.h>

// Appends one byte per character (its code, low 8 bits); no length, no terminator.
void appendStringBytes (const juce::String& text, juce::MemoryBlock& dest);

// "takeMorvikSettings" + "Version100": the header of a one-program state (.fxp).
juce::String programStateHeader();

namespace PluginState
{
    constexpr int bankHeaderSize = 24;
    constexpr int programHeaderSize = 28;
    constexpr int programCount = 128;
    constexpr int recordSize = 4096;
    constexpr int bankStateSize = bankHeaderSize + (programCount + 1) * recordSize + 1;  // 528,409
    constexpr int programStateSize = programHeaderSize + recordSize;                      // 4,124
}

// The state inside a preset (bank ? ".fxb" : ".fxp") file's bytes: the whole file at exactly the
// state's size, or the chunk of the published wrapper when that chunk has exactly that size;
// either way starting with the state's head. nullptr for anything else.
const uint8_t* findStateBytes (const juce::MemoryBlock& file, bool bank) noexcept;
