// The LIBRARY tab: its flows through menus, choosers and questions, what a selected program does
// to the plug-in, and its picture.
#include "support/GuiKit.h"
#include "support/FileTestSupport.h"
#include "support/ProcessorRig.h"
#include "librarian/LibClass.h"
#include "core/Bank_Program.h"
#include "core/ProgramRecord.h"
#include "devicelink/DeviceEvent.h"
#include "panel/SkinArt.h"
#include "panel/TextInputCont.h"
#include "panel/VyrBut.h"
#include "platform/SettingsFolder.h"
#include <atomic>
#include <thread>

using filetest::makeRecord;

namespace
{
// Exercises LibClass, the LIBRARY tab, on a processor rig whose device link holds the program
// bank. Menu and file chooser recorders let the tests open, choose from and cancel menus and
// choosers. Each test presses buttons, reads the overlay's question and presses its buttons by
// caption. It then checks the store's records, the status line, button visibility, files in a temp
// folder and the program bank. The default-library tests wait for background saves, because
// destroying a page saves its default library on a writer thread. The last test stores into the
// bank from a second thread while a preset-bank import copies it.
constexpr int RecordBytes = LibraryStore::recordSize;

// Concatenates one record per seed. makeRecord gets seed % categoryModulo as its second argument,
// or 1 when no modulo is given; the Picture test relies on this to split categories.
juce::MemoryBlock recordsOf (const std::vector<int>& seeds, int categoryModulo = 0)
{
    juce::MemoryBlock block;
    for (int seed : seeds)
    {
        const auto r = makeRecord (seed, categoryModulo > 0 ? seed % categoryModulo : 1);
        block.append (r.getData(), r.getSize());
    }
    return block;
}

// Records each id clicked, so a test can see whether DONE reached the window.
struct DoneListener : LibButListener
{
    void libButClicked (LibBut*, int id) override { ids.push_back (id); }
    void libButEntered (LibBut*, int) override {}
    void libButExited (LibBut*, int) override {}
    std::vector<int> ids;
};

class LibraryPage : public gui::GuiTest
{
protected:
    void SetUp() override
    {
        // Every test starts from a fresh page over the same rig, at the 1000 by 528 size used for
        // every page in this file.
        page = std::make_unique<LibClass> (rig.processor.get());
        page->setSize (1000, 528);
    }

    void TearDown() override
    {
        page.reset();
        gui::GuiTest::TearDown();
    }

    auto& device() { return rig.processor->getDeviceLink(); }
    VyrFile& list() { return *page->list; }
    LibraryStore& store() { return page->list->store; }

    // Puts records straight into the store and commits them without any menu, chooser or question,
    // so a test starts from a known library.
    void fill (const std::vector<int>& seeds, int categoryModulo = 0)
    {
        store().parseRecords (recordsOf (seeds, categoryModulo), 0);
        list().commitImport (false);
    }

    // Builds the library file layout (head marker, records, tail marker), writes it into the temp
    // folder and returns the file.
    juce::File libraryFile (const juce::String& name, const std::vector<int>& seeds)
    {
        juce::MemoryBlock image (LibraryStore::headMarker, 13);
        image.append (recordsOf (seeds).getData(), (size_t) seeds.size() * RecordBytes);
        image.append (LibraryStore::tailMarker, 13);
        return dir.write (name, image.getData(), image.getSize());
    }

    // Names are trimmed at the end because stored names carry padding, as the rename test's
    // offered text shows.
    juce::StringArray names()
    {
        juce::StringArray out;
        for (int i = 0; i < store().getNumRecords(); ++i)
            out.add (store().libraryRecordName (i).trimEnd());
        return out;
    }

    // The point (5, 5) lies inside any button, so the press reaches the one named.
    void press (LibButton id) { gui::Mouse (page->getButton (id)).press (5, 5); }

    // An empty string means no overlay is shown; the tables use it to mean that no question was
    // asked.
    juce::String question() const
    {
        return page->isOverlayShown() ? page->overlay->messageLabel->getText() : juce::String();
    }

    // The overlay's buttons that show, by caption.
    juce::StringArray answers() const
    {
        juce::StringArray out;
        for (auto* b : { page->overlay->okButton.get(), page->overlay->noButton.get(), page->overlay->cancelButton.get() })
            if (b->isVisible())
                out.add (b->caption);
        return out;
    }

    // Presses the first visible button with that caption and returns. A caption with no visible
    // button fails the test instead of doing nothing.
    void answer (const juce::String& caption)
    {
        ASSERT_TRUE (page->isOverlayShown()) << caption;
        for (auto* b : { page->overlay->okButton.get(), page->overlay->noButton.get(), page->overlay->cancelButton.get() })
            if (b->isVisible() && b->caption == caption)
                return gui::Mouse (*b).press (5, 5);
        FAIL() << "no button " << caption;
    }

