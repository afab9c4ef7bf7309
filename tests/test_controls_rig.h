#pragma once

// Shared by the front-panel tests: a processor whose parameter road is replaced by a recording
// listener that writes the edit buffer as the real road does, skin images whose frames are
// colour-coded, and a change-message counter.
#include "support/GuiKit.h"
#include "core/Listeners.h"
#include "core/PluginProcessor.h"

#include <utility>
#include <vector>

namespace paneltest
{
struct RecordingRoad : Cable_Listener
{
    explicit RecordingRoad (MidiCntrState& d) : device (d) {}

    void deviceParameterChanged (int index, int value) override
    {
        calls.emplace_back (index, value);
        device.setEditBufferValue (index, value);
    }

    void flushPendingChanges() override {}

    std::vector<std::pair<int, int>> take() { return std::exchange (calls, {}); }

    MidiCntrState& device;
    std::vector<std::pair<int, int>> calls;
};

using Calls = std::vector<std::pair<int, int>>;

using Changes = gui::ChangeCounter;

// Frame n of a coded strip is filled with red n, green 200 - n, blue 77: a sample tells the frame.
inline juce::Colour frameColour (int frame) { return juce::Colour ((juce::uint8) frame, (juce::uint8) (200 - frame), (juce::uint8) 77); }

inline int frameOf (juce::Colour c)
{
    return (c.getAlpha() == 255 && c.getBlue() == 77 && c.getRed() + c.getGreen() == 200) ? c.getRed() : -1;
}

inline juce::Image codedStrip (int frames, int pitch, int frameWidth, int height)
{
    juce::Image strip (juce::Image::ARGB, pitch * (frames - 1) + frameWidth, height, true);
    juce::Graphics g (strip);

    for (int f = 0; f < frames; ++f)
    {
        g.setColour (frameColour (f));
        g.fillRect (pitch * f, 0, frameWidth, height);
    }

    return strip;
}

inline juce::Image solid (int w, int h, juce::Colour c)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), c);
    return image;
}

const juce::Colour litLed { 0xff00ff00 }, switchOn { 0xffff0000 }, switchOff { 0xff0000ff };

// Replaces the control images by coded ones: knob strips by frame, the lit LED pure green,
// switches pure red (on) and pure blue (off).
inline void useCodedSkin (VyrResor& skin)
{
    skin.knobStrip = codedStrip (62, 70, 52, 52);
    skin.largeKnobStrip = codedStrip (60, 120, 96, 94);
    skin.ledSheet = solid (24, 24, juce::Colour (0xff101010));
    skin.ledSheet.clear ({ 12, 0, 12, 12 }, litLed);
    skin.switchOnImage = solid (21, 19, switchOn);
    skin.switchOffImage = solid (21, 19, switchOff);
}

inline bool isLed (juce::Colour c)      { return c == litLed; }
inline bool isWhiteText (juce::Colour c) { return c.getAlpha() > 0 && c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; }

struct Rig
{
    Rig()
    {
        processor.device.skinImages.loadSkinImages();
        processor.device.skinImages.loadPanelImage();
    }

    void setByte (int index, int value) { processor.device.setEditBufferValue (index, value); }
    int value (int index) const { return processor.device.getEditBufferValue (index); }

    MorvikAudioProcessor processor;
    RecordingRoad road { processor.device };
};
}
