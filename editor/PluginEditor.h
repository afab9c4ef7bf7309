#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

class MorvikAudioProcessor;
class MainComp;

// The editor window the host embeds: a thin shell around MainComp. MainComp decides its own
// height (zoom); the shell follows its change messages, so the corner changes the width only.
// Closing it touches no port and no device file.
class MorvikAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   public juce::ChangeListener,
                                   private juce::AsyncUpdater
{
public:
    explicit MorvikAudioProcessorEditor (MorvikAudioProcessor&);
    ~MorvikAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    // The keys nothing inside used: an embedded editor sends them on to the host's window.
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseUp (const juce::MouseEvent&) override;

    // The host's window took the focus (the view's onFocus) or the editor was clicked: the keys
    // come here, to the panel that had them or else the key player.
    void takeKeys();
    // Keys a host forwards (the view's onKeyDown and onKeyUp), routed as a focused window routes
    // its own; true when the editor used the key. Those it does not use stay with the host.
    bool hostKeyDown (const juce::KeyPress& key);
    bool hostKeyUp();

    // The editor made last and still open (message thread), for the view that made it.
    static MorvikAudioProcessorEditor* newest();

    MainComp* getMainComp() const noexcept { return mainComp.get(); }
    juce::ResizableCornerComponent* getResizeCorner() const noexcept { return resizeCorner.get(); }
    const juce::ComponentBoundsConstrainer& getConstrainer() const noexcept { return constrainer; }

    static constexpr int minimumWidth = 454, maximumWidth = 2760, minimumHeight = 298, maximumHeight = 712;

private:
    void handleAsyncUpdate() override;
    void followMainComp(); // the shell takes MainComp's size, its height as the panel's
    juce::Component* keyTarget() const;
    template <typename Deliver> bool bubbleHostKey (Deliver&& deliver);

    MorvikAudioProcessor& processor;
    bool keysFromHost = false;
    juce::Rectangle<int> refusedBounds;
    juce::ComponentBoundsConstrainer constrainer;
    juce::TooltipWindow tooltipWindow;
    std::unique_ptr<MainComp> mainComp;
    std::unique_ptr<juce::ResizableCornerComponent> resizeCorner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvikAudioProcessorEditor)
};
