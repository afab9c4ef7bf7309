/*
 * Builds the write dialog and its rename box. WriteSnd fills its program grid from the given bank
 * and shows the slot's name, category and flags on the display. It lays out the bank buttons in
 * two columns of 16 beside the grid, the display and the WRITE/CANCEL pair. A bank click refills
 * the grid, and a grid click moves the display to the picked slot. The rename box is answered
 * here: OK copies the edited text to the display's name, and both buttons close the box. A closed
 * box goes to a deferred deleter because it closes from inside its own button's callback.
 */
#include "WriteSnd.h"
#include "BankComp.h"
#include "core/PluginProcessor.h"
#include "core/ProgramRecord.h"
#include "core/ValueTexts.h"
#include "devicelink/MidiCntrState.h"
#include "panel/LCD_Comp.h"
#include "panel/VyrBut.h"
#include "panel/VyrGrid.h"

RenameCnt::RenameCnt (int x, int y, int width, const juce::String& text)
{
    okButton = std::make_unique<VyrBut> ("OK", okId);
    addAndMakeVisible (*okButton);
    // Cancel sits at the left and OK at the right edge, both under the 24-pixel editor, inside a
    // 50-pixel-high box.
    okButton->setup (width - 50, 26, 50, 18, true);

    cancelButton = std::make_unique<VyrBut> ("Cancel", cancelId);
    addAndMakeVisible (*cancelButton);
    cancelButton->setup (0, 26, 50, 18, true);

    editor = std::make_unique<juce::TextEditor>();
    addAndMakeVisible (*editor);
    editor->setMultiLine (false);
    editor->setReturnKeyStartsNewLine (false);
    editor->setReadOnly (false);
    editor->setScrollbarsShown (false);
    editor->setCaretVisible (true);
    editor->setPopupMenuEnabled (true);
    editor->setFont (juce::Font ("Arial", 14.0f, juce::Font::plain));
    editor->setBounds (0, 0, width, 24);
    // The editor refuses typing past 16 characters; text passed in is cut before it gets here.
    editor->setInputRestrictions (maxLength);
    editor->setText (text, true);

    setBounds (x, y, width, 50);
}

RenameCnt::~RenameCnt() = default;

void RenameCnt::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

//==============================================================================
WriteSnd::WriteSnd (MorvikAudioProcessor* p, int bank, int program, const juce::String& name, int category)
    : processor (p)
{
    // The dialog's painting is cached as an image.
    setBufferedToImage (true);

    for (int b = 0; b < BankComp::bankCount; ++b)
    {
        // Every bank button shares id 0; buttonClicked tells them apart by their index in
        // bankButtons.
        auto* button = bankButtons.add (new VyrBut (BankComp::bankCaption (b), 0));
        addAndMakeVisible (button);
        button->addListener (this);
    }

    // WRITE and CANCEL share id 999, so whoever answers them has to compare pointers through the
    // getters.
    writeButton = std::make_unique<VyrBut> ("WRITE", 999);
    cancelButton = std::make_unique<VyrBut> ("CANCEL", 999);
    addAndMakeVisible (*writeButton);
    addAndMakeVisible (*cancelButton);

    // Without a processor the grid gets a null device and the flags stay empty.
    auto* device = processor != nullptr ? &processor->device : nullptr;
    grid = std::make_unique<VyrGrid> (device);
    addAndMakeVisible (*grid);
    grid->addListener (this);
    setUpProgramGrid (*grid);
    refillProgramGrid (*grid, VyrGrid::fillBank, bank);

    lcd = std::make_unique<LCD_Comp> (processor, false);
    addAndMakeVisible (*lcd);

    // The flags of the program stored in the slot, as the grid shows them.
    juce::String arp, uni;

    if (device != nullptr)
        if (auto* stored = device->getBank (bank))
        {
            // The device lock is held only while the stored bank's flags are read.
            const juce::ScopedLock sl (device->deviceLock);
            arp = stored->arpText (program);
            uni = stored->uniText (program);
        }

    lcd->setContent (bank, program, category, name, categoryName (category), arp, uni);

    // Positions of 0 are placeholders; layout must run to place these buttons.
    for (auto* button : bankButtons)
        button->setup (0, 0, 80, 18, true);

    cancelButton->setup (0, 0, 70, 18, true);
    writeButton->setup (0, 0, 70, 18, true);
}

WriteSnd::~WriteSnd()
{
    renameBox.reset();
    grid.reset();
    bankButtons.clear();
}

int WriteSnd::gridHeightFor (int dialogHeight) noexcept
{
    // Whole rows below a 20-pixel margin: height 500 gives 480 / 46 = 10 rows, 460 pixels. Height
    // -50 gives -70 / 46 = -1, so jmax returns 0.
    return juce::jmax (0, (dialogHeight - 20) / BankComp::rowHeight * BankComp::rowHeight);
}

void WriteSnd::layout (int top, int width, int height)
{
    const int g = gridHeightFor (height);

    for (int b = 0; b < BankComp::bankCount; ++b)
        bankButtons[b]->setPosition (b < 16 ? 12 : 102, 20 + 28 * (b % 16));

    lcd->setPlacement (582, 14, 1.0f);
    lcd->setVisible (true);
    grid->setBounds (202, 14, 350, g);
    grid->setVisible (true);
    // Both buttons hang from the grid's bottom edge, CANCEL 28 pixels above WRITE.
    cancelButton->setPosition (582, g - 30);
    writeButton->setPosition (582, g - 2);
    setBounds (0, top, width, height);
}

void WriteSnd::buttonClicked (VyrBut* button, int)
{
    if (const int b = bankButtons.indexOf (button); b >= 0)
    {
        refillProgramGrid (*grid, 0, b);
        return;
    }

    // Any other button matters only while a rename box is open.
    if (! renameOpen || renameBox == nullptr)
        return;

    if (button == renameBox->cancelButton.get())
    {
        closeRenameBox();
    }
    else if (button == renameBox->okButton.get())
    {
        applyName (renameBox->editor->getText());
        closeRenameBox();
    }
}

void WriteSnd::closeRenameBox()
{
    renameOpen = false;
    // Moving out of renameBox leaves it null, and the box is deleted later, not inside its own
    // button's click.
    retired.retire (std::move (renameBox));
}

void WriteSnd::gridAction (VyrGrid* source)
{
    if (source == grid.get())
        lcd->setProgram (grid->selectedBank, grid->selectedSlot);
}

void WriteSnd::openRenameBox (const juce::String& text)
{
    // A second box replaces the first: a box left behind would no longer answer.
    if (renameBox != nullptr)
        closeRenameBox();

    // The text is cut first and trimmed after: a 20-character name keeps its first 16 characters,
    // then loses surrounding spaces.
    const auto shown = text.substring (0, RenameCnt::maxLength).trim();
    // The box lies over the display, 10 pixels below its top and as wide as it.
    renameBox = std::make_unique<RenameCnt> (lcd->getX(), lcd->getY() + 10, lcd->getWidth(), shown);
    addAndMakeVisible (*renameBox);
    renameBox->okButton->addListener (this);
    renameBox->cancelButton->addListener (this);
    renameOpen = true;
}

void WriteSnd::applyName (const juce::String& text)
{
    // Text from callers other than the box is cut to 16 characters here too.
    lcd->setName (text.substring (0, RenameCnt::maxLength));
}

void WriteSnd::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (background));
}
