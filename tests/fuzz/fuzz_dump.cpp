// The dump parser and the 7-bit unpacker, as any block of bytes from the synthesizer or a file.
#include "FuzzTarget.h"
#include "core/DSI_Program.h"

#include <algorithm>
#include <cstring>

MORVIK_FUZZ_TARGET (dump)
{
    const juce::Array<char> bytes (reinterpret_cast<const char*> (data), (int) size);

    // Starts from the default record, so a refused parse can be checked against a known value.
    DSI_Program parsed;
    parsed.initDefault();
    const auto before = parsed.data;

    // parseDump either yields exactly one record or must leave the record exactly as it was.
    if (parsed.parseDump (bytes))
        fuzz::require (parsed.data.size() == DSI_Program::recordSize, "a parsed dump is one record");
    else
        fuzz::require (parsed.data == before, "a refused dump changes nothing");

    DSI_Program unpacked;
    // unpackData has no refusal: input of any length, even empty, must still give one full record.
    unpacked.unpackData (bytes);
    fuzz::require (unpacked.data.size() == DSI_Program::recordSize, "unpacking gives one record");

    // Packing a record and unpacking it again gives the record back.
    uint8_t record[DSI_Program::recordSize];
    // The input is capped at packedSize, so no more than one packed block is read.
    DSI_Program::unpackInto (reinterpret_cast<const char*> (data),
                             (int) std::min (size, (size_t) DSI_Program::packedSize), record);
    const juce::Array<char> recordBytes (reinterpret_cast<const char*> (record), DSI_Program::recordSize);
    const auto packed = DSI_Program::packDsiData (recordBytes);
    fuzz::require (packed.size() == DSI_Program::editBufferDumpSize, "a packed record is one edit-buffer dump");

    uint8_t again[DSI_Program::recordSize];
    // The packed data starts 4 bytes into the edit-buffer dump, and unpacking it must give back
    // the same record.
    DSI_Program::unpackInto (packed.getRawDataPointer() + 4, DSI_Program::packedSize, again);
    fuzz::require (std::memcmp (record, again, sizeof (record)) == 0, "pack and unpack round trip");

    DSI_Program dumps;
    // countDumps keeps only whole program dumps, so data holds exactly found of them.
    const int found = dumps.countDumps (bytes);
    fuzz::require (found >= 0 && dumps.data.size() == found * DSI_Program::programDumpSize,
                   "collected dumps are whole program dumps");
    return 0;
}
