/*
 * Builds the library page: a record list, a category grid, a caption naming the filter, a status
 * label and the page's buttons, and routes their events. A list change recounts the category
 * labels, updates which buttons show and applies the selected record. After ADD CURRENT that
 * record goes into the device's edit buffer; otherwise it goes through the processor's program
 * state. A category click sets the caption and rebuilds the list rows, and a double click acts as
 * a DONE click. loadDefaultLibrary turns the outcome of loading the default library into status
 * text or notices.
 */
#include "LibClass.h"
#include "librarian/LibraryStyle.h"
#include "core/PluginProcessor.h"
#include "core/PluginState.h"
#include "core/ValueTexts.h"
#include "devicelink/DeviceEvent.h"
#include "panel/TextInputCont.h"
#include "panel/VyrBut.h"
#include "platform/SettingsFolder.h"

namespace
{
// In the page's order; DONE is the last.
const LibrarianPage::ButtonSpec buttonSpecs[] = {
    { LibButtonLoad,       "LOAD",        "Load Library or Bank Files" },
    { LibButtonSave,       "SAVE",        "Save Library File" },
    { LibButtonClearAll,   "CLEAR ALL",   "Remove all items from Library" },
    { LibButtonRename,     "RENAME",      "Rename selected program in the Library" },
    { LibButtonDelete,     "DELETE",      "Delete selected program from the Library" },
    { LibButtonAddCurrent, "ADD CURRENT", "Add the current program to the Library" },
    { LibButtonDone,       "DONE",        "" },
};
}

//==============================================================================
LibClass::LibClass (MorvikAudioProcessor* p, int recordLimit) : processor (p)
{
    // The list gets the record limit the page was built with.
    list = std::make_unique<VyrFile> (recordLimit);
    addAndMakeVisible (*list);
    list->addListener (this);
    styleLibraryList (*list);

    caption = std::make_unique<SimpleLabel> (16.0f, backgroundColour, 0, juce::Font::bold, juce::Justification::centredLeft);

    makeButtons (buttonSpecs);

    // The size is set before the grid and status label exist, so resized must tolerate their
    // absence.
    setSize (500, 600);
    updateButtons();

    grid = std::make_unique<CatContainer>();
    addAndMakeVisible (*grid);
    grid->addListener (this);
    grid->layoutButtons();
    grid->setBounds (400, 140, 440, 380);
    caption->setBounds (400, 16, 200, 20);
    addAndMakeVisible (*caption);

    statusLabel = makeLibraryStatusLabel();
    addAndMakeVisible (*statusLabel);
}

LibClass::~LibClass() = default;

void LibClass::loadDefaultLibrary()
{
    // Empty text means the default library loaded without refusal.
    const auto text = refusalText (list->loadDefaultLibrary());
    const auto& store = list->store;

    // Only one status is shown, checked in this order: a refusal, then a failed save, then a
    // damaged default file.
    if (text.isNotEmpty())
        showStatus ("Default library not loaded: " + text);
    else if (store.getSaveFailure().isNotEmpty())
        askQuestion (store.getSaveFailure() + ". The library's changes are kept and written at the next save.",
                     {}, {}, "OK", DialogNotice, 0);
    else if (store.wasDefaultDamaged())
        showStatus ("Default library damaged: " + juce::String (store.getDefaultRecordsRead())
                    + " programs read; the file is kept aside when the library is saved");

    // A save found a default file holding programs its library lacked: the user learns where.
    if (const auto& kept = store.getKeptAside(); ! kept.isEmpty() && store.getSaveFailure().isEmpty())
        askQuestion ((kept.size() == 1 ? "A default library file holding programs the saved library lacked was kept as "
                                       : "Default library files holding programs the saved libraries lacked were kept as ")
                         + kept.joinIntoString (", ") + " in " + getSettingsFolder().getFullPathName() + ".",
                     {}, {}, "OK", DialogNotice, 0);
}

LibBut& LibClass::getButton (LibButton id) const
{
    return findButton (id);
}

bool LibClass::isOverlayShown() const
{
    return overlay != nullptr && overlay->isVisible();
}

void LibClass::showRefusal (FileRefusal why)
{
    const auto text = refusalText (why);

    // FileRefusal::none gives empty text, so nothing is shown.
    if (text.isNotEmpty())
        showStatus (text);
}

//==============================================================================
void LibClass::libButClicked (LibBut* button, int)
{
    // ownLibButId maps the clicked pointer back to its LibButton id.
    switch (ownLibButId (buttons, button))
    {
        case LibButtonRename:     renameSelected(); break;
        case LibButtonDelete:     deleteSelected(); break;
        case LibButtonClearAll:   clearAll(); break;
        case LibButtonAddCurrent: addCurrentProgram(); break;
        case LibButtonSave:       saveLibrary(); break;
        case LibButtonLoad:       showLoadMenu(); break;
        default:                  break; // DONE belongs to the library window
    }
}

