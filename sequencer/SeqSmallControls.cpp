/*
 * Implements the sequencer editor's small controls: a length caption that passes presses to its
 * listeners with its captionId, a plain corner panel, and the SEQ PLAY switch. The switch reads
 * its state from the processor's device link each time it paints or is pressed, and sends the
 * toggled value back through deviceParameterChanged. The frame it shows therefore follows the
 * stored value rather than the click.
 */
#include "SeqSmallControls.h"
#include "core/PluginProcessor.h"
#include "core/DeviceParameterIndex.h"
#include "panel/SkinArt.h"

Cap_Class::Cap_Class (SeqPolyClass* m, int mode, int t) : model (m), sequencerMode (mode), track (t)
{
    setOpaque (true);
}

void Cap_Class::addListener (Cap_Listener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    listeners.addIfNotAlreadyThere (listener);
}

void Cap_Class::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

void Cap_Class::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff191919));
    g.setColour (juce::Colour (0xffffffff));
    g.setFont (juce::Font (15.0f, juce::Font::plain));
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
}

void Cap_Class::mouseDown (const juce::MouseEvent&)
{
    // Every press notifies the listeners, with no check of the button or click count.
    for (int i = listeners.size(); --i >= 0;)
        listeners.getUnchecked (i)->captionClicked (captionId);
}

//==============================================================================
SqS_Mode_Control::SqS_Mode_Control (SeqPolyClass* m) : model (m)
{
    setSize (600, 400);
}

void SqS_Mode_Control::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff423e44));
}

//==============================================================================
VyrSwitch::VyrSwitch (MorvikAudioProcessor* p) : processor (p)
{
    picture = SkinArt::load ("seq_play_switch_png");
    setSize (40, 60);
}

bool VyrSwitch::isOn() const
{
    // A null processor reads as off.
    return processor != nullptr && processor->getDeviceLink().sequencerPlay.load() != 0;
}

void VyrSwitch::sendState (int state)
{
    if (processor != nullptr)
        processor->deviceParameterChanged (DeviceParameter::sequencerPlay, state);
}

void VyrSwitch::paint (juce::Graphics& g)
{
    // The on frame starts at x 28, where the picture holds it.
    g.setColour (juce::Colour (0xff000000));
    // The source frame is chosen by the stored value; the destination is the frame size times
    // scale, for example 42 by 30 at scale 1.5.
    g.drawImage (picture, 0, 0, (int) ((float) frameWidth * scale), (int) ((float) frameHeight * scale),
                 isOn() ? frameWidth : 0, 0, frameWidth, frameHeight);
}

void VyrSwitch::mouseDown (const juce::MouseEvent&)
{
    // The device link stores the new value before this returns, so the next press sends the
    // opposite again.
    sendState (isOn() ? 0 : 1);
}
