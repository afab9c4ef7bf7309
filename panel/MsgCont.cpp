/*
 * Builds the modal notice box and two check boxes. MsgCont centres a fixed-size box in its owner's
 * area, holds a label and the OK and CANCEL buttons, and goes modal when it is built. It takes the
 * keyboard focus once it is shown. A released button, Return or Escape reports the tag and button
 * id to its listeners, and the owner must call dismiss. Check_But toggles on a press and
 * broadcasts a change. SimpleCheckClass toggles and calls its listeners with the new state.
 */
#include "MsgCont.h"
#include "panel/SkinArt.h"
#include "platform/Fonts.h"

//==============================================================================
MsgCont::MsgCont (const juce::String& text, int width, int height)
{
    // Centres the box: in an 800 x 600 area it starts at (170, 250).
    boxX = (width - boxW) / 2;
    boxY = (height - boxH) / 2;

    textLabel = std::make_unique<juce::Label> (juce::String(), text);
    textLabel->setEditable (false, false, false);
    textLabel->setFont (MorvikFonts::arial (18.0f));
    textLabel->setJustificationType (juce::Justification::centred);
    textLabel->setColour (juce::Label::textColourId, juce::Colour (0xfffcf5f5));
    textLabel->setBounds (boxX, boxY + 10, boxW, 24);
    addAndMakeVisible (*textLabel);

    // The box listens to its own buttons and turns their events into messageClosed calls through
    // wexButEvent.
    okButton = std::make_unique<WexBut> ("OK", MessageBoxOk, WexBut::imageLook);
    okButton->setup (boxX + 368, boxY + 64, 60, 24);
    okButton->addListener (this);
    addAndMakeVisible (*okButton);

    // Nothing shows CANCEL; it is kept for boxes that would ask.
    cancelButton = std::make_unique<WexBut> ("CANCEL", MessageBoxCancel, WexBut::imageLook);
    cancelButton->setup (boxX + 280, boxY + 64, 60, 24);
    cancelButton->addListener (this);
    addChildComponent (*cancelButton);

    setBounds (0, 0, width, height);
    // In front of every overlay, the always-on-top ones too.
    setAlwaysOnTop (true);
    setWantsKeyboardFocus (true);
    // Not on screen yet: the focus is taken once the owner has added the box.
    enterModalState (false, nullptr, false);
    setVisible (true);
}

// Ends the modal state when the box is deleted while still modal, for instance without a call to
// dismiss.
MsgCont::~MsgCont()
{
    if (isCurrentlyModal (false))
        exitModalState (0);
}

void MsgCont::dismiss()
{
    // The modal state was entered without a callback, so the result 0 goes nowhere. A box whose
    // modal flag was cleared is only hidden.
    if (modal && isCurrentlyModal (false))
        exitModalState (0);

    setVisible (false);
}

void MsgCont::parentHierarchyChanged()
{
    // Built before its owner adds it, so the focus can only be taken once it shows.
    if (modal && isCurrentlyModal (false) && isShowing() && ! hasKeyboardFocus (true))
        grabKeyboardFocus();
}

void MsgCont::wexButEvent (int action, int buttonId)
{
    // Only WexButReleased reports; every other action from the buttons is ignored.
    if (action != WexButReleased)
        return;

    // A listener may dismiss the box and hand it off from inside this call, so nothing of this
    // object is used after it.
    listeners.call ([this, buttonId] (msgListener& l) { l.messageClosed (tag, buttonId); });
}

bool MsgCont::keyPressed (const juce::KeyPress& key)
{
    // Return and Escape go through wexButEvent, so listeners see the same call as for a click.
    if (key.isKeyCode (juce::KeyPress::returnKey))
        wexButEvent (WexButReleased, MessageBoxOk);
    else if (key.isKeyCode (juce::KeyPress::escapeKey))
        wexButEvent (WexButReleased, cancelButton->isVisible() ? MessageBoxCancel : MessageBoxOk);

    // Returning true for every key keeps key presses from reaching the components behind the box.
    return true;
}

bool MsgCont::keyStateChanged (bool)
{
    // Key-ups go on: a note key released while the notice shows must still end its note.
    return false;
}

