/*
 * Shows the sequence held by the device state as a grid of 128 note rows by 64 steps, with one
 * child block per lane and step built in the constructor and refreshed by placeNotes. The
 * background is drawn once into an image and painted shifted by the note offset, with steps past
 * the sequence's end shaded. Scroll offsets belong to the listeners: updateView tells them before
 * re-placing the blocks, and drags and double clicks only send them requests. A right-button press
 * maps the pointer to a step and note and offers a menu that creates the note in the first free
 * lane.
 */
#include "SqS_Surface_Control.h"
#include "OneItemMenu.h"
#include "SeqPolyClass.h"
#include "core/ValueTexts.h"
#include "devicelink/MidiCntrState.h"

//==============================================================================
SqS_Surface_Control::SqS_Surface_Control (MidiCntrState* state, int mode) : midiState (state), sequencerMode (mode)
{
    // Steps run outer and lanes inner, yet each lane's array still gains its blocks in step order,
    // so laneBlocks[lane][s] is the block of step s, as block() and placeNotes() index it.
    for (int s = 0; s < steps; ++s)
        for (int lane = 0; lane < lanes; ++lane)
            addAndMakeVisible (laneBlocks[lane].add (new Note_Cnt (&model(), sequencerMode, lane, s)));

    // The image is sized from the sequence's grid width and note height, not from the component's
    // size, so it depends on those values only.
    rebuildGridImage();
    setSize (600, 400);
}

SqS_Surface_Control::~SqS_Surface_Control()
{
    for (auto& blocks : laneBlocks)
        blocks.clear();
}

SeqPolyClass& SqS_Surface_Control::model() const
{
    return midiState->sequence;
}

void SqS_Surface_Control::addListener (Surface_Listener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    gridListeners.addIfNotAlreadyThere (listener);
}

void SqS_Surface_Control::updateView (int stepOffset, int noteOffset)
{
    for (int i = gridListeners.size(); --i >= 0;)
        gridListeners.getUnchecked (i)->viewMoved (this, stepOffset, noteOffset);

    placeNotes();
}

void SqS_Surface_Control::placeNotes()
{
    for (int s = 0; s < steps; ++s)
        for (int lane = 0; lane < lanes; ++lane)
            laneBlocks[lane].getUnchecked (s)->updateFromSequence();

    repaint();
}

void SqS_Surface_Control::applyNoteHeight()
{
    const int h = model().noteHeight;

    for (auto& blocks : laneBlocks)
        for (auto* b : blocks)
            b->setBounds (b->getX(), b->getY(), b->getWidth(), h);

    repaint();
}

void SqS_Surface_Control::rebuildGridImage()
{
    const auto& m = model();
    // Note height is clamped to 1 so the image is never zero pixels high; with a height of 10 the
    // image is 1280 pixels tall.
    const int h = juce::jmax (1, m.noteHeight), w = m.stepWidth;
    gridImage = juce::Image (juce::Image::RGB, juce::jmax (1, m.gridWidth), 128 * h, true);

    juce::Graphics g (gridImage);

    for (int n = 0; n < 128; ++n)
    {
        const int k = n % 12;
        const bool black = k == 1 || k == 3 || k == 6 || k == 8 || k == 10;
        g.setColour (juce::Colour (black ? 0xff504c46 : 0xff68645b));
        // Note 127 takes the top row and note 0 the bottom: with a height of 10, note 60 starts at
        // y 670. Each row spans 64 steps whatever the image width.
        g.fillRect (0, (127 - n) * h, 64 * w, h);
    }

    g.setColour (juce::Colour (0xff2d2b26));

    for (int s = 0; s < 64; ++s)
        g.fillRect (s * w, 0, 1, gridImage.getHeight());

    for (int r = 0; r <= 128; ++r)
        g.fillRect (0, r * h, gridImage.getWidth(), 1);
}

void SqS_Surface_Control::paint (juce::Graphics& g)
{
    const auto& m = model();
    g.setColour (juce::Colour (0xff000000));
    // Image height over 128 gives the row height back; with height 10 and note offset 40 the image
    // is drawn at y -400, putting note 87 in the top row.
    g.drawImageAt (gridImage, 0, -m.noteOffset * (gridImage.getHeight() / 128));

    // x0 is the left edge of the first step after step getLength(): length 15, step offset 4 and
    // step width 20 give (15 + 1 - 4) * 20 = 240.
    const int x0 = (m.getLength() + 1 - m.stepOffset) * m.stepWidth;

    if (x0 < getWidth())
    {
        g.setColour (juce::Colour (0xbb000000));
        g.fillRect (juce::jmax (0, x0), 0, getWidth() - juce::jmax (0, x0), getHeight());
    }
}

void SqS_Surface_Control::sendAutoScroll (int direction, int intervalMs)
{
    for (int i = gridListeners.size(); --i >= 0;)
        gridListeners.getUnchecked (i)->autoScroll (direction, intervalMs);
}

