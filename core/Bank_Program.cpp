/*
 * Holds a bank of program records in one flat byte array, with slot i starting at i * recordSize,
 * plus a separate edit buffer. Every slot write, from a single byte to a whole import, goes
 * through writeBytes. writeBytes trims negative positions, overwrites the bytes that exist and
 * appends the rest, up to programCount records for a fixed-length bank. Slot reads go through
 * byteAt or copyProgramTo and yield zeros past the data, so a short or empty bank reads as empty
 * records. SysEx comes in and goes out through DSI_Program, and most edit-buffer accessors copy
 * under editLock.
 */
#include "Bank_Program.h"
#include "DSI_Program.h"
#include "DeviceParameterIndex.h"
#include "FactoryImage.h"
#include "ProgramRecord.h"

#include <climits>

Bank_Program::Bank_Program (const juce::String& bankName, int count, bool isFixedLength)
    : programCount (count), name (bankName), fixedLength (isFixedLength)
{
}

void Bank_Program::writeBytes (juce::int64 position, const char* bytes, int count)
{
    if (position < 0)
    {
        // A write that starts before 0 loses its leading bytes: position -10 with 20 bytes writes
        // the last 10 bytes at 0.
        const int skip = (int) juce::jmin ((juce::int64) count, -position);
        bytes += skip;
        count -= skip;
        position = 0;
    }

    if (count <= 0)
        return;

    const int size = data.size();
    // inPlace is the part that lands on existing bytes: with 8192 bytes held, 300 bytes written at
    // 8000 put 192 in place.
    const int inPlace = (int) juce::jlimit ((juce::int64) 0, (juce::int64) count, size - position);

    if (inPlace > 0)
        std::memcpy (data.getRawDataPointer() + position, bytes, (size_t) inPlace);

    // Bytes at or past the end go behind the current end; a fixed-length bank never grows
    // beyond its program count.
    const int limit = fixedLength ? programCount * recordSize : INT_MAX;
    // Continuing the example, a fixed bank of 2 programs is already at its limit and drops the
    // other 108 bytes; a growable bank appends them and ends at 8300 bytes.
    const int toAppend = juce::jmin (count - inPlace, juce::jmax (0, limit - size));

    if (toAppend > 0)
        data.addArray (bytes + inPlace, toAppend);
}

uint8_t Bank_Program::byteAt (int index, int offset) const noexcept
{
    const auto pos = (juce::int64) index * recordSize + offset;
    // A negative index or a byte past the data reads as 0, so missing slots show zero names,
    // categories and marks.
    return (index >= 0 && pos < data.size()) ? (uint8_t) data[(int) pos] : (uint8_t) 0;
}

void Bank_Program::copyProgramTo (int index, uint8_t* dest) const noexcept
{
    // Zeroed first, so a slot that is only partly held, or not held at all, still yields a full
    // record with zeros after the data.
    std::memset (dest, 0, recordSize);

    if (index < 0)
        return;

    const auto start = (juce::int64) index * recordSize;
    const int available = (int) juce::jlimit ((juce::int64) 0, (juce::int64) recordSize, (juce::int64) data.size() - start);

    if (available > 0)
        std::memcpy (dest, data.getRawDataPointer() + start, (size_t) available);
}

//==============================================================================
void Bank_Program::loadFromImage (int bankIndex, const juce::MemoryBlock& image)
{
    if (bankIndex < 0)
        return;

    const auto bytes = (juce::int64) programCount * recordSize;
    // Bank n's bytes start n whole banks past the image's first 13 bytes; with 128 programs, bank
    // 2 starts at 13 + 1048576.
    const auto offset = 13 + (juce::int64) bankIndex * bytes;

    if (offset + bytes > (juce::int64) image.getSize())
        return; // the image does not hold this bank: keep what the bank has

    data.clearQuick();
    data.addArray (static_cast<const char*> (image.getData()) + offset, (int) bytes);
}

void Bank_Program::appendFactoryBank (int n)
{
    // An unknown bank number adds nothing; a fixed bank keeps only what fits within programCount
    // records.
    if (auto* bank = FactoryImage::bankData (n))
        writeBytes (data.size(), bank, FactoryImage::bankBytes);
}

void Bank_Program::loadFactoryBank (int n)
{
    // Checked before clearing, so an unknown bank number leaves the current content in place.
    if (FactoryImage::bankData (n) == nullptr)
        return;

    data.clearQuick();
    appendFactoryBank (n);
}

