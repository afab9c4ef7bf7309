/*
 * Builds the bank-transfer overlay, a centred box over the whole editor area. A grey trough button
 * sits behind a blue bar button, a label names the bank and program, and a CANCEL button sits
 * below. setProgress is the one call that moves the bar and rewrites the label. paint dims
 * everything under the overlay. bankLongName turns a bank index into the label's bank text.
 */
#include "ProgBar.h"
#include "panel/VyrBut.h"

juce::String bankLongName (int bank)
{
    if (bank < 0 || bank > 31)
        return {};

    // Banks 16-31 reuse the digits of banks 0-15 under FACTORY: bank 25 gives n = 9, so the result
    // is FACTORY A.
    const bool factory = bank >= 16;
    const int n = bank % 16;
    // n 0-8 shows 1-9 and n 9-15 shows letters from A: n = 15 gives 'A' + 6, which is G.
    const juce::String digit = n < 9 ? juce::String (n + 1) : juce::String::charToString ((juce::juce_wchar) ('A' + n - 9));
    return (factory ? "FACTORY " : "USER ") + digit;
}

// The box is centred in the given area: an 800-pixel width gives boxX = (800 - 400) / 2 = 200.
ProgBar::ProgBar (int width, int height)
    : boxX ((width - boxW) / 2), boxY ((height - boxH) / 2)
{
    trough = std::make_unique<juce::TextButton>();
    trough->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff767681));
    trough->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff9b9ba6));
    trough->setBounds (boxX, boxY, troughW, barH);
    addAndMakeVisible (*trough);

    bar = std::make_unique<juce::TextButton>();
    bar->setConnectedEdges (juce::Button::ConnectedOnRight);
    bar->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff37a6c8));
    bar->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff113f48));
    // The bar starts with zero width, so nothing shows until the first setProgress.
    bar->setBounds (boxX, boxY, 0, barH);
    addAndMakeVisible (*bar);

    label = std::make_unique<juce::Label> ("-", "-");
    label->setFont (juce::Font ("Arial", 18.0f, juce::Font::bold));
    label->setJustificationType (juce::Justification::centredLeft);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, juce::Colour (0xfffcf5f5));
    label->setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
    label->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    label->setBounds (boxX, boxY + 40, 160, 24);
    addAndMakeVisible (*label);

    cancelButton = std::make_unique<VyrBut> ("CANCEL", cancelId);
    cancelButton->setup (boxX + 319, boxY + 40, 60, 24, true);
    addAndMakeVisible (*cancelButton);

    setBounds (0, 0, width, height);
}

ProgBar::~ProgBar()
{
    // A destroyed component must not stay in the modal stack; false checks every modal level, not
    // only the foremost one.
    if (isCurrentlyModal (false))
        exitModalState (0);
}

void ProgBar::setProgress (int bank, int program)
{
    // program is 0-based, so program 0 is shown as 1.
    label->setText (bankLongName (bank) + ": " + juce::String (program + 1), juce::dontSendNotification);
    // value is clamped to 0-16 before it sets the bar's width.
    value = juce::jlimit (0, maximum, program);
    // Whole steps of 384 / 15 px, so the last program stops short of the trough's end.
    bar->setBounds (boxX, boxY, value * (troughW / (maximum - 1)), barH);
}

void ProgBar::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xaa000000));
    g.setColour (juce::Colour (0xff050606));
    g.fillRoundedRectangle (trough->getBounds().toFloat(), 10.0f);
    g.fillRoundedRectangle (label->getBounds().toFloat(), 5.0f);
    g.fillRect (trough->getBounds());
    g.setColour (juce::Colour (0xff000000));
    g.fillRect (cancelButton->getBounds());
}
