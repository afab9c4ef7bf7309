#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class MorvikAudioProcessor;

// The editor window the host shows; hosts the main window of the editor.
class MorvikAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit MorvikAudioProcessorEditor (MorvikAudioProcessor&);
    ~MorvikAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;

private:
    MorvikAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvikAudioProcessorEditor)
};
