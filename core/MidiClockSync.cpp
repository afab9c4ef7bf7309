/*
 * Turns the host's play head into MIDI clock, song position, continue and stop, one block at a
 * time. It compares each block's start with the beat where the previous block ended. A jump beyond
 * the tolerance, or a halt, sends stop and a song position, and the continue that follows waits
 * until playback reaches the next sixteenth. Clock ticks fall on whole multiples of the tick
 * length counted from the timeline's start, and a loop gets a single stop within one tick of its
 * end.
 */
#include "core/MidiClockSync.h"

#include <cmath>

namespace
{
// A host's undefined or absurd position or tempo must not reach an integer conversion: NaN and
// values past the limit saturate (NaN to the top, which no sample count reaches).
juce::int64 saturated (double whole)
{
    constexpr double limit = 4.0e18;

    if (! (std::abs (whole) < limit))
        return (juce::int64) (whole < 0.0 ? -limit : limit);

    return (juce::int64) whole;
}

// Ties round up: 2.5 gives 3, and -2.5 gives -2.
juce::int64 roundHalfUp (double x)
{
    return saturated (std::floor (x + 0.5));
}
}

MidiClockSync::MidiClockSync() = default;

void MidiClockSync::sendSongPosition (double beats, juce::MidiBuffer& out)
{
    // Pre-roll (a negative position) starts at the song's start; the pointer has 14 bits.
    const double sixteenths = std::ceil (beats * 4.0);
    // Example: 1.1 beats is 4.4 sixteenths, rounded up to 5; the value is then split into two
    // 7-bit bytes, low byte first.
    const int value = sixteenths > 0.0 ? (int) juce::jmin (sixteenths, 16383.0) : 0;
    auto* data = const_cast<juce::uint8*> (songPosition.getRawData());
    data[1] = (juce::uint8) (value & 0x7F);
    data[2] = (juce::uint8) ((value >> 7) & 0x7F);
    out.addEvent (songPosition, 0);
}

bool MidiClockSync::isOutsideTolerance (double expected, double actual, double beatsPerSample, double sampleRate) const
{
    // The tolerance is in beats: at 48 kHz and 120 BPM, 1 ms is 48 samples of 1/24000 beat each,
    // so 0.002 beats. With no valid tempo the tolerance is 0, so any difference counts as a move.
    const double t = sampleRate * toleranceSeconds * beatsPerSample;
    return actual < expected - t || actual > expected + t;
}

void MidiClockSync::generate (const juce::AudioPlayHead::CurrentPositionInfo& position, juce::MidiBuffer& out,
                              int numSamples, double sampleRate)
{
    const double bpm = position.bpm;
    const bool validTempo = bpm > 0.0 && std::isfinite (bpm) && sampleRate > 0.0;
    const double bps = validTempo ? bpm / 60.0 / sampleRate : 0.0;
    const double c = position.ppqPosition;
    const bool moved = isOutsideTolerance (lastPosition, c, bps, sampleRate);

    if (! position.isPlaying && ! position.isRecording)
    {
        if (running || moved)
        {
            out.addEvent (stopMessage, 0);
            sendSongPosition (c, out);
        }

        lastPosition = c;
        pending = continuePending;
        running = false;
        return;
    }

    if (! running)
    {
        // The continue waits for the next sixteenth: 1.1 beats gives 1.25.
        restartPosition = std::ceil (c * 4.0) / 4.0;

        if (moved)
            sendSongPosition (c, out);
    }
    else if (moved)
    {
        restartPosition = std::ceil (c * 4.0) / 4.0;

        // If a stop was already sent before the loop end, or a continue is still waiting, no
        // second stop is sent.
        if (pending == 0)
            out.addEvent (stopMessage, 0);

        sendSongPosition (c, out);
        pending = continuePending;
    }

    // Without a usable tempo there is no tick length: no clock, and nothing divided by it.
    const juce::int64 tick = validTempo ? saturated (std::nearbyint (sampleRate * 60.0 / (bpm * 24.0))) : 0;
    const juce::int64 start = validTempo ? roundHalfUp (c * 60.0 / bpm * sampleRate) : 0;
    const bool looping = position.isLooping && position.ppqLoopStart != position.ppqLoopEnd && validTempo;

    for (int i = 0; i < numSamples; ++i)
    {
        const double f = c + i * bps;
        lastPosition = f;

        if (f >= restartPosition)
        {
            if ((pending & continuePending) != 0)
            {
                out.addEvent (continueMessage, i);
                pending = (uint8_t) (pending & ~continuePending);
            }

            if (looping && (pending & stopBeforeLoopEnd) == 0)
            {
                const auto d = roundHalfUp (std::abs (position.ppqLoopEnd - lastPosition) * 60.0 / bpm * sampleRate);

                if (d <= tick)
                {
                    out.addEvent (stopMessage, i);
                    pending = (uint8_t) (pending | stopBeforeLoopEnd);
                }
            }
        }

        if (enabled && tick > 0 && (start + i) % tick == 0)
            out.addEvent (timingClock, i);
    }

    running = true;
}