void MsgCont::paint (juce::Graphics& g)
{
    // A translucent layer dims the owner's whole area. Then an offset shadow, the black rounded
    // box and its grey 2 px border are drawn.
    g.fillAll (juce::Colour (0x55000000));

    g.setColour (juce::Colour (0x56000000));
    g.fillRoundedRectangle ((float) (boxX + 10), (float) (boxY + 10), (float) boxW, (float) boxH, 10.0f);

    const juce::Rectangle<float> box ((float) boxX, (float) boxY, (float) boxW, (float) boxH);
    g.setColour (juce::Colour (0xff000000));
    g.fillRoundedRectangle (box, 10.0f);
    g.setColour (juce::Colour (0xff777777));
    g.drawRoundedRectangle (box, 10.0f, 2.0f);
}

//==============================================================================
Check_But::Check_But()
    : checkedImage (SkinArt::load ("check_on_png")),
      uncheckedImage (SkinArt::load ("check_off_png")),
      pressedImage (SkinArt::load ("check_pressed_png"))
{
    setSize (30, 30);
}

Check_But::~Check_But() = default;

void Check_But::setup (const juce::String& newCaption, int y, int width, float fontSize)
{
    caption = newCaption;
    captionFontSize = fontSize;
    captionColour = juce::Colour (0xffffffff);
    drawsOwnCaption = false;
    // The box is 15 px high at x 20. drawCaption writes the caption into the owner's graphics 30
    // px right of the box, at most 300 px wide.
    setBounds (20, y, width, 15);
}

void Check_But::setup (const juce::String& newCaption, int y, int width, int, float fontSize)
{
    setup (newCaption, y, width, fontSize);
}

void Check_But::drawCaption (juce::Graphics& g) const
{
    if (drawsOwnCaption)
        return;

    g.setColour (captionColour);
    g.setFont (MorvikFonts::arial (captionFontSize));
    g.drawText (caption, getX() + 30, getY(), 300, 15, juce::Justification::centredLeft, true);
}

void Check_But::setChecked (bool shouldBeChecked)
{
    isChecked = shouldBeChecked;
    repaint();
}

void Check_But::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    // Toggles on the press, not the release, and the change message goes out at once. The pressed
    // image shows until mouseUp.
    isChecked = ! isChecked;
    repaint();
    sendChangeMessage();
}

void Check_But::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

void Check_But::paint (juce::Graphics& g)
{
    // While the mouse is held, the pressed image wins over the checked state.
    const auto& image = pressed ? pressedImage : (isChecked ? checkedImage : uncheckedImage);

    g.setColour (juce::Colour (0xff000000));

    if (image.isValid())
        g.drawImage (image, 2, 2, 20, 11, 0, 0, image.getWidth(), image.getHeight());

    if (drawsOwnCaption)
    {
        g.setColour (captionColour);
        g.setFont (MorvikFonts::arial (captionFontSize));
        g.drawText (caption, 30, 0, juce::jmax (0, getWidth() - 30), getHeight(), juce::Justification::centredLeft, true);
    }
}

//==============================================================================
SimpleCheckClass::SimpleCheckClass (const juce::String& captionText, float captionSize)
    : caption (captionText), fontSize (captionSize), boxImage (SkinArt::load ("check_box_pair_png"))
{
    setSize (100, 20);
}

SimpleCheckClass::~SimpleCheckClass() = default;

void SimpleCheckClass::mouseDown (const juce::MouseEvent&)
{
    isChecked = ! isChecked;

    // A listener may delete this box, so the safe pointer is checked before the repaint.
    const juce::Component::SafePointer<SimpleCheckClass> self (this);
    // The new state is captured by value, so every listener gets it even if an earlier listener
    // deleted the box.
    listeners.call ([state = isChecked] (SimpleCheckListener& l) { l.checkChanged (state); });

    if (self != nullptr)
        repaint();
}

void SimpleCheckClass::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setColour (juce::Colour (0xff000000));

    if (boxImage.isValid())
        g.drawImage (boxImage, 6, 6, 11, 10, isChecked ? 12 : 0, 0, 11, 10);

    g.setColour (textColour);
    g.setFont (MorvikFonts::arial (fontSize));
    g.drawText (caption, 24, 2, 200, 20, juce::Justification::centredLeft, true);
}
