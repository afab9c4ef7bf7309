#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Derives MIDI clock (F8), song position (F2), continue (FB) and stop (FC) for the synthesizer
// from the host's play head, one audio block at a time.
class MidiClockSync
{
public:
    enum Pending : uint8_t
    {
        stopBeforeLoopEnd = 1,
        continuePending = 2
    };

    MidiClockSync();

    // Adds the clock messages of one block to `out`, each at its sample position.
    void generate (const juce::AudioPlayHead::CurrentPositionInfo& position, juce::MidiBuffer& out,
                   int numSamples, double sampleRate);

    void sendSongPosition (double beats, juce::MidiBuffer& out);
    bool isOutsideTolerance (double expected, double actual, double beatsPerSample, double sampleRate) const;

    bool enabled = true;
    bool running = false;
    double lastPosition = -999.0;
    double toleranceSeconds = 0.001;
    double restartPosition = 0.0;
    uint8_t pending = 0;

private:
    juce::MidiMessage timingClock { 0xF8 };
    juce::MidiMessage continueMessage { 0xFB };
    juce::MidiMessage stopMessage { 0xFC };
    juce::MidiMessage songPosition { 0xF2, 0, 0 };
};
