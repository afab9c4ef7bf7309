/*
 * Builds and lays out the bank view, and holds the two helpers that prepare and refill a program
 * grid. The constructor creates every button, the switch and the grid, and fills the grid with
 * bank 0. layout then sets every position from fixed coordinates and the view height. Category
 * buttons refill the grid directly. Bank, FILE, MIDI, PRESETS and the switch each set code and
 * send one change message, so a listener must read code in its callback before the next click
 * overwrites it.
 */
#include "BankComp.h"
#include "core/PluginProcessor.h"
#include "core/ValueTexts.h"
#include "devicelink/MidiCntrState.h"
#include "panel/Indicators.h"
#include "panel/SkinArt.h"
#include "panel/VyrBut.h"
#include "panel/VyrGrid.h"

namespace
{
constexpr int bankButtonWidth = 80, buttonWidth = 70, buttonHeight = 18;
constexpr int gridX = 202, gridY = 50, gridWidth = 350;
}

void setUpProgramGrid (VyrGrid& grid)
{
    juce::Array<int> widths { 50, 140, 100, 0 };
    grid.setColumnWidths (widths);
    grid.setStandardLayout();
    grid.setStandardColours();
    grid.scrollBarWidth = 32;
}

void refillProgramGrid (VyrGrid& grid, int mode, int arg)
{
    // With no device there is nothing to lock, so the grid fills unlocked.
    if (grid.midiState == nullptr)
    {
        grid.fillItems (mode, arg);
        return;
    }

    const juce::ScopedLock sl (grid.midiState->deviceLock);
    grid.fillItems (mode, arg);
}

//==============================================================================
BankComp::BankComp (MorvikAudioProcessor* p) : processor (p)
{
    setBufferedToImage (true);
    logo = SkinArt::load ("bank_view_logo_png");

    for (int b = 0; b < bankCount; ++b)
    {
        auto* button = bankButtons.add (new VyrBut (bankCaption (b), 0));
        addAndMakeVisible (button);
        button->addListener (this);
    }

    fileButton = std::make_unique<VyrBut> ("FILE", 6);
    midiButton = std::make_unique<VyrBut> ("MIDI", 6);
    presetsButton = std::make_unique<VyrBut> ("PRESETS", 6);
    okButton = std::make_unique<VyrBut> ("OK", 0);

    for (auto* button : { fileButton.get(), midiButton.get(), presetsButton.get(), okButton.get() })
    {
        addAndMakeVisible (button);
        button->addListener (this);
        button->setup (0, 0, buttonWidth, buttonHeight, true);
    }

    useLoadedData = std::make_unique<SwitchLED> ("Use Loaded Data", 10.0f);
    addAndMakeVisible (*useLoadedData);
    useLoadedData->addChangeListener (this);

    // A null processor gives a grid without a device, which refillProgramGrid then fills without
    // the lock.
    grid = std::make_unique<VyrGrid> (processor != nullptr ? &processor->device : nullptr);
    addAndMakeVisible (*grid);
    setUpProgramGrid (*grid);
    refillProgramGrid (*grid, VyrGrid::fillBank, 0);

    for (auto* button : bankButtons)
        button->setup (0, 0, bankButtonWidth, buttonHeight, true);

    for (int c = 0; c < categoryCount; ++c)
    {
        auto* button = categoryButtons.add (new VyrBut (categoryCaption (c), 0));
        addAndMakeVisible (button);
        button->addListener (this);
        button->setup (0, 0, buttonWidth, buttonHeight, true);
    }
}

BankComp::~BankComp()
{
    // The grid and buttons go before the listeners they point to.
    grid.reset();
    categoryButtons.clear();
    bankButtons.clear();
}

juce::String BankComp::bankCaption (int bank)
{
    return formatBankName (bank, true, true);
}

juce::String BankComp::categoryCaption (int category)
{
    return category == 0 ? juce::String ("-----") : categoryName (category);
}

juce::Point<int> BankComp::bankButtonPosition (int bank) noexcept
{
    // Banks 0 to 15 form the left column and 16 to 31 the right, 28 pixels apart: bank 17 is at
    // (102, 78).
    return { bank < 16 ? 12 : 102, 50 + 28 * (bank % 16) };
}

juce::Point<int> BankComp::categoryButtonPosition (int category) noexcept
{
    // Four columns 78 pixels apart: category 5 is at (660, 78), and the 26 categories take seven
    // rows, the last holding 24 and 25.
    return { 582 + 78 * (category % 4), 50 + 28 * (category / 4) };
}

int BankComp::gridHeightFor (int viewHeight) noexcept
{
    // Integer division drops a partial row: a view of 500 gives 440 / 46 = 9 rows, 414 pixels; a
    // view of 10 gives -50 / 46 = -1, which jmax lifts to 0.
    return juce::jmax (0, (viewHeight - 60) / rowHeight * rowHeight);
}

void BankComp::layout (int top, int width, int height)
{
    const int g = gridHeightFor (height);

    for (int b = 0; b < bankCount; ++b)
    {
        const auto at = bankButtonPosition (b);
        bankButtons[b]->setPosition (at.x, at.y);
    }

    int k = 0;

    // FILE, MIDI and PRESETS go at x 202, 280 and 358, above the grid.
    for (auto* button : { fileButton.get(), midiButton.get(), presetsButton.get() })
        button->setPosition (202 + 78 * k++, 20);

    useLoadedData->setTopLeftPosition (446, 26);

    for (int c = 0; c < categoryCount; ++c)
    {
        const auto at = categoryButtonPosition (c);
        categoryButtons[c]->setPosition (at.x, at.y);
    }

    // OK sits 100 pixels right of the fourth category column, at x 916, and 10 pixels above the
    // grid's bottom edge at 50 + g.
    okButton->setPosition (categoryButtonPosition (3).x + 100, g + 40);
    grid->setBounds (gridX, gridY, gridWidth, g);
    setBounds (0, top, width, height);
    repaint();
}

void BankComp::buttonClicked (VyrBut* button, int)
{
    // Categories are checked first; the grid lists that category at once and no message is sent.
    if (const int c = categoryButtons.indexOf (button); c >= 0)
    {
        refillProgramGrid (*grid, VyrGrid::fillCategory, c);
        return;
    }

    if (const int b = bankButtons.indexOf (button); b >= 0)
    {
        // The window refills the grid once it has selected the bank.
        grid->fillMode = VyrGrid::fillBank;
        grid->fillArg = b;
        code = codeBank;
        sendChangeMessage();
        return;
    }

    // Any other button, OK included, is left to its other listeners and sends nothing from here.
    if (button == fileButton.get())          code = codeFile;
    else if (button == midiButton.get())     code = codeMidi;
    else if (button == presetsButton.get())  code = codePresets;
    else                                     return;

    sendChangeMessage();
}

void BankComp::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != useLoadedData.get())
        return;

    code = codeUseLoadedData;
    sendChangeMessage();
}

void BankComp::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (background));

    if (logo.isValid())
    {
        // 0xbb / 255, about 0.73 opacity, applies to the logo alone.
        g.setOpacity ((float) 0xbb / 255.0f);
        g.drawImageAt (logo, 596, 350);
    }
}
