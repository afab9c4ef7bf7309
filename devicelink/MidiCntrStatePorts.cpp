// Port start-up, port selection and the ports file of the device link.
#include "MidiCntrState.h"
#include "DeviceFiles.h"

#include <limits>

namespace
{
constexpr uint8_t inputTerminator = 0x0F;
constexpr uint8_t outputTerminator = 0x10;
constexpr uint8_t thirdTerminator = 0x11;
constexpr uint8_t chunkTerminator = 0x12;

bool isTerminator (uint8_t b) noexcept { return b >= inputTerminator && b <= chunkTerminator; }

// Position of the last occurrence; one only at position 0 counts as absent (-1).
int lastPositionOf (const uint8_t* bytes, int size, uint8_t value) noexcept
{
    for (int i = size; --i > 0;)
        if (bytes[i] == value)
            return i;

    return -1;
}

// A field's bytes as text: UTF-8 when they are valid UTF-8, else one character per byte (as
// older files hold them). A field that holds a terminator byte cannot be delimited: false.
bool fieldText (const uint8_t* bytes, int start, int end, juce::String& text)
{
    if (start < 0 || end < start)
        return false;

    for (int i = start; i < end; ++i)
        if (isTerminator (bytes[i]) || bytes[i] == 0)
            return false;

    auto* chars = reinterpret_cast<const char*> (bytes + start);
    const int length = end - start;

    if (juce::CharPointer_UTF8::isValidString (chars, length))
    {
        text = juce::String::fromUTF8 (chars, length);
    }
    else
    {
        text.clear();

        for (int i = 0; i < length; ++i)
            text += (juce::juce_wchar) bytes[start + i];
    }

    return true;
}

// The decimal integer at the start of the bytes ("-" allowed), 0 when there is none; held
// within the range of int.
int leadingInteger (const uint8_t* bytes, int start, int end) noexcept
{
    int i = start;
    const bool negative = i < end && bytes[i] == '-';

    if (negative)
        ++i;

    juce::int64 value = 0;

    for (; i < end && bytes[i] >= '0' && bytes[i] <= '9'; ++i)
        value = juce::jmin ((juce::int64) std::numeric_limits<int>::max() + 1, value * 10 + (bytes[i] - '0'));

    value = negative ? -value : value;
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), value);
}

void appendField (juce::MemoryBlock& out, const juce::String& text, uint8_t terminator)
{
    // Names go out as UTF-8 so that names outside ASCII come back as they were; ASCII names
    // are one byte per character either way. Terminator bytes inside a name are left out.
    const auto utf8 = text.toUTF8();

    for (auto* p = utf8.getAddress(); *p != 0; ++p)
        if (! isTerminator ((uint8_t) *p))
            out.append (p, 1);

    out.append (&terminator, 1);
}

// "NONE" stands for no port, so it is never looked up: a fresh start does not touch the
// platform's MIDI at all.
bool namesNoPort (const juce::String& name)
{
    return name.length() <= 2 || name == "NONE";
}

int findIndexByName (const juce::Array<juce::MidiDeviceInfo>& devices, const juce::String& name)
{
    if (namesNoPort (name))
        return 0;

    for (int i = 0; i < devices.size(); ++i)
        if (devices.getReference (i).name == name)
            return i + 1;

    return 0;
}

juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray names;

    for (auto& d : devices)
        names.add (d.name);

    return names;
}
}

//==============================================================================
void MidiCntrState::startPorts()
{
    ports = std::make_unique<MIDI_PORTS_Control> (*portSystem, *clock);

    loadSavePortsFile (0);

    const int input = findMidiInputIndex (portsFileFields[0]);

    if (ports->inputOpen.load())
        ports->closeDevice (true, ports->selectedInputIndex.load());

    if (input > 0)
    {
        ports->refreshDeviceList (true);
        openPort (true, input - 1);
    }

    const int output = findMidiOutputIndex (portsFileFields[1]);

    if (output > 0)
    {
        ports->refreshDeviceList (false);
        openPort (false, output - 1);
    }

    clockEnabled = settings.getByte (7) == 1;

    // The control build has no thru: both flags stay off whatever bytes 4 and 10 say.
    if (! isControlBuild())
    {
        midiInToHostThru = settings.getByte (10) == 1;
        hostToMidiOutThru = true; // on at every start, whatever byte 4 says
    }

    restoreLatencySettings();
}

void MidiCntrState::openPort (bool isInput, int deviceIndex)
{
    if (isInput)
        ports->openInputDevice (deviceIndex, this);
    else
        ports->openOutputDevice (deviceIndex);
}

void MidiCntrState::selectInputPort (int menuIndex)
{
    const auto names = namesOf (portSystem->getAvailableInputs());

    if (menuIndex == 0)
        portsFileFields.set (0, "NONE");
    else if (menuIndex >= 1 && menuIndex <= names.size())
        portsFileFields.set (0, names[menuIndex - 1]);

    if (ports->inputOpen.load())
        ports->closeDevice (true, ports->selectedInputIndex.load());

    if (menuIndex > 0)
    {
        ports->refreshDeviceList (true);
        openPort (true, menuIndex - 1);
    }
}

