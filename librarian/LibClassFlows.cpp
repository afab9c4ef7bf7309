// The library page's flows: the LOAD menu and its imports, saving, ADD CURRENT, RENAME, DELETE,
// CLEAR ALL and the answers of the question overlay.
#include "LibClass.h"
#include "librarian/LibraryStyle.h"
#include "core/Bank_Program.h"
#include "core/PluginProcessor.h"
#include "core/ProgramRecord.h"
#include "core/ValueTexts.h"
#include "devicelink/DeviceMenus.h"
#include "panel/ParDes.h"
#include "panel/TextInputCont.h"
#include "panel/VyrBut.h"

namespace
{
// The overlay returns the tag with each answer; these two tags tell the "Append Programs?" and
// "Save the Current Library?" questions apart, since both use DialogImport.
constexpr int tagAppend = 5, tagSaveFirst = 6;
// Device bank items take ids from menuFirstBank up to menuFirstBank + 31 (100 to 131), so 200, 300
// and 777 stay outside that range; 0 is the separator id and also the "nothing chosen" answer.
constexpr int menuLibraryFile = 200, menuBankFile = 300, menuPresetBank = 777, menuFirstBank = 100;
}

//==============================================================================
// LOAD
void LibClass::showLoadMenu()
{
    ParDes items;
    items.addItem (menuLibraryFile, "From Library File");
    items.addItem (menuBankFile, "From Program Bank File");
    items.addItem (0, {});

    addDeviceBankItems (items, menuFirstBank);

    items.addItem (0, {});
    items.addItem (menuPresetBank, "Import from FX Preset Bank");

    // The popup answers later; if the page has been deleted by then, or the menu was dismissed
    // (0), nothing happens.
    showListPopup (items, &getButton (LibButtonLoad), [self = SafePointer<LibClass> (this)] (int chosen)
    {
        if (self == nullptr || chosen == 0)
            return;

        // Example: choosing 103 imports 16 programs from device bank 3.
        if (chosen >= menuFirstBank && chosen < menuFirstBank + 32)
        {
            if (self->processor != nullptr)
                if (auto* bank = self->processor->getDeviceLink().getBank (chosen - menuFirstBank))
                    self->importFromBank (*bank, 16);
        }
        else if (chosen == menuLibraryFile)
        {
            // importDecision runs only once the chooser has read a file, and only if the page
            // still exists.
            self->importLibraryFile ([self] { if (self != nullptr) self->importDecision(); });
        }
        else if (chosen == menuBankFile)
        {
            // The refusal, if any, is shown first, and the import decision runs after it, as with
            // a library file.
            self->list->importBankFile (self->fileMan, [self] (FileRefusal why)
            {
                if (self == nullptr)
                    return;

                self->showRefusal (why);
                self->importDecision();
            });
        }
        else if (chosen == menuPresetBank)
        {
            self->importPresetBank();
        }

        // This refresh happens right after the choice; the chooser-driven imports finish later and
        // refresh through commitImport when they commit.
        self->updateButtons();
    });
}

void LibClass::importLibraryFile (std::function<void()> imported)
{
    // The callback does nothing if the page is gone or no file was picked. imported runs whatever
    // the refusal, so importDecision's count of staged records is what stops an empty import.
    fileMan.showChooser (FileMan::openMode, 4, {}, [self = SafePointer<LibClass> (this), imported = std::move (imported)] (bool chosen)
    {
        if (self == nullptr || ! chosen)
            return;

        self->showRefusal (self->list->store.importLibraryFile (juce::File (self->fileMan.chosenPath)));

        if (imported)
            imported();
    });
}

void LibClass::importFromBank (Bank_Program& bank, int count)
{
    // The device banks and the Program Bank are stored into from other threads: one slot per lock.
    list->store.importFromBank (bank, count, &processor->getDeviceLink().deviceLock);
    importDecision();
}

// The whole Program Bank is staged, all numPrograms slots.
void LibClass::importPresetBank()
{
    if (processor != nullptr)
        importFromBank (processor->getDeviceLink().getProgramBank(), MorvikAudioProcessor::numPrograms);
}

void LibClass::importDecision()
{
    // An import that found nothing asks nothing.
    if (list->store.getNumImported() == 0)
        return;

    // An empty library has nothing to keep, so the import replaces it without a question.
    if (list->store.getNumRecords() == 0)
    {
        commitImport (false);
        return;
    }

    // YES appends; NO moves on to the save-first question in noPressed; CANCEL leaves the staged
    // import uncommitted.
    askQuestion ("Append Programs?", "CANCEL", "YES", "NO", DialogImport, tagAppend);
}

