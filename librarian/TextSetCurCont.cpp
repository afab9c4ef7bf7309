/*
 * A dialog that names the edit buffer and picks which preset it replaces. prepare loads the edit
 * buffer's name into the editor and makes the current program the target. A press inside targetBox
 * opens a menu of every preset, and the chosen item becomes the target. OK and Cancel tell each
 * listener, giving the target for OK. Preset names are read under the device lock, and the
 * listener list is guarded by its own lock and copied before any call.
 */
#include "TextSetCurCont.h"
#include "core/Bank_Program.h"
#include "core/PluginProcessor.h"
#include "devicelink/DeviceMenus.h"
#include "panel/VyrBut.h"

TextSetCurCont::TextSetCurCont (MorvikAudioProcessor* p) : processor (p)
{
    // The ids given here come back to libButClicked, which uses them to tell OK from Cancel.
    okButton = std::make_unique<LibBut> ("OK", idOk, 12.0f);
    cancelButton = std::make_unique<LibBut> ("CANCEL", idCancel, 12.0f);

    for (auto* b : { okButton.get(), cancelButton.get() })
    {
        addAndMakeVisible (*b);
        b->addListener (this);
    }

    nameEditor = std::make_unique<juce::TextEditor>();
    nameEditor->setMultiLine (false);
    nameEditor->setReadOnly (false);
    nameEditor->setFont (juce::Font (16.0f));
    addAndMakeVisible (*nameEditor);

    setSize (600, 400);
}

TextSetCurCont::~TextSetCurCont() = default;

void TextSetCurCont::addListener (textSetCurListener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    // Adding the same listener twice leaves a single entry.
    listeners.addIfNotAlreadyThere (listener);
}

juce::String TextSetCurCont::presetCaption (int preset) const
{
    juce::String name;

    if (processor != nullptr)
    {
        auto& device = processor->getDeviceLink();
        // The Program Bank is also stored into from the MIDI and host threads.
        const juce::ScopedLock sl (device.deviceLock);
        name = device.getProgramBank().getProgramName (preset);
    }

    // Preset 0 named "Pad  " becomes "1    Pad".
    return juce::String (preset + 1) + "    " + name.trimEnd();
}

void TextSetCurCont::prepare()
{
    juce::String name;
    int current = 0;

    if (processor != nullptr)
    {
        name = processor->getDeviceLink().getProgramBank().getEditBufferName();
        // A negative current program becomes preset 0.
        current = juce::jmax (0, processor->getCurrentProgram());
    }

    // An empty name, or one starting with "---", is shown as "Untitled".
    if (name.isEmpty() || name.startsWith ("---"))
        name = "Untitled";

    nameEditor->setText (name.trimEnd(), false);
    setTarget (current);
    // Lays out the editor and buttons before the dialog is shown.
    resized();
}

void TextSetCurCont::setTarget (int preset)
{
    // Out-of-range presets are clamped to 0 .. numPrograms - 1.
    targetPreset = juce::jlimit (0, MorvikAudioProcessor::numPrograms - 1, preset);
    targetCaption = presetCaption (targetPreset);
    repaint();
}

juce::PopupMenu TextSetCurCont::buildTargetMenu() const
{
    juce::PopupMenu menu;

    // Item id firstPopupId + i stands for preset i, so an id of 0 from a dismissed menu never maps
    // to a preset.
    for (int i = 0; i < MorvikAudioProcessor::numPrograms; ++i)
        menu.addItem (firstPopupId + i, presetCaption (i), true, false);

    return menu;
}

void TextSetCurCont::mouseDown (const juce::MouseEvent& e)
{
    // Taken relative to this component, since the press may have come from a child.
    const auto p = e.getEventRelativeTo (this).getPosition();
    const auto& b = targetBox;

    // Strictly inside: a press on the border line opens nothing.
    if (! (p.x > b.getX() && p.x < b.getRight() && p.y > b.getY() && p.y < b.getBottom()))
        return;

    // The SafePointer makes a choice that arrives after the dialog is deleted do nothing; any id
    // outside the preset range is ignored.
    DeviceMenus::show (buildTargetMenu(), nullptr, [self = SafePointer<TextSetCurCont> (this)] (int chosen)
    {
        if (self != nullptr && chosen >= firstPopupId && chosen < firstPopupId + MorvikAudioProcessor::numPrograms)
            self->setTarget (chosen - firstPopupId);
    });
}

void TextSetCurCont::libButClicked (LibBut* button, int id)
{
    if (button != okButton.get() && button != cancelButton.get())
        return;

    // The list is copied under the lock and called outside it, so a listener can add listeners
    // without deadlocking.
    juce::Array<textSetCurListener*> told;

    {
        const juce::ScopedLock sl (listenerLock);
        told = listeners;
    }

    // The target is read once, so every listener gets the same preset.
    const int target = targetPreset;

    for (int i = told.size(); --i >= 0;)
    {
        if (id == idOk)
            told.getUnchecked (i)->setCurrentAccepted (target);
        else if (id == idCancel)
            told.getUnchecked (i)->setCurrentCancelled();
    }
}

void TextSetCurCont::paint (juce::Graphics& g)
{
    const int w = getWidth();
    g.fillAll (backgroundColour);

    // The frame is 1 px larger than targetBox on the left, top and right, and 3 px larger below.
    const juce::Rectangle<int> frame (targetBox.getX() - 1, targetBox.getY() - 1, targetBox.getWidth() + 2, targetBox.getHeight() + 4);
    g.setColour (juce::Colour (0xff000000));
    g.fillRect (frame);
    g.setColour (juce::Colour (0xffffffff));
    g.drawRect (frame, 1);

    g.setFont (juce::Font (20.0f));
    g.drawText (targetCaption, targetBox, juce::Justification::centred, true);
    g.setFont (juce::Font (24.0f));
    g.drawText ("Preset name:", juce::Rectangle<int> (20, 24, w - 40, 30), juce::Justification::centred, true);
    // The 180 px tall box centres "Replace:" well below the name label, which sits in a 30 px box
    // from the same top.
    g.drawText ("Replace:", juce::Rectangle<int> (20, 24, w - 40, 180), juce::Justification::centred, true);
}

void TextSetCurCont::resized()
{
    const int w = getWidth();
    nameEditor->setBounds ((w - 280) / 2, 64, 280, 24);
    // Only targetBox's x is set here; its other edges keep their values.
    targetBox.setX ((w - 280) / 2);
    okButton->setPosition ((w - 220) / 2, 256);
    cancelButton->setPosition ((w - 220) / 2 + 120, 256);
    okButton->repaint();
    cancelButton->repaint();
}
