/*
 * Maps each (lane, step) of the sequence onto an edit-buffer byte index and reads or writes that
 * byte through the device link. Reads give 0 when programBank or deviceLink is unset. Readers mask
 * notes and velocities to 7 bits, so the flagged velocities written by clearVelocity and
 * createNote read back as 0 and 100. Every writer passes through storeAndAnnounce. Track selection
 * and preview notes are view state with their own listener lists, each walked from the last entry
 * to the first.
 */
#include "SeqPolyClass.h"
#include "core/ProgramRecord.h"
#include "core/ValueTexts.h"
#include "devicelink/MidiCntrState.h"

namespace
{
// Each lane takes a stride of 128, with the note and velocity blocks 64 apart, so the lanes
// interleave: noteIndex (1, 5) = 313 + 128 + 5 = 446 and velocityIndex (1, 5) = 377 + 133 = 510.
int noteIndex (int lane, int step)     { return SeqPolyClass::noteBase + 128 * lane + step; }
int velocityIndex (int lane, int step) { return SeqPolyClass::velocityBase + 128 * lane + step; }
// Each lane has eight tie bytes, one bit per step: step 13 of lane 1 is bit 5 of byte 273 + 8 + 1
// = 282.
int tieIndex (int lane, int step)      { return SeqPolyClass::tieBase + 8 * lane + step / 8; }
}

bool SeqPolyClass::isCell (int lane, int step) noexcept
{
    return juce::isPositiveAndBelow (lane, laneCount) && juce::isPositiveAndBelow (step, stepCount);
}

bool SeqPolyClass::hasEditBuffer() const noexcept
{
    return programBank != nullptr && deviceLink != nullptr;
}

int SeqPolyClass::readByte (int index) const
{
    return hasEditBuffer() ? deviceLink->getSequenceByte (index) : 0;
}

void SeqPolyClass::storeAndAnnounce (int index, int value)
{
    if (! hasEditBuffer())
        return;

    // Stored first: the processor's round trip then finds it in place and neither stores
    // nor sends it a second time.
    deviceLink->setSequenceByte (index, value);
    notifyParameter (index, value);
}

//==============================================================================
int SeqPolyClass::getLength() const
{
    // The byte holds the step count, so a byte of 16 gives last step 15; with no edit buffer the
    // result is -1.
    return readByte (lengthByte) - 1;
}

int SeqPolyClass::getNote (int lane, int step) const
{
    return isCell (lane, step) ? readByte (noteIndex (lane, step)) & 0x7F : 0;
}

int SeqPolyClass::getVelocity (int lane, int step) const
{
    return isCell (lane, step) ? readByte (velocityIndex (lane, step)) & 0x7F : 0;
}

bool SeqPolyClass::hasNote (int lane, int step) const
{
    // A step past the length, or one with velocity 0, is empty; velocity 128 masks to 0, so a
    // cleared step counts as empty.
    return isCell (lane, step) && step <= getLength() && getVelocity (lane, step) != 0;
}

int SeqPolyClass::isTied (int lane, int step) const
{
    return isCell (lane, step) ? (readByte (tieIndex (lane, step)) >> (step % 8)) & 1 : 0;
}

int SeqPolyClass::tiedLength (int lane, int step) const
{
    if (! isCell (lane, step))
        return 0;

    int count = 0;

    // Counts forward to the first untied step: with steps 5 and 6 tied and step 7 not, tiedLength
    // (lane, 4) is 2.
    for (int s = step + 1; s < stepCount && isTied (lane, s) != 0; ++s)
        ++count;

    return count;
}

bool SeqPolyClass::isUnison() const
{
    return hasEditBuffer() && deviceLink->getEditBufferValue (ProgramRecord::unisonOffset) != 0;
}

juce::String SeqPolyClass::noteName (int note)
{
    return ::noteName (note);
}

//==============================================================================
void SeqPolyClass::setLength (int lastStep)
{
    if (juce::isPositiveAndBelow (lastStep, stepCount))
        storeAndAnnounce (lengthByte, lastStep + 1);
}

