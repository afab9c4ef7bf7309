#pragma once

#include <juce_graphics/juce_graphics.h>

// The panel art of the sections: each PNG holds its part of the panel at 1.25 times the design
// size and is drawn at 0.8 x the UI scale.
namespace SectionPainting
{
constexpr double artScale = 0.8;

// Size of an art image drawn at the UI scale s, each side cut toward zero.
juce::Rectangle<int> drawnSize (const juce::Image& image, float s) noexcept;
}
