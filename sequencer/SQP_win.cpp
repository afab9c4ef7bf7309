/*
 * Builds and runs the sequencer's editor window. The editor creates every ruler, lane, scroller
 * and button, lays them out from figures it both writes into and reads from the sequence model,
 * and turns scroller, button, menu and timer events into model edits or scroll-position changes.
 * Edits that reach it as change messages are folded by an async update into one redraw per
 * message-loop turn. Its own length edits set the model's modified flag and wait for a one-shot
 * refresh timer, which clears the flag again. The window around it has no title bar, keeps its
 * size in the model, and asks to stay on top while it has focus.
 */
#include "SQP_win.h"
#include "SeqLanes.h"
#include "SeqPolyClass.h"
#include "devicelink/MidiCntrState.h"
#include "panel/KeyPlayClass.h"
#include "panel/MsgCont.h"
#include "panel/VyrBut.h"
#include "panel/WinMovCan.h"
#include "platform/DisplayArea.h"
#include "platform/MenuPresenter.h"

namespace
{
// "<<<" and ">>>": the button tells nothing of a release outside it, but a scroll that a press
// started must stop at any release.
class ScrollArrowButton : public WexBut
{
public:
    ScrollArrowButton (const juce::String& caption, int id, std::function<void()> releasedAnywhere)
        : WexBut (caption, id, flatLook), onRelease (std::move (releasedAnywhere)) {}

    // The release callback depends on whether the button was pressed before the base handler ran.
    // The safe pointer tells whether a listener run by that handler deleted this button; if it
    // did, the callback is skipped.
    void mouseUp (const juce::MouseEvent& e) override
    {
        const bool wasPressed = pressed;
        const juce::Component::SafePointer<juce::Component> self (this);
        WexBut::mouseUp (e);

        if (wasPressed && self != nullptr && onRelease)
            onRelease();
    }

private:
    std::function<void()> onRelease;
};

// Heights in pixels of the velocity bar lane and of each caption lane. resized() stacks these
// lanes under the grid with 2 px gaps between them.
constexpr int laneHeight = 128, captionLaneHeight = 20;
}

