#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A host transport that plays at 120 beats per minute from the position the caller sets.
struct PlayingHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setPpqPosition (beats);
        info.setIsPlaying (true);
        return info;
    }

    double beats = 0.0;
};
