#include "core/PluginEditor.h"
#include "core/PluginProcessor.h"
#include "editor/EditorPanel.h"
#include "editor/MainComp.h"
#include "panel/GroupClass.h"

MorvikAudioProcessorEditor::MorvikAudioProcessorEditor (MorvikAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    mainComp = std::make_unique<MainComp> (processor);
    addAndMakeVisible (*mainComp);
    mainComp->addChangeListener (this);

    resizeCorner = std::make_unique<juce::ResizableCornerComponent> (this, &constrainer);
    addAndMakeVisible (*resizeCorner);

    constrainer.setSizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);

    // The host sees these limits too: it may resize the width and asks them before it does.
    setConstrainer (&constrainer);
    setResizable (true, false);

    // The main window's start-size rule, so both begin at the same size.
    const auto size = MainComp::startSize (processor.device);
    mainComp->shellHeight = size.y;
    setSize (size.x, size.y);

    auto* panel = mainComp->getEditorPanel();
    mainComp->applyZoom (MainComp::zoomRescale, panel->getBottom());
}

MorvikAudioProcessorEditor::~MorvikAudioProcessorEditor()
{
    mainComp->removeChangeListener (this);
    resizeCorner.reset();
    mainComp.reset();
}

void MorvikAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void MorvikAudioProcessorEditor::resized()
{
    if (resizeCorner != nullptr)
        resizeCorner->setBounds (getWidth() - 16, getHeight() - 16, 16, 16);

    if (mainComp == nullptr)
        return;

    // The corner may change the width only. A panel height of 0 (before the first zoom
    // broadcast) keeps the previous height limits: the framework wants them positive.
    const int panelHeight = juce::jmax (0, mainComp->shellHeight);

    if (panelHeight > 0)
        constrainer.setSizeLimits (minimumWidth, panelHeight, maximumWidth, panelHeight);
    mainComp->setBounds (0, 0, getWidth(), mainComp->shellHeight);

    if (auto* panel = mainComp->getEditorPanel())
        if (panel->isVisible())
            if (auto* bottom = panel->getSection (20))
                bottom->placeSection (0, 402, processor.bottomStripWidth.load(), 80);
}

void MorvikAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (mainComp == nullptr || source != static_cast<juce::ChangeBroadcaster*> (mainComp.get()))
        return;

    mainComp->shellHeight = mainComp->getHeight();
    setBounds (getX(), getY(), mainComp->getWidth(), mainComp->shellHeight);
}
