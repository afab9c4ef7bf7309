/*
 * Turns the device's program bank into host state chunks and preset files, and back. A bank chunk
 * is a 24-byte header, 128 stored slots, the edit buffer and one byte for the current index; a
 * program chunk is a 28-byte header and one 4096-byte record. Writers of the bank copy under
 * deviceLock, slot by slot or in one swap, and tell the device afterwards. File loading finds the
 * chunk in a raw or wrapped file with findStateBytes and hands it to the same setters; saving
 * writes the raw chunk through an atomic replace.
 */
#include "core/PluginState.h"
#include "core/PluginProcessor.h"
#include "platform/AtomicFile.h"

void appendStringBytes (const juce::String& text, juce::MemoryBlock& dest)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto b = (uint8_t) p.getAndAdvance();
        dest.append (&b, 1);
    }
}

juce::String programStateHeader()
{
    // 18 + 10 characters give the 28 bytes of programHeaderSize.
    return juce::String ("takeMorvikSettings") + "Version100";
}

juce::String MorvikAudioProcessor::bankStateHeader()
{
    // 14 + 10 characters give the 24 bytes of bankHeaderSize.
    return juce::String ("takeMorvikBank") + "Version100";
}

void MorvikAudioProcessor::makeProgramState (const char* program, juce::MemoryBlock& dest)
{
    // The reset empties dest first, so the result is exactly 28 + 4096 = 4124 bytes
    // (programStateSize); program must hold 4096 readable bytes.
    dest.reset();
    appendStringBytes (programStateHeader(), dest);
    dest.append (program, PluginState::recordSize);
}

//==============================================================================
void MorvikAudioProcessor::getStateInformation (juce::MemoryBlock& dest)
{
    using namespace PluginState;
    auto& bank = device.getProgramBank();

    // The chunk is appended after anything already in dest; the offsets below are relative to
    // start.
    const auto start = dest.getSize();
    appendStringBytes (bankStateHeader(), dest);
    // Grows by 528,409 bytes in all, zero-filled: slot s lands at start + 24 + s × 4096, and the
    // edit buffer at start + 24 + 128 × 4096.
    dest.setSize (start + bankStateSize, true);
    auto* out = static_cast<uint8_t*> (dest.getData()) + start + bankHeaderSize;

    // One slot per lock so the audio thread never waits on the whole bank.
    for (int slot = 0; slot < programCount; ++slot)
    {
        const juce::ScopedLock sl (device.deviceLock);
        bank.copyProgramTo (slot, out + slot * recordSize);
    }

    // The current program is what the user hears: the edit buffer. Saving makes a program
    // current but never overwrites a stored slot.
    int expected = -1;
    // A -1 preset becomes 0 so the index byte names a real slot.
    device.currentPreset.compare_exchange_strong (expected, 0);

    {
        const juce::ScopedLock sl (device.deviceLock);
        bank.copyEditBufferTo (out + programCount * recordSize);
    }

    // Last byte of the chunk, at offset 24 + 129 × 4096; jmax turns a negative value into 0, where
    // a cast of -1 would give 255.
    out[(programCount + 1) * recordSize] = (uint8_t) juce::jmax (0, device.currentPreset.load());
}

void MorvikAudioProcessor::setStateInformation (const void* data, int size)
{
    using namespace PluginState;

    // A short or empty block is not a bank state: nothing is changed and nothing read.
    if (data == nullptr || size < bankStateSize)
        return;

    // The 24 header bytes are skipped here, not compared (file loads compare them in
    // findStateBytes), and any bytes past 528,409 are ignored.
    const auto* bytes = static_cast<const char*> (data);
    juce::Array<char> slots (bytes + bankHeaderSize, programCount * recordSize);
    const auto* current = bytes + bankHeaderSize + programCount * recordSize;
    // The byte after the edit buffer; values 128..255 leave the current preset as it was.
    const int index = (uint8_t) current[recordSize];

    {
        // Bank, edit buffer and preset change under one lock, so a reader holding deviceLock sees
        // either all old or all new.
        const juce::ScopedLock sl (device.deviceLock);
        // After the swap the old bank sits in slots and is freed when the function returns, after
        // the lock is released.
        device.getProgramBank().data.swapWith (slots);
        device.getProgramBank().setEditBufferBytes (current, recordSize);

        if (index < programCount)
            device.currentPreset = index;
    }

    // Posted after the lock is released.
    device.postEvent (EventEditBufferLoaded);
}

void MorvikAudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& dest)
{
    // Appended after whatever dest already holds, like the bank form.
    appendStringBytes (programStateHeader(), dest);

    // A -1 preset becomes 0 so commitEditBuffer gets a slot index.
    if (device.currentPreset.load() < 0)
        device.currentPreset = 0;

    juce::MemoryBlock program;

    {
        const juce::ScopedLock sl (device.deviceLock);
        program = device.getProgramBank().commitEditBuffer (device.currentPreset.load());
    }

    // The result is the 28-byte header followed by the block commitEditBuffer returned.
    dest.append (program.getData(), program.getSize());
}

