#include "Lib_Manager_Win.h"
#include "core/PluginProcessor.h"
#include "panel/KeyPlayClass.h"
#include "panel/WinMovCan.h"
#include "platform/DisplayArea.h"

Lib_Manager_Comp::Lib_Manager_Comp (MorvikAudioProcessor* p)
    : processor (p)
{
    keyPlayer = std::make_unique<KeyPlayClass> (p->device, panelId);
    addAndMakeVisible (*keyPlayer);

    titleStrip = std::make_unique<WinMovCan>();
    addAndMakeVisible (*titleStrip);
}

Lib_Manager_Comp::~Lib_Manager_Comp() = default;

void Lib_Manager_Comp::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void Lib_Manager_Comp::resized()
{
    titleStrip->setBounds (getWidth() - 34, 4, 30, 30);
    keyPlayer->setBounds (10, 4, 300, 24);
}

Lib_Manager_Win::Lib_Manager_Win (MorvikAudioProcessor* p)
    : juce::DocumentWindow ({}, juce::Colour (0xff000000), 0, false)
{
    setTitleBarHeight (0);
    content = new Lib_Manager_Comp (p);
    content->ownerWindow = this;
    content->setSize (1000, 620);
    setContentOwned (content, true);
    setBounds (DisplayArea::usableAreaAt ({}).withSizeKeepingCentre (getWidth(), getHeight()));
    DisplayArea::addToDesktopIfAvailable (*this);
}

Lib_Manager_Win::~Lib_Manager_Win()
{
    clearContentComponent();
}
