#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "panel/WidgetListeners.h"
#include <memory>

class MorvikAudioProcessor;
class MidiCntrState;
class KeyPlayClass;
class WinMovCan;
class iScrollClass;
class SQP_win;

// The step-sequencer editor. For now only its frame: the title strip through which it sends its
// window codes, its key player (panel id 102), the two scrollers the main window's keys move,
// its window and the drag positions that a window move reads. The lanes, grid and rulers come
// with the sequencer window itself.
class SeqEditCon : public juce::Component,
                   public KeyPlayListener
{
public:
    static constexpr int panelId = 102;

    SeqEditCon (MorvikAudioProcessor* processor, MidiCntrState* state);
    ~SeqEditCon() override;

    void refreshFromSequence() {}
    void refreshIfUnmodified() {}

    void paint (juce::Graphics&) override;
    void resized() override;

    bool keyCommand (int, int, bool, bool, bool, bool) override { return false; }
    void handleMouseDown (int, int) override {}
    void handleMouseUp (int, int) override {}
    void handleMouseDrag (int, int) override {}

    MorvikAudioProcessor* processor = nullptr;
    MidiCntrState* midiState = nullptr;
    juce::Component* seqPlaySwitch = nullptr; // the SEQ PLAY switch; not built yet
    std::unique_ptr<KeyPlayClass> keyPlayer;
    std::unique_ptr<WinMovCan> titleStrip;
    std::unique_ptr<iScrollClass> stepScroller, noteScroller;
    SQP_win* ownerWindow = nullptr;
    int dragStartX = 0, dragStartY = 0, dragCurrentX = 0, dragCurrentY = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqEditCon)
};

// The sequencer's window on the desktop: no title bar, resizable by its border within
// 1024 x 748 to 3200 x 3200, centred on the display at the size kept in the sequence model.
class SQP_win : public juce::DocumentWindow
{
public:
    SQP_win (MorvikAudioProcessor* processor, MidiCntrState* state);
    ~SQP_win() override;

    void closeButtonPressed() override;

    MidiCntrState* midiState = nullptr;
    SeqEditCon* editor = nullptr; // owned as the content

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SQP_win)
};
