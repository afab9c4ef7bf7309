#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SeqPolyClass;
class MorvikAudioProcessor;

// Implemented by the sequencer editor: the step-count caption was pressed.
class Cap_Listener
{
public:
    virtual ~Cap_Listener() = default;
    virtual void captionClicked (int id) = 0;
};

// The step-count caption: shows the sequence length; a press tells its listeners.
class Cap_Class : public juce::Component
{
public:
    Cap_Class (SeqPolyClass* model, int mode, int track);

    void addListener (Cap_Listener* listener);
    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void resized() override {}

    SeqPolyClass* model;
    int sequencerMode;
    int track;
    int captionId = 0;

private:
    juce::Array<Cap_Listener*> listeners;
    juce::CriticalSection listenerLock;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Cap_Class)
};

// The plain corner panel left of the step ruler.
class SqS_Mode_Control : public juce::Component
{
public:
    explicit SqS_Mode_Control (SeqPolyClass* model);

    void paint (juce::Graphics& g) override;
    void resized() override {}

    SeqPolyClass* model;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SqS_Mode_Control)
};

// The SEQ PLAY switch: shows the synthesizer's SEQUENCER PLAY value (1002) and toggles it
// through the processor. It keeps no state of its own.
class VyrSwitch : public juce::Component
{
public:
    static constexpr int frameWidth = 28, frameHeight = 20;

    explicit VyrSwitch (MorvikAudioProcessor* processor);

    bool isOn() const;
    void sendState (int state);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    void resized() override {}

    MorvikAudioProcessor* processor;
    float scale = 1.0f;
    juce::Image picture; // off at x 0, on at x 28

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VyrSwitch)
};
