#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VyrCont;
class VyROtherCont;
class VyrResor;

// How the parameter controls draw themselves, and the text drawing that the section painters
// share: one line in a box whose sides are design values times the scale, cut toward zero.
namespace ControlPainting
{
juce::Rectangle<int> scaledBox (int x, int y, int w, int h, float scale) noexcept;

// "Arial" plain at fontHeight (already scaled).
void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, float fontHeight,
               juce::Justification justification, bool ellipsis = false);

void paintControl (const VyrCont& control, juce::Graphics& g, const VyrResor& skin);
void paintOtherControl (const VyROtherCont& control, juce::Graphics& g, const VyrResor& skin);
}
