/*
 * Runs the PRESET BANK page: a Plugin_File list of the processor's presets, the buttons from
 * buttonSpecs and a status label. Clicks reach libButClicked, which opens popups, file choosers or
 * the rename overlay. Their answers arrive later through callbacks guarded by SafePointer, so an
 * answer for a page already deleted does nothing. Each answer sets the status line and calls
 * listRepaint, which also refreshes which buttons show. Reads and writes of the device link's
 * program bank hold its deviceLock; renaming the current preset also patches the edit buffer and
 * posts EventEditBufferLoaded once the lock is released.
 */
#include "Plugin_Bank.h"
#include "librarian/LibraryStyle.h"
#include "core/Bank_Program.h"
#include "core/DSI_Program.h"
#include "core/PluginProcessor.h"
#include "core/PluginState.h"
#include "core/ProgramRecord.h"
#include "core/ValueTexts.h"
#include "devicelink/DeviceEvent.h"
#include "devicelink/DeviceMenus.h"
#include "panel/ParDes.h"
#include "panel/TextInputCont.h"
#include "panel/VyrBut.h"

namespace
{
// In the page's order; DONE is the last.
const LibrarianPage::ButtonSpec buttonSpecs[] = {
    { PresetBankLoad,       "LOAD",        "Load Preset or preset bank from files." },
    { PresetBankSave,       "SAVE",        "Save the current preset or preset bank." },
    { PresetBankRename,     "RENAME",      "Rename the current preset." },
    { PresetBankSetCurrent, "SET CURRENT", "Import current preset to the preset bank." },
    { PresetBankDone,       "DONE",        "" },
};

// The bound for the preset tags and targets that the rename and SET CURRENT answers accept;
// anything outside 0..presetCount-1 is ignored.
constexpr int presetCount = MorvikAudioProcessor::numPrograms;
}

//==============================================================================
Plugin_Bank::Plugin_Bank (MorvikAudioProcessor* p) : processor (p)
{
    // The page listens to the list so that selection changes and double-clicks reach listChanged
    // and rowDoubleClicked.
    list = std::make_unique<Plugin_File> (p);
    addAndMakeVisible (*list);
    list->addListener (this);
    styleLibraryList (*list);

    // The buttons must exist before setSize, because sizing runs resized, which positions every
    // button.
    makeButtons (buttonSpecs);

    setSize (500, 600);
    updateButtons();

    statusLabel = makeLibraryStatusLabel();
    addAndMakeVisible (*statusLabel);
}

Plugin_Bank::~Plugin_Bank() = default;

LibBut& Plugin_Bank::getButton (PresetBankButton id) const
{
    return findButton (id);
}

bool Plugin_Bank::isRenameShown() const     { return renameInput != nullptr && renameInput->isVisible(); }
bool Plugin_Bank::isSetCurrentShown() const { return setCurrent != nullptr && setCurrent->isVisible(); }

int Plugin_Bank::currentPresetIndex() const
{
    // A negative current program, or no processor at all, reads as preset 0, so callers always get
    // an index they can pass to the program bank.
    return processor != nullptr ? juce::jmax (0, processor->getCurrentProgram()) : 0;
}

void Plugin_Bank::listRepaint()
{
    list->repaint();
    updateButtons();
}

void Plugin_Bank::updateButtons()
{
    // SAVE shows only while the list has rows and RENAME only while a row is also selected; LOAD,
    // SET CURRENT and DONE always show.
    const bool rows = list->getRowCount() > 0;
    const bool selected = rows && list->getSelectedRow() >= 0;

    showButton (PresetBankLoad, true);
    showButton (PresetBankSetCurrent, true);
    showButton (PresetBankDone, true);
    showButton (PresetBankSave, rows);
    showButton (PresetBankRename, selected);
}

//==============================================================================
void Plugin_Bank::libButClicked (LibBut* button, int)
{
    // Matching is by pointer, so an overlay button that shares one of these ids gives -1 and falls
    // to the default case.
    switch (ownLibButId (buttons, button))
    {
        case PresetBankRename:     renameSelected(); break;
        case PresetBankSave:       showSaveMenu(); break;
        case PresetBankLoad:       showLoadMenu(); break;
        case PresetBankSetCurrent: showSetCurrentDialog(); break;
        default:                   break; // DONE belongs to the library window
    }
}

