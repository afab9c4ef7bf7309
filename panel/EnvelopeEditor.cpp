/*
 * Keeps the four envelope values as floats and rebuilds a closed five-point path from them after
 * every change: origin, attack peak at the top, end of decay at the sustain level, end of the
 * fixed-length sustain segment, and release end at the bottom. The points stay in design units and
 * are scaled only when the path is built and when hits are tested. A drag sends EnvelPressed once,
 * EnvelDragged on each real change, and EnvelReleased 100 ms after the button goes up. A right
 * press or a scale below minimumInputScale sends EnvelZoomRequest instead of editing.
 */
#include "EnvelopeEditor.h"
#include "VyrResor.h"

#include <cmath>

namespace
{
// The sustain segment is always this many steps long.
constexpr float sustainSteps = 120.0f;
// Half-width of a handle's hit zone, in design units.
constexpr float grab = 7.0f;

bool within (float v, float centre, float s) noexcept
{
    // Strict on both sides, so a point exactly grab away misses; the centre and margin are scaled
    // together, while v is already in pixels.
    return (centre - grab) * s < v && v < (centre + grab) * s;
}
}

Envel::Envel (VyrResor* skin)
    : skinImages (skin)
{
    setBufferedToImage (true);
    setOpaque (true);
    setDefaults();
}

Envel::~Envel()
{
    stopTimer();
}

void Envel::setDefaults()
{
    originX = 5.0f;
    topY = 4.0f;
    shapeHeight = 64.0f;
    attack = decay = sustain = release = 30.0f;
    maxLevel = maxTime = 127;
    // 58 design units span the 127 steps of a time or level. With a bottom of 68, sustain 127 puts
    // the level at 10, still below the attack peak at topY 4.
    unitSize = 58.0f / 127.0f;
    updateShape();
}

void Envel::setValue (int which, int v)
{
    switch (which)
    {
        case 0: attack = (float) v; break;
        case 1: decay = (float) v; break;
        case 2: sustain = (float) v; break;
        case 3: release = (float) v; break;
        default: break;
    }

    updateShape();
    repaint();
}

void Envel::setValues (int a, int d, int s, int r)
{
    attack = (float) a;
    decay = (float) d;
    sustain = (float) s;
    release = (float) r;
    updateShape();
    repaint();
}

void Envel::updateShape()
{
    const float u = unitSize;
    const float bottom = topY + shapeHeight;
    // With all four values at 30 (u about 0.457): x1 18.7, x2 32.4, x3 87.2, x4 100.9, and the
    // level 54.3.
    const float x1 = originX + u * attack;
    const float x2 = x1 + u * decay;
    const float level = bottom - u * sustain;
    const float x3 = x2 + u * sustainSteps;
    const float x4 = x3 + u * release;

    pointX = { originX, x1, x2, x3, x4 };
    pointY = { bottom, topY, level, level, bottom };

    // Only the path holds scaled pixels; pointX and pointY stay in design units.
    shape.clear();
    shape.startNewSubPath (pointX[0] * scale, pointY[0] * scale);

    for (size_t i = 1; i < pointX.size(); ++i)
        shape.lineTo (pointX[i] * scale, pointY[i] * scale);

    shape.closeSubPath();
}

int Envel::hitTest (int x, int y) const
{
    const float s = scale, fx = (float) x, fy = (float) y;

    // Tests run peak, release end, then sustain segment, so where zones overlap the earlier one
    // wins.
    if (within (fx, pointX[1], s) && within (fy, topY, s))
        return 0;

    if (within (fx, pointX[4], s) && within (fy, pointY[4], s))
        return 2;

    // The sustain handle is the whole flat segment from x2 to x3, widened by grab at each end.
    if ((pointX[2] - grab) * s < fx && fx < (pointX[3] + grab) * s && within (fy, pointY[2], s))
        return 1;

    return -1;
}

void Envel::notifyPressed()
{
    changeCode = EnvelPressed;
    sendChangeMessage();
}