//==============================================================================
SeqEditCon::SeqEditCon (MorvikAudioProcessor* p, MidiCntrState* state)
    : processor (p), midiState (state)
{
    auto& m = model();
    // The remembered track of this mode is used only when it is 0 to 5; any other value opens on
    // the first track.
    const int track = juce::isPositiveAndBelow (m.selectedTrack[sequencerMode], 6) ? m.selectedTrack[sequencerMode] : 0;

    // The editor's painting is cached as an image, so paint() runs again only when the editor is
    // repainted.
    setBufferedToImage (true);

    playSelectedCheck = std::make_unique<SimpleCheckClass> ("Play Selected Notes", 14.0f);
    addAndMakeVisible (*playSelectedCheck);
    playSelectedCheck->addListener (this);
    playSelectedCheck->isChecked = m.playSelectedNotes;

    // Both arrows stop any auto-scroll on every release that follows their press, including a
    // release outside the button.
    auto stopScrolling = [this] { autoScroll (0, scrollRepeatMs); };
    scrollLeftButton = std::make_unique<ScrollArrowButton> ("<<<", scrollLeftId, stopScrolling);
    scrollRightButton = std::make_unique<ScrollArrowButton> (">>>", scrollRightId, stopScrolling);

    for (auto* b : { scrollLeftButton.get(), scrollRightButton.get() })
    {
        addAndMakeVisible (*b);
        b->addListener (this);
    }

    for (int t = 0; t < 6; ++t)
    {
        auto& b = trackButtons[(size_t) t];
        // Track ids run from firstTrackId, so wexButEvent gets the track back as id -
        // firstTrackId.
        b = std::make_unique<WexBut> ("TRACK " + juce::String (t + 1), firstTrackId + t, WexBut::flatLook);
        addAndMakeVisible (*b);
        b->addListener (this);
        b->setAlwaysOnTop (true);
    }

    trackButtons[(size_t) track]->on = true;

    modePanel = std::make_unique<SqS_Mode_Control> (&m);
    addAndMakeVisible (*modePanel);

    stepRuler = std::make_unique<Sqp_Horizontal_Control> (&m, sequencerMode, track);
    addAndMakeVisible (*stepRuler);

    pitchRuler = std::make_unique<Sqp_Vertical_Control> (&m);
    addAndMakeVisible (*pitchRuler);
    pitchRuler->addListener (this);

    velocityLane = std::make_unique<Sqp_Vel_Container> (&m, sequencerMode, track);
    velocityCaptionLane = std::make_unique<Sqp_CapVel_Container> (&m, sequencerMode, track);
    tieLane = std::make_unique<Sqp_CapTie_Container> (&m, sequencerMode, track);
    addAndMakeVisible (*velocityLane);
    addAndMakeVisible (*velocityCaptionLane);
    addAndMakeVisible (*tieLane);

    noteGrid = std::make_unique<SqS_Surface_Control> (midiState, sequencerMode);
    addAndMakeVisible (*noteGrid);
    noteGrid->addListener (this);

    lengthScroller = std::make_unique<iScrollClass> (iScrollClass::horizontalBar, 63);
    stepScroller = std::make_unique<iScrollClass> (iScrollClass::horizontalBar, 63);
    noteScroller = std::make_unique<iScrollClass> (iScrollClass::verticalBar, 100);
    zoomScroller = std::make_unique<iScrollClass> (iScrollClass::verticalBar, 8);

    for (auto* s : { lengthScroller.get(), stepScroller.get(), noteScroller.get(), zoomScroller.get() })
        addAndMakeVisible (*s);

    for (auto* s : { stepScroller.get(), noteScroller.get(), zoomScroller.get(), lengthScroller.get() })
        s->addListener (this);

    lengthCaption = std::make_unique<Cap_Class> (&m, sequencerMode, track);
    lengthCaption->setText ({});
    lengthCaption->setOpaque (true);
    addAndMakeVisible (*lengthCaption);
    lengthCaption->addListener (this);

    titleStrip = std::make_unique<WinMovCan>();
    addAndMakeVisible (*titleStrip);
    titleStrip->setAlwaysOnTop (true);

    // When the size changes, this runs resized(), which places every child created above. The
    // children created after this line are placed by their own setBounds.
    setBounds (getX(), getY(), m.windowWidth, m.windowHeight);

    // noteOffset starts at 0, so row 48 counts as a change and reaches both the model and the
    // grid.
    setScrollPosition (0, 48);

    // The rulers and lanes start on the sequence's length too, not only the caption.
    showLength (m.getLength());

    // Listeners are added only after all the children exist, so no callback meets a missing
    // control.
    m.addTrackListener (this);
    m.addChangeListener (this);

    for (auto* s : { stepScroller.get(), noteScroller.get(), zoomScroller.get() })
        s->setPosition (0, false);
    zoomScroller->pageStep = 1;

    seqPlaySwitchOwner = std::make_unique<VyrSwitch> (processor);
    // The raw pointer is for outside use; seqPlaySwitchOwner keeps ownership of the switch.
    seqPlaySwitch = seqPlaySwitchOwner.get();
    seqPlaySwitch->setBounds (20, 6, 36, 24);
    addAndMakeVisible (*seqPlaySwitch);

    keyPlayer = std::make_unique<KeyPlayClass> (*state, panelId);
    keyPlayer->setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    keyPlayer->addListener (this);
    addAndMakeVisible (*keyPlayer);
    keyPlayer->backgroundColour = juce::Colour (0x000a0a0a);
    keyPlayer->textColour = juce::Colour (0xffffffff);
    keyPlayer->setBounds (m.rulerWidth + 830, 10, 200, 20);
}