void Plugin_Bank::listChanged (int, int)
{
    // Selecting a row makes the preset behind that row the processor's current program;
    // programAtRow maps the shown row to a preset index.
    updateButtons();

    if (processor != nullptr && list->getRowCount() > 0 && list->getSelectedRow() >= 0)
        processor->setCurrentProgram (list->programAtRow (list->getSelectedRow()));
}

void Plugin_Bank::rowDoubleClicked (int, int)
{
    // A double-click acts as a press of DONE: DONE's listeners get a click with DONE's id, so the
    // library window handles it like a real one.
    auto& done = getButton (PresetBankDone);
    done.listeners.call ([&done] (LibButListener& l) { l.libButClicked (&done, PresetBankDone); });
}

//==============================================================================
// LOAD
void Plugin_Bank::showLoadMenu()
{
    // Items with id 0 are separators, the same way addDeviceBankItems splits the device banks.
    ParDes items;
    items.addItem (PresetMenuLoadPreset, "Load Single Preset File");
    items.addItem (PresetMenuLoadBank, "Load Preset Bank File");
    items.addItem (0, {});
    items.addItem (PresetMenuLoadSysex, "Load Program Bank from File");
    items.addItem (0, {});

    addDeviceBankItems (items, PresetMenuFirstDeviceBank);

    showListPopup (items, &getButton (PresetBankLoad), [self = SafePointer<Plugin_Bank> (this)] (int chosen)
    {
        if (self == nullptr)
            return;

        if (chosen == PresetMenuLoadPreset)
            self->loadPresetFile();
        else if (chosen == PresetMenuLoadBank)
            self->loadBankFile();
        else if (chosen == PresetMenuLoadSysex)
            self->importSysexBankFile();
        else if (chosen >= PresetMenuFirstDeviceBank && chosen < PresetMenuFirstDeviceBank + 32 && self->processor != nullptr)
            if (auto* bank = self->processor->getDeviceLink().getBank (chosen - PresetMenuFirstDeviceBank))
                self->list->copyBankToPresets (*bank, 16);

        // Runs for every answer, a dismissed menu included, so the list and buttons are always
        // brought up to date.
        self->listRepaint();
    });
}

// Both pass a chooser kind to FileMan; the bank flag picks which processor loader reads the chosen
// file.
bool Plugin_Bank::loadPresetFile() { return loadStateFile (11, false); }
bool Plugin_Bank::loadBankFile()   { return loadStateFile (10, true); }

