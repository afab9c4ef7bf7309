#pragma once

#include "Note_Cnt.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class MidiCntrState;
class SeqPolyClass;
class SqS_Surface_Control;

// Implemented by the sequencer editor, which owns the scroll position.
class Surface_Listener
{
public:
    virtual ~Surface_Listener() = default;
    // The view moved to these offsets; told before the blocks are re-placed.
    virtual void viewMoved (SqS_Surface_Control* surface, int stepOffset, int noteOffset) = 0;
    virtual void setNoteOffset (int noteOffset) = 0;
    virtual void setStepOffset (int stepOffset) = 0;
    // 0 stop; 1 lower notes, 2 higher notes, 3 later steps, 4 earlier steps; an interval of 0
    // stops too.
    virtual void autoScroll (int direction, int intervalMs) = 0;
};

// The note grid: 64 steps by 128 notes, the highest at the top, with one note block per lane
// and step. A right-button press offers to create a note, a drag asks the owner to scroll and a
// double click to centre on TRACK 1's notes. The grid never moves the view itself.
class SqS_Surface_Control : public juce::Component
{
public:
    static constexpr int lanes = 6, steps = 64;

    SqS_Surface_Control (MidiCntrState* state, int mode);
    ~SqS_Surface_Control() override;

    void addListener (Surface_Listener* listener);

    void updateView (int stepOffset, int noteOffset);
    void placeNotes();
    void applyNoteHeight();
    void rebuildGridImage();
    void sendAutoScroll (int direction, int intervalMs);

    void showCreateNoteMenu (int step, int note);
    void createNoteInFreeLane (int step, int note);
    void centreOnNotes();

    Note_Cnt* block (int lane, int step) const { return laneBlocks[lane][step]; }
    SeqPolyClass& model() const;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    MidiCntrState* midiState;
    int sequencerMode;
    int dragOriginX = 0;
    int dragOriginY = 0;
    juce::Image gridImage;

private:
    // The first lane 0-4 without a note or tie at the step, -1 when none is free or the step
    // lies beyond the sequence.
    int freeLaneAt (int step) const;

    juce::Array<Surface_Listener*> gridListeners;
    juce::CriticalSection listenerLock;
    juce::OwnedArray<Note_Cnt> laneBlocks[lanes];
    bool dragArmed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SqS_Surface_Control)
};