SeqEditCon::~SeqEditCon()
{
    auto& m = model();
    // A pending async update or auto-scroll tick would reach children that are about to be reset,
    // so both are cancelled first.
    cancelPendingUpdate();
    stopTimer();

    // Unhooking from the model before the children go keeps model callbacks off a half-destroyed
    // editor.
    m.removeTrackListener (this);
    m.removeChangeListener (this);

    // No preview note may hang once its block has gone; a pending length refresh goes with us.
    m.stopPreviewNotes();
    // The flag lives in the model and outlasts this editor, so it is cleared here, as timerFired
    // would have done.
    m.modified = false;
    refreshTimer = nullptr;

    // Front to back.
    titleStrip.reset();
    for (int t = 5; t >= 0; --t)
        trackButtons[(size_t) t].reset();
    keyPlayer.reset();
    seqPlaySwitch = nullptr;
    seqPlaySwitchOwner.reset();
    lengthCaption.reset();
    zoomScroller.reset();
    noteScroller.reset();
    stepScroller.reset();
    lengthScroller.reset();
    noteGrid.reset();
    tieLane.reset();
    velocityCaptionLane.reset();
    velocityLane.reset();
    pitchRuler.reset();
    stepRuler.reset();
    modePanel.reset();
    scrollRightButton.reset();
    scrollLeftButton.reset();
    playSelectedCheck.reset();
}

SeqPolyClass& SeqEditCon::model() const
{
    // The sequence lives inside midiState, so every method of the editor needs midiState to be
    // non-null.
    return midiState->sequence;
}

//==============================================================================
void SeqEditCon::resized()
{
    auto& m = model();
    const int W = getWidth(), H = getHeight();
    // S is at least 1, so the modulo below never divides by zero.
    const int L = m.rulerWidth, S = juce::jmax (1, m.stepWidth), GH = m.gridHeight;

    titleStrip->setTopLeftPosition (W - 26, 6);

    // The editor stores its size in the model; SQP_win::resized then overwrites these values with
    // the window's own size.
    m.windowWidth = W;
    m.windowHeight = H;

    const int room = juce::jmax (0, W - L);
    // The grid holds a whole number of columns, one fewer than would fit, and at least one. For
    // example, with room 964 and S 16: 964 - 4 - 16 = 944, which gives 59 columns where 60 would
    // fit.
    m.gridWidth = juce::jmax (S, room - room % S - S);
    const int GW = m.gridWidth;

    m.gridTop = 58;
    // B is the grid's bottom edge; every lane and control below the grid is stacked from it.
    const int B = m.gridTop + GH;

    velocityScaleArea = { 0, B + 2, L, laneHeight };

    lengthCaption->setBounds (L + 130, 10, 26, 16);
    lengthScroller->setScrollBounds (L + 160, 10, 510, 16);
    playSelectedCheck->setBounds (L + 680, 8, 160, 20);
    modePanel->setBounds (0, 38, L, 20);
    stepRuler->setBounds (L, 38, GW, Sqp_Horizontal_Control::rulerHeight);
    pitchRuler->setBounds (0, 58, L, GH);
    noteGrid->setBounds (L, 58, GW, GH);
    noteGrid->rebuildGridImage();
    velocityLane->setBounds (L, B + 2, GW, laneHeight);
    velocityCaptionLane->setBounds (L, B + 132, GW, captionLaneHeight);
    tieLane->setBounds (L, B + 154, GW, captionLaneHeight);

    // Six buttons stand 21 px apart from B + 4, so the last one ends at B + 125, within the
    // velocity lane's height.
    for (int i = 0; i < 6; ++i)
        trackButtons[(size_t) i]->setup (4, B + 4 + 21 * i, 50, 16);

    scrollLeftButton->setup (L, B + 178, 50, 20);
    scrollRightButton->setup (L + 54, B + 178, 50, 20);
    stepScroller->setScrollBounds (L + 108, B + 178, GW - 100, 16);
    // The note scroller and the zoom scroller share the 16 px column right of the grid; the zoom
    // scroller takes the bottom 33 px.
    noteScroller->setScrollBounds (L + GW + 2, 58, 16, GH - 33);
    zoomScroller->setScrollBounds (L + GW + 2, 58 + GH - 33, 16, 33);

    // A wider grid shows more columns: their blocks and cells must be there at once.
    noteGrid->placeNotes();
    updateLaneCells();
}

