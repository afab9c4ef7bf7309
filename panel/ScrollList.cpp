/*
 * Runs a scroll bar whose integer position lies in 0..maximum and is moved by arrow presses,
 * presses in the track beside the thumb, dragging the thumb, the mouse wheel or setPosition. Each
 * change is clamped and repaints the bar, and except for setPosition with notify false it is
 * reported to every Lscroll_Listener. A held arrow starts the owned Timer_Class, whose code tells
 * timerFired which way to step, and mouseUp stops it. Thumb position, dragging and the track all
 * derive from barBounds, which only setScrollBounds sets.
 */
#include "panel/ScrollList.h"
#include "panel/SkinArt.h"
#include "panel/Timer_Class.h"

iScrollClass::iScrollClass (int orientation, int max)
    : horizontal (orientation != 0 ? 1 : 0), maximum (juce::jmax (1, max))
{
    // Any nonzero orientation counts as horizontal. The thumb length is the art's extent along the
    // bar, or 42 pixels when the art is missing.
    if (horizontal != 0)
    {
        decrementImage = SkinArt::load ("scroll_left_png");
        incrementImage = SkinArt::load ("scroll_right_png");
        barThumbImage = SkinArt::load ("scroll_thumb_h_png");
        thumbLength = barThumbImage.isValid() ? barThumbImage.getWidth() : 42;
    }
    else
    {
        decrementImage = SkinArt::load ("scroll_up_png");
        incrementImage = SkinArt::load ("scroll_down_png");
        barThumbImage = SkinArt::load ("scroll_thumb_v_png");
        thumbLength = barThumbImage.isValid() ? barThumbImage.getHeight() : 42;
    }

    // The timer is created stopped, with code 0, which timerFired ignores. startRepeat sets the
    // repeat flag, interval and code on each arrow press.
    repeatTimer = std::make_unique<Timer_Class> (250, 0, false);
    repeatTimer->addListener (this);
}

iScrollClass::~iScrollClass()
{
    // The timer is stopped and freed before the rest of the bar is torn down, so no tick can reach
    // timerFired during destruction.
    repeatTimer.reset();
}

void iScrollClass::setScrollBounds (int x, int y, int width, int height)
{
    barBounds = { (float) x, (float) y, (float) width, (float) height };
    setBounds (x, y, width, height);
}

void iScrollClass::setPosition (int value, bool notify)
{
    if (value == position)
        return;

    const int limited = juce::jlimit (0, maximum, value);

    // An out-of-range value that clamps to the current end changes nothing. With maximum 100 and
    // position 100, setPosition(150) returns here with no repaint or notification.
    if (limited == position)
        return;

    position = limited;
    repaint();

    if (notify)
        notifyListeners();
}

void iScrollClass::stepBy (int delta)
{
    const int limited = juce::jlimit (0, maximum, position + delta);

    if (limited == position)
        return;

    position = limited;
    repaint();
    notifyListeners();
}

void iScrollClass::notifyListeners()
{
    // The position is captured once, so every listener receives the same value even if one of them
    // moves the bar.
    const int p = position;
    listeners.call ([this, p] (Lscroll_Listener& l) { l.scrollChanged (this, p); });
}

int iScrollClass::thumbStart() const
{
    const float b = (float) buttonSize;
    // The free length (bar minus thumb minus both arrows) is spread evenly over the steps and
    // offset past the decrement arrow. A 200-pixel bar, 42-pixel thumb, 16-pixel arrows, maximum
    // 100 and position 50 give 126 / 100 * 50 + 16 = 79.
    return (int) ((barLength() - (float) thumbLength - 2.0f * b) / (float) maximum * (float) position + b);
}

void iScrollClass::timerFired (Timer_Class*, int code)
{
    if (code == repeatDown)
        stepBy (-1);
    else if (code == repeatUp)
        stepBy (1);
}

juce::Image iScrollClass::renderTrack() const
{
    const int trackLength = (int) (barLength() - 2.0f * (float) buttonSize);
    const int thickness = 16;

    // A bar too short for its arrows has no track to draw.
    if (trackLength <= 0)
        return {};

    const int w = horizontal != 0 ? trackLength : thickness;
    const int h = horizontal != 0 ? thickness : trackLength;

    juce::Image track (juce::Image::ARGB, w, h, true);
    juce::Graphics g (track);
    g.fillAll (juce::Colour (0x55555555));
    g.setColour (juce::Colours::black);
    g.drawRect (0, 0, w, h, 1);

    // This is the thumb offset inside the track, which equals thumbStart minus one arrow. With
    // thumbStart's numbers the track is 168 long and the thumb sits at 126 / 100 * 50 = 63.
    const int along = (int) ((float) position * ((float) (trackLength - thumbLength) / (float) maximum));

    if (barThumbImage.isValid())
    {
        g.setOpacity (1.0f);
        if (horizontal != 0)
            g.drawImageAt (barThumbImage, along, 0);
        else
            g.drawImageAt (barThumbImage, 0, along);
    }

    return track;
}

