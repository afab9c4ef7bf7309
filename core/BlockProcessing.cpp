// Block processing: audio passes through; the host's sample rate, play head and MIDI are
// handed to the device link, and MIDI clock is derived for the synthesizer. The control build
// does none of this (variants/control/ControlBlockProcessing.cpp).
#include "core/PluginProcessor.h"

#include <cmath>

namespace
{
juce::AudioPlayHead::CurrentPositionInfo positionOf (juce::AudioPlayHead* playHead)
{
    juce::AudioPlayHead::CurrentPositionInfo info;
    info.resetToDefault();

    if (playHead == nullptr)
        return info;

    const auto position = playHead->getPosition();

    if (! position.hasValue())
        return info;

    info.bpm = position->getBpm().orFallback (120.0);
    info.ppqPosition = position->getPpqPosition().orFallback (0.0);
    info.timeInSeconds = position->getTimeInSeconds().orFallback (0.0);
    info.timeInSamples = position->getTimeInSamples().orFallback (0);
    info.isPlaying = position->getIsPlaying();
    info.isRecording = position->getIsRecording();
    info.isLooping = position->getIsLooping();

    if (const auto sig = position->getTimeSignature())
    {
        info.timeSigNumerator = sig->numerator;
        info.timeSigDenominator = sig->denominator;
    }

    if (const auto loop = position->getLoopPoints())
    {
        info.ppqLoopStart = loop->ppqStart;
        info.ppqLoopEnd = loop->ppqEnd;
    }

    return info;
}
}

int MorvikAudioProcessor::wholeHertz (double sampleRate) noexcept
{
    // A host's NaN or absurd rate must not reach an int conversion.
    return std::isfinite (sampleRate) ? (int) juce::jlimit (0.0, 1.0e7, sampleRate) : 0;
}

void MorvikAudioProcessor::updateSampleRateCode (int sampleRate)
{
    int code = 0;

    switch (sampleRate)
    {
        case 48000:  code = 1; break;
        case 88200:  code = 2; break;
        case 96000:  code = 3; break;
        case 176400: code = 4; break;
        case 192000: code = 5; break;
        default:     code = 0; break;
    }

    device.sampleRate = (double) sampleRate;
    device.sampleRateCode = code;
}

void MorvikAudioProcessor::prepareToPlay (double sampleRate, int largestBlock)
{
    if (variant == BuildVariant::control)
    {
        prepareControlBuild (sampleRate, largestBlock);
        return;
    }

    updateSampleRateCode (wholeHertz (sampleRate));
    device.blockSize = largestBlock;

    if (getLatencySamples() != 0)
        setLatencySamples (0);

    clockSync->enabled = device.clockEnabled.load();
    device.resetDeviceNotes();
}

void MorvikAudioProcessor::releaseResources()
{
    if (clockSync != nullptr)
        clockSync->enabled = device.clockEnabled.load();

    device.resetDeviceNotes();
}

void MorvikAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (variant == BuildVariant::control)
    {
        processControlBlock (buffer, midi);
        return;
    }

    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    const int rate = wholeHertz (getSampleRate());

    if ((int) device.sampleRate.load() != rate)
        updateSampleRateCode (rate);

    // The clock follows this block's own position, so that a block of another size than the
    // last one is not taken for a jump of the transport.
    const auto position = positionOf (getPlayHead());

    {
        const juce::ScopedLock sl (processorLock);

        if (device.isOutputOpen())
            clockSync->generate (position, clockBuffer, n, (double) rate);

        if (! clockBuffer.isEmpty())
            device.sendClockBlock (clockBuffer, rate);

        clockBuffer.clear();
    }

    device.processHostMidi (midi, n, rate);

    if (! buffer.hasBeenCleared())
        for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
            buffer.clear (ch, 0, n);

    lastPositionInfo = position;
}
