#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SeqPolyClass;

// One cell of a lane below the note grid: the step of the selected track. Cells keep no copy
// of the sequence; updateFromSequence re-reads the model and places, shows or hides the cell.
class Sqp_LaneCell : public juce::Component
{
public:
    Sqp_LaneCell (SeqPolyClass* model, int mode, int lane, int step);

    virtual void updateFromSequence() = 0;

    SeqPolyClass* model;
    int sequencerMode;
    int lane;
    int step;

protected:
    // Hides the cell beyond the last step (and on a tied step when spansTies), else gives its
    // width: one step, widened over the tied steps that follow when spansTies.
    int visibleWidth (bool spansTies);
    void place (int width, int height);
    void paintCaption (juce::Graphics& g, const juce::String& text);
};

// A velocity bar: a vertical drag sets the step's velocity.
class Sqp_Vel_Slider : public Sqp_LaneCell
{
public:
    static constexpr int cellHeight = 128;

    Sqp_Vel_Slider (SeqPolyClass* model, int mode, int lane, int step);

    void updateFromSequence() override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

    bool dragArmed = false;
    int shownValue = 0;
    int dragStartValue = 0;
    int minimum = 0;
    int maximum = 127;
    int dragStartY = 0;
};

// The step's velocity as a number; a click silences the step or gives its velocity back.
class Sqp_Vel_Caption : public Sqp_LaneCell
{
public:
    static constexpr int cellHeight = 20;

    Sqp_Vel_Caption (SeqPolyClass* model, int mode, int lane, int step);

    void updateFromSequence() override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    int rememberedVelocity = 0; // belongs to the column: survives a change of track
    juce::String text;
    int shownValue = 0;
};

// "ON" on a tied step; a click ties or unties the step.
class Sqp_Tie_Caption : public Sqp_LaneCell
{
public:
    static constexpr int cellHeight = 20;

    Sqp_Tie_Caption (SeqPolyClass* model, int mode, int lane, int step);

    void updateFromSequence() override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    juce::String text;
    int shownTie = 0;
};

// A lane: 64 cells, entry i the cell of step i, all for the container's lane.
class Sqp_LaneContainer : public juce::Component
{
public:
    ~Sqp_LaneContainer() override;

    // Another lane is handed to every cell; nothing is re-read until the next update.
    void setTrack (int newLane);
    void updateCells();
    void setLastStep (int newLastStep);

    int getLane() const noexcept { return lane; }
    int getLastStep() const noexcept { return lastStep; }
    Sqp_LaneCell* cell (int step) const { return cells[step]; }

    SeqPolyClass* model;
    int sequencerMode;

protected:
    Sqp_LaneContainer (SeqPolyClass* model, int mode, int lane);

    template <typename Cell>
    void createCells()
    {
        for (int s = 0; s < 64; ++s)
            addAndMakeVisible (cells.add (new Cell (model, sequencerMode, lane, s)));
    }

    int lane;
    int lastStep = 0;
    juce::OwnedArray<Sqp_LaneCell> cells;
};

class Sqp_Vel_Container : public Sqp_LaneContainer
{
public:
    Sqp_Vel_Container (SeqPolyClass* model, int mode, int lane);
    Sqp_Vel_Slider* slider (int step) const { return static_cast<Sqp_Vel_Slider*> (cell (step)); }
};

class Sqp_CapVel_Container : public Sqp_LaneContainer
{
public:
    Sqp_CapVel_Container (SeqPolyClass* model, int mode, int lane);
    Sqp_Vel_Caption* caption (int step) const { return static_cast<Sqp_Vel_Caption*> (cell (step)); }
};

class Sqp_CapTie_Container : public Sqp_LaneContainer
{
public:
    Sqp_CapTie_Container (SeqPolyClass* model, int mode, int lane);
    Sqp_Tie_Caption* caption (int step) const { return static_cast<Sqp_Tie_Caption*> (cell (step)); }
};
