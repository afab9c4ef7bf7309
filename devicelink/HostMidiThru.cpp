// The host's MIDI on its way to the synthesizer, and the synthesizer's notes on their way to
// the host, once per audio block.
#include "MidiCntrState.h"
#include "MIDI_PORTS_Control.h"

#include <cmath>

bool MidiCntrState::isOutputOpen() const noexcept
{
    return ports != nullptr && ports->outputOpen.load();
}

bool MidiCntrState::filterHostThru (const juce::MidiMessage& message)
{
    if (message.isController())
    {
        // Data entry and NRPN numbers would break the running NRPN state; bank select goes
        // out through program selection instead.
        switch (message.getControllerNumber())
        {
            case 6: case 38: case 98: case 99: case 32: return false;
            default: return true;
        }
    }

    return ! message.isProgramChange();
}

void MidiCntrState::handleHostMessage (const juce::MidiMessage& message)
{
    const int channel = juce::jlimit (1, 16, message.getChannel());

    if (message.isController())
    {
        const int value = message.getControllerValue();

        if (message.getControllerNumber() == 32)
        {
            // Only a bank the device link holds is selected.
            if (value != currentBank.load() && juce::isPositiveAndBelow (value, deviceBankCount))
            {
                currentBank = value;
                selectProgram (value, currentProgram.load(), true, false);
            }
        }
        else if (message.getControllerNumber() == 1)
        {
            postEvent (DeviceEventCode::midiLike (0xB0, channel, 1, value));
        }
    }
    else if (message.isProgramChange())
    {
        const int p = message.getProgramChangeNumber();

        if (p != currentProgram.load() && juce::isPositiveAndBelow (p, programsPerBank))
        {
            currentProgram = p;
            selectProgram (currentBank.load(), p, true, false);
        }
    }
    else if (message.isNoteOn())
    {
        postEvent (DeviceEventCode::midiLike (0x90, channel, message.getNoteNumber(), message.getVelocity()));
    }
    else if (message.isNoteOff (true))
    {
        postEvent (DeviceEventCode::midiLike (0x80, channel, message.getNoteNumber(), 0));
    }
    else if (message.isPitchWheel())
    {
        postEvent (DeviceEventCode::midiLike (0xE0, channel, 0, message.getPitchWheelValue() >> 7));
    }
}

void MidiCntrState::processHostMidi (juce::MidiBuffer& hostMidi, int numSamples, int sampleRate)
{
    const juce::ScopedLock sl (deviceLock);
    const bool thru = hostToMidiOutThru.load();
    const int delay = thru ? latencyDelay (sampleRateCode.load()) : 0;

    for (const auto meta : hostMidi)
    {
        const auto message = meta.getMessage();

        if (thru && filterHostThru (message))
            ports->sendMessageWithDelay (message, meta.samplePosition, delay, (double) sampleRate);

        handleHostMessage (message);
    }

    hostMidi.clear();
    moveDeviceNotesTo (hostMidi, numSamples);
}

void MidiCntrState::moveDeviceNotesTo (juce::MidiBuffer& hostMidi, int numSamples)
{
    if (deviceNoteQueue.isEmpty() || numSamples <= 0)
    {
        deviceNoteQueue.clear();
        return;
    }

    // The queue is stamped in milliseconds: spread its notes over the block in proportion.
    const int first = deviceNoteQueue.getFirstEventTime();
    const int last = deviceNoteQueue.getLastEventTime();
    const double scale = (double) numSamples / (double) (last - first + 1);

    for (const auto meta : deviceNoteQueue)
    {
        const auto position = (int) std::nearbyint ((meta.samplePosition - first) * scale);
        hostMidi.addEvent (meta.data, meta.numBytes, juce::jlimit (0, numSamples - 1, position));
    }

    deviceNoteQueue.clear();
}