bool Plugin_Bank::loadStateFile (int kind, bool bank)
{
    return fileMan.showChooser (FileMan::openMode, kind, {}, [self = SafePointer<Plugin_Bank> (this), bank] (bool chosen)
    {
        if (self == nullptr || ! chosen || self->processor == nullptr)
            return;

        const auto path = self->fileMan.chosenPath;

        // A relative path or a file that no longer exists is dropped without a status message.
        if (! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
            return;

        // Only a state of exactly the right size (bare or in the chunk wrapper) is taken.
        const bool loaded = bank ? self->processor->loadBankStateFile (path)
                                 : self->processor->loadProgramStateFile (path);

        // An empty string clears the status line after a good load.
        self->showStatus (loaded ? juce::String() : juce::String (bank ? "Not a preset bank file" : "Not a preset file"));
        self->listRepaint();
    });
}

bool Plugin_Bank::importSysexBankFile()
{
    // The list runs the chooser and the import itself; the callback only turns its refusal into
    // the status text.
    return list->importSysexBankFile (fileMan, [self = SafePointer<Plugin_Bank> (this)] (FileRefusal why)
    {
        if (self == nullptr)
            return;

        self->showStatus (refusalText (why));
        self->listRepaint();
    });
}

//==============================================================================
// SAVE
void Plugin_Bank::showSaveMenu()
{
    // The name is read under deviceLock because the program bank is written from elsewhere;
    // trimEnd drops the blank padding before the name goes into the menu text.
    juce::String name;

    if (processor != nullptr)
    {
        auto& device = processor->getDeviceLink();
        const juce::ScopedLock sl (device.deviceLock);
        name = device.getProgramBank().getProgramName (currentPresetIndex()).trimEnd();
    }

    ParDes items;
    items.addItem (PresetMenuSavePreset, "Save " + name + " Preset as");
    items.addItem (PresetMenuSaveBank, "Save Preset Bank as");

    // The name is captured by value, so the suggested file name is the one the menu showed, even
    // if the current preset changes before the answer.
    showListPopup (items, &getButton (PresetBankSave), [self = SafePointer<Plugin_Bank> (this), name] (int chosen)
    {
        if (self == nullptr)
            return;

        if (chosen == PresetMenuSavePreset)
            self->saveStateFile (111, name, false);
        else if (chosen == PresetMenuSaveBank)
            self->saveBankFile();

        self->updateButtons();
    });
}

// The same save as the SAVE menu's preset item, reached without the menu.
bool Plugin_Bank::savePresetFile()
{
    juce::String name;

    if (processor != nullptr)
    {
        auto& device = processor->getDeviceLink();
        const juce::ScopedLock sl (device.deviceLock);
        name = device.getProgramBank().getProgramName (currentPresetIndex()).trimEnd();
    }

    return saveStateFile (111, name, false);
}

bool Plugin_Bank::saveBankFile()
{
    // The bank is always suggested under this fixed name.
    return saveStateFile (110, "Take5 Preset Bank", true);
}

bool Plugin_Bank::saveStateFile (int kind, const juce::String& defaultName, bool bank)
{
    return fileMan.showChooser (FileMan::saveMode, kind, defaultName, [self = SafePointer<Plugin_Bank> (this), bank] (bool chosen)
    {
        if (self == nullptr || ! chosen || self->processor == nullptr)
            return;

        const juce::File file (self->fileMan.chosenPath);

        // Called with false when the user declines to replace the file, which writes nothing.
        auto write = [self, file, bank] (bool replace)
        {
            if (self == nullptr || ! replace || self->processor == nullptr)
                return;

            const auto path = file.getFullPathName();
            const bool saved = bank ? self->processor->saveBankStateFile (path)
                                    : self->processor->saveProgramStateFile (path);
            self->showStatus (saved ? juce::String() : "Not saved: " + file.getFileName());
            self->listRepaint();
        };

        // The extension rule may have landed on another file than the chooser warned about.
        if (self->fileMan.appendedOverExisting)
            self->askReplace (file, std::move (write));
        else
            write (true);
    });
}

//==============================================================================
// RENAME
void Plugin_Bank::renameSelected()
{
    // Without a processor or a selected row there is nothing to rename.
    if (processor == nullptr || list->getRowCount() <= 0 || list->getSelectedRow() < 0)
        return;

    // The name is passed untrimmed as the input's starting text and trimmed only in the prompt;
    // the preset index travels as the tag and comes back to yesPressed.
    const int p = list->programAtRow (list->getSelectedRow());
    juce::String name;
    int category = 0;

    {
        auto& device = processor->getDeviceLink();
        const juce::ScopedLock sl (device.deviceLock);
        name = device.getProgramBank().getProgramName (p);
        category = device.getProgramBank().getCategory (p);
    }

    showRenameInput ("Rename " + name.trimEnd() + ":", name, category, "CANCEL", "OK", p);
}

void Plugin_Bank::showRenameInput (const juce::String& message, const juce::String& name, int category,
                                   const juce::String& cancelCaption, const juce::String& okCaption, int preset)
{
    coverWithOverlay (true).show (message.trimEnd(), name, cancelCaption, okCaption, {}, category, PresetRenameKind, preset);
}

void Plugin_Bank::yesPressed (int kind, int tag)
{
    // Answers come only from the input.
    if (renameInput == nullptr)
        return;

    // The input is hidden before any answer is handled, so an early return still closes it.
    parkHidden (*renameInput);

    // Replace-file questions share this overlay; answerReplace returns true when the answer was
    // one of those.
    if (answerReplace (kind, true))
        return;

    if (kind != PresetRenameKind || ! juce::isPositiveAndBelow (tag, presetCount) || processor == nullptr)
        return;

    const auto text = renameInput->getText();
    const int category = renameInput->category;
    auto& device = processor->getDeviceLink();
    auto& presets = device.getProgramBank();
    // Worked out before the lock is taken, so the edit buffer is patched only when the renamed
    // preset is the one being edited.
    const bool current = tag == processor->getCurrentProgram();

    {
        const juce::ScopedLock sl (device.deviceLock);

        // An empty text keeps the old name, and a category outside 0..255 keeps the old category.
        if (text.isNotEmpty())
            presets.setProgramName (tag, text);

        if (juce::isPositiveAndBelow (category, 256))
            presets.setCategory (tag, category);

        // The edit buffer is the current preset being edited: it takes the new name and category.
        if (current)
        {
            // The edit buffer is copied out whole, its name and category bytes are patched, and
            // the full record is written back.
            uint8_t record[Bank_Program::recordSize];
            presets.copyEditBufferTo (record);

            if (text.isNotEmpty())
                ProgramRecord::writeName (record + ProgramRecord::nameOffset, text);

            if (juce::isPositiveAndBelow (category, 256))
                record[ProgramRecord::categoryOffset] = (uint8_t) category;

            presets.setEditBufferBytes (record, Bank_Program::recordSize);
        }
    }

    // The event is posted after the lock is released.
    if (current)
        device.postEvent (EventEditBufferLoaded);

    listRepaint();
}

void Plugin_Bank::noPressed (int kind, int tag)
{
    // No is handled as a cancel.
    cancelPressed (kind, tag);
}

void Plugin_Bank::cancelPressed (int kind, int)
{
    if (renameInput == nullptr)
        return;

    parkHidden (*renameInput);
    // A pending replace-file question is answered with false, so the write is dropped.
    answerReplace (kind, false);
}

//==============================================================================
// SET CURRENT
void Plugin_Bank::showSetCurrentDialog()
{
    // The dialog is created on first use and reused afterwards.
    if (setCurrent == nullptr)
    {
        setCurrent = std::make_unique<TextSetCurCont> (processor);
        addChildComponent (*setCurrent);
        setCurrent->addListener (this);
    }

    setCurrent->nameEditor->setVisible (true);
    setCurrent->setBounds (0, 0, getWidth(), getHeight());
    setCurrent->setVisible (true);
    setCurrent->toFront (false);
    // prepare runs only after the dialog is sized, shown and brought to the front.
    setCurrent->prepare();
}

void Plugin_Bank::setCurrentAccepted (int target)
{
    if (setCurrent == nullptr)
        return;

    // The name is read before the dialog is parked, so it is kept even when the target check
    // fails.
    const auto name = setCurrent->nameEditor->getText();
    parkHidden (*setCurrent);

    if (processor == nullptr || ! juce::isPositiveAndBelow (target, presetCount))
        return;

    auto& device = processor->getDeviceLink();
    auto& presets = device.getProgramBank();

    {
        const juce::ScopedLock sl (device.deviceLock);
        // The target slot gets a copy of the edit buffer under the new name; its other bytes, the
        // category included, come from the edit buffer. The target then becomes current, outside
        // the lock.
        uint8_t record[Bank_Program::recordSize];
        presets.copyEditBufferTo (record);
        ProgramRecord::writeName (record + ProgramRecord::nameOffset, name);
        presets.setProgramFromBlock (target, juce::MemoryBlock (record, sizeof (record)));
    }

    processor->setCurrentProgram (target);
    listRepaint();
}

void Plugin_Bank::setCurrentCancelled()
{
    if (setCurrent != nullptr)
        parkHidden (*setCurrent);
}

//==============================================================================
void Plugin_Bank::paint (juce::Graphics& g)
{
    // A dark background with a 2-pixel rule at y = 4.
    g.fillAll (juce::Colour (0xff373535));
    g.setColour (juce::Colour (0xff0a0a0a));
    g.fillRect (0, 4, getWidth(), 2);
}

void Plugin_Bank::resized()
{
    const int w = getWidth(), h = getHeight();
    // The list is 15 rows high: 15 × 34 = 510 pixels with the row height that styleLibraryList
    // sets.
    list->setListBounds (15 * list->rowHeight);

    // The buttons form a column 120 pixels from the right edge. The lower ones are placed from the
    // bottom, so at the initial height of 600 SET CURRENT sits at 430, RENAME at 470 and DONE at
    // 560.
    getButton (PresetBankLoad).setPosition (w - 120, 10);
    getButton (PresetBankSave).setPosition (w - 120, 50);
    getButton (PresetBankSetCurrent).setPosition (w - 120, h - 170);
    getButton (PresetBankRename).setPosition (w - 120, h - 130);
    getButton (PresetBankDone).setPosition (w - 120, h - 40);

    // The construction sizes the page before the label exists.
    if (statusLabel != nullptr)
        statusLabel->setBounds (400, h - 30, 400, 24);

    // A shown overlay is stretched to cover the whole page again after a resize.
    if (isRenameShown())
        renameInput->setBounds (getLocalBounds());

    if (isSetCurrentShown())
        setCurrent->setBounds (getLocalBounds());

    updateButtons();
}