void Bank_Program::initBank (bool factory)
{
    uint8_t defaults[recordSize];
    // The edit buffer gets the default record in both cases; the factory branch then appends banks
    // 0..7 through writeBytes, so a fixed bank stops at its own capacity.
    fillDefaultProgram (defaults);
    setEditBufferBytes (defaults, recordSize);
    data.clearQuick();

    if (factory)
    {
        for (int n = 0; n < 8; ++n)
            appendFactoryBank (n);
    }
    else
    {
        data.ensureStorageAllocated (programCount * recordSize);

        for (int i = 0; i < programCount; ++i)
            data.addArray (reinterpret_cast<const char*> (defaults), recordSize);
    }
}

void Bank_Program::importSysEx (juce::Array<char> sysexBytes)
{
    // Dumps are counted by size alone, and dump i goes to slot i: the dump's own head bytes do not
    // choose the slot.
    const int count = sysexBytes.size() / DSI_Program::programDumpSize;

    if (count <= 0)
        return;

    // 99 dumps replace a growable bank's whole content.
    if (count == 99 && ! fixedLength)
        data.clearQuick();

    uint8_t record[recordSize];

    for (int i = 0; i < count; ++i)
    {
        // A fixed bank ignores dumps beyond its program count; a growable bank given fewer than 99
        // dumps keeps the slots past the last one written.
        if (fixedLength && i >= programCount)
            break;

        const char* piece = sysexBytes.getRawDataPointer() + i * DSI_Program::programDumpSize;
        // The packed data starts after the 6-byte dump head and unpacks into a full record.
        DSI_Program::unpackInto (piece + 6, DSI_Program::packedSize, record);
        writeBytes ((juce::int64) i * recordSize, reinterpret_cast<const char*> (record), recordSize);
    }
}

//==============================================================================
juce::Array<char> Bank_Program::getProgram (int index) const
{
    // Unlike copyProgramTo, a negative index reads slot 0; past the data the result is empty, and
    // a partial last slot gives a short array.
    index = juce::jmax (0, index);
    juce::Array<char> result;
    const auto start = (juce::int64) index * recordSize;

    if (start < data.size())
        result.addArray (data.getRawDataPointer() + start, (int) juce::jmin ((juce::int64) recordSize, data.size() - start));

    return result;
}

juce::MemoryBlock Bank_Program::getProgramBytes (int index) const
{
    juce::MemoryBlock block (recordSize, false);
    copyProgramTo (index, static_cast<uint8_t*> (block.getData()));
    return block;
}

void Bank_Program::setProgram (int index, juce::Array<char> bytes)
{
    // The bytes are written from the slot's start whatever their length, so a longer array runs on
    // into the following slots.
    writeBytes ((juce::int64) index * recordSize, bytes.getRawDataPointer(), bytes.size());
}

void Bank_Program::setProgramFromBlock (int index, const juce::MemoryBlock& block)
{
    writeBytes ((juce::int64) index * recordSize, static_cast<const char*> (block.getData()), (int) block.getSize());
}

void Bank_Program::storeProgramAndEditBuffer (int index, juce::MemoryBlock block)
{
    setProgramFromBlock (index, block);
    // The slot is written first, then the edit buffer, which keeps at most recordSize bytes and
    // zeroes the rest.
    setEditBufferBytes (block.getData(), (int) block.getSize());
}

juce::MemoryBlock Bank_Program::commitEditBuffer (int index)
{
    auto block = getEditBufferBlock();
    // The edit buffer is copied under the lock first, so the slot and the returned block hold the
    // same snapshot.
    writeBytes ((juce::int64) index * recordSize, static_cast<const char*> (block.getData()), recordSize);
    return block;
}

juce::String Bank_Program::getProgramName (int index) const
{
    uint8_t bytes[ProgramRecord::nameLength];

    for (int i = 0; i < ProgramRecord::nameLength; ++i)
        bytes[i] = byteAt (index, ProgramRecord::nameOffset + i);

    // Trailing whitespace is trimmed here, but not by getEditBufferName.
    return ProgramRecord::readNameBytes (bytes, ProgramRecord::nameLength).trimEnd();
}

void Bank_Program::setProgramName (int index, const juce::String& newName)
{
    uint8_t bytes[ProgramRecord::nameLength];
    ProgramRecord::writeName (bytes, newName);
    writeBytes ((juce::int64) index * recordSize + ProgramRecord::nameOffset, reinterpret_cast<const char*> (bytes), ProgramRecord::nameLength);
}

int Bank_Program::getCategory (int index) const
{
    return byteAt (index, ProgramRecord::categoryOffset);
}

void Bank_Program::setCategory (int index, int category)
{
    // Only the low 8 bits are stored: 300 becomes 44.
    const char b = (char) (uint8_t) category;
    writeBytes ((juce::int64) index * recordSize + ProgramRecord::categoryOffset, &b, 1);
}