void LibClass::updateButtons()
{
    // SAVE and CLEAR ALL need at least one row; RENAME and DELETE need a selected record.
    const bool rows = list->getRowCount() > 0;
    const bool selected = list->hasSelectedRecord();

    showButton (LibButtonLoad, true);
    showButton (LibButtonAddCurrent, true);
    showButton (LibButtonDone, true);
    showButton (LibButtonSave, rows);
    showButton (LibButtonClearAll, rows);
    showButton (LibButtonRename, selected);
    showButton (LibButtonDelete, selected);
}

//==============================================================================
void LibClass::libraryChanged (int code, int)
{
    if (code == VyrFileRecounted)
    {
        // Categories 0-25 get counts, and a count below 1 leaves the label blank; the All label
        // shows the total size instead.
        for (int c = 0; c < CatContainer::allButton; ++c)
            setLabelCount (*grid->countLabels[(size_t) c], list->store.getCategoryCount (c));

        setLabelText (*grid->countLabels[CatContainer::allButton], "Size: " + juce::String (list->store.getNumRecords()));
    }

    updateButtons();
    // Every list change applies the selected record, not only a change of selection.
    applySelected();
}

void LibClass::applySelected()
{
    // Without a selection nothing is sent to the device or the processor.
    if (! list->hasSelectedRecord())
        return;

    if (processor != nullptr && addingCurrent)
    {
        // ADD CURRENT stored the program being edited: the edit buffer takes the name and
        // category it was stored under, and no preset slot is written behind the user's back.
        auto& device = processor->getDeviceLink();
        {
            const juce::ScopedLock sl (device.deviceLock);
            // The edit buffer is written under the device lock; the event below is posted after
            // the lock is released.
            device.getProgramBank().setEditBufferBytes (list->store.record (list->getSelectedRecord()), LibraryStore::recordSize);
        }
        device.postEvent (EventEditBufferLoaded);
    }
    else if (processor != nullptr)
    {
        juce::MemoryBlock block;
        // The state block is the program-state header followed by the selected record's bytes.
        appendStringBytes (programStateHeader(), block);
        block.append (list->store.record (list->getSelectedRecord()), (size_t) LibraryStore::recordSize);
        processor->setCurrentProgramStateInformation (block.getData(), (int) block.getSize());
    }

    updateButtons();
}

void LibClass::rowDoubleClicked (int, int)
{
    auto& done = getButton (LibButtonDone);
    // Listeners of DONE get the same call a real DONE click would give them, with DONE's id.
    done.listeners.call ([&done] (LibButListener& l) { l.libButClicked (&done, LibButtonDone); });
}

void LibClass::categoryChosen (int category)
{
    // All clears the caption and rebuilds in mode 0 without touching the stored filter. Any other
    // valid category sets the filter before rebuilding in mode 1. Out-of-range values are ignored.
    if (category == CatContainer::allButton)
    {
        setLabelText (*caption, {});
        list->rebuildRows (0);
    }
    else if (juce::isPositiveAndBelow (category, LibraryStore::filterCategories))
    {
        setLabelText (*caption, categoryName (category));
        list->store.setFilterCategory (category);
        list->rebuildRows (1);
    }
}

//==============================================================================
void LibClass::setLabelCount (SimpleLabel& label, int count)
{
    // A count of 3 shows "3"; 0 or less shows nothing.
    setLabelText (label, count < 1 ? juce::String() : juce::String (count));
}

void LibClass::setLabelText (SimpleLabel& label, const juce::String& text)
{
    label.text = text;
    // The text is set directly, so the label needs an explicit repaint.
    label.repaint();
}

void LibClass::mouseDown (const juce::MouseEvent& e)
{
    // Only clicks landing on the page itself re-apply the stored filter category.
    if (e.eventComponent == this)
        categoryChosen (list->store.getFilterCategory());
}

void LibClass::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
    g.setColour (juce::Colour (0xff0a0a0a));
    g.fillRect (0, 4, getWidth(), 2);
}

void LibClass::resized()
{
    const int W = getWidth(), H = getHeight();
    // The list is sized to 15 rows.
    list->setListBounds (15 * list->rowHeight);

    // places follows the order of buttons. Three sit from the top and four from the bottom: at
    // height 600, RENAME is at 470, DELETE at 430, ADD CURRENT at 390 and DONE at 560.
    const juce::Point<int> places[] = { { W - 120, 10 }, { W - 120, 50 }, { W - 120, 90 }, { W - 120, H - 130 },
                                        { W - 120, H - 170 }, { W - 120, H - 210 }, { W - 120, H - 40 } };

    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setPosition (places[i].x, places[i].y);

    updateButtons();

    // The construction sizes the page before the label exists.
    if (statusLabel != nullptr)
        statusLabel->setBounds (400, H - 30, 400, 24);

    // A shown overlay is stretched to cover the whole page.
    if (isOverlayShown())
        overlay->setBounds (getLocalBounds());
}
