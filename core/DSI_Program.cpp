/*
 * Converts between 4096-byte program records and a 7-bit SysEx form in which each group of seven
 * bytes travels as eight: one byte holding their top bits, then their seven low parts. packInto
 * and unpackInto do the conversion, and writeHead, packDsiData and writeProgramDump frame the
 * result as an edit-buffer dump (kind 03) or a program dump (kind 02) that ends in F7. DSI_Program
 * also keeps one record in data, filled from a raw record, a whole dump or packed bytes.
 * countDumps reuses that same array to collect every whole program dump found in a file.
 */
#include "DSI_Program.h"
#include "ProgramRecord.h"

namespace
{
constexpr int groupCount = 586;
// 586 groups of seven cover 4102 bytes, six more than a record, so packing pads the tail with
// zeros and unpacking drops it.
constexpr int unpackedSize = groupCount * 7; // 4102

// Seven bytes a group behind a header of their top bits; bytes past `available` pack as 0.
void packInto (const uint8_t* src, int available, uint8_t* group) noexcept
{
    for (int g = 0; g < groupCount; ++g, group += 8)
    {
        uint8_t header = 0;

        for (int k = 0; k < 7; ++k)
        {
            const int pos = 7 * g + k;
            const uint8_t b = pos < available ? src[pos] : (uint8_t) 0;
            // Bit k of the header holds the top bit of the group's byte k: 0xC5 at k = 2 sets bit
            // 2, and 0x45 is sent.
            header = (uint8_t) (header | ((b >> 7) << k));
            group[1 + k] = (uint8_t) (b & 0x7F);
        }

        group[0] = header;
    }
}

// F0, the maker and the device byte, then the message kind: 02 program dump, 03 edit buffer.
void writeHead (uint8_t* out, uint8_t kind) noexcept
{
    out[0] = 0xF0;
    out[1] = 0x01;
    out[2] = 0x35;
    out[3] = kind;
}

static_assert (groupCount * 8 == DSI_Program::packedSize);
// A program dump is a 6-byte head, then the packed groups, then F7.
static_assert (DSI_Program::programDumpSize == 6 + DSI_Program::packedSize + 1);
}

DSI_Program::DSI_Program()
{
    initDefault();
}

void DSI_Program::initDefault()
{
    data.resize (recordSize);
    fillDefaultProgram (reinterpret_cast<uint8_t*> (data.getRawDataPointer()));
}

void DSI_Program::setDataBlock (const juce::MemoryBlock& block)
{
    // A block of any other size is ignored, and the current record is kept.
    if (block.getSize() != (size_t) recordSize)
        return;

    data.clearQuick();
    data.addArray (static_cast<const char*> (block.getData()), recordSize);
}

void DSI_Program::setData (juce::Array<char> bytes)
{
    data.clearQuick();
    // A longer array is cut to recordSize; a shorter one leaves data short, and getCategory and
    // getDataBlock read the missing bytes as zeros.
    data.addArray (bytes.getRawDataPointer(), juce::jmin (bytes.size(), recordSize));
}

juce::MemoryBlock DSI_Program::getDataBlock() const
{
    juce::MemoryBlock block (recordSize, true);
    block.copyFrom (data.getRawDataPointer(), 0, (size_t) juce::jmin (data.size(), recordSize));
    return block;
}

int DSI_Program::getCategory() const
{
    return data.size() > ProgramRecord::categoryOffset ? (uint8_t) data[ProgramRecord::categoryOffset] : 0;
}

void DSI_Program::setName (const juce::String& newName)
{
    if (data.size() < recordSize)
        data.resize (recordSize);

    // The return value of writeName becomes the cached name.
    name = ProgramRecord::writeName (reinterpret_cast<uint8_t*> (data.getRawDataPointer()) + ProgramRecord::nameOffset, newName);
}

juce::String DSI_Program::getName()
{
    juce::String result;
    result.preallocateBytes (ProgramRecord::nameLength * 2);

    for (int i = 0; i < ProgramRecord::nameLength; ++i)
    {
        const int pos = ProgramRecord::nameOffset + i;
        const auto b = pos < data.size() ? (uint8_t) data[pos] : (uint8_t) 0;
        result += b >= 32 ? (juce::juce_wchar) b : (juce::juce_wchar) 'A';
    }

    name = result;
    return name;
}

int DSI_Program::nameCharCode (const juce::String& oneChar)
{
    // Searches codes 20..159 for one whose one-character string equals the argument; anything
    // else, including a longer string, gives 32.
    for (int code = 20; code <= 159; ++code)
        if (juce::String::charToString ((juce::juce_wchar) code) == oneChar)
            return code;

    return 32;
}

