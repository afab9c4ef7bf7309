#pragma once

#include <juce_core/juce_core.h>
#include <array>

// A named bank of 4096-byte program records plus one edit buffer.
// Fixed-length banks (the 32 device banks and the Program Bank) never change their number of
// programs; temporary banks that read a file hold every program the file has.
class Bank_Program
{
public:
    static constexpr int recordSize = 4096;

    Bank_Program (const juce::String& bankName, int programCount, bool fixedLength = true);

    // Bulk filling
    void loadFromImage (int bankIndex, const juce::MemoryBlock& image);
    void appendFactoryBank (int n);
    void loadFactoryBank (int n);
    void initBank (bool factory);
    void importSysEx (juce::Array<char> sysexBytes);

    // Slots
    juce::Array<char> getProgram (int index) const;
    juce::MemoryBlock getProgramBytes (int index) const;
    void setProgram (int index, juce::Array<char> bytes);
    void setProgramFromBlock (int index, const juce::MemoryBlock& block);
    void storeProgramAndEditBuffer (int index, juce::MemoryBlock block);
    juce::MemoryBlock commitEditBuffer (int index);
    juce::String getProgramName (int index) const;
    void setProgramName (int index, const juce::String& newName);
    int getCategory (int index) const;
    void setCategory (int index, int category);
    juce::String fxText (int index) const;
    juce::String revText (int index) const;
    juce::String uniText (int index) const;
    juce::String arpText (int index) const;
    juce::Array<char> exportProgramSysEx (int index) const;

    // Edit buffer
    juce::MemoryBlock getEditBufferBlock() const;
    juce::Array<char> getEditBufferArray() const;
    void setEditBufferArray (juce::Array<char> bytes);
    void setEditBufferBytes (const void* bytes, int count) noexcept;
    juce::String getEditBufferName() const;
    int getEditBufferCategory() const;
    juce::String arpMarker() const;
    int getEditBufferValue (int deviceIndex) const noexcept;
    void setEditBufferValue (int deviceIndex, int value) noexcept;

    // Whole-record copies into and out of the edit buffer; no allocation.
    void loadEditBufferFrom (const Bank_Program& source, int index) noexcept;
    void copyEditBufferTo (uint8_t* dest4096) const noexcept;

    // Sequence bytes 231..952 of the edit buffer (low 8 bits); 0 and nothing elsewhere.
    int getSequenceByte (int index) const noexcept;
    void setSequenceByte (int index, int value) noexcept;

    uint8_t* editBufferData() noexcept { return editBuffer.data(); }
    const uint8_t* editBufferData() const noexcept { return editBuffer.data(); }

    // Copies slot `index` into dest (4096 bytes, 0 past the end of the data); no allocation.
    void copyProgramTo (int index, uint8_t* dest) const noexcept;

    int getNumPrograms() const noexcept { return data.size() / recordSize; }
    bool isFixedLength() const noexcept { return fixedLength; }

    const int programCount;
    juce::String name;
    juce::Array<char> data;

private:
    void writeBytes (juce::int64 position, const char* bytes, int count);
    uint8_t byteAt (int index, int offset) const noexcept;
    juce::String markText (int index, int offset, const char* text) const;

    const bool fixedLength;

    // The edit buffer is written by host automation on the audio thread, the panel on the
    // message thread and dumps on the MIDI input thread: every access holds editLock, and only
    // for a copy of at most one record, so no 16-bit value or record is ever seen half written.
    mutable juce::SpinLock editLock;
    std::array<uint8_t, 5000> editBuffer {};

    JUCE_LEAK_DETECTOR (Bank_Program)
};