    // Opens the LOAD menu and picks an item by id. The assertion stops the helper if pressing LOAD
    // opened no menu.
    void loadFromMenu (int id)
    {
        press (LibButtonLoad);
        ASSERT_TRUE (menus.isOpen());
        menus.choose (id);
    }

    devtest::ProcessorRig rig;
    gui::MenuRecorder menus;
    gui::FileChooserRecorder choosers;
    filetest::TempFolder dir { "librarypage" };
    std::unique_ptr<LibClass> page;
};

// Expected names take the form "Prog " plus the seed, as the records from makeRecord carry them.
juce::StringArray progs (const std::vector<int>& seeds)
{
    juce::StringArray out;
    for (int s : seeds)
        out.add ("Prog " + juce::String (s));
    return out;
}
}

//==============================================================================
TEST_F (LibraryPage, FlowsThroughQuestionsAndChoosers)
{
    // A flow starts in one of three ways: importing two.take5_lib through the LOAD menu, pressing
    // CLEAR ALL, or deleting the second row.
    enum Start { importTwo, clearAll, deleteSecond };
    // In answers, "<file>" chooses a new file, "<existing>" a name whose added extension names
    // an existing file, "<readonly>" a file in a folder that refuses it, "<none>" cancels the
    // chooser; other entries are button captions.
    struct Flow
    {
        const char* name;
        std::vector<int> library;
        Start start;
        std::vector<const char*> steps;
        std::vector<int> expected;
        juce::StringArray questions;
        bool written = false;
        const char* status = "";
    };

    const std::vector<int> abc { 1, 2, 3 };
    const juce::StringArray append { "Append Programs?" }, appendSave { "Append Programs?", "Save the Current Library?" };
    // Each row gives the starting library, the answers in order, the names left, the questions
    // asked, whether a library file got written and the status line. For example, "Append NO, Save
    // YES, written" answers NO, then YES, then picks a new file: programs 1, 2 and 3 are written
    // out and only 101 and 102 remain.
    const Flow flows[] = {
        { "import into an empty library", {}, importTwo, {}, { 101, 102 }, {} },
        { "Append YES", abc, importTwo, { "YES" }, { 1, 2, 3, 101, 102 }, append },
        { "Append NO, Save YES, written", abc, importTwo, { "NO", "YES", "<file>" }, { 101, 102 }, appendSave, true },
        { "Append NO, Save YES, chooser cancelled", abc, importTwo, { "NO", "YES", "<none>" }, abc, appendSave, false, "Library not saved" },
        { "Append NO, Save YES, replace OK", abc, importTwo, { "NO", "YES", "<existing>", "OK" }, { 101, 102 },
          { "Append Programs?", "Save the Current Library?", "Replace old.take5_lib?" }, true },
        { "Append NO, Save YES, replace CANCEL", abc, importTwo, { "NO", "YES", "<existing>", "CANCEL" }, abc,
          { "Append Programs?", "Save the Current Library?", "Replace old.take5_lib?" }, false, "Library not saved" },
        { "Append NO, Save NO", abc, importTwo, { "NO", "NO" }, { 101, 102 }, appendSave },
        { "Append NO, Save CANCEL", abc, importTwo, { "NO", "CANCEL" }, abc, appendSave },
        { "Append CANCEL", abc, importTwo, { "CANCEL" }, abc, append },
        { "CLEAR ALL, YES, written", abc, clearAll, { "YES", "<file>" }, {}, { "Save Current Library?" }, true },
        { "CLEAR ALL, YES, chooser cancelled", abc, clearAll, { "YES", "<none>" }, abc, { "Save Current Library?" }, false, "Library not saved" },
        { "CLEAR ALL, YES, write fails", abc, clearAll, { "YES", "<readonly>" }, abc, { "Save Current Library?" }, false, "Not saved: saved.take5_lib" },
        { "CLEAR ALL, NO", abc, clearAll, { "NO" }, {}, { "Save Current Library?" } },
        { "CLEAR ALL, CANCEL", abc, clearAll, { "CANCEL" }, abc, { "Save Current Library?" } },
        { "CLEAR ALL of nothing", {}, clearAll, {}, {}, {} },
        { "DELETE OK", abc, deleteSecond, { "OK" }, { 1, 3 }, { "Delete Prog 2 ?" } },
        { "DELETE CANCEL", abc, deleteSecond, { "CANCEL" }, abc, { "Delete Prog 2 ?" } },
    };

    const auto imported = libraryFile ("two.take5_lib", { 101, 102 });
    const auto existing = dir.file ("old.take5_lib");
    const auto readOnlyFolder = dir.file ("locked");
    readOnlyFolder.createDirectory();
    // The read-only folder lasts for the whole loop. blocks() tells whether this machine could
    // really refuse writes there.
    const filetest::ScopedReadOnlyFolder readOnly (readOnlyFolder);

    for (const auto& f : flows)
    {
        SCOPED_TRACE (f.name);

        if (! readOnly.blocks() && juce::String (f.name).contains ("fails"))
            continue; // this machine cannot refuse a write
        // Each flow gets a fresh page, the saved file removed and old.take5_lib reset, so every
        // flow sees the same files.
        page = std::make_unique<LibClass> (rig.processor.get());
        page->setSize (1000, 528);
        dir.file ("saved.take5_lib").deleteFile();
        // The text "old" is three bytes. The file stays at 3 bytes unless a flow writes a library
        // over it, which the written check below uses.
        existing.replaceWithText ("old");

        if (! f.library.empty())
            fill (f.library);

        switch (f.start)
        {
            case importTwo:
                loadFromMenu (200);
                ASSERT_TRUE (choosers.isOpen());
                EXPECT_EQ (choosers.last().title, "Load TAKE 5 Program Library");
                choosers.choose (imported);
                break;
            case clearAll:
                press (LibButtonClearAll);
                break;
            case deleteSecond:
                list().selectRow (1);
                press (LibButtonDelete);
                break;
        }

        // Taken after the start step, so the final check shows that no answer or chooser step
        // changed the edit buffer.
        const auto editBuffer = device().getProgramBank().getEditBufferBlock();
        juce::StringArray asked;

        for (const juce::String step : f.steps)
        {
            // Steps in angle brackets answer a save chooser, never a question, and are not
            // recorded as asked.
            if (step.startsWith ("<"))
            {
                ASSERT_TRUE (choosers.isOpen());
                EXPECT_TRUE (choosers.last().save);
                // "<existing>" picks plain "old". The page's added extension turns it into
                // old.take5_lib, which exists and brings the Replace question.
                if (step == "<none>")
                    choosers.cancel();
                else if (step == "<readonly>")
                    choosers.choose (readOnlyFolder.getChildFile ("saved.take5_lib"));
                else
                    choosers.choose (step == "<file>" ? dir.file ("saved.take5_lib") : dir.file ("old"));
                continue;
            }

            // The question text is recorded before answering, because an answer may close the
            // overlay or open the next question.
            asked.add (question());
            answer (step);
        }

        // A written file holds the library as it was before the flow.
        const auto writtenFile = dir.file ("saved.take5_lib").existsAsFile() ? dir.file ("saved.take5_lib")
                                 : existing.getSize() > 3 ? existing : juce::File();
        // For example, "replace OK" leaves old.take5_lib larger than 3 bytes, so it counts as
        // written; "replace CANCEL" leaves it at 3 bytes.
        const bool written = writtenFile != juce::File();
        if (written)
        {
            // A written file is read back and must hold as many records as the library had when
            // the flow started.
            LibraryStore readBack;
            EXPECT_EQ (readBack.importLibraryFile (writtenFile), FileRefusal::none);
            EXPECT_EQ (readBack.getNumImported(), (int) f.library.size());
        }

        EXPECT_FALSE (page->isOverlayShown()) << question();
        EXPECT_FALSE (choosers.isOpen());
        EXPECT_EQ (names(), progs (f.expected));
        EXPECT_EQ (asked, f.questions);
        EXPECT_EQ (written, f.written);
        EXPECT_EQ (page->statusLabel->getText(), f.status);
        // Every flow must end with all rows shown, whatever it did.
        EXPECT_EQ (store().getFilterMode(), 0);
        // SAVE and CLEAR ALL show exactly when records remain.
        EXPECT_EQ (page->getButton (LibButtonSave).isVisible(), ! f.expected.empty());
        EXPECT_EQ (page->getButton (LibButtonClearAll).isVisible(), ! f.expected.empty());
        // Only the delete flows select a row, which can leave RENAME shown; all other flows must
        // hide it.
        if (f.start != deleteSecond)
        {
            EXPECT_FALSE (page->getButton (LibButtonRename).isVisible());
        }
        // No flow here selects a program, so none reaches the plug-in.
        EXPECT_EQ (device().getProgramBank().getEditBufferBlock(), editBuffer);
    }
}