juce::String Bank_Program::markText (int index, int offset, const char* text) const
{
    return byteAt (index, offset) != 0 ? juce::String (text) : juce::String();
}

juce::String Bank_Program::fxText (int index) const  { return markText (index, ProgramRecord::fxOffset, "Fx"); }
juce::String Bank_Program::revText (int index) const { return markText (index, ProgramRecord::reverbOffset, "Rev"); }
juce::String Bank_Program::uniText (int index) const { return markText (index, ProgramRecord::unisonOffset, "Uni"); }
juce::String Bank_Program::arpText (int index) const { return markText (index, ProgramRecord::arpOffset, "Arp"); }

juce::Array<char> Bank_Program::exportProgramSysEx (int index) const
{
    juce::Array<char> record;
    record.resize (recordSize);
    // A negative index exports slot 0; a missing slot exports zeros.
    copyProgramTo (juce::jmax (0, index), reinterpret_cast<uint8_t*> (record.getRawDataPointer()));
    return DSI_Program::packDsiData (record);
}

//==============================================================================
void Bank_Program::copyEditBufferTo (uint8_t* dest) const noexcept
{
    const juce::SpinLock::ScopedLockType sl (editLock);
    std::memcpy (dest, editBuffer.data(), (size_t) recordSize);
}

void Bank_Program::loadEditBufferFrom (const Bank_Program& source, int index) noexcept
{
    const juce::SpinLock::ScopedLockType sl (editLock);
    source.copyProgramTo (index, editBuffer.data());
}

juce::MemoryBlock Bank_Program::getEditBufferBlock() const
{
    juce::MemoryBlock block ((size_t) recordSize, false);
    copyEditBufferTo (static_cast<uint8_t*> (block.getData()));
    return block;
}

juce::Array<char> Bank_Program::getEditBufferArray() const
{
    juce::Array<char> bytes;
    bytes.resize (recordSize);
    copyEditBufferTo (reinterpret_cast<uint8_t*> (bytes.getRawDataPointer()));
    return bytes;
}

void Bank_Program::setEditBufferArray (juce::Array<char> bytes)
{
    setEditBufferBytes (bytes.getRawDataPointer(), bytes.size());
}

void Bank_Program::setEditBufferBytes (const void* bytes, int count) noexcept
{
    // Up to recordSize bytes are copied and the rest of the record is zeroed: a count of 100 keeps
    // bytes 0..99 and clears 100..4095.
    const int n = juce::jlimit (0, recordSize, count);
    const juce::SpinLock::ScopedLockType sl (editLock);

    if (n > 0)
        std::memcpy (editBuffer.data(), bytes, (size_t) n);

    std::memset (editBuffer.data() + n, 0, (size_t) (recordSize - n));
}

juce::String Bank_Program::getEditBufferName() const
{
    uint8_t nameBytes[ProgramRecord::nameLength];
    {
        const juce::SpinLock::ScopedLockType sl (editLock);
        // Only the name bytes are copied under the lock; decoding happens after the lock is
        // released.
        std::memcpy (nameBytes, editBuffer.data() + ProgramRecord::nameOffset, sizeof (nameBytes));
    }
    return ProgramRecord::readNameBytes (nameBytes, ProgramRecord::nameLength);
}

int Bank_Program::getEditBufferCategory() const
{
    const juce::SpinLock::ScopedLockType sl (editLock);
    return editBuffer[ProgramRecord::categoryOffset];
}

juce::String Bank_Program::arpMarker() const
{
    bool arp = false;
    {
        const juce::SpinLock::ScopedLockType sl (editLock);
        arp = editBuffer[ProgramRecord::arpOffset] != 0;
    }
    return arp ? juce::String ("(A)") : juce::String();
}

int Bank_Program::getEditBufferValue (int deviceIndex) const noexcept
{
    const juce::SpinLock::ScopedLockType sl (editLock);
    return ProgramRecord::readValue (editBuffer.data(), deviceIndex);
}

void Bank_Program::setEditBufferValue (int deviceIndex, int value) noexcept
{
    const juce::SpinLock::ScopedLockType sl (editLock);
    ProgramRecord::writeValue (editBuffer.data(), deviceIndex, value);
}

int Bank_Program::getSequenceByte (int index) const noexcept
{
    return ProgramRecord::isSequenceByte (index) ? editBuffer[(size_t) index] : 0;
}

void Bank_Program::setSequenceByte (int index, int value) noexcept
{
    if (ProgramRecord::isSequenceByte (index))
        editBuffer[(size_t) index] = (uint8_t) value;
}
