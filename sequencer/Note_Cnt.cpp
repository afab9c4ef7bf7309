/*
 * Draws one note of a step-grid lane and edits it with the mouse. Position, width, pitch and
 * velocity are all read from the model in updateFromSequence, and a step that is tied or past the
 * sequence length is hidden. A right click asks to delete the note. A left press snapshots the
 * lane's ties and starts an optional preview, then dragging the body changes pitch by row while
 * dragging the right edge sets ties to change the length. mouseUp stops the preview and, after a
 * length drag, restores ties beyond the new end from the press snapshot.
 */
#include "Note_Cnt.h"
#include "OneItemMenu.h"
#include "SeqPolyClass.h"
#include "core/ValueTexts.h"

Note_Cnt::Note_Cnt (SeqPolyClass* m, int mode, int laneIn, int stepIn)
    : model (m), sequencerMode (mode), lane (laneIn), step (stepIn)
{
    setBounds (step * model->stepWidth + 1, 1, model->stepWidth - 2, model->noteHeight - 2);
}

juce::Colour Note_Cnt::velocityColour (int v)
{
    // The result is computed as an int and reinterpreted as a 32-bit ARGB value, so a negative
    // result wraps.
    const auto argb = (uint32_t) (65533 * v - 255 * (v / 2) - 8372161);
    return juce::Colour (argb);
}

void Note_Cnt::updateFromSequence()
{
    // A tied step is drawn as part of an earlier note's width, so it is not shown on its own.
    if (step > model->getLength() || model->isTied (lane, step) != 0)
    {
        setVisible (false);
        return;
    }

    int width = model->stepWidth - 2;

    // The step < 63 guard keeps step + 1 within the 64 steps. With stepWidth 20 and a tiedLength
    // of 2 the width becomes 18 + 40 = 58.
    if (step < 63 && model->isTied (lane, step + 1) != 0)
        width += model->stepWidth * model->tiedLength (lane, step);

    const int v = model->getVelocity (lane, step);

    // Repainting happens only when the velocity changes, since the fill colour depends on nothing
    // else.
    if (v != shownVelocity)
    {
        shownVelocity = v;
        repaint();
    }

    const int x = (step - model->stepOffset) * model->stepWidth;
    // Rows count down from note 127: with note 60, noteOffset 40 and noteHeight 10, y = 270.
    const int y = (127 - model->getNote (lane, step) - model->noteOffset) * model->noteHeight;

    // A velocity below 1 hides the note even when it lies inside the grid.
    if (y >= 0 && y < model->gridHeight && x <= model->gridWidth && shownVelocity >= 1)
    {
        setBounds (x, y + 1, width, getHeight());
        setVisible (true);
    }
    else
    {
        setVisible (false);
    }
}

void Note_Cnt::paint (juce::Graphics& g)
{
    g.fillAll (velocityColour (shownVelocity));
    g.setColour (juce::Colour (0xffaaaaaa));
    g.drawRect (getLocalBounds(), 1);
}

bool Note_Cnt::onRightEdge (int x) const
{
    // The right third of one step counts as the edge, however wide the tied note is.
    return x >= getWidth() - model->stepWidth / 3;
}

void Note_Cnt::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (onRightEdge (e.getPosition().x) ? juce::MouseCursor::RightEdgeResizeCursor
                                                    : juce::MouseCursor::DraggingHandCursor);
}

void Note_Cnt::showDeleteMenu()
{
    // The first step of TRACK 1 offers no menu.
    if (lane == 0 && step == 0)
        return;

    const auto text = "Delete note " + noteName (model->getNote (lane, step)) + " on Step " + juce::String (step + 1);

    askWithMenu (*this, text, [this] { model->clearVelocity (lane, step); });
}

void Note_Cnt::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        // A drag after this press changes nothing.
        pitchDrag = lengthDrag = false;
        showDeleteMenu();
        return;
    }

    // Resetting this makes the first drag always send a note.
    dragRow = -1;
    model->setSelectedTrack (sequencerMode, lane);

    previewStarted = false;

    if (model->playSelectedNotes)
    {
        model->stopPreviewNotes();
        previewNote = model->getNote (lane, step);
        model->startPreviewNote (previewNote, shownVelocity);
        previewStarted = true;
    }

    maxTied = model->tiedLength (lane, step);
    tiedAtPress = maxTied;
    tiesAtPress = 0;

    // Bit s records whether step s was tied at the press, for use by restoreTiesLeftBehind.
    for (int s = 0; s < 64; ++s)
        if (model->isTied (lane, s) != 0)
            tiesAtPress |= (uint64_t) 1 << s;

    const bool edge = onRightEdge (e.getPosition().x);
    pitchDrag = ! edge;
    lengthDrag = edge;
    setMouseCursor (edge ? juce::MouseCursor::RightEdgeResizeCursor : juce::MouseCursor::DraggingHandCursor);
}

void Note_Cnt::mouseDrag (const juce::MouseEvent& e)
{
    if (pitchDrag)
    {
        if (model->playSelectedNotes)
        {
            model->stopPreviewNotes();
            const int n = model->getNote (lane, step);

            if (n != previewNote)
            {
                previewNote = n;
                model->startPreviewNote (n, shownVelocity);
                previewStarted = true;
            }
        }

        // The row is taken in grid coordinates by adding this component's y to the pointer's.
        const int row = (getY() + e.getPosition().y) / juce::jmax (1, model->noteHeight);

        if (row != dragRow)
        {
            dragRow = row;
            // With noteOffset 40 and row 27 the note becomes 60; results are clamped to 0..120.
            model->notifyNote (lane, step, juce::jlimit (0, 120, 127 - model->noteOffset - row));
        }
    }
    else if (lengthDrag)
    {
        const int x = e.getPosition().x;

        if (x < 0)
            return;

        // Whole steps from the note's left edge: with stepWidth 20 and x 65, n is 3, so steps
        // step+1 and step+2 are tied and step+3 is untied.
        const int n = x / juce::jmax (1, model->stepWidth);

        if (n > 0)
        {
            for (int s = step + 1; s <= step + n - 1; ++s)
                model->setTie (lane, s, 1);

            model->setTie (lane, step + n, 0);
        }

        // The furthest length reached during the drag sets how far restoreTiesLeftBehind has to
        // look.
        maxTied = juce::jmax (maxTied, model->tiedLength (lane, step));
    }
}

void Note_Cnt::mouseUp (const juce::MouseEvent&)
{
    if (model->playSelectedNotes || previewStarted)
        model->stopPreviewNotes();

    previewStarted = false;

    if (lengthDrag)
        restoreTiesLeftBehind();

    pitchDrag = lengthDrag = false;
}

void Note_Cnt::restoreTiesLeftBehind()
{
    // Past the note's new end the drag may have left ties of a longer position, or cleared and
    // set ties of other notes it passed over: each such step gets back what it held at the
    // press, except the steps this note covered then, which are no longer its own.
    const int t = model->tiedLength (lane, step);
    // The step limit is 63, the sequence length, or one step past the longest extent seen,
    // whichever is least.
    const int last = juce::jmin (63, model->getLength(), step + maxTied + 1);

    // The step right after the note's new end, step + t + 1, keeps what the drag gave it. For step
    // 4, t 1 and maxTied 5, steps 7 to 10 are checked.
    for (int s = step + t + 2; s <= last; ++s)
    {
        const bool coveredAtPress = s <= step + tiedAtPress;
        const int wanted = coveredAtPress ? 0 : (int) ((tiesAtPress >> s) & 1);

        if (model->isTied (lane, s) != wanted)
            model->setTie (lane, s, wanted);
    }
}