TEST_F (LibraryPage, LoadMenuFilesAndBanks)
{
    // An import while a category is shown replaces without a question and shows every record;
    // the caption stays.
    page->categoryChosen (4);
    loadFromMenu (200);
    // One open chooser accepts both library files and bank files.
    EXPECT_EQ (choosers.last().filters, "*.take5_lib;*.take5_bank");
    choosers.choose (libraryFile ("two.take5_lib", { 101, 102 }));
    // With category 4 shown, the import asked nothing and replaced the library. The filter mode
    // returns to 0, yet the caption keeps that category's name.
    EXPECT_EQ (names(), progs ({ 101, 102 }));
    EXPECT_EQ (store().getFilterMode(), 0);
    EXPECT_EQ (page->caption->text, "Strings");

    // These are the items of the menu opened for the first load: 35 entries, with library and bank
    // files first, ids from 100 to 131 after them, and 777 last for the preset bank.
    const auto ids = menus.itemIds();
    ASSERT_EQ (ids.size(), 35u);
    EXPECT_EQ (ids.front(), 200);
    EXPECT_EQ (ids[1], 300);
    EXPECT_EQ (ids[2], 100);
    EXPECT_EQ (ids[33], 131);
    EXPECT_EQ (ids.back(), 777);
    const auto texts = menus.itemTexts();
    EXPECT_EQ (texts[0], "From Library File");
    EXPECT_EQ (texts[1], "From Program Bank File");
    EXPECT_EQ (texts[2], "Load From User 1");
    EXPECT_EQ (texts[18], "Load From Factory 1");
    EXPECT_EQ (texts[34], "Import from FX Preset Bank");
    EXPECT_EQ (menus.target(), &page->getButton (LibButtonLoad));

    // Each case loads one way and names the question and the status text it should produce; empty
    // means none.
    struct Case { const char* name; std::function<void()> load; juce::String question, status; };
    // The head marker plus one record short by a byte: no whole record, so nothing is imported.
    juce::MemoryBlock short4108 (LibraryStore::headMarker, 13);
    short4108.append (recordsOf ({ 7 }).getData(), RecordBytes - 1);
    // Two program dumps placed back to back make the bank file that does import.
    auto dumps = filetest::makeProgramDump (makeRecord (301));
    dumps.addArray (filetest::makeProgramDump (makeRecord (302)));

    const Case cases[] = {
        { "4108-byte library file", [&] { loadFromMenu (200); choosers.choose (dir.write ("short.take5_lib", short4108.getData(), short4108.getSize())); }, "", "No program in the file" },
        { "head-only library file", [&] { loadFromMenu (200); choosers.choose (dir.write ("head.take5_lib", LibraryStore::headMarker, 13)); }, "", "No program in the file" },
        { "missing file", [&] { loadFromMenu (200); choosers.choose (dir.file ("gone.take5_lib")); }, "", "File could not be read" },
        { "three-byte bank file", [&] { loadFromMenu (300); choosers.choose (dir.write ("tiny.syx", "\xF0\x01\xF7", 3)); }, "", "File too short" },
        { "bank file without a dump", [&] { loadFromMenu (300); choosers.choose (dir.write ("empty.syx", "\xF0\x01\x02\x03\x04\x05\x06\x07\x08\x09\xF7", 11)); }, "", "No program in the file" },
        { "foreign file", [&] { loadFromMenu (200); choosers.choose (dir.write ("foreign.take5_lib", "not a library at all", 20)); }, "", "Not a library or bank file" },
        { "chooser cancelled", [&] { loadFromMenu (300); choosers.cancel(); }, "", "" },
        { "bank file", [&] { loadFromMenu (300); choosers.choose (dir.write ("two.syx", dumps)); }, "Append Programs?", "" },
        { "device bank", [&] { loadFromMenu (116); }, "Append Programs?", "" },
        { "preset bank", [&] { loadFromMenu (777); }, "Append Programs?", "" },
        { "menu dismissed", [&] { press (LibButtonLoad); menus.dismiss(); }, "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The status is cleared first, so each case's text is its own.
        page->statusLabel->setText ({}, juce::dontSendNotification);
        c.load();
        EXPECT_EQ (question(), c.question);
        EXPECT_EQ (page->statusLabel->getText(), c.status);

        // An import that asks is answered NO to Append and NO to Save, which replaces the library
        // without writing anything.
        if (page->isOverlayShown())
        {
            answer ("NO");
            answer ("NO");
        }
    }

    // The last answered import replaced the library with the 128 presets, duplicates dropped.
    EXPECT_GE (store().getNumRecords(), 1);
    // The preset-bank case is the last one that imports. Its 128 slots give at most 128 distinct
    // records, and at least one.
    EXPECT_LE (store().getNumRecords(), 128);
}

TEST_F (LibraryPage, ARowClickMakesTheRecordTheCurrentProgram)
{
    fill ({ 1, 2, 3 });
    // Preset 5 is current, so the click must write to that slot and to no other.
    device().currentPreset = 5;
    auto& bank = device().getProgramBank();
    std::vector<juce::MemoryBlock> before;
    // All 128 slots are kept, to show that only slot 5 changes.
    for (int i = 0; i < 128; ++i)
        before.push_back (bank.getProgramBytes (i));
    // Sent messages and events are read once before the click. The checks after it expect nothing
    // sent and the edit-buffer notice among the events.
    rig.sent();
    rig.events();

    // A y of 34 + 5 falls in the second row, which is record 1, as the checks below take it.
    gui::Mouse (list()).click (100, 34 + 5);

    const juce::MemoryBlock record (store().record (1), RecordBytes);
    EXPECT_EQ (bank.getProgramBytes (5), record);
    EXPECT_EQ (bank.getEditBufferBlock(), record);
    for (int i = 0; i < 128; ++i)
        if (i != 5)
        {
            EXPECT_EQ (bank.getProgramBytes (i), before[(size_t) i]) << i;
        }
    // Applying a record changes the bank and the edit buffer in place; nothing is sent to the
    // device.
    EXPECT_TRUE (rig.sent().empty());
    const auto events = rig.events();
    EXPECT_NE (std::find (events.begin(), events.end(), EventEditBufferLoaded), events.end());
    EXPECT_TRUE (page->getButton (LibButtonRename).isVisible());
    EXPECT_TRUE (page->getButton (LibButtonDelete).isVisible());

    // The main window's down key steps through the same notice.
    list().selectRecord (2);
    EXPECT_EQ (bank.getEditBufferBlock(), juce::MemoryBlock (store().record (2), RecordBytes));

    // A double click has applied the row by its first press, then asks the window to close.
    DoneListener window;
    page->getButton (LibButtonDone).addListener (&window);
    // A y of 5 is in row 0. The first press applies record 0, and the double click reports DONE's
    // id 1201 to the window once.
    gui::Mouse (list()).doubleClick (100, 5);
    EXPECT_EQ (window.ids, std::vector<int> { 1201 });
    EXPECT_EQ (bank.getEditBufferBlock(), juce::MemoryBlock (store().record (0), RecordBytes));

    // The overlay's YES carries DONE's id but is not DONE.
    page->askQuestion ("Append Programs?", "CANCEL", "YES", "NO", DialogImport, 5);
    // The page tells the overlay's OK from its own DONE by the button, not by the id: the question
    // stays open and the window hears nothing new.
    page->libButClicked (page->overlay->okButton.get(), 1201);
    EXPECT_TRUE (page->isOverlayShown());
    EXPECT_EQ (window.ids.size(), 1u);
}

TEST_F (LibraryPage, AddCurrentRenameAndCategories)
{
    auto& bank = device().getProgramBank();
    device().currentPreset = 2;

    // The library holds the edit buffer: only the notice, one "OK".
    store().parseRecords (bank.getEditBufferBlock(), 0);
    list().commitImport (false);
    // The notice names the held program by its trimmed edit-buffer name.
    const auto held = bank.getEditBufferName().trimEnd();
    press (LibButtonAddCurrent);
    EXPECT_EQ (question(), held + " Program already exists in the library.");
    EXPECT_EQ (answers(), juce::StringArray { "OK" });
    answer ("OK");
    EXPECT_FALSE (page->isOverlayShown());
    EXPECT_EQ (store().getNumRecords(), 1);

    // Added under the dialog's name and category, which the edit buffer takes; no preset changes.
    const auto presetTwo = bank.getProgramBytes (2);
    // An empty typed name is stored as Untitled. The chosen category goes to both the library
    // record and the edit buffer.
    struct Add { const char* typed; int category; const char* stored; };
    for (const auto& a : { Add { "", 5, "Untitled" }, Add { "Glass Pad", 2, "Glass Pad" } })
    {
        SCOPED_TRACE (a.stored);
        // Each pass puts a new record into the edit buffer, so it is not held yet. The name
        // question then appears, offering that record's own name.
        bank.setEditBufferArray (juce::Array<char> (static_cast<const char*> (makeRecord (900 + a.category).getData()), RecordBytes));
        press (LibButtonAddCurrent);
        EXPECT_EQ (question(), "Program name:");
        EXPECT_EQ (page->overlay->getText(), "Prog " + juce::String (900 + a.category));
        page->overlay->textEditor->setText (a.typed);
        page->overlay->category = a.category;
        answer ("OK");

        const int last = store().getNumRecords() - 1;
        EXPECT_EQ (store().libraryRecordName (last).trimEnd(), a.stored);
        EXPECT_EQ (store().getRecordCategory (last), a.category);
        EXPECT_EQ (bank.getEditBufferName().trimEnd(), a.stored);
        EXPECT_EQ (bank.getEditBufferCategory(), a.category);
        // Preset 2 is current, but adding touches only the library and the edit buffer.
        EXPECT_EQ (bank.getProgramBytes (2), presetTwo);
        EXPECT_FALSE (page->isOverlayShown());
    }

    // RENAME with an empty text changes nothing.
    list().selectRow (1);
    // Row 1 is Untitled from the first pass. The offered text is its stored name with the padding
    // kept.
    press (LibButtonRename);
    EXPECT_EQ (question(), "Rename Untitled:");
    EXPECT_EQ (page->overlay->getText(), "Untitled        ");
    page->overlay->textEditor->setText ({});
    answer ("OK");
    EXPECT_EQ (store().libraryRecordName (1).trimEnd(), "Untitled");
    EXPECT_EQ (store().getFilterMode(), 0);

    // A rename while all rows show switches to the stored filter category (0, never chosen).
    list().selectRow (1);
    press (LibButtonRename);
    page->overlay->textEditor->setText ("Warm Keys");
    // Category 0 is given, so the renamed record lands in the category the filter switches to, and
    // the row count there matches the store.
    page->overlay->category = 0;
    answer ("OK");
    EXPECT_EQ (store().libraryRecordName (1).trimEnd(), "Warm Keys");
    EXPECT_EQ (store().getRecordCategory (1), 0);
    EXPECT_EQ (store().getFilterMode(), 1);
    EXPECT_EQ (page->caption->text, "- Not Assigned -");
    EXPECT_EQ (list().getRowCount(), store().getCategoryCount (0));

    // A category that holds nothing hides SAVE and CLEAR ALL although the library has records.
    page->categoryChosen (20);
    // Category 20 holds none of the three records.
    EXPECT_EQ (list().getRowCount(), 0);
    EXPECT_FALSE (page->getButton (LibButtonSave).isVisible());
    EXPECT_FALSE (page->getButton (LibButtonClearAll).isVisible());
    EXPECT_TRUE (page->getButton (LibButtonLoad).isVisible());
    // Category 26 is the all-records entry: no caption, all three rows, and the size shown on its
    // count label.
    page->categoryChosen (26);
    EXPECT_EQ (page->caption->text, "");
    EXPECT_EQ (list().getRowCount(), 3);
    EXPECT_EQ (page->grid->countLabels[26]->text, "Size: 3");
    EXPECT_EQ (page->grid->countLabels[20]->text, "");

    // Help texts follow the mouse.
    page->libButEntered (&page->getButton (LibButtonLoad), LibButtonLoad);
    EXPECT_EQ (page->statusLabel->getText(), "Load Library or Bank Files");
    page->libButExited (&page->getButton (LibButtonLoad), LibButtonLoad);
    EXPECT_EQ (page->statusLabel->getText(), "");
}

TEST_F (LibraryPage, EmptyDefaultFileShowsSizeZero)
{
    const auto file = defaultLibraryPath();
    file.getParentDirectory().createDirectory();
    juce::MemoryBlock image (LibraryStore::headMarker, 13);
    image.append (LibraryStore::tailMarker, 13);
    // The head and tail markers with nothing between them form a library with no records.
    ASSERT_TRUE (file.replaceWithData (image.getData(), image.getSize()));

    page->loadDefaultLibrary();
    EXPECT_EQ (page->grid->countLabels[26]->text, "Size: 0");
    // No category has records, so every per-category label is blank.
    for (int c = 0; c < 26; ++c)
        EXPECT_EQ (page->grid->countLabels[(size_t) c]->text, "") << c;
    EXPECT_FALSE (page->getButton (LibButtonSave).isVisible());
    // Removed, so later tests start without a default library.
    file.deleteFile();
}

// What went wrong with the default library is told when the page loads it: a damaged file with
// the records it gave, and a close whose write failed, naming the file, its library kept.
TEST_F (LibraryPage, DefaultLibraryTroubleIsToldWhenItLoads)
{
    // Writes pending from earlier pages finish first, so none can recreate a default file after
    // this cleanup.
    LibraryStore::waitForBackgroundSaves();
    for (const auto& f : getSettingsFolder().findChildFiles (juce::File::findFiles, false, "default_Lib*"))
        f.deleteFile();

    const auto file = defaultLibraryPath();
    juce::MemoryBlock damaged (LibraryStore::headMarker, 13);
    // Two whole records and 700 bytes of the third, with no tail marker. The reader keeps the two
    // whole records.
    damaged.append (recordsOf ({ 11, 12, 13 }).getData(), 2 * RecordBytes + 700);
    ASSERT_TRUE (file.replaceWithData (damaged.getData(), damaged.getSize()));

    page->loadDefaultLibrary();
    EXPECT_EQ (page->statusLabel->getText(), "Default library damaged: 2 programs read; the file is kept aside when the library is saved");
    EXPECT_FALSE (page->isOverlayShown());
    // Adding a program makes the library differ from the file, so the close has something to
    // write.
    list().addProgram ("Added", makeRecord (14));

    {
        // While the settings folder refuses writes, the close's background save fails. The scope
        // ends only after waiting for that save.
        filetest::ScopedReadOnlyFolder readOnly (getSettingsFolder());
        if (! readOnly.blocks())
            GTEST_SKIP() << "no way to make a folder read-only here";
        page.reset(); // the editor closes; its write fails on the writer thread
        LibraryStore::waitForBackgroundSaves();
    }

    juce::MemoryBlock onDisk;
    ASSERT_TRUE (file.loadFileAsData (onDisk));
    // The failed write left the damaged file unchanged.
    EXPECT_EQ (onDisk, damaged);

    page = std::make_unique<LibClass> (rig.processor.get());
    page->setSize (1000, 528);
    page->loadDefaultLibrary();
    // The next load reports the failed write with the file's full path and brings back the library
    // as it was at close: both records read and the added one.
    EXPECT_TRUE (question().contains ("Could not write " + file.getFullPathName())) << question();
    EXPECT_EQ (names(), (juce::StringArray { libraryRecordName (static_cast<const uint8_t*> (makeRecord (11).getData())).trimEnd(),
                                             libraryRecordName (static_cast<const uint8_t*> (makeRecord (12).getData())).trimEnd(), "Added" }));

    // The next close writes it, the damaged original set aside first.
    page.reset();
    LibraryStore::waitForBackgroundSaves();
    juce::MemoryBlock setAside;
    // The damaged file was set aside as default_Lib-1 before the new one was written. The new file
    // is 26 marker bytes plus three records.
    ASSERT_TRUE (getSettingsFolder().getChildFile ("default_Lib-1.take5_lib").loadFileAsData (setAside));
    EXPECT_EQ (setAside, damaged);
    EXPECT_EQ (file.getSize(), 26 + 3 * RecordBytes);
    file.deleteFile();
    getSettingsFolder().getChildFile ("default_Lib-1.take5_lib").deleteFile();
}

// A close that found another instance's file holding a program its library lacked kept that
// file aside: the page names the copy when it next loads, once.
TEST_F (LibraryPage, ACopyKeptAsideIsNamedWhenItLoads)
{
    LibraryStore::waitForBackgroundSaves();
    // Lock files are left alone; only library files and their copies are removed.
    for (const auto& f : getSettingsFolder().findChildFiles (juce::File::findFiles, false, "*default_Lib*.take5_lib*"))
        if (! f.getFileName().endsWith (".lock"))
            f.deleteFile();

    const auto file = defaultLibraryPath();
    // The default library starts with record 11 alone.
    libraryFile ("base.take5_lib", { 11 }).copyFileTo (file);
    page->loadDefaultLibrary();
    list().addProgram ("Mine", makeRecord (12));
    {
        // A second store reads the same default file, adds Theirs and saves it before this page
        // closes.
        LibraryStore other;
        other.loadDefaultLibrary();
        other.addProgram ("Theirs", makeRecord (13));
        ASSERT_TRUE (other.saveDefaultLibrary());
    }

    page.reset(); // the editor closes; the writer thread finds the other instance's file
    LibraryStore::waitForBackgroundSaves();

    // The page is loaded twice. Both times its own library, 11 and Mine, is what was written; only
    // the first load names the copy kept aside, and the second shows no overlay.
    for (const bool first : { true, false })
    {
        page = std::make_unique<LibClass> (rig.processor.get());
        page->setSize (1000, 528);
        page->loadDefaultLibrary();
        EXPECT_EQ (names(), (juce::StringArray { "Prog 11", "Mine" }));

        if (first)
            EXPECT_TRUE (question().contains ("kept as default_Lib-1.take5_lib")) << question();
        else
            EXPECT_FALSE (page->isOverlayShown()) << question();
    }

    // Closing and waiting again keeps the writer from touching these files after the cleanup.
    page.reset();
    LibraryStore::waitForBackgroundSaves();
    file.deleteFile();
    getSettingsFolder().getChildFile ("default_Lib-1.take5_lib").deleteFile();
}

TEST_F (LibraryPage, LateAnswersAfterThePageHasGoneDoNothing)
{
    const auto file = libraryFile ("two.take5_lib", { 101, 102 });

    struct Case { const char* name; std::function<void()> open; std::function<void()> late; };
    // The recorders still accept a late choice, so choose returns true. With the page gone,
    // nothing opens and nothing is written.
    const Case cases[] = {
        { "LOAD menu", [&] { press (LibButtonLoad); }, [&] { EXPECT_TRUE (menus.choose (200)); EXPECT_FALSE (choosers.isOpen()); } },
        { "open chooser", [&] { loadFromMenu (200); }, [&] { EXPECT_TRUE (choosers.choose (file)); } },
        { "save chooser", [&] { fill ({ 1 }); press (LibButtonSave); }, [&] { EXPECT_TRUE (choosers.choose (dir.file ("late.take5_lib"))); } },
        { "question then its chooser", [&] { fill ({ 1 }); press (LibButtonClearAll); answer ("YES"); },
          [&] { EXPECT_TRUE (choosers.choose (dir.file ("late.take5_lib"))); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        page = std::make_unique<LibClass> (rig.processor.get());
        page->setSize (1000, 528);
        c.open();
        page.reset();
        c.late();
        // Messages posted by the late answer are delivered before the file check.
        gui::deliverPendingMessages();
        // late.take5_lib is the file every save case would have written.
        EXPECT_FALSE (dir.file ("late.take5_lib").exists());
    }
}

//==============================================================================
TEST_F (LibraryPage, Picture)
{
    std::vector<int> seeds;
    for (int i = 0; i < 40; ++i)
        seeds.push_back (i * 2 + 1); // categories seed % 4: 0, 1, 2, 3 -> twenty of 1 and twenty of 3
    // Categories come from seed % 4: odd seeds give 1 or 3, twenty records each.
    fill (seeds, 4);
    page->categoryChosen (3);
    list().selectRow (2);
    // Selecting row 2 and one wheel step give the picture a selected row and a wheel movement.
    gui::Mouse (list()).wheel (100, 100, -1.0f);

    const auto image = gui::paintToImage (*page);
    // The picture is written beside the test executable; failing to open or write the file fails
    // the test.
    const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("library_page.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));

    ASSERT_EQ (list().getRowCount(), 20);
    EXPECT_EQ (page->caption->text, "Organs");
    EXPECT_EQ (page->grid->countLabels[3]->text, "20");
    EXPECT_EQ (page->grid->countLabels[26]->text, "Size: 40");
    // Fifteen rows: the row fill shows in the last row of the list, and the thumb on the strip.
    EXPECT_EQ (image.getPixelAt (20 + 200, 10 + 14 * 34 + 8), juce::Colour (0xff3b3b43));
    // The thumb pixel is compared with the thumb artwork's pixel at (12, 21), offset by the list's
    // thumbTop.
    EXPECT_EQ (image.getPixelAt (20 + 304 + 12, 10 + list().thumbTop + 21), SkinArt::load ("list_thumb_png").getPixelAt (12, 21));

    // RENAME's question covers the whole page.
    press (LibButtonRename);
    ASSERT_TRUE (page->isOverlayShown());
    EXPECT_EQ (page->overlay->getBounds(), page->getLocalBounds());
    const auto asked = gui::paintToImage (*page);
    const auto questionFile = file.getSiblingFile ("library_page_rename.png");
    questionFile.deleteFile();
    juce::FileOutputStream questionOut (questionFile);
    ASSERT_TRUE (questionOut.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (asked, questionOut));
}

//==============================================================================
namespace
{
// A separate fixture name for the threaded test; it adds nothing to LibraryPage.
class LibraryPageThreads : public LibraryPage {};
}

// LOAD's preset-bank import copies each slot under the device lock: a slot stored meanwhile by
// another thread arrives whole, never half old and half new.
TEST_F (LibraryPageThreads, PresetBankImportWhileAnotherThreadStores)
{
    auto& bank = device().getProgramBank();
    {
        // Slots 0 to 127 get records 0 to 127 under the device lock before the storer thread
        // starts.
        const juce::ScopedLock sl (device().deviceLock);
        for (int i = 0; i < 128; ++i)
            bank.setProgramFromBlock (i, makeRecord (i));
    }

    std::vector<juce::MemoryBlock> incoming;
    for (int i = 0; i < 8; ++i)
        incoming.push_back (makeRecord (1000 + i));

    std::atomic<bool> stop { false };
    std::thread storer ([&]
    {
        for (int n = 0; ! stop.load(); ++n)
        {
            {
                const juce::ScopedLock sl (device().deviceLock);
                // Slot n % 4 gets incoming record (n / 4) % 8. So n from 0 to 3 puts record 1000
                // into slots 0 to 3, n from 4 to 7 puts in record 1001, and so on.
                bank.setProgramFromBlock (n % 4, incoming[(size_t) (n / 4) % incoming.size()]);
            }
            // Let the page's per-slot copies take the lock too; a storer that never lets go
            // only makes the test slow, it shows nothing more.
            std::this_thread::yield();
        }
    });

    int torn = 0;
    for (int round = 0; round < 40; ++round)
    {
        // Each round builds a page with an empty library, so the preset-bank import replaces
        // without a question.
        page = std::make_unique<LibClass> (rig.processor.get());
        loadFromMenu (777);

        for (int i = 0; i < store().getNumRecords(); ++i)
        {
            // The seed is read back from the record's name after "Prog ". A slot copied while
            // being stored would not equal makeRecord of that seed.
            const int seed = store().libraryRecordName (i).fromFirstOccurrenceOf ("Prog ", false, false).getIntValue();
            torn += juce::MemoryBlock (store().record (i), RecordBytes) == makeRecord (seed) ? 0 : 1;
        }
    }

    stop = true;
    storer.join();
    EXPECT_EQ (torn, 0);
    // Slots 4 to 127 are never stored into and hold 124 distinct records. Slots 0 to 3 may hold
    // equal records, which the import drops, so at least 124 remain.
    EXPECT_GE (store().getNumRecords(), 124);
}
