#include "core/PluginEditor.h"
#include "core/PluginProcessor.h"

MorvikAudioProcessorEditor::MorvikAudioProcessorEditor (MorvikAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    setResizeLimits (454, 298, 2760, 712);
    setSize (1000, 700);
}

MorvikAudioProcessorEditor::~MorvikAudioProcessorEditor() = default;

void MorvikAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}
