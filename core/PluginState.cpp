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
    return juce::String ("takeMorvikSettings") + "Version100";
}

juce::String MorvikAudioProcessor::bankStateHeader()
{
    return juce::String ("takeMorvikBank") + "Version100";
}

void MorvikAudioProcessor::makeProgramState (const char* program, juce::MemoryBlock& dest)
{
    dest.reset();
    appendStringBytes (programStateHeader(), dest);
    dest.append (program, PluginState::recordSize);
}

//==============================================================================
void MorvikAudioProcessor::getStateInformation (juce::MemoryBlock& dest)
{
    using namespace PluginState;
    auto& bank = device.getProgramBank();

    const auto start = dest.getSize();
    appendStringBytes (bankStateHeader(), dest);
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
    device.currentPreset.compare_exchange_strong (expected, 0);

    {
        const juce::ScopedLock sl (device.deviceLock);
        bank.copyEditBufferTo (out + programCount * recordSize);
    }

    out[(programCount + 1) * recordSize] = (uint8_t) juce::jmax (0, device.currentPreset.load());
}

void MorvikAudioProcessor::setStateInformation (const void* data, int size)
{
    using namespace PluginState;

    // A short or empty block is not a bank state: nothing is changed and nothing read.
    if (data == nullptr || size < bankStateSize)
        return;

    const auto* bytes = static_cast<const char*> (data);
    juce::Array<char> slots (bytes + bankHeaderSize, programCount * recordSize);
    const auto* current = bytes + bankHeaderSize + programCount * recordSize;
    const int index = (uint8_t) current[recordSize];

    {
        const juce::ScopedLock sl (device.deviceLock);
        device.getProgramBank().data.swapWith (slots);
        device.getProgramBank().setEditBufferBytes (current, recordSize);

        if (index < programCount)
            device.currentPreset = index;
    }

    device.postEvent (EventEditBufferLoaded);
}

void MorvikAudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& dest)
{
    appendStringBytes (programStateHeader(), dest);

    if (device.currentPreset.load() < 0)
        device.currentPreset = 0;

    juce::MemoryBlock program;

    {
        const juce::ScopedLock sl (device.deviceLock);
        program = device.getProgramBank().commitEditBuffer (device.currentPreset.load());
    }

    dest.append (program.getData(), program.getSize());
}

void MorvikAudioProcessor::setCurrentProgramStateInformation (const void* data, int size)
{
    using namespace PluginState;

    if (data == nullptr || size < programStateSize)
        return;

    if (device.currentPreset.load() < 0)
        device.currentPreset = 0;

    juce::MemoryBlock program (static_cast<const char*> (data) + programHeaderSize, (size_t) recordSize);

    {
        const juce::ScopedLock sl (device.deviceLock);
        device.getProgramBank().storeProgramAndEditBuffer (device.currentPreset.load(), std::move (program));
    }

    device.loadCurrentProgramToEditBuffer();
}

//==============================================================================
namespace
{
// Preset files hold a state and perhaps trailing bytes; anything far larger is not one.
constexpr juce::int64 maxStateFileSize = 16 * 1024 * 1024;

juce::File stateFile (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}
}

bool MorvikAudioProcessor::loadBankStateFile (const juce::String& path)
{
    const auto file = stateFile (path);

    if (! file.existsAsFile())
        return false;

    const auto bytes = readFileUpTo (file, maxStateFileSize);

    if (bytes.isEmpty())
        return false;

    setStateInformation (bytes.getData(), (int) bytes.getSize());
    return true;
}

void MorvikAudioProcessor::loadProgramStateFile (const juce::String& path)
{
    const auto file = stateFile (path);

    if (! file.existsAsFile())
        return;

    const auto bytes = readFileUpTo (file, maxStateFileSize);
    setCurrentProgramStateInformation (bytes.getData(), (int) bytes.getSize());
}

void MorvikAudioProcessor::saveBankStateFile (const juce::String& path)
{
    juce::MemoryBlock bytes;
    getStateInformation (bytes);
    const auto file = stateFile (path);

    if (file != juce::File() && ! file.isDirectory())
        replaceFileAtomically (file, bytes.getData(), bytes.getSize());
}

void MorvikAudioProcessor::saveProgramStateFile (const juce::String& path)
{
    juce::MemoryBlock bytes;
    getCurrentProgramStateInformation (bytes);
    const auto file = stateFile (path);

    if (file != juce::File() && ! file.isDirectory())
        replaceFileAtomically (file, bytes.getData(), bytes.getSize());
}