void SeqEditCon::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff161515));

    // This area was set in resized() to the velocity lane's rows, in the ruler column.
    const auto a = velocityScaleArea;
    g.setColour (juce::Colour (0xff423e44));
    g.fillRect (a);

    const int R = a.getRight(), Y = a.getY();
    g.setColour (juce::Colour (0xffffffff));

    // Marks 16 px apart: long at the top and the middle, medium at the quarters.
    const int marks[][2] = { { 0, 10 }, { 16, 3 }, { 32, 5 }, { 48, 3 }, { 64, 10 }, { 80, 3 }, { 96, 5 }, { 112, 3 } };

    // Each mark ends 2 px short of the right edge. For example, mark {32, 5} fills R - 5 to R - 3
    // on row Y + 32.
    for (auto& mark : marks)
        g.fillRect (R - mark[1], Y + mark[0], mark[1] - 2, 1);

    // The bottom mark closes the 128 px scale on its last row and reaches the right edge.
    g.fillRect (R - 10, Y + a.getHeight() - 1, 10, 1);

    g.setFont (juce::Font (15.0f, juce::Font::plain));
    // The labels are painted on the editor itself, level with the lanes they name.
    g.drawText ("Velocity:", 10, velocityCaptionLane->getY(), 100, 30, juce::Justification::topLeft, true);
    g.drawText ("Tie:", 10, tieLane->getY(), 100, 30, juce::Justification::topLeft, true);
    g.drawText ("Length:", lengthCaption->getX() - 54, lengthCaption->getY(), 100, lengthCaption->getHeight(),
                juce::Justification::topLeft, true);
}

//==============================================================================
void SeqEditCon::refreshFromSequence()
{
    showLength (model().getLength());
    noteGrid->placeNotes();
    updateLaneCells();
}

void SeqEditCon::showLength (int lastStep)
{
    if (lengthScroller->getPosition() != lastStep)
        lengthScroller->setPosition (lastStep, false);

    // The caption counts steps, one more than the last step's index: lastStep 15 shows 16.
    lengthCaption->setText (juce::String (lastStep + 1));
    stepRuler->setLastStep (lastStep);
    velocityLane->setLastStep (lastStep);
    velocityCaptionLane->setLastStep (lastStep);
    tieLane->setLastStep (lastStep);
}

void SeqEditCon::refreshIfUnmodified()
{
    if (! model().modified)
        refreshFromSequence();
}

void SeqEditCon::updateLaneCells()
{
    velocityLane->updateCells();
    velocityCaptionLane->updateCells();
    tieLane->updateCells();
}

void SeqEditCon::selectTrack (int track)
{
    // A track outside 0 to 5 is ignored. The choice is kept per sequencer mode in the model.
    if (! juce::isPositiveAndBelow (track, 6))
        return;

    model().selectedTrack[sequencerMode] = track;

    for (int i = 0; i < 6; ++i)
        trackButtons[(size_t) i]->setLit (i == track);

    // The ruler and the lanes learn the new track before refreshFromSequence reads it.
    stepRuler->track = track;
    velocityLane->setTrack (track);
    velocityCaptionLane->setTrack (track);
    tieLane->setTrack (track);
    refreshFromSequence();
}

