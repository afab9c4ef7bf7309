/*
 * Reads and writes parameter values and names inside one 4096-byte program record, and builds the
 * default record. Indexes outside the program-byte range read as 0 and are ignored on write. Names
 * are kept as byte codes 20..159, with blanks for everything else.
 */
#include "ProgramRecord.h"
#include "DeviceParameterIndex.h"

namespace ProgramRecord
{
int readValue (const uint8_t* record, int deviceIndex) noexcept
{
    if (! DeviceParameter::isProgramByte (deviceIndex))
        return 0;

    const auto high = DeviceParameter::highByteOf (deviceIndex);
    // With a high byte, a low byte of 44 and a high byte of 1 give 44 + 256 = 300.
    return record[deviceIndex] + (high >= 0 ? 256 * record[high] : 0);
}

void writeValue (uint8_t* record, int deviceIndex, int value) noexcept
{
    if (! DeviceParameter::isProgramByte (deviceIndex))
        return;

    const auto high = DeviceParameter::highByteOf (deviceIndex);

    if (high >= 0)
        record[high] = (uint8_t) (value / 256);

    record[deviceIndex] = (uint8_t) value;
}

uint8_t nameByteFor (juce::juce_wchar c) noexcept
{
    return (c >= 20 && c <= 159) ? (uint8_t) c : (uint8_t) 32;
}

juce::String writeName (uint8_t* nameBytes, const juce::String& name)
{
    juce::String stored;
    auto chars = name.getCharPointer();

    for (int i = 0; i < nameCharsWritten; ++i)
    {
        // Names shorter than 16 characters are padded with blanks; characters past the 16th are
        // never read.
        const auto c = chars.isEmpty() ? (juce::juce_wchar) ' ' : chars.getAndAdvance();
        const auto b = nameByteFor (c);
        nameBytes[i] = b;
        stored += (juce::juce_wchar) b;
    }

    for (int i = nameCharsWritten; i < nameLength; ++i)
        nameBytes[i] = ' ';

    return stored;
}

juce::String readNameBytes (const uint8_t* nameBytes, int available)
{
    juce::String result;
    result.preallocateBytes (nameLength * 2);

    for (int i = 0; i < juce::jmin (available, nameLength); ++i)
        if (nameBytes[i] != 0)
            result += (juce::juce_wchar) nameBytes[i];

    return result;
}
} // namespace ProgramRecord

juce::MemoryBlock makeDefaultProgramBlock()
{
    // The block is not zeroed; fillDefaultProgram writes the record into it.
    juce::MemoryBlock block (ProgramRecord::size, false);
    fillDefaultProgram (static_cast<uint8_t*> (block.getData()));
    return block;
}
