#pragma once

#include <juce_core/juce_core.h>

// Converts one program between the 4096-byte record and the synthesizer's 7-bit dumps.
// Built as a temporary on the MIDI input thread too, so it is a plain class.
class DSI_Program
{
public:
    static constexpr int recordSize = 4096;
    static constexpr int packedSize = 4688;          // 586 groups of 8
    static constexpr int programDumpSize = 4695;     // F0 01 35 02 bank prog <packed> F7
    static constexpr int editBufferDumpSize = 4693;  // F0 01 35 03 <packed> F7

    DSI_Program();

    void initDefault();
    void setDataBlock (const juce::MemoryBlock& block);
    void setData (juce::Array<char> bytes);
    juce::MemoryBlock getDataBlock() const;
    int getCategory() const;

    void setName (const juce::String& newName);
    juce::String getName();
    static int nameCharCode (const juce::String& oneChar);

    // A raw 4096-byte record, or a whole program or edit-buffer dump (isWholeDump). False, with
    // nothing changed, for anything else.
    bool parseDump (juce::Array<char> bytes);

    // F0 .. F7 at exactly the length of its kind (program dump 02, edit-buffer dump 03), with
    // only data bytes between. The format has no checksum: a stray or lost byte would shift
    // every byte after it into another parameter.
    static bool isWholeDump (const uint8_t* bytes, int size) noexcept;
    void unpackData (juce::Array<char> packed);
    static juce::Array<char> packDsiData (const juce::Array<char>& record);

    // The program dump of one slot, F0 01 35 02 bank prog <packed record> F7, from a
    // 4096-byte record: written to `out` (programDumpSize bytes), or as a new block.
    static void writeProgramDump (const uint8_t* record4096, int bank, int program, uint8_t* out) noexcept;
    static juce::MemoryBlock makeProgramDump (const uint8_t* record4096, int bank, int program);
    int countDumps (juce::Array<char> fileBytes);

    // Unpacks `count` packed bytes straight into a 4096-byte record (no allocation).
    static void unpackInto (const char* packed, int count, uint8_t* record4096) noexcept;

    juce::String name;
    juce::Array<char> data;
    int dumpCount = 0;

private:
    JUCE_LEAK_DETECTOR (DSI_Program)
};