void MidiCntrState::selectOutputPort (int menuIndex)
{
    const auto names = namesOf (portSystem->getAvailableOutputs());

    if (menuIndex == 0)
        portsFileFields.set (1, "NONE");
    else if (menuIndex >= 1 && menuIndex <= names.size())
        portsFileFields.set (1, names[menuIndex - 1]);

    ports->closeDevice (false, ports->selectedOutputIndex.load());

    if (menuIndex > 0)
    {
        ports->refreshDeviceList (false);
        openPort (false, menuIndex - 1);
    }
}

void MidiCntrState::closeInputPort()
{
    if (ports != nullptr)
        ports->closeDevice (true, ports->selectedInputIndex.load());
}

void MidiCntrState::openOutputPort (int menuIndex)
{
    if (menuIndex > 0)
    {
        ports->refreshDeviceList (false);
        openPort (false, menuIndex - 1);
    }
}

void MidiCntrState::reopenInputPort (int menuIndex)
{
    closeInputPort();

    if (menuIndex > 0)
    {
        ports->refreshDeviceList (true);
        openPort (true, menuIndex - 1);
    }
}

int MidiCntrState::findMidiInputIndex (const juce::String& name) const
{
    return namesNoPort (name) ? 0 : findIndexByName (portSystem->getAvailableInputs(), name);
}

int MidiCntrState::findMidiOutputIndex (const juce::String& name) const
{
    return namesNoPort (name) ? 0 : findIndexByName (portSystem->getAvailableOutputs(), name);
}

juce::String MidiCntrState::goneDeviceName (bool isInput) const
{
    if (ports == nullptr)
        return {};

    const bool open = isInput ? ports->inputOpen.load() : ports->outputOpen.load();
    const auto& entries = isInput ? ports->inputDevices : ports->outputDevices;
    const auto entry = entries[isInput ? ports->selectedInputIndex.load() : ports->selectedOutputIndex.load()];

    if (! open || entry == nullptr)
        return {};

    // By identifier, as it was opened: another device of the same name is not ours.
    for (const auto& d : isInput ? portSystem->getAvailableInputs() : portSystem->getAvailableOutputs())
        if (d.identifier == entry->info.identifier)
            return {};

    return entry->info.name;
}

//==============================================================================
bool MidiCntrState::loadSavePortsFile (int mode)
{
    if (portsFileFields.size() != 4)
        portsFileFields = juce::StringArray ("NONE", "NONE", "NONE", "0");

    if (! getPortsFile().existsAsFile() || mode != 0)
        return writePortsFile();

    readPortsFile();
    return true;
}

bool MidiCntrState::writePortsFile()
{
    portsFileFields.set (3, juce::String (ports != nullptr ? ports->sysExChunkChoice.load() : 0));

    juce::MemoryBlock bytes;
    appendField (bytes, portsFileFields[0], inputTerminator);
    appendField (bytes, portsFileFields[1], outputTerminator);
    appendField (bytes, portsFileFields[2], thirdTerminator);
    appendField (bytes, portsFileFields[3], chunkTerminator);

    return writeWholeFile (getPortsFile(), bytes);
}

void MidiCntrState::readPortsFile()
{
    const auto content = readWholeFile (getPortsFile(), DeviceFileLimits::portsFile);
    const int size = (int) content.getSize();

    // Empty, a 2-byte stub or a foreign giant: written anew from the current fields.
    if (size <= 2)
    {
        writePortsFile();
        return;
    }

    auto* bytes = static_cast<const uint8_t*> (content.getData());
    const int p0 = lastPositionOf (bytes, size, inputTerminator);
    const int p1 = lastPositionOf (bytes, size, outputTerminator);
    const int p2 = lastPositionOf (bytes, size, thirdTerminator);
    const int p3 = lastPositionOf (bytes, size, chunkTerminator);

    juce::String text;

    if (p0 > 0 && fieldText (bytes, 0, p0, text))
        portsFileFields.set (0, text);

    // Fields 1 and 2 only when their terminators stand in order; otherwise they stay.
    if (p0 > 0 && p1 > p0 && p2 > p1)
    {
        juce::String output, third;

        if (fieldText (bytes, p0 + 1, p1, output) && fieldText (bytes, p1 + 1, p2, third))
        {
            portsFileFields.set (1, output);
            portsFileFields.set (2, third);
        }
    }

    portsFileFields.set (3, "0");

    if (p2 > 0 && p3 > p2)
    {
        const int n = leadingInteger (bytes, p2 + 1, p3);
        portsFileFields.set (3, juce::String (n));

        if (n != 0 && ports != nullptr)
            ports->sysExChunkChoice = n;
    }
}
