/*
 * Builds the top bar from two constant tables, making one button per command spec and one per page
 * spec. The constructor lays the eight command buttons out 60 pixels apart from x 40, puts the
 * channel label after them and then the five 80-pixel page buttons. No clicks are handled here:
 * listeners elsewhere reach the buttons through the public arrays, and isPageButton tells a page
 * button from the others.
 */
#include "AppBar.h"
#include "devicelink/MidiCntrState.h"
#include "panel/Indicators.h"
#include "panel/VyrBut.h"

const AppBar::ButtonSpec AppBar::commandSpecs[AppBar::commandCount] = {
    { "BANKS", CmdBanks, 40, "Program Banks  ( F6 )" },
    { "FILE", CmdFile, 100, nullptr },
    { "EDIT", CmdEdit, 160, nullptr },
    { "MIDI", CmdMidi, 220, "MIDI Settings  ( F7 )" },
    { "SEND", CmdSend, 280, nullptr },
    { "RECV", CmdRecv, 340, nullptr },
    { "WRITE", CmdWrite, 400, "Write to TAKE 5  (Ctrl+ W)" },
    { "KEYS", CmdKeys, 460, nullptr },
};

const AppBar::ButtonSpec AppBar::pageSpecs[AppBar::pageCount] = {
    { "GLIDE", CmdPageBase + 5, 606, nullptr },
    { "OSC / LFO", CmdPageBase + 1, 686, nullptr },
    { "MIXER", CmdPageBase + 2, 766, nullptr },
    { "ENVELOPES", CmdPageBase + 6, 846, nullptr },
    { "MODULATION", CmdPageBase + 13, 926, nullptr },
};

AppSetBarBut::AppSetBarBut()
{
    setSize (36, 36);
}

AppSetBarBut::~AppSetBarBut() = default;

void AppSetBarBut::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff999999));

    // Three 20-by-3 bars at y 4, 10 and 16.
    for (int y : { 4, 10, 16 })
        g.fillRect (4, y, 20, 3);
}

void AppSetBarBut::mouseUp (const juce::MouseEvent&)
{
    sendChangeMessage();
}

AppBar::AppBar (int height, MidiCntrState& state)
    : barHeight (height), midiState (state)
{
    toolButton = std::make_unique<AppSetBarBut>();
    addAndMakeVisible (*toolButton);
    toolButton->setTooltip ("Preset Manager  ( F5 )");
    toolButton->setBounds (0, 0, 36, 36);

    for (const auto& spec : commandSpecs)
    {
        auto* b = commandButtons.add (new VyrBut (spec.caption, spec.id));
        addChildComponent (b);

        if (spec.tooltip != nullptr)
            b->setTooltip (spec.tooltip);
    }

    for (const auto& spec : pageSpecs)
        addChildComponent (pageButtons.add (new VyrBut (spec.caption, spec.id)));

    // The computed positions match the tables' x column: the commands sit at 40 to 460, so x ends
    // at 520, the label sits at 528 and the pages start at 606.
    int x = 40;

    for (auto* b : commandButtons)
    {
        b->setup (x, 3, 60, 16, true);
        b->fontSize = 11.0f;
        b->setVisible (true);
        x += 60;
    }

    channelLabel = std::make_unique<VyrLabel>();
    channelLabel->setup ({}, "Arial", 12.0f);
    channelLabel->backgroundMode = VyrLabel::filledWithBorder;
    channelLabel->setBackground (0xff000000, 0xff9f9f9f);
    channelLabel->setOpaque (true);
    channelLabel->setBounds (x + 8, 3, 70, 16);
    addAndMakeVisible (*channelLabel);

    const int pageX = x + 86;

    for (int i = 0; i < pageButtons.size(); ++i)
    {
        auto* b = pageButtons[i];
        b->setup (pageX + 80 * i, 3, 80, 16, true);
        b->fontSize = 11.0f;
        b->setVisible (true);
    }

    setSize (1024, height);
}

AppBar::~AppBar() = default;

bool AppBar::isPageButton (const VyrBut* button) const noexcept
{
    // contains takes a non-const pointer, hence the cast; a null button is never reported as a
    // page button.
    return button != nullptr && pageButtons.contains (const_cast<VyrBut*> (button));
}
