// Block processing of the control build: no play head, no clock, no thru and no processor
// lock; the host's MIDI is dropped and the audio passes through.
#include "core/PluginProcessor.h"

void MorvikAudioProcessor::prepareControlBuild (double rate, int largestBlock)
{
    updateSampleRateCode (wholeHertz (rate));
    device.blockSize = largestBlock;

    if (getLatencySamples() != 0)
        setLatencySamples (0);

    device.resetDeviceNotes();
}

void MorvikAudioProcessor::processControlBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const int n = buffer.getNumSamples();
    device.writeDeviceMidiToHostBuffer (midi, n);

    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, n);
}

void MidiCntrState::writeDeviceMidiToHostBuffer (juce::MidiBuffer& hostMidi, int numSamples)
{
    const juce::ScopedLock sl (deviceLock);
    hostMidi.clear();
    moveDeviceNotesTo (hostMidi, numSamples);
}
