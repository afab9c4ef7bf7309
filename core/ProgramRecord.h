#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>

// One program exactly as the synthesizer stores it: 4096 bytes, always copied whole.
namespace ProgramRecord
{
    constexpr int size = 4096;
    constexpr int nameOffset = 195;
    constexpr int nameLength = 20;
    constexpr int nameCharsWritten = 16;
    constexpr int categoryOffset = 215;

    constexpr int unisonOffset = 35;
    constexpr int fxOffset = 45;
    constexpr int reverbOffset = 54;
    constexpr int arpOffset = 218;

    constexpr int sequencerFirst = 231;
    constexpr int sequencerLast = 952;

    // Bytes of the sequence. Track 5's from 862 on share their indexes with the controllers,
    // so the parameter accessors below do not reach them.
    constexpr bool isSequenceByte (int index) noexcept { return index >= sequencerFirst && index <= sequencerLast; }

    // Velocity bytes of the sequence (377 + 128 x track + step). Bit 7 is the sequencer's own
    // flag (128 cleared, 228 created); the velocity is the low 7 bits.
    constexpr bool isSequenceVelocity (int index) noexcept
    {
        return index >= 377 && index <= sequencerLast && (index - 313) % 128 >= 64;
    }

    // A byte's value as the host sees it: a velocity without its flag bit.
    constexpr int hostValueOf (int index, int value) noexcept
    {
        return isSequenceVelocity (index) ? (value & 0x7F) : value;
    }

    // Value of a program-byte parameter (0..861); 2, 3 and 27 are low + 256 x high.
    int readValue (const uint8_t* record, int deviceIndex) noexcept;

    // Inverse of readValue: the high byte gets value / 256, every stored byte its low 8 bits.
    void writeValue (uint8_t* record, int deviceIndex, int value) noexcept;

    // Name writers store only codes 20..159; anything else becomes a blank.
    uint8_t nameByteFor (juce::juce_wchar c) noexcept;

    // Fills the 20 name bytes: at most 16 characters, blank padded, the last 4 blank.
    // Returns the 16-character blank-padded name as stored.
    juce::String writeName (uint8_t* nameBytes, const juce::String& name);

    // The 20 name bytes as characters; a byte 0 gives nothing. Trailing blanks are kept.
    juce::String readNameBytes (const uint8_t* nameBytes, int available);
}

// The default program "Basic Program" (no JUCE needed, the factory-image tool uses it too).
void fillDefaultProgram (uint8_t* dest4096) noexcept;

juce::MemoryBlock makeDefaultProgramBlock();
