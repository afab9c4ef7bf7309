#include "PluginEditor.h"
#include "core/PluginProcessor.h"
#include "EditorPanel.h"
#include "MainComp.h"
#include "panel/GroupClass.h"
#include "panel/KeyBrd.h"
#include "panel/KeyPlayClass.h"
#include "platform/HostWindowKeys.h"

namespace
{
juce::Array<MorvikAudioProcessorEditor*>& openEditors()
{
    static juce::Array<MorvikAudioProcessorEditor*> editors;
    return editors;
}

juce::CriticalSection& openEditorsLock()
{
    static juce::CriticalSection lock;
    return lock;
}
}

MorvikAudioProcessorEditor* MorvikAudioProcessorEditor::newest()
{
    const juce::ScopedLock sl (openEditorsLock());
    return openEditors().getLast();
}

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

    // The panel's height at once, not at the zoom's change message: hosts size their window from
    // the first size they ask, and a taller window shows black below the panel.
    followMainComp();

    // A click anywhere inside gives the editor the keys.
    addMouseListener (this, true);

    const juce::ScopedLock sl (openEditorsLock());
    openEditors().add (this);
}

MorvikAudioProcessorEditor::~MorvikAudioProcessorEditor()
{
    {
        const juce::ScopedLock sl (openEditorsLock());
        openEditors().removeFirstMatchingValue (this);
    }

    removeMouseListener (this);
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

    // A host that hands another size than the limits allow (its window is taller, say) is
    // asked for the allowed one after its own call has returned; once, should it insist.
    const bool allowed = getHeight() == panelHeight && getWidth() >= minimumWidth && getWidth() <= maximumWidth;

    if (panelHeight > 0 && ! allowed && getBounds() != refusedBounds)
    {
        refusedBounds = getBounds();
        triggerAsyncUpdate();
    }
    else if (allowed)
    {
        refusedBounds = {};
    }

    if (auto* panel = mainComp->getEditorPanel())
        if (panel->isVisible())
            if (auto* bottom = panel->getSection (20))
                bottom->placeSection (0, 402, processor.bottomStripWidth.load(), 80);
}

void MorvikAudioProcessorEditor::handleAsyncUpdate()
{
    if (mainComp == nullptr || mainComp->shellHeight <= 0)
        return;

    setSize (juce::jlimit (minimumWidth, maximumWidth, getWidth()), mainComp->shellHeight);
}

void MorvikAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (mainComp == nullptr || source != static_cast<juce::ChangeBroadcaster*> (mainComp.get()))
        return;

    followMainComp();
}

void MorvikAudioProcessorEditor::followMainComp()
{
    mainComp->shellHeight = mainComp->getHeight();
    setBounds (getX(), getY(), mainComp->getWidth(), mainComp->shellHeight);
}

//==============================================================================
bool MorvikAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    if (keysFromHost)
        return false;

    if (auto* peer = getPeer())
        return HostWindowKeys::passToHost (*peer, key);

    return false;
}

void MorvikAudioProcessorEditor::mouseUp (const juce::MouseEvent&)
{
    // The host's toolkit may take the X focus back when its window is activated by the same
    // click; the release comes after that.
    takeKeys();
}

void MorvikAudioProcessorEditor::takeKeys()
{
    if (mainComp == nullptr || ! isShowing())
        return;

    if (auto* peer = getPeer())
        peer->grabFocus();

    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused == nullptr || ! isParentOf (focused))
    {
        if (auto* modal = juce::Component::getCurrentlyModalComponent(); modal != nullptr && isParentOf (modal))
            modal->grabKeyboardFocus();
        else
            mainComp->returnKeyFocus();
    }
}

juce::Component* MorvikAudioProcessorEditor::keyTarget() const
{
    juce::Component* target = juce::Component::getCurrentlyFocusedComponent();

    if (target == nullptr || ! isParentOf (target))
    {
        auto* keyboard = mainComp != nullptr ? mainComp->getKeyboard() : nullptr;
        target = keyboard != nullptr ? static_cast<juce::Component*> (keyboard->keyPlayer.get()) : mainComp.get();
    }

    if (target != nullptr && target->isCurrentlyBlockedByAnotherModalComponent())
        if (auto* modal = juce::Component::getCurrentlyModalComponent())
            target = modal;

    return target;
}

// A key from the host goes up from the key target to the shell, as a focused window's would,
// until a component takes it (or goes away taking it).
template <typename Deliver>
bool MorvikAudioProcessorEditor::bubbleHostKey (Deliver&& deliver)
{
    const juce::ScopedValueSetter<bool> fromHost (keysFromHost, true);
    const juce::Component::SafePointer<juce::Component> self (this);

    for (auto* target = keyTarget(); target != nullptr && self != nullptr; target = target->getParentComponent())
    {
        const juce::Component::SafePointer<juce::Component> alive (target);

        if (deliver (*target) || alive == nullptr)
            return true;

        if (target == this)
            break;
    }

    return false;
}

bool MorvikAudioProcessorEditor::hostKeyDown (const juce::KeyPress& key)
{
    return bubbleHostKey ([&key] (juce::Component& c) { return c.keyPressed (key); });
}

bool MorvikAudioProcessorEditor::hostKeyUp()
{
    return bubbleHostKey ([] (juce::Component& c) { return c.keyStateChanged (false); });
}
