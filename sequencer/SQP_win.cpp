#include "SQP_win.h"
#include "devicelink/MidiCntrState.h"
#include "panel/KeyPlayClass.h"
#include "panel/ScrollList.h"
#include "panel/WinMovCan.h"
#include "platform/DisplayArea.h"

SeqEditCon::SeqEditCon (MorvikAudioProcessor* p, MidiCntrState* state)
    : processor (p), midiState (state)
{
    keyPlayer = std::make_unique<KeyPlayClass> (*state, panelId);
    keyPlayer->addListener (this);
    addAndMakeVisible (*keyPlayer);

    titleStrip = std::make_unique<WinMovCan>();
    addAndMakeVisible (*titleStrip);

    stepScroller = std::make_unique<iScrollClass> (iScrollClass::horizontalBar, 63);
    noteScroller = std::make_unique<iScrollClass> (iScrollClass::verticalBar, 100);
    addAndMakeVisible (*stepScroller);
    addAndMakeVisible (*noteScroller);

    setSize (state->sequence.windowWidth, state->sequence.windowHeight);
}

SeqEditCon::~SeqEditCon() = default;

void SeqEditCon::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void SeqEditCon::resized()
{
    const int w = getWidth(), h = getHeight();
    titleStrip->setBounds (w - 34, 4, 30, 30);
    keyPlayer->setBounds (10, 4, 300, 24);
    stepScroller->setScrollBounds (60, h - 30, juce::jmax (40, w - 120), 16);
    noteScroller->setScrollBounds (w - 30, 60, 16, juce::jmax (40, h - 120));
}

SQP_win::SQP_win (MorvikAudioProcessor* p, MidiCntrState* state)
    : juce::DocumentWindow ({}, juce::Colour (0xff000000), 0, false),
      midiState (state)
{
    setTitleBarHeight (0);
    editor = new SeqEditCon (p, state);
    setContentOwned (editor, true);

    editor->ownerWindow = this;
    setResizable (true, false);
    setResizeLimits (1024, 748, 3200, 3200);

    // The kept size is the window's, border included.
    const int w = state->sequence.windowWidth, h = state->sequence.windowHeight;
    setBounds (DisplayArea::usableAreaAt ({}).withSizeKeepingCentre (w, h));
    DisplayArea::addToDesktopIfAvailable (*this);
}

SQP_win::~SQP_win()
{
    clearContentComponent();
}

void SQP_win::closeButtonPressed()
{
    editor->titleStrip->sendCode (122);
}