void LibClass::commitImport (bool append)
{
    // append false replaces the library's records with the imported ones.
    showRefusal (list->commitImport (append));
    // The page never commits an import twice: its copy of the records goes now, not at the next import.
    list->store.releaseImport();
    updateButtons();
}

//==============================================================================
// SAVE
void LibClass::saveLibrary()
{
    saveThen (nullptr);
}

void LibClass::saveThen (std::function<void()> then)
{
    const SafePointer<LibClass> self (this);

    // The file-exists question from the save is routed to this page's overlay, which stores the
    // answer until the overlay answers with DialogReplaceFile.
    auto askReplace = [self] (const juce::File& file, std::function<void (bool)> answer)
    {
        if (self != nullptr)
            self->askReplace (file, std::move (answer));
    };

    const bool asked = list->saveLibraryAs (fileMan, std::move (askReplace), [self, then] (VyrFile::SaveResult result)
    {
        if (self == nullptr)
            return;

        // Only the clear and replace-import flows pass a follow-up, so a plain SAVE that ends
        // without a file reports nothing.
        const bool followUp = then != nullptr;

        if (result == VyrFile::SaveResult::saved)
        {
            if (followUp)
                then();
        }
        else if (result == VyrFile::SaveResult::failed)
        {
            // The replace or clear waits for a written file: the library stays as it was.
            self->showStatus ("Not saved: " + juce::File (self->fileMan.chosenPath).getFileName());
        }
        else if (followUp)
        {
            // Any other result, such as the chooser closing without a file, matters only when a
            // follow-up was waiting.
            self->showStatus ("Library not saved");
        }

        self->updateButtons();
    });

    // asked is false when the save never started; a waiting follow-up is dropped and the user is
    // told.
    if (! asked && then != nullptr)
        showStatus ("Library not saved");

    updateButtons();
}

//==============================================================================
// ADD CURRENT
void LibClass::addCurrentProgram()
{
    if (processor == nullptr)
        return;

    const auto& bank = processor->getDeviceLink().getProgramBank();
    const auto name = bank.getEditBufferName().trimEnd();
    const int category = bank.getEditBufferCategory();
    const auto record = bank.getEditBufferBlock();
    const auto& store = list->store;

    // The check compares the edit buffer's record bytes with the library's records. A duplicate
    // gets a notice whose only button is OK, passed as the no caption; noPressed has no branch for
    // DialogNotice, so that answer just hides the overlay.
    if (store.holdsRecord (static_cast<const uint8_t*> (record.getData())))
    {
        askQuestion (name + " Program already exists in the library.", {}, {}, "OK", DialogNotice, 0);
        return;
    }

    askText ("Program name:", name, category, "CANCEL", "OK", DialogAddCurrent);
}

void LibClass::storeCurrentProgram (const juce::String& name, int category)
{
    if (processor == nullptr)
        return;

    // A new copy is read because the typed name and the chosen category apply to the stored
    // record. A category outside 0 to 255, such as -1 when none was chosen, keeps the buffer's own
    // byte.
    auto copy = processor->getDeviceLink().getProgramBank().getEditBufferBlock();

    if (juce::isPositiveAndBelow (category, 256))
        static_cast<uint8_t*> (copy.getData())[ProgramRecord::categoryOffset] = (uint8_t) category;

    auto& store = list->store;
    // full is computed before the add. Example: with a limit of 4, four records held and a record
    // not yet in the library, full is true, so the refusal is shown after addProgram runs.
    const bool full = store.getNumRecords() >= store.getRecordLimit()
                      && ! store.holdsRecord (static_cast<const uint8_t*> (copy.getData()));

    {
        // The flag is set only for the duration of addProgram; the setter restores the previous
        // value when the block ends.
        const juce::ScopedValueSetter<bool> adding (addingCurrent, true);
        // An empty name is stored as "Untitled".
        list->addProgram (name.isEmpty() ? juce::String ("Untitled") : name, copy);
    }

    if (full)
        showRefusal (FileRefusal::libraryFull);

    updateButtons();
}

//==============================================================================
// RENAME, DELETE, CLEAR ALL
void LibClass::renameSelected()
{
    if (! list->hasSelectedRecord())
        return;

    const int index = list->getSelectedRecord();
    const auto name = list->store.libraryRecordName (index);
    // The text field starts with the untrimmed name and the record's current category; the prompt
    // uses the trimmed name.
    askText ("Rename " + name.trimEnd() + ":", name, list->store.getRecordCategory (index), "CANCEL", "OK", DialogRename);
}

