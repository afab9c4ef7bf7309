/*
 * Keeps the scroll strip's position and draws it. moveBy and setPosition clamp a new position to
 * 0-maximum and, only when it actually changes, send a change message and repaint. Presses in the
 * arrow zones step by one and repeat through the timer. Presses in the track become thumb
 * positions through unitWidth.
 */
#include "HorScrollClass.h"
#include "panel/SkinArt.h"

HorScrollClass::HorScrollClass (int max)
    : maximum (max)
{
    bandImage = SkinArt::load ("scroll_band_png");
    setSize (40, 14);
}

HorScrollClass::~HorScrollClass()
{
    // Stops the repeat timer so that no step fires while the strip is being destroyed.
    stopTimer();
}

void HorScrollClass::moveBy (int delta)
{
    int n = position + delta;

    // Going past either end does nothing when the strip is already there; otherwise it stops at
    // the end. Example: maximum 10, position 9 and delta 5 give 10.
    if (n < 0)
    {
        if (position == 0)
            return;
        n = 0;
    }
    else if (n > maximum)
    {
        if (position == maximum)
            return;
        n = maximum;
    }

    if (n != position)
    {
        position = n;
        positionChanged();
    }
}

void HorScrollClass::setPosition (int p)
{
    if (p == position)
        return;

    // The jmax keeps the clamp range from being inverted by a negative maximum.
    p = juce::jlimit (0, juce::jmax (0, maximum), p);

    if (p != position)
    {
        position = p;
        positionChanged();
    }
}

void HorScrollClass::positionChanged()
{
    sendChangeMessage();
    repaint();
}

float HorScrollClass::unitWidth() const noexcept
{
    // A maximum of 0 has no units: the thumb stays at the left end.
    if (maximum <= 0)
        return 0.0f;

    // Divides the track pixels left after the thumb and both arrows by the maximum. Example: width
    // 1000 and maximum 1914 give 912 / 1914, about 0.48 pixels per unit.
    return (float) (getWidth() - thumbWidth - 2 * arrowWidth) / (float) maximum;
}

int HorScrollClass::thumbX() const noexcept
{
    return (int) ((float) position * unitWidth() + (float) arrowWidth);
}

int HorScrollClass::positionCentredAt (int x) const noexcept
{
    const float u = unitWidth();

    if (u <= 0.0f)
        return 0;

    // The result may fall outside 0-maximum; setPosition clamps it.
    return (int) ((float) (x - thumbWidth / 2 - arrowWidth) / u);
}

void HorScrollClass::stopRepeat()
{
    repeating = false;
    stopTimer();
}

void HorScrollClass::mouseDown (const juce::MouseEvent& e)
{
    stopRepeat();
    dragging = false;

    if (e.x <= arrowWidth)
    {
        moveBy (-1);
        repeatDirection = left;
        repeating = true;
        startTimer (repeatMs);
    }
    else if (e.x >= getWidth() - arrowWidth)
    {
        moveBy (1);
        repeatDirection = right;
        repeating = true;
        startTimer (repeatMs);
    }
    else
    {
        const int t = thumbX();

        // A press on the thumb itself leaves the position alone, so grabbing the thumb does not
        // make it jump.
        if (e.x < t || e.x > t + thumbWidth)
            setPosition (positionCentredAt (e.x));

        dragging = true;
    }
}

void HorScrollClass::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        setPosition (positionCentredAt (e.x));
}

void HorScrollClass::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    stopRepeat();
}

void HorScrollClass::timerCallback()
{
    // Runs every 500 ms while an arrow zone is held; mouseUp or a new press stops it.
    if (repeatDirection == right)
        moveBy (1);
    else if (repeatDirection == left)
        moveBy (-1);
    else
        stopRepeat();
}

void HorScrollClass::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();

    if (bandImage.isValid())
        g.drawImage (bandImage, 0, 0, w, h, bandImage.getWidth() / 2, 0, 2, bandImage.getHeight());
    else
        g.fillAll (juce::Colour (0xff3a3c40));

    // Arrow zones.
    g.setColour (juce::Colour (0xff1c1d20));
    g.fillRect (1, 1, arrowWidth - 2, h - 2);
    g.fillRect (w - arrowWidth + 1, 1, arrowWidth - 2, h - 2);

    g.setColour (juce::Colour (0xffd0d0d0));
    const float cy = (float) h * 0.5f;
    juce::Path arrows;
    arrows.addTriangle (4.0f, cy, 10.0f, cy - 4.0f, 10.0f, cy + 4.0f);
    arrows.addTriangle ((float) w - 4.0f, cy, (float) w - 10.0f, cy - 4.0f, (float) w - 10.0f, cy + 4.0f);
    g.fillPath (arrows);

    // Track and thumb.
    g.setColour (juce::Colour (0x66000000));
    g.fillRect (arrowWidth, h / 2 - 2, juce::jmax (0, w - 2 * arrowWidth), 4);

    const auto thumb = juce::Rectangle<float> ((float) thumbX(), 2.0f, (float) thumbWidth, (float) h - 4.0f);
    g.setColour (juce::Colour (0xffa8abaf));
    g.fillRoundedRectangle (thumb, 4.0f);
    g.setColour (juce::Colour (0xff55585c));
    g.drawRoundedRectangle (thumb.reduced (0.5f), 4.0f, 1.0f);

    g.setColour (juce::Colour (0xff808080));
    g.drawVerticalLine (w - 1, 0.0f, (float) h);
}