void SeqEditCon::setScrollPosition (int s, int n)
{
    auto& m = model();
    // The entry values decide below which views to update, so a call that changes nothing redraws
    // nothing.
    const int noteOnEntry = noteOffset, stepOnEntry = stepOffset;
    const int steps = m.visibleSteps();

    // A negative row resets the view to the top, but only while the model's offset is above 0.
    if (n < 0)
    {
        if (m.noteOffset > 0)
            noteOffset = 0;
    }
    else if (n != noteOffset)
    {
        noteOffset = n;
    }

    // Only the model's copy is clamped to the rows left below 128: with 40 visible rows, 100
    // becomes 88.
    if (noteOffset != noteOnEntry)
        m.noteOffset = juce::jlimit (0, juce::jmax (0, 128 - m.visibleRows()), noteOffset);

    bool stepAccepted = false;

    if (s >= 0)
    {
        // A start step is taken only when the visible steps still fit within 64. For example, with
        // 16 visible steps, 48 is accepted and 49 is ignored rather than clamped.
        if (s <= 64 - steps && s != stepOffset)
        {
            stepOffset = s;
            stepAccepted = true;
        }
    }
    else if (m.stepOffset > 0)
    {
        // A negative start is taken only while the model's offset is above 0; the model's copy is
        // clamped to 0 below.
        stepOffset = s;
        stepAccepted = true;
    }

    // The whole sequence fits: the view stays at its first step.
    if (stepAccepted && m.getLength() < steps)
        stepOffset = 0;

    if (noteOffset != noteOnEntry)
    {
        noteGrid->updateView (stepOffset, noteOffset);
        pitchRuler->updateView();
        pitchRuler->repaint();
    }

    if (stepOffset != stepOnEntry)
    {
        m.stepOffset = juce::jlimit (0, juce::jmax (0, 64 - steps), stepOffset);
        noteGrid->updateView (stepOffset, noteOffset);
        noteGrid->repaint();
    }
}

void SeqEditCon::setZoom (int index)
{
    // The model recomputes its sizes from the zoom index first. The ruler, the note height and the
    // grid image are then rebuilt from those sizes before the notes are placed again.
    model().sizeForIndex (index);
    pitchRuler->resized();
    pitchRuler->repaint();
    noteGrid->applyNoteHeight();
    noteGrid->rebuildGridImage();
    refreshFromSequence();
    noteGrid->repaint();
}

//==============================================================================
void SeqEditCon::trackSelected (int mode, int track)
{
    if (mode == sequencerMode)
        selectTrack (track);
}

void SeqEditCon::handleMouseDown (int x, int y)
{
    // A press relayed by the key player arms the window drag wherever it lands, unlike mouseDown,
    // which needs the press in the top strip.
    dragStartX = x;
    dragStartY = y;
    windowDragArmed = true;
}

void SeqEditCon::handleMouseDrag (int x, int y)
{
    dragCurrentX = x;
    dragCurrentY = y;
    titleStrip->sendCode (WindowToolMove);
}

void SeqEditCon::viewMoved (SqS_Surface_Control*, int, int)
{
    // The lane cells and the rulers are drawn from the model's offsets, so they follow each grid
    // move.
    updateLaneCells();
    stepRuler->repaint();
    pitchRuler->updateView();
}

void SeqEditCon::setNoteOffset (int n)
{
    setScrollPosition (stepOffset, n);
}

void SeqEditCon::setStepOffset (int s)
{
    setScrollPosition (s, noteOffset);
}

void SeqEditCon::scrollNotes (int delta)
{
    setScrollPosition (stepOffset, noteOffset + delta);
}

void SeqEditCon::autoScroll (int direction, int intervalMs)
{
    // Direction codes are those of timerCallback. Direction 0 stops the timer here, but a positive
    // interval restarts it below; its first tick then meets the default case and stops it.
    autoScrollDirection = direction;

    if (direction == 0)
        stopTimer();

    if (isTimerRunning())
    {
        // Same rhythm: only the direction changes.
        if (intervalMs == autoScrollIntervalMs)
            return;

        stopTimer();
    }

    autoScrollIntervalMs = intervalMs;

    if (intervalMs > 0)
        startTimer (intervalMs);
    else
        stopTimer();
}

