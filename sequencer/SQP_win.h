#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "core/Listeners.h"
#include "panel/ScrollList.h"
#include "panel/Timer_Class.h"
#include "panel/WidgetListeners.h"
#include "sequencer/SeqRulers.h"
#include "sequencer/SeqSmallControls.h"
#include "sequencer/SqS_Surface_Control.h"
#include <array>
#include <functional>
#include <memory>

class MorvikAudioProcessor;
class MidiCntrState;
class SeqPolyClass;
class KeyPlayClass;
class WinMovCan;
class WexBut;
class SimpleCheckClass;
class Sqp_Vel_Container;
class Sqp_CapVel_Container;
class Sqp_CapTie_Container;
class SQP_win;

// The step-sequencer editor: owns every control of the sequencer window, the scroll position
// and the zoom. The sequence and the layout figures that the controls draw from live in the
// sequence model; the editor only asks the model and tells the controls to redraw.
class SeqEditCon : public juce::Component,
                   public SeqTrack_Listener,
                   public KeyPlayListener,
                   public Surface_Listener,
                   public Lscroll_Listener,
                   public WexButListener,
                   public Cap_Listener,
                   public sVer_Listener,
                   public Timer_Listener,
                   public SimpleCheckListener,
                   public juce::Timer,
                   private SeqPolyChange_Listener,
                   private juce::AsyncUpdater
{
public:
    static constexpr int panelId = 102;
    enum Ids { scrollLeftId = 1213, scrollRightId = 1214, firstTrackId = 1122 };
    enum { lengthRefreshCode = 307, scrollRepeatMs = 200, dragStripHeight = 20 };

    SeqEditCon (MorvikAudioProcessor* processor, MidiCntrState* state);
    ~SeqEditCon() override;

    // Re-reads the whole sequence into every view of it.
    void refreshFromSequence();
    // The length alone: scroller, caption, step ruler and lanes.
    void showLength (int lastStep);
    // A refresh unless a length change is still waiting for its own.
    void refreshIfUnmodified();
    // A sequence byte changed, whoever changed it: shown once per message-loop turn.
    void sequenceChanged() { triggerAsyncUpdate(); }
    void selectTrack (int track);
    void setScrollPosition (int stepOffset, int noteOffset);
    void setZoom (int index);

    SeqPolyClass& model() const;

    // juce::Component
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // SeqTrack_Listener
    void trackSelected (int mode, int track) override;

    // KeyPlayListener
    bool keyCommand (int, int, bool, bool, bool, bool) override { return false; }
    void handleMouseDown (int x, int y) override;
    void handleMouseUp (int, int) override {}
    void handleMouseDrag (int x, int y) override;

    // Surface_Listener and sVer_Listener
    void viewMoved (SqS_Surface_Control*, int, int) override;
    void setNoteOffset (int noteOffset) override;
    void setStepOffset (int stepOffset) override;
    void autoScroll (int direction, int intervalMs) override;
    void scrollNotes (int delta) override;

    // Lscroll_Listener, WexButListener, Cap_Listener, Timer_Listener, SimpleCheckListener
    void scrollChanged (iScrollClass* scroller, int position) override;
    void wexButEvent (int action, int id) override;
    void captionClicked (int id) override;
    void timerFired (Timer_Class* timer, int code) override;
    void checkChanged (bool checked) override;

    // The auto-scroll tick.
    void timerCallback() override;

    // The step-count menu's items, in order: ids are the last step.
    static juce::PopupMenu makeStepCountMenu();
    void chooseStepCount (int lastStep);

    MorvikAudioProcessor* processor = nullptr;
    MidiCntrState* midiState = nullptr;
    int sequencerMode = 0;
    VyrSwitch* seqPlaySwitch = nullptr; // owned: seqPlaySwitchOwner
    Timer_Class* refreshTimer = nullptr; // held by lengthTimers
    std::unique_ptr<KeyPlayClass> keyPlayer;
    std::unique_ptr<SimpleCheckClass> playSelectedCheck;
    bool windowDragArmed = false;
    int dragCurrentX = 0, dragCurrentY = 0;
    int dragStartX = 0, dragStartY = 0;
    std::unique_ptr<WinMovCan> titleStrip;
    SQP_win* ownerWindow = nullptr;
    int autoScrollDirection = 0;
    int autoScrollIntervalMs = 0;
    std::unique_ptr<Sqp_Horizontal_Control> stepRuler;
    std::unique_ptr<iScrollClass> stepScroller, noteScroller, zoomScroller;
    juce::Rectangle<int> velocityScaleArea;
    std::unique_ptr<Cap_Class> lengthCaption;
    std::unique_ptr<Sqp_Vertical_Control> pitchRuler;
    std::unique_ptr<SqS_Mode_Control> modePanel;
    std::unique_ptr<SqS_Surface_Control> noteGrid;
    std::unique_ptr<Sqp_Vel_Container> velocityLane;
    std::unique_ptr<Sqp_CapVel_Container> velocityCaptionLane;
    std::unique_ptr<Sqp_CapTie_Container> tieLane;
    std::unique_ptr<iScrollClass> lengthScroller;
    int stepOffset = 0;
    int noteOffset = 0;
    std::unique_ptr<WexBut> scrollLeftButton, scrollRightButton;
    std::array<std::unique_ptr<WexBut>, 6> trackButtons;

private:
    void startLengthRefresh (int intervalMs);
    void updateLaneCells();

    // An edit of the sequence: shown once the whole round trip has stored it.
    void seqPolyParameterChanged (int, int, bool, bool) override;
    void handleAsyncUpdate() override;

    std::unique_ptr<VyrSwitch> seqPlaySwitchOwner;
    OneShotTimers lengthTimers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqEditCon)
};

// The sequencer's window: no title bar, resizable by its border within 1024 x 748 to
// 3200 x 3200, centred on the display at the size kept in the sequence model. On the desktop
// only where a display exists.
class SQP_win : public juce::DocumentWindow
{
public:
    SQP_win (MorvikAudioProcessor* processor, MidiCntrState* state);
    ~SQP_win() override;

    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void closeButtonPressed() override;
    void resized() override;

    MidiCntrState* midiState = nullptr;
    SeqEditCon* editor = nullptr; // owned as the content

private:
    void keepAbove (bool above);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SQP_win)
};