bool DSI_Program::parseDump (juce::Array<char> bytes)
{
    const int size = bytes.size();

    // A raw record of exactly recordSize bytes is taken as it is; any other size must pass as a
    // whole dump.
    if (size == recordSize)
    {
        setData (std::move (bytes));
    }
    else if (isWholeDump (reinterpret_cast<const uint8_t*> (bytes.getRawDataPointer()), size))
    {
        // The packed data of an edit-buffer dump starts after a 4-byte head; a program dump's
        // starts after 6, because it adds bank and program bytes.
        const int offset = size == editBufferDumpSize ? 4 : 6;
        data.resize (recordSize);
        unpackInto (bytes.getRawDataPointer() + offset, packedSize,
                    reinterpret_cast<uint8_t*> (data.getRawDataPointer()));
    }
    else
    {
        return false;
    }

    // Refreshes the cached name from the new record.
    getName();
    return true;
}

bool DSI_Program::isWholeDump (const uint8_t* p, int n) noexcept
{
    if (p == nullptr || n < 5 || p[0] != 0xF0 || p[n - 1] != 0xF7)
        return false;

    // The kind byte must match the exact length: a program-dump length with kind 03 is refused.
    if (! ((p[3] == 0x02 && n == programDumpSize) || (p[3] == 0x03 && n == editBufferDumpSize)))
        return false;

    // Every byte between F0 and F7 must be 7-bit, so a dump written with a bank or program number
    // of 128 or more is refused here.
    for (int i = 1; i < n - 1; ++i)
        if (p[i] >= 0x80)
            return false;

    return true;
}

void DSI_Program::unpackInto (const char* packed, int count, uint8_t* record) noexcept
{
    std::memset (record, 0, recordSize);

    // Only whole 8-byte groups are read, so a trailing partial group is ignored and its record
    // bytes stay zero.
    for (int g = 0; 8 * g + 7 < count && 7 * g < recordSize; ++g)
    {
        const auto header = (uint8_t) packed[8 * g];

        for (int k = 0; k < 7; ++k)
        {
            const int pos = 7 * g + k;

            if (pos >= recordSize)
                break; // bytes 4096..4101 of a full decode are dropped

            auto b = (uint8_t) packed[8 * g + 1 + k];

            if ((header >> k) & 1)
                b = (uint8_t) (b + 0x80);

            record[pos] = b;
        }
    }
}

void DSI_Program::unpackData (juce::Array<char> packed)
{
    data.resize (recordSize);
    unpackInto (packed.getRawDataPointer(), packed.size(), reinterpret_cast<uint8_t*> (data.getRawDataPointer()));
}

juce::Array<char> DSI_Program::packDsiData (const juce::Array<char>& record)
{
    juce::Array<char> out;
    out.resize (editBufferDumpSize);
    auto* dst = reinterpret_cast<uint8_t*> (out.getRawDataPointer());
    const auto* src = reinterpret_cast<const uint8_t*> (record.getRawDataPointer());
    const int available = juce::jmin (record.size(), unpackedSize);

    // The edit-buffer dump has no bank or program bytes, so packing starts right after the 4-byte
    // head.
    writeHead (dst, 0x03);
    packInto (src, available, dst + 4);
    dst[editBufferDumpSize - 1] = 0xF7;
    return out;
}

void DSI_Program::writeProgramDump (const uint8_t* record, int bank, int program, uint8_t* out) noexcept
{
    writeHead (out, 0x02);
    out[4] = (uint8_t) bank;
    out[5] = (uint8_t) program;
    // All 4096 record bytes are packed; the six positions past the record go out as zeros.
    packInto (record, recordSize, out + 6);
    out[programDumpSize - 1] = 0xF7;
}

juce::MemoryBlock DSI_Program::makeProgramDump (const uint8_t* record, int bank, int program)
{
    juce::MemoryBlock dump ((size_t) programDumpSize);
    writeProgramDump (record, bank, program, static_cast<uint8_t*> (dump.getData()));
    return dump;
}

int DSI_Program::countDumps (juce::Array<char> fileBytes)
{
    data.clearQuick();
    dumpCount = 0;

    const int size = fileBytes.size();
    const auto* bytes = reinterpret_cast<const uint8_t*> (fileBytes.getRawDataPointer());

    // One allocation for the result: never more dumps than the block can hold.
    data.ensureStorageAllocated ((size / programDumpSize) * programDumpSize);

    // The loop stops once fewer than programDumpSize bytes remain, so a dump cut short at the end
    // of the file is not counted.
    for (int i = 0; i + programDumpSize - 1 < size;)
    {
        // Only whole program dumps; a window that holds another byte count from F0 to F7 is
        // passed over (the next candidate is the next F0, so this stays linear).
        if (isWholeDump (bytes + i, programDumpSize))
        {
            data.addArray (reinterpret_cast<const char*> (bytes + i), programDumpSize);
            ++dumpCount;
            // A found dump is skipped as a whole, so windows that start inside it are never
            // tested.
            i += programDumpSize;
        }
        else
        {
            ++i;
        }
    }

    return dumpCount;
}
