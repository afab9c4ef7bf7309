/*
 * Draws and edits one sequencer lane's per-step cells: velocity bars, velocity captions and tie
 * captions. Each cell reads its value from the sequence model for its lane and step, hides when
 * its step lies past the last step, and places itself from the model's step width and scroll
 * offset. A container holds one lane's cells and has them all re-read the model. Velocity cells
 * span a tied run, so a tied step stays hidden under the wider cell of the step before it, while
 * tie captions stay one step wide.
 */
#include "SeqLanes.h"
#include "SeqPolyClass.h"

namespace
{
const juce::Colour cellBackground (0xff191919);
const juce::Colour cellFrame (0xff333333);
}

Sqp_LaneCell::Sqp_LaneCell (SeqPolyClass* m, int mode, int laneIn, int stepIn)
    : model (m), sequencerMode (mode), lane (laneIn), step (stepIn)
{
    setOpaque (true);
}

int Sqp_LaneCell::visibleWidth (bool spansTies)
{
    // A step past the last step has no cell. When spanning ties, a tied step is hidden because the
    // cell of the run's first step covers it.
    if (step > model->getLength() || (spansTies && model->isTied (lane, step) != 0))
        return 0;

    int width = model->stepWidth - 4;

    // The cell widens by the tied run. For example, with stepWidth 16 and tiedLength 2, the width
    // is 12 + 32 = 44. The check on step stays within the 64 steps.
    if (spansTies && step < 63 && model->isTied (lane, step + 1) != 0)
        width += model->stepWidth * model->tiedLength (lane, step);

    return width;
}

void Sqp_LaneCell::place (int width, int height)
{
    // The x position is relative to the first visible step, with a 2 px margin. For example, step
    // 5 at offset 2 with width 16 sits at 3 * 16 + 2 = 50; steps left of the view get a negative
    // x.
    setBounds ((step - model->stepOffset) * model->stepWidth + 2, 0, width, height);

    if (! isVisible())
        setVisible (true);
}

void Sqp_LaneCell::paintCaption (juce::Graphics& g, const juce::String& text)
{
    g.fillAll (cellBackground);
    g.setColour (cellFrame);
    g.drawRect (getLocalBounds(), 1);
    g.setColour (juce::Colour (0xffffffff));
    g.setFont (juce::Font ("Arial", 13.0f, juce::Font::plain));
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
}

//==============================================================================
Sqp_Vel_Slider::Sqp_Vel_Slider (SeqPolyClass* m, int mode, int laneIn, int stepIn) : Sqp_LaneCell (m, mode, laneIn, stepIn) {}

void Sqp_Vel_Slider::updateFromSequence()
{
    const int width = visibleWidth (true);

    if (width <= 0)
    {
        setVisible (false);
        return;
    }

    const int v = model->getVelocity (lane, step);

    if (v != shownValue)
    {
        shownValue = v;
        repaint();
    }

    place (width, cellHeight);
}

void Sqp_Vel_Slider::paint (juce::Graphics& g)
{
    g.fillAll (cellBackground);

    // The integer division happens first, so the bar grows in whole pixels per velocity unit and
    // stays empty while the height is below maximum.
    const int hb = (getHeight() / maximum) * shownValue;

    if (hb > 0)
    {
        g.setColour (juce::Colour (0xff6f6064));
        g.fillRect (0, getHeight() - hb, getWidth(), hb);
        g.setColour (juce::Colour (0xff000000));
        g.drawRect (0, getHeight() - hb, getWidth(), hb, 2);
    }

    g.setColour (cellFrame);
    g.drawRect (getLocalBounds(), 1);
}

void Sqp_Vel_Slider::mouseDown (const juce::MouseEvent& e)
{
    dragStartY = e.getPosition().y;
    dragStartValue = shownValue;
    dragArmed = true;
}

void Sqp_Vel_Slider::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragArmed)
        return;

    // One velocity step per pixel at the 128-pixel bar; never a zero scale before a size.
    const int scale = juce::jmax (1, getHeight() / maximum);
    // Dragging up raises the velocity. For example, at scale 1, a drag 10 px up from a start value
    // of 60 gives 70, limited to minimum..maximum.
    const int v = juce::jlimit (minimum, maximum, dragStartValue - (int) ((double) (e.getPosition().y - dragStartY) / (double) scale));

    if (v != shownValue)
    {
        model->setVelocity (lane, step, v);
        updateFromSequence();
    }
}

