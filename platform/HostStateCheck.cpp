/*
 * Checks that a state blob from the host can be handed to the framework's reader before it is
 * read. The entry point picks a layout by its first four bytes: a VST3 preset file lists
 * components, each a "VstW" block that wraps a "CcnK" bank, which wraps the plain payload;
 * anything else is taken as that payload. Every offset and length is checked against the bytes
 * that hold it before use. The payload's optional private trailer is walked by ValueTreeScan,
 * which rejects any tree that would make the reader overrun, loop or allocate by a count read from
 * the stream.
 */
#include "HostStateCheck.h"

#include <cstring>

namespace
{
using Bytes = const uint8_t*;

uint32_t bigEndian32 (Bytes p) noexcept    { return (uint32_t) p[0] << 24 | (uint32_t) p[1] << 16 | (uint32_t) p[2] << 8 | p[3]; }
uint32_t littleEndian32 (Bytes p) noexcept { return (uint32_t) p[3] << 24 | (uint32_t) p[2] << 16 | (uint32_t) p[1] << 8 | p[0]; }
uint64_t littleEndian64 (Bytes p) noexcept { return (uint64_t) littleEndian32 (p + 4) << 32 | littleEndian32 (p); }

// Fewer than four bytes never match.
bool startsWith (Bytes p, size_t size, const char* magic) noexcept
{
    return size >= 4 && std::memcmp (p, magic, 4) == 0;
}

// The wrapper's chunk bank: fxBank fields up to the chunk (160 bytes), the chunk's size at 156.
constexpr size_t bankHeaderSize = 160;
constexpr size_t bankChunkSizeOffset = 156;

constexpr char privateMagic[] = "JUCEPrivateData";
constexpr size_t privateMagicSize = sizeof (privateMagic) - 1;

//==============================================================================
// Reads the framework's value-tree stream format as its reader would, but refuses anything
// that would make that reader run past the block, loop on an exhausted stream or reserve
// memory by a count taken from the stream.
class ValueTreeScan
{
public:
    ValueTreeScan (Bytes d, size_t n) noexcept : p (d), end (d + n) {}

    // Depth is capped at 8 below the root. A child needs at least two bytes, so a child count
    // above the remaining bytes is refused before any loop runs on it.
    bool tree (int depth) noexcept
    {
        if (depth > 8 || ! nonEmptyString())
            return false;

        int numProps = 0;

        if (! compressedInt (numProps) || numProps < 0)
            return false;

        for (int i = 0; i < numProps; ++i)
            if (! nonEmptyString() || ! value())
                return false;

        int numChildren = 0;

        if (! compressedInt (numChildren) || numChildren < 0 || (size_t) numChildren > remaining())
            return false;

        for (int i = 0; i < numChildren; ++i)
            if (! tree (depth + 1))
                return false;

        return true;
    }

private:
    size_t remaining() const noexcept { return (size_t) (end - p); }

    bool skip (size_t n) noexcept
    {
        if (n > remaining())
            return false;

        p += n;
        return true;
    }

    // The string must end inside the block and hold at least one character before its zero.
    bool nonEmptyString() noexcept
    {
        auto* zero = static_cast<Bytes> (std::memchr (p, 0, remaining()));

        if (zero == nullptr || zero == p)
            return false;

        p = zero + 1;
        return true;
    }

    // The first byte's low seven bits give how many little-endian bytes follow (at most 4), its
    // top bit the sign. Example: 02 10 01 gives 272, and 81 05 gives -5. Values above 0x7fffffff
    // are refused so the negation fits in an int.
    bool compressedInt (int& result) noexcept
    {
        if (! skip (1))
            return false;

        const auto sizeByte = p[-1];
        const auto numBytes = (size_t) (sizeByte & 0x7f);

        if (numBytes > 4 || numBytes > remaining())
            return false;

        uint32_t v = 0;

        for (size_t i = 0; i < numBytes; ++i)
            v |= (uint32_t) p[i] << (8 * i);

        p += numBytes;

        if (v > 0x7fffffffu)
            return false;

        result = (sizeByte & 0x80) != 0 ? -(int) v : (int) v;
        return true;
    }

    // A value is a size, then a type marker and its data; fixed-size types skip their own width,
    // other types skip the stated size less the marker.
    bool value() noexcept
    {
        int numBytes = 0;

        if (! compressedInt (numBytes))
            return false;

        if (numBytes <= 0)
            return true; // read as void

        if ((size_t) numBytes > remaining())
            return false;

        const auto marker = *p++;

        switch (marker)
        {
            case 1:  return skip (4);                      // int
            case 2:
            case 3:  return true;                          // bool
            case 4:
            case 6:  return skip (8);                      // double, int64
            case 7:  return false;                         // array: a count the reader trusts
            default: return skip ((size_t) numBytes - 1);  // string, binary, others skipped
        }
    }

