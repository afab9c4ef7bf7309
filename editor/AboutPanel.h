#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The product picture and version over the dimmed editor. It never closes itself: a click, or
// the end of its auto-close time, only sends its change message and the main window removes it.
class AboutPanel : public juce::Component,
                   public juce::ChangeBroadcaster,
                   public juce::Timer
{
public:
    static constexpr int contentWidth = 600, contentHeight = 460;
    // What is drawn reaches below the picture: the emblem ends 471 down.
    static constexpr int drawnHeight = 480;

    // autoCloseMs 0: stays until clicked.
    AboutPanel (const juce::String& versionText, int autoCloseMs);
    ~AboutPanel() override;

    // Covers an editor of that size and places the content box in it.
    void fitToEditor (int width, int height);
    juce::String versionLine() const;
    // Where the content is drawn, the emblem included.
    juce::Rectangle<int> contentArea() const;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void timerCallback() override;

    juce::String version;
    int contentX = 0, contentY = 0;
    float contentScale = 1.0f;
    juce::Image backgroundPicture, emblemPicture;
    bool autoCloseRunning = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};
