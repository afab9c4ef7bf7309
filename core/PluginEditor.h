#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

class MorvikAudioProcessor;
class MainComp;

// The editor window the host embeds: a thin shell around MainComp. MainComp decides its own
// height (zoom); the shell follows its change messages, so the corner changes the width only.
// Closing it touches no port and no device file.
class MorvikAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   public juce::ChangeListener
{
public:
    explicit MorvikAudioProcessorEditor (MorvikAudioProcessor&);
    ~MorvikAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    MainComp* getMainComp() const noexcept { return mainComp.get(); }
    juce::ResizableCornerComponent* getResizeCorner() const noexcept { return resizeCorner.get(); }
    const juce::ComponentBoundsConstrainer& getConstrainer() const noexcept { return constrainer; }

    static constexpr int minimumWidth = 454, maximumWidth = 2760, minimumHeight = 298, maximumHeight = 712;

private:
    MorvikAudioProcessor& processor;
    juce::ComponentBoundsConstrainer constrainer;
    juce::TooltipWindow tooltipWindow;
    std::unique_ptr<MainComp> mainComp;
    std::unique_ptr<juce::ResizableCornerComponent> resizeCorner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvikAudioProcessorEditor)
};
