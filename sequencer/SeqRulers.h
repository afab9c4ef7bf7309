#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class SeqPolyClass;

// The small mark on the step ruler. Nothing moves it, so it stays transparent: a fixed
// coloured mark would look like a fault.
class runnerClass : public juce::Component
{
public:
    runnerClass() { setInterceptsMouseClicks (false, false); }

    void paint (juce::Graphics& g) override { g.fillAll (colour); }

    juce::Colour colour { 0x00000000 };
};

// The step ruler above the note grid: step numbers of the visible columns, the steps beyond
// the sequence length dimmed. All 64 numbers are rendered once; painting copies a slice.
class Sqp_Horizontal_Control : public juce::Component
{
public:
    static constexpr int rulerHeight = 19;

    Sqp_Horizontal_Control (SeqPolyClass* model, int mode, int track);
    ~Sqp_Horizontal_Control() override;

    void renderRulerImage();
    void setLastStep (int newLastStep);
    int getLastStep() const noexcept { return lastStep; }

    void paint (juce::Graphics& g) override;
    void resized() override {}

    int mode;
    int track;
    SeqPolyClass* model;
    std::unique_ptr<runnerClass> runner;
    juce::Image rulerImage;

private:
    int lastStep = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Sqp_Horizontal_Control)
};

// Implemented by the sequencer editor: the keyboard asks for a vertical scroll.
class sVer_Listener
{
public:
    virtual ~sVer_Listener() = default;
    virtual void setNoteOffset (int noteOffset) = 0; // not clamped: the listener clamps
    virtual void scrollNotes (int delta) = 0;        // -2 higher notes, +2 lower, 0 nothing
};

// The pitch ruler left of the grid: a vertical keyboard of the 128 note rows with the octave
// labels. Dragging on it or turning the wheel over it asks its listeners to scroll.
class Sqp_Vertical_Control : public juce::Component
{
public:
    explicit Sqp_Vertical_Control (SeqPolyClass* model);

    void addListener (sVer_Listener* listener);

    void renderRulerImage();
    void updateView();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    SeqPolyClass* model;
    int dragStartOffset = 0;
    int dragStartY = 0;
    juce::Image rulerImage; // all 128 rows at the current row height
    juce::Image viewImage;  // the visible slice

private:
    juce::Array<sVer_Listener*> listeners;
    juce::CriticalSection listenerLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Sqp_Vertical_Control)
};