void Envel::notifyReleased()
{
    changeCode = EnvelReleased;
    sendChangeMessage();
}

void Envel::mouseDown (const juce::MouseEvent& e)
{
    // Editing is off here: the owner is asked to zoom, and dragging is cleared so a following drag
    // changes nothing.
    if (e.mods.isRightButtonDown() || scale < minimumInputScale)
    {
        dragging = false;
        changeCode = EnvelZoomRequest;
        sendChangeMessage();
        return;
    }

    dragging = false;
    // A press off the handles leaves dragging false, so no pressed message goes out and the drag
    // does nothing.
    activeHandle = hitTest (e.getPosition().x, e.getPosition().y);

    if (activeHandle < 0)
        return;

    pressX = e.getPosition().x;
    pressY = e.getPosition().y;
    // Drags are measured from the press, not step by step, so the starting values are kept here.
    startAttack = attack;
    startDecay = decay;
    startSustain = sustain;
    startRelease = release;
    dragging = true;
    notifyPressed();
}

void Envel::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() || ! dragging)
        return;

    const int x = e.getPosition().x, y = e.getPosition().y;
    const float before[4] = { attack, decay, sustain, release };
    const auto clampTime = [this] (float v) { return juce::jlimit (0.0f, (float) maxTime, v); };

    // The two axes are handled separately, each only when its coordinate changed since the last
    // drag event.
    if (x != lastDragX)
    {
        lastDragX = x;
        // 1.5 unscaled pixels per step, rounded: 10 pixels to the right adds round(6.67) = 7.
        const float n = (float) juce::roundToInt ((float) (x - pressX) / 1.5f);

        if (activeHandle == 0)      attack = clampTime (startAttack + n);
        else if (activeHandle == 1) decay = clampTime (startDecay + n);
        else if (activeHandle == 2) release = clampTime (startRelease + n);
    }

    if (y != lastDragY)
    {
        lastDragY = y;
        // Only the sustain handle uses the vertical axis; moving up raises the level.
        const float m = (float) juce::roundToInt ((float) (pressY - y) / 1.5f);

        if (activeHandle == 1)
            sustain = juce::jlimit (0.0f, (float) maxLevel, startSustain + m);
    }

    // If nothing changed there is no repaint and no message, so EnvelDragged reports only real
    // changes.
    if (before[0] == attack && before[1] == decay && before[2] == sustain && before[3] == release)
        return;

    // Keeps the values whole numbers.
    attack = std::trunc (attack);
    decay = std::trunc (decay);
    sustain = std::trunc (sustain);
    release = std::trunc (release);
    updateShape();
    repaint();
    changeCode = EnvelDragged;
    sendChangeMessage();
}

void Envel::mouseUp (const juce::MouseEvent& e)
{
    // The release is told by the timer 100 ms later rather than now; another mouseUp within that
    // time starts the countdown again.
    if (! e.mods.isRightButtonDown())
        startTimer (100);
}

void Envel::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (hitTest (e.getPosition().x, e.getPosition().y) >= 0 ? juce::MouseCursor::CrosshairCursor
                                                                         : juce::MouseCursor::NormalCursor);
}

void Envel::timerCallback()
{
    // Stopped first, so each start of the timer gives a single release message.
    stopTimer();
    notifyReleased();
}

void Envel::paint (juce::Graphics& g)
{
    // Opaque and buffered: the framework never clears the buffer, so black goes under the
    // screen image's rounded corners and edges, and covers the area before the image is loaded.
    g.fillAll (juce::Colours::black);

    if (skinImages != nullptr && skinImages->panelImage.isValid())
        skinImages->drawPanelImage (g, scale);

    g.setColour (juce::Colour (0x66cdcdcd));
    g.fillPath (shape);
    g.setColour (juce::Colour (0xffcccccc));
    g.strokePath (shape, juce::PathStrokeType (1.1f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
