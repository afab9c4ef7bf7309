#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The decoded skin images and one drawing operation per kind of graphic. Positions and sizes
// are design pixels times the UI scale, each cut toward zero. One per plug-in instance (the
// device link owns it), so the images outlive every editor window. Never shown: the component
// base only makes it a holder like the other panel parts.
class VyrResor : public juce::Component
{
public:
    // Loads the four keyboard key images; the control and envelope images stay empty until
    // loadSkinImages and loadPanelImage.
    VyrResor();
    ~VyrResor() override;

    void loadSkinImages();
    void loadPanelImage();

    void drawKnob (juce::Graphics& g, int x, int width, int frame, float scale) const;
    void drawLargeKnob (juce::Graphics& g, int width, int frame, float scale) const;
    void drawSelectorKnob (juce::Graphics& g, int position, float scale) const;
    void drawLitLed (juce::Graphics& g, float x, float y, float scale) const;
    void drawSwitch (juce::Graphics& g, int width, int state, float scale) const;
    void drawSwitchOffAt (juce::Graphics& g, float x, float y, float scale) const;
    void drawValueBar (juce::Graphics& g, int position, float scale) const;
    void drawPanelImage (juce::Graphics& g, float scale) const;
    void drawWhiteKey (juce::Graphics& g, float scale, bool down) const;
    void drawBlackKey (juce::Graphics& g, float scale, bool down) const;

    juce::Image largeKnobStrip;     // 60 frames of 96 x 94, 120 pixels apart
    juce::Image knobStrip;          // 62 frames of 52 x 52, 70 pixels apart
    juce::Image valueBarImage;      // 200 x 18; columns 196-199 are the marker
    juce::Image switchOnImage;
    juce::Image switchOffImage;
    juce::Image ledSheet;           // 24 x 24; the lit LED is the cell at (12, 0)
    juce::Image panelImage;         // envelope screen background, 202 x 76
    juce::Image whiteKeyImage;
    juce::Image whiteKeyDownImage;
    juce::Image blackKeyImage;
    juce::Image blackKeyDownImage;

private:
    // Handles to the rest of the embedded art, which painters fetch from the image cache at
    // every paint: held here, the cache never drops them while the plug-in lives.
    juce::Array<juce::Image> keptArt;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VyrResor)
};
