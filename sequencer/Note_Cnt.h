#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <cstdint>

class SeqPolyClass;

// One note block of the note grid: the note of one lane at one step. It places itself over
// its note row, or hides, whenever the grid asks it to re-read the sequence. A right-button
// press offers to delete the note, a drag on the body changes its pitch, a drag on the right
// edge its length (through the tie bits), and a press selects its lane.
class Note_Cnt : public juce::Component
{
public:
    Note_Cnt (SeqPolyClass* model, int mode, int lane, int step);

    void updateFromSequence();
    void showDeleteMenu();

    // The fill of a block at velocity v (the outline is 0xffaaaaaa).
    static juce::Colour velocityColour (int v);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
    void resized() override {}

    SeqPolyClass* model;
    int sequencerMode;
    int lane;
    int step;
    int dragRow = -1;
    int shownVelocity = -1;
    int previewNote = -1;
    int maxTied = 0;
    bool pitchDrag = false;
    bool lengthDrag = false;

private:
    bool onRightEdge (int x) const;
    void restoreTiesLeftBehind();

    uint64_t tiesAtPress = 0; // the lane's tie bits when the length drag began
    int tiedAtPress = 0;
    bool previewStarted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Note_Cnt)
};