void SeqPolyClass::setVelocity (int lane, int step, int value)
{
    // Up to 255: the flagged velocities 128 and 228 are stored and sent whole.
    if (isCell (lane, step) && juce::isPositiveAndBelow (value, 256))
        storeAndAnnounce (velocityIndex (lane, step), value);
}

void SeqPolyClass::clearVelocity (int lane, int step)
{
    setVelocity (lane, step, clearedVelocity);
}

void SeqPolyClass::createNote (int lane, int step, int note)
{
    if (! isCell (lane, step) || ! juce::isPositiveAndBelow (note, 128))
        return;

    storeAndAnnounce (noteIndex (lane, step), note);
    // These are two separate stores and announcements, note first; 228 masks to a read velocity of
    // 100.
    storeAndAnnounce (velocityIndex (lane, step), createdVelocity);
}

void SeqPolyClass::notifyNote (int lane, int step, int note)
{
    if (isCell (lane, step) && juce::isPositiveAndBelow (note, 128))
        storeAndAnnounce (noteIndex (lane, step), note);
}

void SeqPolyClass::setTie (int lane, int step, int value)
{
    // A tie beyond the current length is refused, so the length has to cover the step before it
    // can be tied.
    if (! isCell (lane, step) || ! juce::isPositiveAndBelow (value, 128) || step > getLength())
        return;

    const int index = tieIndex (lane, step);
    const int bit = 1 << (step % 8);
    const int current = readByte (index);
    // Reads, modifies and writes back the byte shared by eight steps, changing only this step's
    // bit.
    storeAndAnnounce (index, value != 0 ? (current | bit) : (current & ~bit));
}

//==============================================================================
void SeqPolyClass::sizeForIndex (int index)
{
    // Index 0 gives rows 22 high and index 9 gives 4; any other index leaves noteHeight unchanged.
    if (juce::isPositiveAndBelow (index, 10))
        noteHeight = 22 - 2 * index;
}

void SeqPolyClass::setSelectedTrack (int mode, int lane)
{
    // Two sequencer modes; lanes 0-5 are the editor's TRACK 1 to 6.
    if (! juce::isPositiveAndBelow (mode, 2) || ! juce::isPositiveAndBelow (lane, laneCount + 1))
        return;

    // Selecting the lane that is already selected notifies nobody.
    if (selectedTrack[mode] == lane)
        return;

    selectedTrack[mode] = lane;

    for (int i = trackListeners.size(); --i >= 0;)
        trackListeners.getUnchecked (i)->trackSelected (mode, lane);
}

//==============================================================================
void SeqPolyClass::startPreviewNote (int note, int velocity)
{
    // A note outside MIDI's range is neither marked nor played.
    if (! juce::isPositiveAndBelow (note, 128))
        return;

    // The first call grows the flag array to 128 zero entries, so set and getUnchecked stay in
    // range from then on.
    if (previewNotes.size() < 128)
        previewNotes.insertMultiple (-1, 0, 128 - previewNotes.size());

    previewNotes.set (note, 1);

    for (int i = polyListeners.size(); --i >= 0;)
        polyListeners.getUnchecked (i)->noteOn (note, velocity);
}

void SeqPolyClass::stopPreviewNotes()
{
    // Only marked notes get a note off, once each; before any preview the array is empty and
    // nothing is sent.
    for (int note = 0; note < juce::jmin (128, previewNotes.size()); ++note)
    {
        if (previewNotes.getUnchecked (note) == 0)
            continue;

        for (int i = polyListeners.size(); --i >= 0;)
            polyListeners.getUnchecked (i)->noteOff (note);

        previewNotes.set (note, 0);
    }
}

//==============================================================================
void SeqPolyClass::notifyParameter (int parameter, int value)
{
    for (int i = changeListeners.size(); --i >= 0;)
        changeListeners.getUnchecked (i)->seqPolyParameterChanged (parameter, value, true, false);
}