void LibClass::applyRename()
{
    // With no overlay or empty text the rename is dropped, but the buttons are still refreshed.
    const auto text = overlay != nullptr ? overlay->getText() : juce::String();

    if (text.isEmpty())
    {
        updateButtons();
        return;
    }

    if (list->hasSelectedRecord())
    {
        const int index = list->getSelectedRecord();
        list->store.setLibraryRecordName (index, text);

        // A category of -1 means none was chosen, so the record keeps its own.
        if (overlay->category >= 0)
            list->store.setRecordCategory (index, overlay->category);
    }

    // Reapplying the current filter moves a record whose category changed into or out of the
    // filtered list.
    categoryChosen (list->store.getFilterCategory());
    list->repaint();
    updateButtons();
}

void LibClass::deleteSelected()
{
    if (! list->hasSelectedRecord())
        return;

    const auto name = list->store.libraryRecordName (list->getSelectedRecord());
    // OK is the yes caption, so only yesPressed deletes, and it checks the selection again because
    // it may change while the question is shown.
    askQuestion ("Delete " + name.trimEnd() + " ?", "CANCEL", "OK", {}, DialogDelete, 0);
    updateButtons();
}

void LibClass::clearAll()
{
    // An empty library is cleared at once, without a question.
    if (list->store.getNumRecords() > 0)
        askQuestion ("Save Current Library?", "CANCEL", "YES", "NO", DialogClearAll, tagSaveFirst);
    else
        list->clearLibrary();

    updateButtons();
}

//==============================================================================
// The overlay
void LibClass::askQuestion (const juce::String& message, const juce::String& cancelCaption, const juce::String& yesCaption,
                            const juce::String& noCaption, int kind, int tag)
{
    // A question overlay has no text field, category -1 and the caller's tag.
    coverWithOverlay (false).show (message.trimEnd(), {}, cancelCaption, yesCaption, noCaption, -1, kind, tag);
}

void LibClass::askText (const juce::String& message, const juce::String& text, int category,
                        const juce::String& cancelCaption, const juce::String& yesCaption, int kind)
{
    // A text overlay always has tag 0 and no NO button.
    coverWithOverlay (true).show (message.trimEnd(), text, cancelCaption, yesCaption, {}, category, kind, 0);
}

void LibClass::yesPressed (int kind, int tag)
{
    // Answers come only from the overlay.
    if (overlay == nullptr)
        return;

    // The overlay is hidden before acting, so a follow-on question from the same answer (the
    // save's file-exists question) can show it again.
    parkHidden (*overlay);

    switch (kind)
    {
        case DialogImport:
            // YES to "Append Programs?" appends. YES to "Save the Current Library?" replaces the
            // library only after the save writes a file.
            if (tag == tagAppend)
                commitImport (true);
            else if (tag == tagSaveFirst)
                saveThen ([self = SafePointer<LibClass> (this)] { if (self != nullptr) self->commitImport (false); });
            break;

        case DialogClearAll:
            // The library is cleared only after a written save; a failed or abandoned save leaves
            // it as it was.
            saveThen ([self = SafePointer<LibClass> (this)]
            {
                if (self != nullptr)
                {
                    self->list->clearLibrary();
                    self->updateButtons();
                }
            });
            break;

        case DialogDelete:
            if (list->hasSelectedRecord())
            {
                list->removeSelectedRecord();
                updateButtons();
            }
            break;

        case DialogRename:
            applyRename();
            break;

        case DialogAddCurrent:
            // Hiding the overlay keeps its text and category, so they can still be read here.
            storeCurrentProgram (overlay->getText(), overlay->category);
            break;

        case DialogReplaceFile:
            // answerReplace passes true to the save waiting on this question.
            answerReplace (kind, true);
            break;

        default:
            break;
    }
}

void LibClass::noPressed (int kind, int tag)
{
    // Answers come only from the overlay.
    if (overlay == nullptr)
        return;

    parkHidden (*overlay);

    // NO to appending leads to the save-first question; NO to saving first replaces without
    // saving; NO to CLEAR ALL clears without saving.
    if (kind == DialogImport && tag == tagAppend)
    {
        askQuestion ("Save the Current Library?", "CANCEL", "YES", "NO", DialogImport, tagSaveFirst);
    }
    else if (kind == DialogImport && tag == tagSaveFirst)
    {
        commitImport (false);
    }
    else if (kind == DialogClearAll)
    {
        list->clearLibrary();
        updateButtons();
    }
}

void LibClass::cancelPressed (int kind, int)
{
    // Answers come only from the overlay.
    if (overlay == nullptr)
        return;

    parkHidden (*overlay);
    // For any kind other than DialogReplaceFile, answerReplace does nothing, so cancelling only
    // hides the overlay; a cancelled replace question answers false to the waiting save.
    answerReplace (kind, false);
}
