#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "panel/WidgetListeners.h"
#include <memory>

class MorvikAudioProcessor;
class LibBut;

// The SET CURRENT dialog's answers, told last added first.
class textSetCurListener
{
public:
    virtual ~textSetCurListener() = default;
    virtual void setCurrentAccepted (int targetPreset) = 0;
    virtual void setCurrentCancelled() = 0;
};

// SET CURRENT: the name to store the edit buffer under and the preset it replaces (a press inside
// the target box opens a popup of all 128 presets). The page performs the store.
class TextSetCurCont : public juce::Component,
                       public LibButListener,
                       public juce::ChangeBroadcaster
{
public:
    enum { idOk = 1201, idCancel = 1202, firstPopupId = 1000 };

    explicit TextSetCurCont (MorvikAudioProcessor* processor);
    ~TextSetCurCont() override;

    void addListener (textSetCurListener* listener);

    // The edit buffer's name ("---…" or empty: "Untitled") and the current preset as the target.
    void prepare();

    // "n    name": the preset number from 1 and its stored name.
    juce::String presetCaption (int preset) const;
    juce::PopupMenu buildTargetMenu() const;
    void setTarget (int preset);

    void libButClicked (LibBut* button, int id) override;
    void libButEntered (LibBut*, int) override {}
    void libButExited (LibBut*, int) override {}

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override {}
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void paint (juce::Graphics&) override;
    void resized() override;

    MorvikAudioProcessor* const processor;
    juce::Colour backgroundColour { 0xff191919 };
    juce::Rectangle<int> targetBox { 0, 140, 280, 30 };
    int targetPreset = 0;
    juce::String targetCaption;
    std::unique_ptr<juce::TextEditor> nameEditor;
    std::unique_ptr<LibBut> okButton, cancelButton;

private:
    juce::CriticalSection listenerLock;
    juce::Array<textSetCurListener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextSetCurCont)
};