void SeqEditCon::timerCallback()
{
    // Directions 1 and 2 add 1 to or take 1 from the note offset; directions 3 and 4 do the same
    // to the first step. Each tick moves one row or one step.
    switch (autoScrollDirection)
    {
        case 1: setScrollPosition (stepOffset, noteOffset + 1); break;
        case 2: setScrollPosition (stepOffset, noteOffset - 1); break;
        case 3: setScrollPosition (stepOffset + 1, noteOffset); break;
        case 4: setScrollPosition (stepOffset - 1, noteOffset); break;
        default: stopTimer(); break;
    }
}

void SeqEditCon::scrollChanged (iScrollClass* scroller, int position)
{
    // The position is the last step's index, as getLength returns it. Setting modified holds back
    // handleAsyncUpdate's length display until the refresh clears it.
    if (scroller == lengthScroller.get())
    {
        if (position == model().getLength())
            return;

        model().modified = true;
        model().setLength (position);
        startLengthRefresh (200);
    }
    else if (scroller == stepScroller.get())
    {
        setScrollPosition (position, noteOffset);
    }
    else if (scroller == noteScroller.get())
    {
        setScrollPosition (stepOffset, position);
    }
    else if (scroller == zoomScroller.get())
    {
        setZoom (position);
    }
}

void SeqEditCon::wexButEvent (int action, int id)
{
    if (id >= firstTrackId && id < firstTrackId + 6)
    {
        selectTrack (id - firstTrackId);
        return;
    }

    if (action == WexButPressed)
    {
        // The left arrow scrolls toward earlier steps (direction 4), and the right arrow toward
        // later ones (direction 3).
        if (id == scrollLeftId)
            autoScroll (4, scrollRepeatMs);
        else if (id == scrollRightId)
            autoScroll (3, scrollRepeatMs);
    }
    else if (action == WexButReleased)
    {
        autoScroll (0, scrollRepeatMs);
    }
}

juce::PopupMenu SeqEditCon::makeStepCountMenu()
{
    juce::PopupMenu menu;

    // Ids are the step count minus one, which is the last step's index: 8 steps gets id 7. This
    // way no item id is 0, the value JUCE returns for a dismissed menu.
    for (int steps : { 8, 16, 24, 32, 48, 64 })
        menu.addItem (steps - 1, juce::String (steps) + " Steps", true, false);

    return menu;
}

void SeqEditCon::captionClicked (int)
{
    // The menu may close after the editor is gone, so the callback goes through a safe pointer. A
    // result of 0 means the menu was dismissed.
    showMenu (makeStepCountMenu(), juce::PopupMenu::Options().withTargetComponent (lengthCaption.get()),
              [safe = juce::Component::SafePointer<SeqEditCon> (this)] (int chosen)
              {
                  if (auto* self = safe.getComponent(); self != nullptr && chosen > 0)
                      self->chooseStepCount (chosen);
              });
}

void SeqEditCon::chooseStepCount (int lastStep)
{
    model().modified = true;
    model().setLength (lastStep);
    startLengthRefresh (100);
}

void SeqEditCon::startLengthRefresh (int intervalMs)
{
    // A pending refresh is never restarted: a burst gets one refresh after its first change.
    if (refreshTimer == nullptr)
        refreshTimer = lengthTimers.start (intervalMs, lengthRefreshCode, this);
}

void SeqEditCon::timerFired (Timer_Class* timer, int code)
{
    // Any other code, or a timer that is no longer the pending one, is ignored.
    if (code != lengthRefreshCode || timer != refreshTimer)
        return;

    refreshFromSequence();
    // Clearing refreshTimer lets the next length change start a new timer.
    timer->removeListener (this);
    model().modified = false;
    refreshTimer = nullptr;
}

