#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "panel/WidgetListeners.h"
#include <array>
#include <memory>

class WexBut;
class SimpleLabel;

class CatListener
{
public:
    virtual ~CatListener() = default;
    // 0-25 one program category, 26 all.
    virtual void categoryChosen (int category) = 0;
};

// The category buttons of the library page, each with a count label beneath it. It keeps no
// chosen category: every click is told, the same button twice included.
class CatContainer : public juce::Component,
                     public juce::ChangeListener
{
public:
    static constexpr int buttonCount = 27;
    static constexpr int allButton = 26;

    CatContainer();
    ~CatContainer() override;

    void addListener (CatListener* listener) { listeners.add (listener); }

    void layoutButtons();
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void mouseDown (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void resized() override {}

    WidgetListeners<CatListener> listeners;
    std::array<std::unique_ptr<WexBut>, buttonCount> buttons;
    std::array<std::unique_ptr<SimpleLabel>, buttonCount> countLabels;
    juce::uint32 backgroundColour = 0xff373535;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CatContainer)
};