//==============================================================================
void SqS_Surface_Control::showCreateNoteMenu (int step, int note)
{
    // A partly shown row below note 0 (the grid scrolled to its lowest) holds no note.
    if (! juce::isPositiveAndBelow (note, 128))
        return;

    const auto text = "Create note " + noteName (note) + " on Step " + juce::String (step + 1);

    askWithMenu (*this, text, [this, step, note]
    {
        // The lane is chosen now, on the sequence as it is when the item is chosen.
        createNoteInFreeLane (step, note);
    });
}

int SqS_Surface_Control::freeLaneAt (int step) const
{
    const auto& m = model();

    // A step equal to getLength() is still accepted, matching paint, which shades only from the
    // step after it.
    if (! juce::isPositiveAndBelow (step, steps) || step > m.getLength())
        return -1;

    // TRACK 6 has no bytes in the program: only lanes 0-4 can take a note.
    for (int lane = 0; lane < SeqPolyClass::laneCount; ++lane)
        if (! m.hasNote (lane, step) && m.isTied (lane, step) == 0)
            return lane;

    return -1;
}

void SqS_Surface_Control::createNoteInFreeLane (int step, int note)
{
    const int lane = freeLaneAt (step);

    if (lane < 0)
        return;

    // A free lane 0 never asks; in unison mode a note bound for any later lane waits for
    // confirmation.
    if (lane > 0 && model().isUnison())
    {
        askWithMenu (*this, "Unison Mode ON - Create anyway?", [this, step, note]
        {
            // Chosen later: the lanes are looked at again as they are then.
            if (const int free = freeLaneAt (step); free >= 0)
                model().createNote (free, step, note);
        });
        return;
    }

    model().createNote (lane, step, note);
}

void SqS_Surface_Control::centreOnNotes()
{
    auto& m = model();
    const int last = juce::jmin (m.getLength(), m.visibleSteps(), 63);

    int lowest = m.getNote (0, m.stepOffset);
    int highest = lowest;

    for (int s = m.stepOffset + 1; s <= last; ++s)
    {
        if (m.isTied (0, s) != 0)
            continue;

        const int n = m.getNote (0, s);
        lowest = juce::jmin (lowest, n);
        highest = juce::jmax (highest, n);
    }

    const int middle = lowest + (highest - lowest) / 2;
    // Visible rows are grid height over note height, and the offset puts the middle note half of
    // them below the top: notes 48 to 72 give middle 60, 400 over 10 gives 40 rows, so the offset
    // is 127 - 60 - 20 = 47 and note 80 sits in the top row.
    const int offset = 127 - middle - (m.gridHeight / juce::jmax (1, m.noteHeight)) / 2;

    for (int i = gridListeners.size(); --i >= 0;)
        gridListeners.getUnchecked (i)->setNoteOffset (offset);
}

//==============================================================================
void SqS_Surface_Control::mouseDown (const juce::MouseEvent& e)
{
    const auto& m = model();
    const auto p = e.getPosition();

    if (e.mods.isRightButtonDown())
    {
        dragArmed = false;
        // Pixels become a step and a note by reversing paint's layout: y 35 with height 10 and
        // note offset 40 gives 127 - 3 - 40 = 84. A point below row 0 gives a negative note, which
        // the menu rejects.
        showCreateNoteMenu (p.x / juce::jmax (1, m.stepWidth) + m.stepOffset,
                            127 - p.y / juce::jmax (1, m.noteHeight) - m.noteOffset);
        return;
    }

    dragOriginX = p.x;
    dragOriginY = p.y;
    dragArmed = true;
}

void SqS_Surface_Control::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragArmed)
        return;

    const auto& m = model();
    const auto p = e.getPosition();
    const int dSteps = (p.x - dragOriginX) / juce::jmax (1, m.stepWidth);

    // Sideways movement wins: rows are looked at only while the pointer is less than a whole step
    // from the press, integer division making anything under a step zero.
    if (dSteps != 0)
    {
        // The interval shrinks as the drag grows: one step gives 400 ms, two give 200, five give
        // 80; dragging right asks for later steps.
        sendAutoScroll (dSteps > 0 ? 3 : 4, std::abs (400 / dSteps));
        return;
    }

    const int dRows = (p.y - dragOriginY) / juce::jmax (1, m.noteHeight);

    if (dRows != 0)
        sendAutoScroll (dRows > 0 ? 1 : 2, std::abs (400 / dRows));
}

void SqS_Surface_Control::mouseUp (const juce::MouseEvent&)
{
    dragArmed = false;
    sendAutoScroll (0, 0);
}

void SqS_Surface_Control::mouseDoubleClick (const juce::MouseEvent&)
{
    centreOnNotes();
}
