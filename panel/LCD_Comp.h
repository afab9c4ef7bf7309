#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MorvikAudioProcessor;

// The synthesizer's display: bank and program number, program name and category on a 238 x 64
// LCD picture. In command mode (the front panel) a click asks the window for the find-program
// box; in display mode (the write dialog) a click tells which half was hit.
class LCD_Comp : public juce::Component,
                 public juce::ChangeBroadcaster
{
public:
    LCD_Comp (MorvikAudioProcessor* processor, bool commandMode);
    ~LCD_Comp() override;

    void setPlacement (int x, int y, float scale);
    void setProgram (int bank, int program);
    void setContent (int bank, int program, int category, const juce::String& name, const juce::String& categoryText,
                     const juce::String& text1, const juce::String& text2);
    void setName (const juce::String& name);

    // Bank short name followed by the program number in two digits or more.
    static juce::String formatNumber (int bank, int program);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override {}

    MorvikAudioProcessor* processor = nullptr;
    const bool commandMode;
    int clickCode = 0;
    juce::String nameText;
    int program = 0;
    int bank = 0;
    int category = 0;
    float scale = 1.0f;
    juce::String numberText;
    juce::String categoryText;
    juce::String text1, text2; // kept, not drawn
    juce::Image lcdImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LCD_Comp)
};