void SeqEditCon::checkChanged (bool checked)
{
    model().playSelectedNotes = checked;
}

//==============================================================================
void SeqEditCon::seqPolyParameterChanged (int, int, bool, bool)
{
    // Only the async update is triggered here, so several changes before the next message-loop
    // turn lead to one handleAsyncUpdate.
    triggerAsyncUpdate();
}

void SeqEditCon::handleAsyncUpdate()
{
    // A length change of this window waits for its own refresh.
    if (! model().modified)
        showLength (model().getLength());

    noteGrid->placeNotes();
    updateLaneCells();
}

//==============================================================================
void SeqEditCon::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (e.y < dragStripHeight ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
}

void SeqEditCon::mouseDown (const juce::MouseEvent& e)
{
    dragStartX = e.x;
    dragStartY = e.y;
    // Only a press inside the top 20 px strip arms the window drag; mouseDrag ignores every other
    // drag.
    windowDragArmed = e.y < dragStripHeight;
}

void SeqEditCon::mouseDrag (const juce::MouseEvent& e)
{
    if (! windowDragArmed)
        return;

    dragCurrentX = e.x;
    dragCurrentY = e.y;
    titleStrip->sendCode (WindowToolMove);
}

void SeqEditCon::mouseDoubleClick (const juce::MouseEvent&)
{
    auto& m = model();

    // Listeners are visited from last to first, so one that removes itself from polyListeners
    // during its call does not make the loop skip another.
    for (int i = m.polyListeners.size(); --i >= 0;)
        m.polyListeners.getUnchecked (i)->requestEditBuffer();
}

//==============================================================================
SQP_win::SQP_win (MorvikAudioProcessor* p, MidiCntrState* state)
    : juce::DocumentWindow ({}, juce::Colour (0xff000000), 0, false),
      midiState (state)
{
    // The kept size is the window's, border included, so a reopened window has the same size.
    const int w = juce::jlimit (1024, 3200, state->sequence.windowWidth);
    const int h = juce::jlimit (748, 3200, state->sequence.windowHeight);

    setTitleBarHeight (0);
    editor = new SeqEditCon (p, state);
    // The editor is owned as content and is deleted with the window; the setBounds below replaces
    // the size fitted here.
    setContentOwned (editor, true);

    editor->ownerWindow = this;
    setResizable (true, false);
    setResizeLimits (1024, 748, 3200, 3200);

    // The window is centred on the usable area at the clamped size w by h.
    setBounds (DisplayArea::usableAreaAt ({}).withSizeKeepingCentre (w, h));
    DisplayArea::addToDesktopIfAvailable (*this);
}

SQP_win::~SQP_win()
{
    // The owned editor is deleted here, while the window's own members still exist.
    clearContentComponent();
}

void SQP_win::resized()
{
    juce::DocumentWindow::resized();

    // This can run before editor is assigned, during construction. The base class has already
    // resized the content, whose own resized() stored the content's size; this overwrites it with
    // the window's size, which the constructor reads back.
    if (editor != nullptr && midiState != nullptr)
    {
        midiState->sequence.windowWidth = getWidth();
        midiState->sequence.windowHeight = getHeight();
    }
}

void SQP_win::focusGained (FocusChangeType)
{
    keepAbove (true);
}

void SQP_win::focusLost (FocusChangeType)
{
    keepAbove (false);
}

void SQP_win::keepAbove (bool above)
{
    // Where the window system cannot switch it in place (X11), the framework would rebuild the
    // window: the click that focused it (on the close box) would be lost and a new window shown.
    if (auto* peer = getPeer(); peer != nullptr && peer->setAlwaysOnTop (above))
        setAlwaysOnTop (above);
}

void SQP_win::closeButtonPressed()
{
    // Closing goes through the title strip's close code rather than deleting the window here.
    editor->titleStrip->sendCode (WindowToolClose);
}
