#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>

class MorvikAudioProcessor;

// Small indicators of the editor window. Each tells its owner of a click or a drag by a change
// message (asynchronous, coalescing); the owner reads the widget's fields in its callback.

//==============================================================================
// An LED check box with its caption beside it. Only a press on the LED (x below 20) toggles.
class SwitchLED : public juce::Component,
                  public juce::ChangeBroadcaster
{
public:
    SwitchLED (const juce::String& caption, float fontSize);
    ~SwitchLED() override;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    juce::String caption;
    juce::Image ledImage;     // 28 x 9: unlit in columns 0-13, lit in 14-27
    juce::Colour captionColour { 0xfffefefe };
    bool switchedOn = false;
    float fontSize = 12.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwitchLED)
};

//==============================================================================
// The bank and program of the synthesizer's current program in seven-segment glyphs. A click
// asks the owner to open or close the bank view.
class SevenSeg : public juce::Component,
                 public juce::ChangeBroadcaster
{
public:
    explicit SevenSeg (MorvikAudioProcessor* processor);
    ~SevenSeg() override;

    void setScaleAndBounds (float scale, int x, int y, int width, int height);

    // The glyph cells shown for a bank and a program: bank, tens and units of program + 1.
    // Cells 0-9 are the digits, 10-16 the letters A to G.
    static std::array<int, 3> glyphCells (int bank, int program);
    // The part of the digit strip holding a cell.
    static juce::Rectangle<int> cellSource (int cell) { return { 0, 35 * cell + 1, 24, 33 }; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    // The wheel does nothing here, and is not passed on to the panel either.
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

    MorvikAudioProcessor* processor = nullptr;
    juce::Image digitStrip;   // 24 x 600, 17 cells
    juce::Image frameImage;   // 160 x 79, drawn from (0, 0, 144, 70)
    float scale = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SevenSeg)
};

//==============================================================================
// The zoom handle: shows the UI scale as a percentage; dragging its grip asks for a panel height.
class CorButton : public juce::Component,
                  public juce::ChangeBroadcaster
{
public:
    enum Code { gripPressedCode = 320, draggingCode = 321, releasedCode = 322 };
    static constexpr int gripStartX = 39;

    CorButton();
    ~CorButton() override;

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    int code = 0;
    int requestedHeight = 0;
    int baseHeight = 0;
    int pressY = 0;
    int dragOffsetY = 0;
    int lastRequestedHeight = 0;
    bool gripPressed = false;
    bool gripMoved = false; // since the press
    int percent = 100;
    juce::Image boxImage;     // 50 x 14
    juce::Image gripImage;    // 14 x 14

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorButton)
};

//==============================================================================
// A text label with a choice of font, colours and background; a press strictly inside it
// tells the owner.
class VyrLabel : public juce::Component,
                 public juce::ChangeBroadcaster
{
public:
    enum BackgroundMode { noBackground = 0, filled = 1, filledWithBorder = 2 };

    VyrLabel();
    ~VyrLabel() override;

    void setup (const juce::String& text, const juce::String& fontName, float fontSize);
    void setText (const juce::String& newText);
    void setBackground (juce::uint32 fillColour, juce::uint32 borderColour);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    juce::String text, fontName;
    float fontSize = 12.0f;
    int fontStyle = juce::Font::plain;
    juce::Colour textColour { 0xffffffff };
    int justification = juce::Justification::centred;
    int backgroundMode = noBackground;
    juce::Colour fillColour { 0xff000000 }, borderColour { 0xff000000 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VyrLabel)
};