void MorvikAudioProcessor::setCurrentProgramStateInformation (const void* data, int size)
{
    using namespace PluginState;

    // Anything under 4124 bytes is ignored; the 28 header bytes are skipped, not compared, and
    // bytes past 4124 are never read.
    if (data == nullptr || size < programStateSize)
        return;

    if (device.currentPreset.load() < 0)
        device.currentPreset = 0;

    juce::MemoryBlock program (static_cast<const char*> (data) + programHeaderSize, (size_t) recordSize);

    {
        const juce::ScopedLock sl (device.deviceLock);
        // The record goes into the current slot under the lock; loading it into the edit buffer
        // happens after the lock is released.
        device.getProgramBank().storeProgramAndEditBuffer (device.currentPreset.load(), std::move (program));
    }

    device.loadCurrentProgramToEditBuffer();
}

//==============================================================================
namespace
{
// The wrapper adds a fixed head before the chunk: 60 bytes for a program, 160 for a bank.
constexpr int wrappedProgramHead = 60, wrappedBankHead = 160;
// 528,409 + 160 = 528,569 bytes, the largest file either form can be; reading stops there.
constexpr juce::int64 maxStateFileSize = PluginState::bankStateSize + wrappedBankHead;

juce::File stateFile (const juce::String& path)
{
    // A relative path gives the default File, which saving rejects and for which existsAsFile is
    // false.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

uint32_t bigEndianAt (const uint8_t* p) noexcept
{
    // Big-endian read: bytes 0x01 0x02 0x03 0x04 give 0x01020304.
    return ((uint32_t) p[0] << 24) | ((uint32_t) p[1] << 16) | ((uint32_t) p[2] << 8) | (uint32_t) p[3];
}

uint32_t fourCC (const char (&code)[5]) noexcept
{
    // Reads a four-character code as one big-endian number, so it can be compared with words read
    // from the file.
    return bigEndianAt (reinterpret_cast<const uint8_t*> (code));
}
}

const uint8_t* findStateBytes (const juce::MemoryBlock& file, bool bank) noexcept
{
    const auto size = (juce::int64) file.getSize();
    const auto* bytes = static_cast<const uint8_t*> (file.getData());
    const int stateSize = bank ? PluginState::bankStateSize : PluginState::programStateSize;
    const int head = bank ? wrappedBankHead : wrappedProgramHead;

    // A file is ours only when its state starts with our head: bytes of the right size alone
    // would load as 128 presets (or a program) of garbage.
    const auto stateAt = [bank, bytes] (juce::int64 offset) -> const uint8_t*
    {
        // Both accepted sizes are at least stateSize past the offset, so the compared header bytes
        // lie inside the file.
        const auto expected = bank ? MorvikAudioProcessor::bankStateHeader() : programStateHeader();
        const auto* state = bytes + offset;
        return std::memcmp (state, expected.toRawUTF8(), expected.getNumBytesAsUTF8()) == 0 ? state : nullptr;
    };

    // Raw form: for example, a bank file of exactly 528,409 bytes is checked at offset 0.
    if (size == stateSize)
        return stateAt (0);

    // The published chunk wrapper, holding a chunk of exactly the state's size.
    if (size != head + stateSize)
        return nullptr;

    // Wrapped form, for example 528,569 bytes for a bank: the magic word at 0, the bank or program
    // type word at 8, and the chunk size in the last 4 head bytes (offset 156 for a bank, 56 for a
    // program) must all match.
    if (bigEndianAt (bytes) != fourCC ("CcnK")
        || bigEndianAt (bytes + 8) != (bank ? fourCC ("FBCh") : fourCC ("FPCh"))
        || bigEndianAt (bytes + head - 4) != (uint32_t) stateSize)
        return nullptr;

    return stateAt (head);
}

namespace
{
juce::MemoryBlock readStateFile (const juce::String& path)
{
    const auto file = stateFile (path);
    // A missing file gives an empty block, which findStateBytes rejects as the wrong size.
    return file.existsAsFile() ? readFileUpTo (file, maxStateFileSize) : juce::MemoryBlock();
}
}

bool MorvikAudioProcessor::loadBankStateFile (const juce::String& path)
{
    const auto bytes = readStateFile (path);
    const auto* state = findStateBytes (bytes, true);

    if (state == nullptr)
        return false;

    // Passes exactly bankStateSize bytes; in the wrapped form the 160 head bytes are left out.
    setStateInformation (state, PluginState::bankStateSize);
    return true;
}

bool MorvikAudioProcessor::loadProgramStateFile (const juce::String& path)
{
    const auto bytes = readStateFile (path);
    const auto* state = findStateBytes (bytes, false);

    if (state == nullptr)
        return false;

    setCurrentProgramStateInformation (state, PluginState::programStateSize);
    return true;
}

bool MorvikAudioProcessor::saveBankStateFile (const juce::String& path)
{
    juce::MemoryBlock bytes;
    getStateInformation (bytes);
    const auto file = stateFile (path);

    // Writes the raw chunk with no wrapper, the form findStateBytes accepts at offset 0; relative
    // paths and directories fail before anything is written.
    return file != juce::File() && ! file.isDirectory()
           && replaceFileAtomically (file, bytes.getData(), bytes.getSize());
}

bool MorvikAudioProcessor::saveProgramStateFile (const juce::String& path)
{
    juce::MemoryBlock bytes;
    getCurrentProgramStateInformation (bytes);
    const auto file = stateFile (path);

    return file != juce::File() && ! file.isDirectory()
           && replaceFileAtomically (file, bytes.getData(), bytes.getSize());
}