void iScrollClass::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff070707));

    const int b = buttonSize;
    // Each arrow image is a strip of two b-by-b frames side by side. The left frame is drawn
    // normally and the right one while the arrow is held.
    auto drawArrow = [&g, b] (const juce::Image& strip, bool pressed, int x, int y)
    {
        if (strip.isValid())
            g.drawImage (strip, x, y, b, b, pressed ? b : 0, 0, b, b);
    };

    const auto track = renderTrack();
    g.setColour (juce::Colours::black);

    if (horizontal == 0)
    {
        if (getWidth() > b)
            g.drawLine ((float) b, 0.0f, (float) b, (float) getHeight());

        drawArrow (decrementImage, decrementHeld, 0, 0);
        drawArrow (incrementImage, incrementHeld, 0, (int) ((float) getHeight() - (float) b));

        // The track is placed just after the decrement arrow. It is empty, and skipped, when the
        // bar is shorter than both arrows.
        if (track.isValid())
            g.drawImageAt (track, 0, b);
    }
    else
    {
        if (getHeight() > b)
            g.drawLine (0.0f, (float) b, (float) getWidth(), (float) b);

        drawArrow (decrementImage, decrementHeld, 0, 0);
        drawArrow (incrementImage, incrementHeld, (int) ((float) getWidth() - (float) b), 0);

        if (track.isValid())
            g.drawImageAt (track, b, 0);
    }
}

void iScrollClass::startRepeat (int code)
{
    // These settings are reset on every press. mouseDown has already taken the first step, so
    // repeats follow every 250 ms until mouseUp.
    repeatTimer->repeat = true;
    repeatTimer->intervalMs = 250;
    repeatTimer->code = code;
    repeatTimer->start();
}

void iScrollClass::mouseDown (const juce::MouseEvent& e)
{
    dragging = false;

    const float x = e.position.x, y = e.position.y;
    const float p = alongAxis (e);
    // A horizontal bar uses its own height as the arrow length, while a vertical one uses
    // buttonSize.
    const bool inDecrement = horizontal != 0 ? x < barBounds.getHeight() : y < (float) buttonSize;
    const bool inIncrement = horizontal != 0 ? x > barBounds.getWidth() - barBounds.getHeight()
                                             : y > barBounds.getHeight() - (float) buttonSize;

    if (inDecrement)
    {
        stepBy (-1);
        decrementHeld = true;
        startRepeat (repeatDown);
        repaint();
    }
    else if (inIncrement)
    {
        stepBy (1);
        incrementHeld = true;
        startRepeat (repeatUp);
        repaint();
    }
    else
    {
        const int start = thumbStart();

        // A press outside the thumb pages by pageStep toward the press. A press on the thumb only
        // arms dragging and does not move it.
        if (p < (float) start)
            stepBy (-pageStep);
        else if (p > (float) (start + thumbLength))
            stepBy (pageStep);
        else
            dragging = true;
    }
}

void iScrollClass::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    const float b = (float) buttonSize;
    const float pixelsPerStep = (barLength() - (float) thumbLength - 2.0f * b) / (float) maximum;

    // A bar no longer than its arrows and thumb has no room to drag in.
    if (pixelsPerStep <= 0.0f)
        return;

    // This puts the thumb's centre under the pointer. At 1.26 pixels per step (the thumbStart
    // example), a pointer at 100 gives (100 - 16 - 21) / 1.26 = 50.
    const float raw = (alongAxis (e) - b - (float) (thumbLength / 2)) / pixelsPerStep;
    // The value is clamped before the int conversion, so a pointer far outside the bar cannot push
    // the float past the int range.
    const int wanted = (int) juce::jlimit (-1.0e6f, 1.0e6f, raw);

    if (wanted == position)
        return;

    const int limited = juce::jlimit (0, maximum, wanted);

    if (limited == position)
        return;

    position = limited;
    repaint();
    notifyListeners();
}

void iScrollClass::mouseUp (const juce::MouseEvent&)
{
    incrementHeld = false;
    decrementHeld = false;
    repaint();

    // With repeatStopped set, any tick still delivered does nothing in timerFired.
    repeatTimer->code = repeatStopped;
    repeatTimer->stopTimer();

    // Every release is reported, changed or not.
    notifyListeners();
}

void iScrollClass::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Wheel up moves toward maximum; horizontal wheel movement is ignored.
    if (wheel.deltaY > 0.0f)
        stepBy (1);
    else if (wheel.deltaY < 0.0f)
        stepBy (-1);
}
