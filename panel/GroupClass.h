#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class MorvikAudioProcessor;
class Cable_Listener;
class VyrCont;
class VyROtherCont;
class LCD_Comp;
class Envel;

// One of the front panel's 21 sections (0-20): a control for every parameter-table entry of the
// section, the extras the table does not describe (LCD, volume knob, sequencer switches,
// factory-bank lamp, envelope editor), and the reactions that keep captions, ranges and
// visibility in step with the program. A click on its background (or any press below scale
// 0.6) is a zoom request to the editor panel.
class GroupClass : public juce::Component,
                   public juce::ChangeListener,
                   public juce::ChangeBroadcaster
{
public:
    static constexpr int sectionCount = 21;
    static constexpr int lastPanelEntry = 230;

    GroupClass (MorvikAudioProcessor* processor, int section);
    ~GroupClass() override;

    void setScale (float s);
    void placeSection (int x, int y, int width, int height);
    void parameterChanged (int index);
    void refreshAll();
    void refreshParameter (int index);
    void repaintVisibleControls();

    void relabelEffects();
    void swapLfoRate();

    // The control of a table entry in this section, or nullptr.
    VyrCont* controlFor (int index) const;
    // Tests route every control's edits to their own listener.
    void setCableListener (Cable_Listener* listener);

    // Caption drawing for the section painters.
    void drawUpperLabel (juce::Graphics& g, int entry) const;
    void drawUpperLabelShifted (juce::Graphics& g, int entry) const;
    void drawLowerLabel (juce::Graphics& g, int entry, int offset = 0) const;
    void drawCaption (juce::Graphics& g, const juce::String& text, int centreX, int y) const;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    MorvikAudioProcessor* processor = nullptr;
    int controlCount = 0;
    LCD_Comp* lcd = nullptr;
    int x = 0, y = 0, height = 0, width = 0;
    int section = 0;
    VyROtherCont* volumeKnob = nullptr;
    VyROtherCont* recordSwitch = nullptr;
    VyROtherCont* playSwitch = nullptr;
    VyROtherCont* factoryLamp = nullptr;
    Envel* envelopeEditor = nullptr;
    float scale = 1.0f;
    bool paintingEnabled = false;
    juce::Array<VyrCont*> controls;
    float minimumInputScale = 0.6f;

private:
    int editBufferByte (int index) const;
    void envelopeChanged();
    void setBoundsFromPlace();
    void drawLabelBox (juce::Graphics& g, const juce::String& text, int left, int top, int w) const;
    VyrCont* controlAtSlot (int slot) const { return controls[slot]; }

    void paintCommon (juce::Graphics& g, const char* image, int dx, int dy) const;
    void paintSection1 (juce::Graphics&);
    void paintSection2 (juce::Graphics&);
    void paintSection3 (juce::Graphics&);
    void paintSection4 (juce::Graphics&);
    void paintSection5 (juce::Graphics&);
    void paintSection6 (juce::Graphics&);
    void paintSection7 (juce::Graphics&);
    void paintSection8 (juce::Graphics&);
    void paintSection10 (juce::Graphics&);
    void paintSection11 (juce::Graphics&);
    void paintSection12 (juce::Graphics&);
    void paintSection13 (juce::Graphics&);
    void paintSection14 (juce::Graphics&);
    void paintSection15 (juce::Graphics&);
    void paintSection16 (juce::Graphics&);
    void paintSection17 (juce::Graphics&);
    void paintSection18 (juce::Graphics&);
    void paintSection19 (juce::Graphics&);
    void paintSection20 (juce::Graphics&);

    // Children, owned; the raw pointers above point into these.
    juce::OwnedArray<juce::Component> children;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GroupClass)
};
