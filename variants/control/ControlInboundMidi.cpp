// The control build's side of what the synthesizer sends: no device-message filter, nothing
// for the host. Notes and the wheels only move the window; program changes, bank select,
// pressures and real-time bytes change nothing.
#include "devicelink/MidiCntrState.h"
#include "core/DeviceParameterIndex.h"

void MidiCntrState::handleControlMidiMessage (const juce::MidiMessage& message)
{
    const int channel = message.getChannel();

    if (message.isNoteOn (false))
        postEvent (DeviceEventCode::midiLike (0x90, channel, message.getNoteNumber(), message.getVelocity()));
    else if (message.isNoteOff (true))
        postEvent (DeviceEventCode::midiLike (0x80, channel, message.getNoteNumber(), 0));
    else if (message.isController())
        decodeController (message);
    else if (message.isPitchWheel())
        postEvent (DeviceEventCode::midiLike (0xE0, channel, 0, message.getPitchWheelValue() >> 7));
    else
        handleRemainingMessage (message);
}

void MidiCntrState::decodePlainController (const juce::MidiMessage& message)
{
    // The instrument build's filter takes these controllers before they get here.
    if (! isControlBuild())
        return;

    const int value = message.getControllerValue();

    switch (message.getControllerNumber())
    {
        case 1: postModWheelEvent (message.getChannel(), 1, value); break;
        case 7: queueParameterChange (DeviceParameter::volume, value); break;
        default: break;
    }
}
