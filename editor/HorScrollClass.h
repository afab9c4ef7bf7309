#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The 14-pixel scroll strip along the bottom of the editor panel: one position between 0 and a
// maximum, reported by a change message after every change. An arrow zone at each end steps by
// one and repeats every 500 ms while held; the track has a 60-pixel thumb that jumps to a
// press beside it and follows a drag. The wheel does nothing.
class HorScrollClass : public juce::Component,
                       public juce::Timer,
                       public juce::ChangeBroadcaster,
                       public juce::SettableTooltipClient
{
public:
    static constexpr int arrowWidth = 14, thumbWidth = 60, repeatMs = 500;
    enum Direction { none = 0, right = 1, left = 2 };

    explicit HorScrollClass (int maximum);
    ~HorScrollClass() override;

    void moveBy (int delta);
    void setPosition (int newPosition);
    void positionChanged();

    // Pixels per position unit and the thumb's left edge.
    float unitWidth() const noexcept;
    int thumbX() const noexcept;
    // The position that puts the thumb's centre under x.
    int positionCentredAt (int x) const noexcept;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    void paint (juce::Graphics&) override;
    void resized() override {}
    void timerCallback() override;

    int maximum = 0;
    int position = 0;
    bool dragging = false;
    bool repeating = false;
    int repeatDirection = none;
    juce::Image bandImage;

private:
    void stopRepeat();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorScrollClass)
};