    Bytes p;
    Bytes end;
};

//==============================================================================
// What the wrapper hands its plain reader: an optional private block at the end, the rest for
// the processor.
bool payloadIsWellFormed (Bytes data, size_t size, size_t minimumPayload) noexcept
{
    const size_t trailer = privateMagicSize + sizeof (uint64_t);

    if (size >= trailer && std::memcmp (data + size - privateMagicSize, privateMagic, privateMagicSize) == 0)
    {
        // The private block is preceded by a 64-bit zero that the wrapper also strips.
        if (size < trailer + sizeof (uint64_t))
            return false;

        const auto privateSize = littleEndian64 (data + size - trailer);

        if (privateSize > size - trailer - sizeof (uint64_t))
            return false;

        const auto privateStart = (size_t) (size - trailer - privateSize);

        if (privateSize > 0 && ! ValueTreeScan (data + privateStart, (size_t) privateSize).tree (0))
            return false;

        size = privateStart - sizeof (uint64_t);
    }

    // The payload left after the trailer is removed must be non-empty and at least minimumPayload
    // bytes.
    return size > 0 && size >= minimumPayload;
}

// Requires "FBCh" at 8, version 1 or 2 at 12 and the plug-in code at 16, all big-endian; the chunk
// starting at 160 must fit in what follows, and bytes after it are not examined.
bool chunkBankIsWellFormed (Bytes data, size_t size, uint32_t pluginCode, size_t minimumPayload) noexcept
{
    if (! startsWith (data, size, "CcnK") || size < bankHeaderSize)
        return false;

    const auto version = bigEndian32 (data + 12);

    if (std::memcmp (data + 8, "FBCh", 4) != 0 || (version != 1 && version != 2)
         || bigEndian32 (data + 16) != pluginCode)
        return false;

    const auto chunkSize = bigEndian32 (data + bankChunkSizeOffset);

    if (chunkSize > size - bankHeaderSize)
        return false;

    return payloadIsWellFormed (data + bankHeaderSize, chunkSize, minimumPayload);
}

// Example: a header length of 8 puts the bank at byte 16.
bool vstwBlockIsWellFormed (Bytes data, size_t size, uint32_t pluginCode, size_t minimumPayload) noexcept
{
    if (! startsWith (data, size, "VstW") || size < 12)
        return false;

    // The header length counts from byte 8 and includes the version.
    const auto headerLength = bigEndian32 (data + 4);

    if (headerLength < 4 || headerLength > size - 8 || bigEndian32 (data + 8) != 1)
        return false;

    const auto headerEnd = (size_t) headerLength + 8;
    return chunkBankIsWellFormed (data + headerEnd, size - headerEnd, pluginCode, minimumPayload);
}

// The list's offset is read at byte 40; each entry is 20 bytes: a four-byte id, an 8-byte offset
// and an 8-byte length. Example: 200 bytes with the list at 150 allow at most 2 entries.
// Non-"Comp" entries are skipped, and at least one component is required.
bool presetFileIsWellFormed (Bytes data, size_t size, uint32_t pluginCode, size_t minimumPayload) noexcept
{
    if (size < 48)
        return false;

    const auto listOffset = (size_t) littleEndian32 (data + 40);

    if (listOffset > size || size - listOffset < 8 || std::memcmp (data + listOffset, "List", 4) != 0)
        return false;

    const auto entryCount = (size_t) littleEndian32 (data + listOffset + 4);

    if (entryCount > (size - listOffset - 8) / 20)
        return false;

    int components = 0;

    for (size_t i = 0; i < entryCount; ++i)
    {
        const auto* entry = data + listOffset + 8 + 20 * i;

        if (std::memcmp (entry, "Comp", 4) != 0)
            continue;

        const auto offset = littleEndian64 (entry + 4);
        const auto length = littleEndian64 (entry + 12);

        if (offset > size || length > size - offset
             || ! vstwBlockIsWellFormed (data + offset, (size_t) length, pluginCode, minimumPayload))
            return false;

        ++components;
    }

    return components > 0;
}
}

// Null, empty and oversized input is refused before any byte is read.
bool HostStateCheck::isWellFormed (const uint8_t* data, size_t size, uint32_t pluginCode, size_t minimumPayload) noexcept
{
    if (data == nullptr || size == 0 || size > maxStreamSize)
        return false;

    if (startsWith (data, size, "VstW"))
        return vstwBlockIsWellFormed (data, size, pluginCode, minimumPayload);

    if (startsWith (data, size, "CcnK"))
        return chunkBankIsWellFormed (data, size, pluginCode, minimumPayload);

    if (startsWith (data, size, "VST3"))
        return presetFileIsWellFormed (data, size, pluginCode, minimumPayload);

    return payloadIsWellFormed (data, size, minimumPayload);
}
