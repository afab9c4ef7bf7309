#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The overlays of a section zoom: with a fill colour a dimming pane, without one a snapshot
// of the section at its old place. A click on it tells the owner.
class GroupImg : public juce::Component,
                 public juce::ChangeBroadcaster,
                 public juce::Timer
{
public:
    explicit GroupImg (juce::uint32 fillColour);
    ~GroupImg() override;

    void showSnapshot (juce::Rectangle<int> bounds, const juce::Image& source);
    void show (int milliseconds);
    void hide();

    void timerCallback() override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    bool shown = false;
    const juce::uint32 fillColour;
    juce::Image snapshot;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GroupImg)
};
