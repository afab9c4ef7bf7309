/*
 * Declares the interface a scroll bar reports to, and the bar itself, a juce Component that also
 * listens to its own repeat Timer_Class. Its state is public: position and maximum, the art, arrow
 * and thumb sizes, the page step and the bar bounds, with maximum and orientation fixed at
 * construction. The private helpers choose the bar's length and the pointer coordinate along its
 * axis, so one set of geometry serves both orientations.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "panel/WidgetListeners.h"
#include <memory>

class iScrollClass;
class Timer_Class;

class Lscroll_Listener
{
public:
    virtual ~Lscroll_Listener() = default;
    // Called after each position change from a press, drag, wheel or repeat tick, and from
    // setPosition with notify. It is also called on every mouse release, even when nothing moved.
    virtual void scrollChanged (iScrollClass* scroller, int position) = 0;
};

// Hand-drawn scroll bar: an arrow at each end, a track and a thumb; positions 0..maximum.
// A held arrow repeats its step every 250 ms.
class iScrollClass : public juce::Component,
                     public Timer_Listener
{
public:
    enum Orientation { verticalBar = 0, horizontalBar = 1 };
    // These are the codes the repeat timer carries; only repeatDown and repeatUp make timerFired
    // step.
    enum RepeatCode { repeatDown = 500, repeatUp = 501, repeatStopped = 400 };

    // A maximum below 1 is taken as 1: the geometry divides by it.
    iScrollClass (int orientation, int maximum);
    ~iScrollClass() override;

    void addListener (Lscroll_Listener* listener) { listeners.add (listener); }

    void setScrollBounds (int x, int y, int width, int height);
    void setPosition (int value, bool notify);
    void stepBy (int delta);
    void notifyListeners();

    int getPosition() const noexcept   { return position; }
    int getMaximum() const noexcept    { return maximum; }

    // Thumb start along the bar, in bar pixels.
    int thumbStart() const;
    juce::Image renderTrack() const;

    void timerFired (Timer_Class* timer, int code) override;

    void paint (juce::Graphics&) override;
    void resized() override {}
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    WidgetListeners<Lscroll_Listener> listeners;
    std::unique_ptr<Timer_Class> repeatTimer;
    // The number of steps moved by a press in the track outside the thumb.
    int pageStep = 10;
    const int horizontal;
    bool dragging = false, incrementHeld = false, decrementHeld = false;
    int position = 0;
    const int maximum;
    juce::Image decrementImage, incrementImage, barThumbImage;
    int buttonSize = 16;
    int thumbLength = 42;
    // This is zero until setScrollBounds. Until then the track is empty and dragging does nothing,
    // because both need a bar longer than its arrows and thumb.
    juce::Rectangle<float> barBounds;

private:
    float barLength() const noexcept { return horizontal != 0 ? barBounds.getWidth() : barBounds.getHeight(); }
    float alongAxis (const juce::MouseEvent& e) const noexcept { return horizontal != 0 ? e.position.x : e.position.y; }
    void startRepeat (int code);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (iScrollClass)
};