//==============================================================================
Sqp_Vel_Caption::Sqp_Vel_Caption (SeqPolyClass* m, int mode, int laneIn, int stepIn) : Sqp_LaneCell (m, mode, laneIn, stepIn) {}

void Sqp_Vel_Caption::updateFromSequence()
{
    const int width = visibleWidth (true);

    if (width <= 0)
    {
        setVisible (false);
        return;
    }

    const int v = model->getVelocity (lane, step);
    text = v != 0 ? juce::String (v) : juce::String();

    if (v != shownValue)
    {
        shownValue = v;
        repaint();
    }

    place (width, cellHeight);
}

void Sqp_Vel_Caption::paint (juce::Graphics& g)
{
    paintCaption (g, text);
}

void Sqp_Vel_Caption::mouseDown (const juce::MouseEvent&)
{
    if (step > model->getLength())
        return;

    const int current = model->getVelocity (lane, step);
    int next = 0;

    // Pressing toggles the velocity. A set velocity is remembered and cleared to 0; a zero
    // velocity gets the remembered value back, or 100 if none was remembered.
    if (current > 0)
        rememberedVelocity = current;
    else
        next = rememberedVelocity > 0 ? rememberedVelocity : 100;

    model->setVelocity (lane, step, next);
    updateFromSequence();
}

//==============================================================================
Sqp_Tie_Caption::Sqp_Tie_Caption (SeqPolyClass* m, int mode, int laneIn, int stepIn) : Sqp_LaneCell (m, mode, laneIn, stepIn) {}

void Sqp_Tie_Caption::updateFromSequence()
{
    const int width = visibleWidth (false);

    if (width <= 0)
    {
        setVisible (false);
        return;
    }

    const int t = model->isTied (lane, step) != 0 ? 1 : 0;
    text = t == 1 ? "ON" : "";

    if (t != shownTie)
    {
        shownTie = t;
        repaint();
    }

    place (width, cellHeight);
}

void Sqp_Tie_Caption::paint (juce::Graphics& g)
{
    paintCaption (g, text);
}

void Sqp_Tie_Caption::mouseDown (const juce::MouseEvent&)
{
    // The first step cannot continue a note.
    if (step == 0 || step > model->getLength())
        return;

    // This flips the tie bit in the model; the cell itself is redrawn only when updateFromSequence
    // runs.
    model->setTie (lane, step, model->isTied (lane, step) != 0 ? 0 : 1);
}

//==============================================================================
Sqp_LaneContainer::Sqp_LaneContainer (SeqPolyClass* m, int mode, int laneIn) : model (m), sequencerMode (mode), lane (laneIn) {}

Sqp_LaneContainer::~Sqp_LaneContainer()
{
    while (! cells.isEmpty())
        cells.removeLast();
}

// This changes only which lane the cells read; the caller has to refresh the cells afterwards, as
// selectTrack does.
void Sqp_LaneContainer::setTrack (int newLane)
{
    if (newLane == lane)
        return;

    lane = newLane;

    for (auto* c : cells)
        c->lane = newLane;
}

void Sqp_LaneContainer::updateCells()
{
    for (auto* c : cells)
        c->updateFromSequence();
}

void Sqp_LaneContainer::setLastStep (int newLastStep)
{
    // The cells are re-read only when the last step actually changes.
    if (newLastStep == lastStep)
        return;

    lastStep = newLastStep;
    updateCells();
}

Sqp_Vel_Container::Sqp_Vel_Container (SeqPolyClass* m, int mode, int laneIn) : Sqp_LaneContainer (m, mode, laneIn)
{
    createCells<Sqp_Vel_Slider>();
}

Sqp_CapVel_Container::Sqp_CapVel_Container (SeqPolyClass* m, int mode, int laneIn) : Sqp_LaneContainer (m, mode, laneIn)
{
    createCells<Sqp_Vel_Caption>();
}

Sqp_CapTie_Container::Sqp_CapTie_Container (SeqPolyClass* m, int mode, int laneIn) : Sqp_LaneContainer (m, mode, laneIn)
{
    createCells<Sqp_Tie_Caption>();
}
