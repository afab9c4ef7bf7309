/*
 * Overlays a rectangle with either a solid colour, when fillColour is nonzero, or a copy of a
 * source image. When hidden it sits parked as a 2-by-2 box off-screen. show can start a one-shot
 * timer that hides it again, and any click broadcasts a change message.
 */
#include "GroupImg.h"
#include "panel/BringToFront.h"

namespace
{
const juce::Rectangle<int> parked (-100, -100, 2, 2);
}

GroupImg::GroupImg (juce::uint32 colour)
    : fillColour (colour)
{
    setBounds (parked);
}

GroupImg::~GroupImg()
{
    stopTimer();
}

void GroupImg::showSnapshot (juce::Rectangle<int> bounds, const juce::Image& source)
{
    setBounds (bounds);
    // The snapshot is cleared and at least 1 by 1, so empty bounds still give a valid image; the
    // source is drawn at its origin and clipped to the bounds.
    snapshot = juce::Image (juce::Image::ARGB, juce::jmax (1, bounds.getWidth()), juce::jmax (1, bounds.getHeight()), true);

    if (source.isValid())
    {
        juce::Graphics g (snapshot);
        g.drawImageAt (source, 0, 0);
    }

    shown = true;
    setVisible (true);
    setBounds (bounds);
}

void GroupImg::show (int milliseconds)
{
    shown = true;
    setVisible (true);
    bringToFront (*this);

    if (milliseconds > 0)
        startTimer (milliseconds);
}

void GroupImg::hide()
{
    shown = false;
    setVisible (false);
    setBounds (parked);
}

void GroupImg::timerCallback()
{
    stopTimer();
    hide();
}

void GroupImg::mouseDown (const juce::MouseEvent&)
{
    sendChangeMessage();
}

void GroupImg::paint (juce::Graphics& g)
{
    if (! shown)
        return;

    // A nonzero colour takes precedence, so the snapshot is drawn only when fillColour is 0.
    if (fillColour != 0)
        g.fillAll (juce::Colour (fillColour));
    else if (snapshot.isValid())
        g.drawImageAt (snapshot, 0, 0);
}
