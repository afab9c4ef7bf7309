// The library manager window, its PRESET BANK page and the SET CURRENT dialog: what each button,
// menu, chooser and click does to the plug-in's 128 presets, and the window's pictures.
#include "support/GuiKit.h"
#include "support/FileTestSupport.h"
#include "support/ProcessorRig.h"
#include "core/Bank_Program.h"
#include "editor/PluginEditor.h"
#include "core/PluginState.h"
#include "core/ProgramRecord.h"
#include "devicelink/DeviceEvent.h"
#include "editor/AppBar.h"
#include "editor/EditorPanel.h"
#include "editor/MainComp.h"
#include "librarian/LibClass.h"
#include "librarian/Lib_Manager_Win.h"
#include "librarian/Plugin_Bank.h"
#include "panel/KeyPlayClass.h"
#include "panel/TextInputCont.h"
#include "panel/VyrBut.h"
#include "panel/WinMovCan.h"
#include <atomic>
#include <thread>

using filetest::makeRecord;

namespace
{
// Bytes in one program record; a program state file is a 28-byte head plus one such record, 4124
// bytes in all.
constexpr int PresetRecordBytes = Bank_Program::recordSize;

// Reads the whole file into one block.
juce::MemoryBlock fileBlock (const juce::File& f)
{
    juce::MemoryBlock b;
    f.loadFileAsData (b);
    return b;
}

juce::File pngBeside (const juce::String& name)
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (name);
}

// The old file is deleted first because juce::FileOutputStream appends to an existing file, which
// would leave the old image's bytes in front of the new one.
void writePng (const juce::Image& image, const juce::String& name)
{
    const auto file = pngBeside (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

class PresetBank : public gui::GuiTest
{
protected:
    // Gives all 128 presets distinct records, with seed 1000 + i, category i % 5 and name "Preset
    // i", so every slot can be told apart. Preset 0 is made current, and draining the rig's events
    // and sent messages leaves each test to see only its own. Tests that need fresh presets call
    // this again, which also builds a new page.
    void SetUp() override
    {
        for (int i = 0; i < 128; ++i)
            presets().setProgramFromBlock (i, makeRecord (1000 + i, i % 5, ("Preset " + juce::String (i)).toRawUTF8()));

        rig.processor->setCurrentProgram (0);
        page = std::make_unique<Plugin_Bank> (rig.processor.get());
        page->setSize (1000, 528);
        rig.events();
        rig.sent();
    }

    void TearDown() override
    {
        // The page is destroyed before the base teardown runs.
        page.reset();
        gui::GuiTest::TearDown();
    }

    MidiCntrState& device() { return rig.processor->getDeviceLink(); }
    Bank_Program& presets() { return device().getProgramBank(); }
    juce::MemoryBlock slot (int i) { return presets().getProgramBytes (i); }
    juce::MemoryBlock editBuffer() { return presets().getEditBufferBlock(); }

    std::vector<juce::MemoryBlock> allSlots()
    {
        std::vector<juce::MemoryBlock> out;
        for (int i = 0; i < 128; ++i)
            out.push_back (slot (i));
        return out;
    }

    // Presses the button 5 pixels in from its top left corner.
    void press (PresetBankButton id) { gui::Mouse (page->getButton (id)).press (5, 5); }

    // These ASSERTs return only from this helper, so after a failure the test itself goes on.
    void fromMenu (PresetBankButton button, int id)
    {
        press (button);
        ASSERT_TRUE (menus.isOpen());
        ASSERT_TRUE (menus.choose (id));
    }

    // Opens the LOAD menu, picks the item and then picks the given file in the chooser.
    void loadFile (int id, const juce::File& file)
    {
        fromMenu (PresetBankLoad, id);
        ASSERT_TRUE (choosers.isOpen());
        choosers.choose (file);
    }

    // Presses the first visible dialog button whose caption matches, and fails the test when none
    // does.
    void answer (TextInputCont& input, const juce::String& caption)
    {
        for (auto* b : { input.okButton.get(), input.noButton.get(), input.cancelButton.get() })
            if (b->isVisible() && b->caption == caption)
                return gui::Mouse (*b).press (5, 5);
        FAIL() << "no button " << caption;
    }

    devtest::ProcessorRig rig;
    gui::MenuRecorder menus;
    gui::FileChooserRecorder choosers;
    filetest::TempFolder dir { "presetbank" };
    std::unique_ptr<Plugin_Bank> page;
};
}

//==============================================================================
TEST_F (PresetBank, ButtonsLayoutAndMenus)
{
    struct Place { PresetBankButton id; juce::Rectangle<int> bounds; };
    // All five buttons share x 880, width 100 and height 34; LOAD and SAVE sit 40 apart at the
    // top, SET CURRENT and RENAME 40 apart lower down, and DONE at the bottom.
    const Place places[] = { { PresetBankLoad, { 880, 10, 100, 34 } },       { PresetBankSave, { 880, 50, 100, 34 } },
                             { PresetBankSetCurrent, { 880, 358, 100, 34 } }, { PresetBankRename, { 880, 398, 100, 34 } },
                             { PresetBankDone, { 880, 488, 100, 34 } } };
    for (const auto& p : places)
        EXPECT_EQ (page->getButton (p.id).getBounds(), p.bounds) << p.id;

    // One row for each of the 128 presets.
    EXPECT_EQ (page->list->getBounds(), juce::Rectangle<int> (20, 10, 334, 510));
    EXPECT_EQ (page->list->getRowCount(), 128);
    EXPECT_EQ (page->buttons.back()->id, PresetBankDone);

    // RENAME waits for a selected preset; the rest always show.
    EXPECT_FALSE (page->getButton (PresetBankRename).isVisible());
    for (auto id : { PresetBankLoad, PresetBankSave, PresetBankSetCurrent, PresetBankDone })
        EXPECT_TRUE (page->getButton (id).isVisible()) << id;
    page->list->selectRow (2);
    EXPECT_TRUE (page->getButton (PresetBankRename).isVisible());

    // Help texts reach the status line and leave it again.
    page->libButEntered (&page->getButton (PresetBankSetCurrent), PresetBankSetCurrent);
    EXPECT_EQ (page->statusLabel->getText(), "Import current preset to the preset bank.");
    page->libButExited (&page->getButton (PresetBankSetCurrent), PresetBankSetCurrent);
    EXPECT_EQ (page->statusLabel->getText(), "");

    press (PresetBankLoad);
    const auto ids = menus.itemIds();
    // Three file items, then 32 bank items, 16 user and 16 factory by their texts, ending at id
    // 131; id 131 loads device bank 31 in the device bank test.
    ASSERT_EQ (ids.size(), 35u);
    EXPECT_EQ (menus.target(), &page->getButton (PresetBankLoad));
    const auto texts = menus.itemTexts();
    EXPECT_EQ (std::vector<int> (ids.begin(), ids.begin() + 4), (std::vector<int> { 11, 10, 14, 100 }));
    EXPECT_EQ (texts[0], "Load Single Preset File");
    EXPECT_EQ (texts[1], "Load Preset Bank File");
    EXPECT_EQ (texts[2], "Load Program Bank from File");
    EXPECT_EQ (texts[3], "Load From User 1");
    EXPECT_EQ (texts[18], "Load From User G");
    EXPECT_EQ (texts[34], "Load From Factory G");
    EXPECT_EQ (ids.back(), 131);
    menus.dismiss();

    // The current preset is 2 now (the selection made it current).
    press (PresetBankSave);
    // The first item's text carries the current preset's name.
    EXPECT_EQ (menus.itemIds(), (std::vector<int> { 21, 20 }));
    EXPECT_EQ (menus.itemTexts(), juce::StringArray ({ "Save Preset 2 Preset as", "Save Preset Bank as" }));
    menus.dismiss();
    // Opening the menus never opened a file chooser.
    EXPECT_EQ (choosers.shownCount(), 0);
}

// Both files as the page writes them, then loaded into a second processor byte for byte.
TEST_F (PresetBank, SavedFilesLoadIntoAnotherProcessor)
{
    presets().setProgramName (5, "Basic Program");
    rig.processor->setCurrentProgram (5);
    auto edited = editBuffer();
    // Flipping one byte of the edit buffer makes it differ from slot 5, so the checks can tell
    // which of the two the save wrote.
    static_cast<uint8_t*> (edited.getData())[300] ^= 0x55;
    presets().setEditBufferBytes (edited.getData(), PresetRecordBytes);
    ASSERT_NE (slot (5), editBuffer());

    fromMenu (PresetBankSave, PresetMenuSavePreset);
    ASSERT_TRUE (choosers.isOpen());
    EXPECT_TRUE (choosers.last().save);
    // The chooser starts from the current preset's name plus .fxp.
    EXPECT_EQ (choosers.last().startFile.getFileName(), "Basic Program.fxp");
    const auto fxp = dir.file ("Basic Program.fxp");
    choosers.choose (fxp);

    const auto program = fileBlock (fxp);
    ASSERT_EQ (program.getSize(), 4124u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (program.getData()), 28), "takeMorvikSettingsVersion100");
    EXPECT_EQ (slot (5), edited); // saving stored the edited program into its slot
    // After the 28-byte head, the file holds the edited record.
    EXPECT_EQ (juce::MemoryBlock (static_cast<const char*> (program.getData()) + 28, PresetRecordBytes), edited);

    fromMenu (PresetBankSave, PresetMenuSaveBank);
    EXPECT_EQ (choosers.last().startFile.getFileName(), "Take5 Preset Bank.fxb");
    const auto fxb = dir.file ("Take5 Preset Bank.fxb");
    choosers.choose (fxb);
    const auto bank = fileBlock (fxb);
    ASSERT_EQ (bank.getSize(), 528409u);
    // The last byte of the bank file is the current program, 5.
    EXPECT_EQ ((int) static_cast<const uint8_t*> (bank.getData())[528408], 5);

    // A second rig and page; they share the fixture's menu and chooser recorders.
    devtest::ProcessorRig second;
    Plugin_Bank other (second.processor.get());
    auto& otherPresets = second.processor->getDeviceLink().getProgramBank();

    gui::Mouse (other.getButton (PresetBankLoad)).press (5, 5);
    menus.choose (PresetMenuLoadBank);
    EXPECT_FALSE (choosers.last().save);
    choosers.choose (fxb);
    juce::MemoryBlock state;
    second.processor->getStateInformation (state);
    // The loaded bank reproduces the saved state byte for byte, current program 5 included.
    EXPECT_EQ (state, bank);
    EXPECT_EQ (second.processor->getCurrentProgram(), 5);

    // Slot 5 is changed first, so the preset load visibly replaces it.
    otherPresets.setProgramFromBlock (5, makeRecord (77));
    gui::Mouse (other.getButton (PresetBankLoad)).press (5, 5);
    menus.choose (PresetMenuLoadPreset);
    choosers.choose (fxp);
    // The preset file goes into the current slot and into the edit buffer.
    EXPECT_EQ (otherPresets.getProgramBytes (5), edited);
    EXPECT_EQ (otherPresets.getEditBufferBlock(), edited);
    // Neither load sent anything to the device.
    EXPECT_TRUE (rig.sent().empty());
}

// A name the chooser got without its extension is asked about before it replaces a file.
TEST_F (PresetBank, AppendedExtensionOverAFileAsksFirst)
{
    // An empty name gives "Untitled" as the suggested file name.
    presets().setProgramName (0, "");
    rig.processor->setCurrentProgram (0);
    fromMenu (PresetBankSave, PresetMenuSavePreset);
    EXPECT_EQ (choosers.last().startFile.getFileName(), "Untitled.fxp");

    const auto existing = dir.write ("Mine.fxp", "old", 3);
    // The chooser returns "Mine"; the page adds .fxp and, since Mine.fxp exists, asks before
    // writing.
    choosers.choose (dir.file ("Mine"));
    ASSERT_TRUE (page->isRenameShown());
    EXPECT_EQ (page->renameInput->messageLabel->getText(), "Replace Mine.fxp?");
    EXPECT_FALSE (page->renameInput->textEditor->isVisible());
    answer (*page->renameInput, "CANCEL");
    // CANCEL left the 3-byte file as it was.
    EXPECT_EQ (existing.getSize(), 3);

    dir.write ("Mine.fxb", "old", 3);
    fromMenu (PresetBankSave, PresetMenuSaveBank);
    choosers.choose (dir.file ("Mine"));
    ASSERT_TRUE (page->isRenameShown());
    answer (*page->renameInput, "OK");
    // OK replaced Mine.fxb with a whole bank state, while Mine.fxp stayed untouched.
    EXPECT_EQ (dir.file ("Mine.fxb").getSize(), 528409);
    EXPECT_EQ (existing.getSize(), 3);
}

// Only the exact state sizes, bare or inside the chunk wrapper with a chunk of that size, and
// starting with the state's head, load.
TEST_F (PresetBank, StateFilesLoadOnlyAtTheirExactSize)
{
    // Built in a separate rig with seeds 5000 + i and current program 9, so the program state
    // carries slot 9's record, seed 5009.
    juce::MemoryBlock bankState, programState;
    {
        devtest::ProcessorRig source;
        auto& bank = source.processor->getDeviceLink().getProgramBank();
        for (int i = 0; i < 128; ++i)
            bank.setProgramFromBlock (i, makeRecord (5000 + i));
        source.processor->setCurrentProgram (9);
        source.processor->getStateInformation (bankState);
        source.processor->getCurrentProgramStateInformation (programState);
    }

    const auto fourCC = [] (const char* code) { return (int) juce::ByteOrder::bigEndianInt (code); };
    // Writes the head of a VST 2 fxp or fxb chunk file: CcnK, a byte size, FPCh or FBCh, a
    // version, the plug-in id Mrvk, the plug-in version, the program count and, for a bank, the
    // current program. Then come 124 or 28 zero bytes, the chunk size and the state itself.
    // chunkSize is passed separately so that it can disagree with the state's real length.
    const auto wrap = [fourCC] (const juce::MemoryBlock& state, bool bank, int chunkSize)
    {
        juce::MemoryOutputStream out;
        out.writeIntBigEndian (fourCC ("CcnK"));
        out.writeIntBigEndian (0);
        out.writeIntBigEndian (bank ? fourCC ("FBCh") : fourCC ("FPCh"));
        out.writeIntBigEndian (1);
        out.writeIntBigEndian (fourCC ("Mrvk"));
        out.writeIntBigEndian (1);
        out.writeIntBigEndian (bank ? 128 : 0);
        if (bank)
            out.writeIntBigEndian (0); // current program
        out.writeRepeatedByte (0, bank ? 124 : 28);
        out.writeIntBigEndian (chunkSize);
        out.write (state.getData(), state.getSize());
        return out.getMemoryBlock();
    };

    // A positive delta grows the copy with zero bytes; a negative one cuts bytes off the end.
    const auto cut = [] (const juce::MemoryBlock& b, int delta)
    {
        juce::MemoryBlock out (b);
        out.setSize ((size_t) ((int) b.getSize() + delta), true);
        return out;
    };

    // Bytes of exactly a state's size without the state's head are not a preset file.
    const auto noise = [] (int size, int seed)
    {
        juce::MemoryBlock out ((size_t) size);
        juce::Random random (seed);
        random.fillBitsRandomly (out.getData(), out.getSize());
        return out;
    };
    // A real program state whose 28-byte head is replaced.
    auto headless = programState;
    std::memset (headless.getData(), 'x', 28);

    struct Case { const char* what; bool bank; juce::MemoryBlock bytes; bool loads; };
    // Only exact sizes that start with the right head load, either bare or wrapped with a matching
    // chunk size; a bank state inside the program wrapper is refused.
    const Case cases[] = {
        { "bank, exact", true, bankState, true },
        { "bank, one more", true, cut (bankState, 1), false },
        { "bank, one less", true, cut (bankState, -1), false },
        { "bank, empty", true, {}, false },
        { "bank, foreign", true, juce::MemoryBlock ("<xml>not a bank</xml>", 21), false },
        { "bank, wrapped", true, wrap (bankState, true, 528409), true },
        { "bank, wrapped wrong chunk", true, wrap (cut (bankState, -1), true, 528408), false },
        { "bank, program wrapper", true, wrap (bankState, false, 528409), false },
        { "program, exact", false, programState, true },
        { "program, one more", false, cut (programState, 1), false },
        { "program, one less", false, cut (programState, -1), false },
        { "program, empty", false, {}, false },
        { "program, wrapped", false, wrap (programState, false, 4124), true },
        { "program, wrapped wrong chunk", false, wrap (cut (programState, 1), false, 4125), false },
        { "bank, random bytes", true, noise (528409, 1), false },
        { "bank, wrapped random bytes", true, wrap (noise (528409, 2), true, 528409), false },
        { "program, random bytes", false, noise (4124, 3), false },
        { "program, wrapped random bytes", false, wrap (noise (4124, 4), false, 4124), false },
        { "program, no head", false, headless, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Resets the presets and the page for each case, so every case starts from current preset
        // 0 and seeds 1000 + i.
        SetUp(); // fresh presets, current preset 0
        const auto before = allSlots();
        const auto editBefore = editBuffer();
        // The file is named after the case, with its commas dropped, and gets the extension of the
        // loader used.
        auto file = dir.write (juce::String (c.what).replace (",", "") + (c.bank ? ".fxb" : ".fxp"), c.bytes.getData(), c.bytes.getSize());
        file.create(); // an empty one too

        loadFile (c.bank ? PresetMenuLoadBank : PresetMenuLoadPreset, file);

        if (! c.loads)
        {
            EXPECT_EQ (allSlots(), before);
            EXPECT_EQ (editBuffer(), editBefore);
            EXPECT_EQ (rig.processor->getCurrentProgram(), 0);
            // Each refused file leaves a status text starting with "Not a preset".
            EXPECT_TRUE (page->statusLabel->getText().startsWith ("Not a preset")) << page->statusLabel->getText();
        }
        else if (c.bank)
        {
            // The bank load brings every source slot, here slot 100 with seed 5100, and current
            // program 9, whose record goes into the edit buffer.
            EXPECT_EQ (slot (100), makeRecord (5100));
            EXPECT_EQ (rig.processor->getCurrentProgram(), 9);
            EXPECT_EQ (editBuffer(), makeRecord (5009));
        }
        else
        {
            // The program load replaces only the current slot 0 and the edit buffer.
            EXPECT_EQ (slot (0), makeRecord (5009));
            EXPECT_EQ (editBuffer(), makeRecord (5009));
            EXPECT_EQ (slot (1), before[1]);
        }
    }

    // A cancelled chooser and a folder change nothing.
    const auto before = allSlots();
    loadFile (PresetMenuLoadBank, juce::File());
    loadFile (PresetMenuLoadBank, dir.folder);
    EXPECT_EQ (allSlots(), before);
}

TEST_F (PresetBank, DeviceBankAndSysexFilesReplaceLeadingPresets)
{
    // Fills the first 16 programs of device bank 31 with seeds 3100 + i.
    auto& bank31 = *device().getBank (31);
    for (int i = 0; i < 16; ++i)
        bank31.setProgramFromBlock (i, makeRecord (3100 + i));
    rig.processor->setCurrentProgram (40);
    const auto before = allSlots();

    // Menu id 131 loads device bank 31 at once, without asking.
    fromMenu (PresetBankLoad, 131);
    EXPECT_FALSE (page->isRenameShown()); // no question
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ (slot (i), i < 16 ? makeRecord (3100 + i) : before[(size_t) i]) << i;
    EXPECT_EQ (rig.processor->getCurrentProgram(), 40);

    struct Case { int dumps; int replaced; };
    // Each dump fills the next slot; 200 dumps still stop at 128 slots.
    for (const auto& c : { Case { 16, 16 }, Case { 99, 99 }, Case { 200, 128 } })
    {
        SCOPED_TRACE (c.dumps);
        SetUp();
        const auto old = allSlots();
        juce::MemoryBlock file;
        for (int i = 0; i < c.dumps; ++i)
        {
            // Dumps cycle through program numbers 0 to 15, yet the slots follow file order, with
            // dump i going into slot i.
            const auto dump = filetest::makeProgramDump (makeRecord (7000 + i), 0, i % 16);
            file.append (dump.getRawDataPointer(), (size_t) dump.size());
        }
        loadFile (PresetMenuLoadSysex, dir.write ("bank" + juce::String (c.dumps) + ".syx", file.getData(), file.getSize()));
        // The chooser offers .syx among its filters.
        EXPECT_EQ (choosers.last().filters.contains (".syx"), true);

        for (int i = 0; i < 128; ++i)
            ASSERT_EQ (slot (i), i < c.replaced ? makeRecord (7000 + i) : old[(size_t) i]) << i;
    }

    // A file without a dump loads nothing.
    const auto old = allSlots();
    // The file holds no complete program dump, so no slot changes.
    loadFile (PresetMenuLoadSysex, dir.write ("none.syx", "\xF0\x01\x02\xF7 garbage", 12));
    EXPECT_EQ (allSlots(), old);
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (PresetBank, RenameStoresSixteenCharactersAndTheCategory)
{
    // Selects the row, opens RENAME, types the text, sets the category and presses the named
    // button.
    const auto rename = [this] (int row, const juce::String& text, int category, const juce::String& button)
    {
        page->list->selectRow (row);
        press (PresetBankRename);
        ASSERT_TRUE (page->isRenameShown());
        page->renameInput->textEditor->setText (text, false);
        page->renameInput->category = category;
        answer (*page->renameInput, button);
        EXPECT_FALSE (page->isRenameShown());
    };

    page->list->selectRow (7);
    press (PresetBankRename);
    EXPECT_EQ (page->renameInput->messageLabel->getText(), "Rename Preset 7:");
    EXPECT_EQ (page->renameInput->getText().trimEnd(), "Preset 7");
    // The dialog opens with the preset's stored category, 7 % 5 = 2.
    EXPECT_EQ (page->renameInput->category, 7 % 5);
    EXPECT_EQ (page->renameInput->getBounds(), page->getLocalBounds());
    answer (*page->renameInput, "CANCEL");

    rename (8, "Nineteen Character", 3, "OK");
    // Names keep at most 16 characters.
    EXPECT_EQ (presets().getProgramName (8).trimEnd(), "Nineteen Charact");
    EXPECT_EQ (presets().getCategory (8), 3);

    rename (9, "", 11, "OK");
    // An empty text keeps the old name, while the category still changes.
    EXPECT_EQ (presets().getProgramName (9).trimEnd(), "Preset 9");
    EXPECT_EQ (presets().getCategory (9), 11);

    const auto beforeCancel = slot (10);
    rename (10, "Never", 2, "CANCEL");
    EXPECT_EQ (slot (10), beforeCancel);

    // The current preset's rename reaches the edit buffer and tells the window.
    rig.events();
    // Selecting row 10 made it current, so this rename also reaches the edit buffer.
    rename (10, "Current One", 4, "OK");
    EXPECT_EQ (rig.processor->getCurrentProgram(), 10);
    EXPECT_EQ (presets().getEditBufferName().trimEnd(), "Current One");
    EXPECT_EQ (presets().getEditBufferCategory(), 4);
    EXPECT_EQ (editBuffer(), slot (10));
    const auto events = rig.events();
    EXPECT_NE (std::find (events.begin(), events.end(), (int) EventEditBufferLoaded), events.end());
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (PresetBank, LeftAndRightClicksMakeThePresetCurrent)
{
    // Rows are 34 pixels high, so y 34 × 3 + 10 = 112 lands inside row 3.
    gui::Mouse (*page->list).click (60, 34 * 3 + 10);
    EXPECT_EQ (rig.processor->getCurrentProgram(), 3);
    EXPECT_EQ (editBuffer(), slot (3));

    gui::Mouse (*page->list).click (60, 34 * 6 + 10, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (rig.processor->getCurrentProgram(), 6);
    EXPECT_EQ (editBuffer(), slot (6));

    // The right click tells 65 and then 90; each makes the preset current.
    const auto events = rig.events();
    // One event comes from the left click and two from the right click.
    EXPECT_EQ (std::count (events.begin(), events.end(), (int) EventProgramSelected), 3);
    EXPECT_TRUE (rig.sent().empty());
}

//==============================================================================
namespace
{
class SetCurrent : public PresetBank
{
protected:
    TextSetCurCont& dialog() { return *page->setCurrent; }
};
}

TEST_F (SetCurrent, StoresTheEditBufferUnderTheTypedName)
{
    rig.processor->setCurrentProgram (3);
    auto edited = makeRecord (4242, 9, "Edited Sound");
    presets().setEditBufferBytes (edited.getData(), PresetRecordBytes);

    press (PresetBankSetCurrent);
    ASSERT_TRUE (page->isSetCurrentShown());
    EXPECT_EQ (dialog().getBounds(), page->getLocalBounds());
    EXPECT_EQ (dialog().nameEditor->getText(), "Edited Sound");
    // The target caption is the 1-based number, four spaces and the preset's name, so slot 3 shows
    // as "4    Preset 3".
    EXPECT_EQ (dialog().targetCaption, "4    Preset 3");
    EXPECT_EQ (dialog().nameEditor->getBounds(), juce::Rectangle<int> (360, 64, 280, 24));
    EXPECT_EQ (dialog().targetBox, juce::Rectangle<int> (360, 140, 280, 30));
    EXPECT_EQ (dialog().okButton->getBounds(), juce::Rectangle<int> (390, 256, 100, 34));
    EXPECT_EQ (dialog().cancelButton->getBounds(), juce::Rectangle<int> (510, 256, 100, 34));

    // The 20 typed characters are cut to 16 when stored.
    dialog().nameEditor->setText ("Twenty Characters!!!", false);
    gui::Mouse (*dialog().okButton).press (5, 5);

    EXPECT_FALSE (page->isSetCurrentShown());
    EXPECT_EQ (rig.processor->getCurrentProgram(), 3);
    EXPECT_EQ (presets().getProgramName (3).trimEnd(), "Twenty Character");
    auto expected = edited;
    // The expected record is the edit buffer with only its name field rewritten.
    ProgramRecord::writeName (static_cast<uint8_t*> (expected.getData()) + ProgramRecord::nameOffset, "Twenty Character");
    EXPECT_EQ (slot (3), expected);
    EXPECT_EQ (editBuffer(), expected);
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (SetCurrent, TargetPopupUntitledBorderAndCancel)
{
    auto dashed = makeRecord (11, 1, "----------------");
    presets().setEditBufferBytes (dashed.getData(), PresetRecordBytes);
    page->showSetCurrentDialog();
    // A name of sixteen dashes is offered as "Untitled".
    EXPECT_EQ (dialog().nameEditor->getText(), "Untitled");

    // A press on the box's border line opens nothing; one inside opens all 128 presets.
    gui::Mouse (dialog()).press (360, 150);
    // With targetBox at (360, 140, 280, 30), the presses on its left edge (x 360) and its top edge
    // (y 140) open no menu.
    gui::Mouse (dialog()).press (500, 140);
    EXPECT_EQ (menus.shownCount(), 0);
    gui::Mouse (dialog()).press (500, 155);
    ASSERT_TRUE (menus.isOpen());
    const auto ids = menus.itemIds();
    ASSERT_EQ (ids.size(), 128u);
    // Item ids are 1000 plus the preset index, so choosing 1127 picks preset 127.
    EXPECT_EQ (ids.front(), 1000);
    EXPECT_EQ (menus.itemTexts()[127], "128    Preset 127");
    menus.choose (1127);
    EXPECT_EQ (dialog().targetCaption, "128    Preset 127");

    gui::Mouse (*dialog().okButton).press (5, 5);
    EXPECT_EQ (rig.processor->getCurrentProgram(), 127);
    EXPECT_EQ (presets().getProgramName (127).trimEnd(), "Untitled");

    // MainComp follows EventProgramSelected with showRow; the list then shows that row.
    page->list->showRow (rig.processor->getCurrentProgram());
    EXPECT_EQ (page->list->getSelectedRow(), 127);
    // 510 / 34 = 15 rows show at once, so showing the last row, 127, makes the list start at 128 −
    // 15 = 113.
    EXPECT_EQ (page->list->firstVisibleRow, 113);

    // CANCEL changes nothing.
    const auto slots = allSlots();
    const auto edit = editBuffer();
    page->showSetCurrentDialog();
    dialog().nameEditor->setText ("Not Stored", false);
    gui::Mouse (*dialog().cancelButton).press (5, 5);
    EXPECT_FALSE (page->isSetCurrentShown());
    EXPECT_EQ (allSlots(), slots);
    EXPECT_EQ (editBuffer(), edit);
    EXPECT_EQ (rig.processor->getCurrentProgram(), 127);
}

//==============================================================================
namespace
{
// Records each code the title strip sends to its listeners.
struct WindowCodeRecorder : winToolListener
{
    void windowToolCode (WinMovCan*, int code) override { codes.push_back (code); }
    std::vector<int> codes;
};

class LibraryWindow : public gui::GuiTest
{
protected:
    // The window is created on its own; its content is sized to 1000 × 620, and the recorder
    // listens to its title strip.
    void SetUp() override
    {
        window = std::make_unique<Lib_Manager_Win> (rig.processor.get());
        content().setSize (1000, 620);
        content().getTitleStrip()->addListener (&codes);
    }

    void TearDown() override
    {
        // The editor goes first, then the window, and both go before the base teardown.
        editor.reset();
        window.reset();
        gui::GuiTest::TearDown();
    }

    Lib_Manager_Comp& content() { return *window->content; }

    // The main window, in place of the page's own window.
    MainComp* openMainWindow()
    {
        auto& link = rig.processor->getDeviceLink();
        link.setSettingsInt (20, 1000);
        link.setSettingsInt (24, 560);
        link.splashShown = true;
        // Dropping the fixture's window leaves the editor's library window as the only one.
        window.reset();

        editor = std::make_unique<MorvikAudioProcessorEditor> (*rig.processor);
        // Lets the messages the editor posted while opening run before the test goes on.
        gui::deliverPendingMessages();
        return editor->getMainComp();
    }

    // The main window's own library window, opened as the user opens it.
    MainComp* openThroughTheMainWindow()
    {
        auto* main = openMainWindow();
        main->showLibraryWindow();
        return main;
    }

    devtest::ProcessorRig rig;
    gui::MenuRecorder menus;
    gui::FileChooserRecorder choosers;
    WindowCodeRecorder codes;
    std::unique_ptr<Lib_Manager_Win> window;
    std::unique_ptr<MorvikAudioProcessorEditor> editor;
};
}

TEST_F (LibraryWindow, FirstOpeningThroughTheMainWindow)
{
    auto& link = rig.processor->getDeviceLink();
    link.setSettingsInt (20, 1000);
    link.setSettingsInt (24, 560);
    link.splashShown = true;
    window.reset();
    rig.processor->setCurrentProgram (60);

    MorvikAudioProcessorEditor editor (*rig.processor);
    gui::deliverPendingMessages();
    auto* main = editor.getMainComp();
    main->showLibraryWindow();
    auto* win = main->getLibraryWindow();
    ASSERT_NE (win, nullptr);
    auto& c = *win->content;

    EXPECT_TRUE (win->isVisible());
    EXPECT_EQ (c.getBounds().getWidth(), 1000);
    EXPECT_EQ (c.getBounds().getHeight(), 620);
    EXPECT_EQ (c.getPageName(), "PRESET BANK");
    EXPECT_TRUE (c.isPresetBankPageVisible());
    EXPECT_EQ (c.getLibraryPage(), nullptr);
    auto& page = *c.getPresetBankPage();
    EXPECT_EQ (page.list->getSelectedRow(), 60);
    // The list opens with the current preset selected and at the top of the view.
    EXPECT_EQ (page.list->firstVisibleRow, 60);
    EXPECT_TRUE (page.isSetCurrentShown());

    // The current program moving elsewhere moves the list with it.
    rig.processor->setCurrentProgram (2);
    // The list follows the new program once the queued messages are delivered.
    gui::deliverPendingMessages();
    EXPECT_EQ (page.list->getSelectedRow(), 2);

    // Closed and reopened: the same page, back at the current preset, the dialog prepared again.
    page.setCurrentCancelled();
    // Closing goes through MainComp's own windowToolCode, with the title strip as the source.
    main->windowToolCode (c.getTitleStrip(), WindowToolClose);
    EXPECT_FALSE (win->isVisible());
    rig.processor->setCurrentProgram (90);
    main->showLibraryWindow();
    // Reopening reuses the same window, brings it back to the current preset and aims the dialog
    // at it.
    EXPECT_EQ (main->getLibraryWindow(), win);
    EXPECT_EQ (page.list->getSelectedRow(), 90);
    EXPECT_TRUE (page.isSetCurrentShown());
    EXPECT_EQ (page.setCurrent->targetPreset, 90);

    // Escape from the window's key player hides it through MainComp.
    c.getKeyPlayer()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (win->isVisible());
}

TEST_F (LibraryWindow, LayoutTabsAndParkedPages)
{
    auto& c = content();
    EXPECT_EQ (c.getTitleStrip()->getBounds(), juce::Rectangle<int> (980, 6, 18, 22));
    EXPECT_EQ (c.getTab (0).getBounds(), juce::Rectangle<int> (20, 22, 100, 34));
    EXPECT_EQ (c.getTab (1).getBounds(), juce::Rectangle<int> (130, 22, 100, 34));
    EXPECT_EQ (c.getTab (0).caption, "PRESET BANK");
    EXPECT_EQ (c.getTab (1).caption, "LIBRARY");
    EXPECT_EQ (c.getKeyPlayer()->getBounds(), juce::Rectangle<int> (100, 4, 200, 20));
    // The key player answers to panel id 110, the id the key commands in later tests use.
    EXPECT_EQ (c.getKeyPlayer()->panelId, 110);
    EXPECT_EQ (c.getStatusLabel().getBounds(), juce::Rectangle<int> (600, 590, 400, 24));
    EXPECT_EQ (c.getPresetBankPage()->getBounds(), juce::Rectangle<int> (0, 50, 1000, 528));

    // The tabs carry no help text.
    c.libButEntered (&c.getTab (1), PresetBankLibrary);
    EXPECT_EQ (c.getStatusLabel().getText(), "");

    // The default library is read at the first LIBRARY only.
    {
        // Writes two records into the default library file before the LIBRARY tab is first opened.
        LibraryStore seed;
        seed.parseRecords (makeRecord (1), 0);
        seed.commitImport (false);
        seed.parseRecords (makeRecord (2), 0);
        seed.commitImport (true);
        ASSERT_TRUE (seed.writeLibraryFile (defaultLibraryPath()));
    }
    gui::Mouse (c.getTab (1)).press (5, 5);
    EXPECT_EQ (c.getPageName(), "LIBRARY");
    auto* library = c.getLibraryPage();
    ASSERT_NE (library, nullptr);
    EXPECT_EQ (library->list->store.getNumRecords(), 2);
    EXPECT_EQ (library->getBounds(), juce::Rectangle<int> (0, 50, 1000, 528));
    // A hidden page is parked off-screen at (-1000, -1000) with a size of 20 × 20.
    EXPECT_EQ (c.getPresetBankPage()->getBounds(), juce::Rectangle<int> (-1000, -1000, 20, 20));
    EXPECT_FALSE (c.isPresetBankPageVisible());

    library->list->store.parseRecords (makeRecord (3), 0);
    library->list->commitImport (true);
    c.getPresetBankPage()->list->selectRow (4);
    gui::Mouse (c.getTab (0)).press (5, 5);
    EXPECT_EQ (library->getBounds(), juce::Rectangle<int> (-1000, -1000, 20, 20));
    EXPECT_FALSE (library->isVisible());
    gui::Mouse (c.getTab (1)).press (5, 5);
    EXPECT_EQ (c.getLibraryPage(), library);
    // The third record added in memory is still there, so the file was not read again.
    EXPECT_EQ (library->list->store.getNumRecords(), 3); // not read again
    gui::Mouse (c.getTab (0)).press (5, 5);
    // The preset page kept its selection across the tab changes.
    EXPECT_EQ (c.getPresetBankPage()->list->getSelectedRow(), 4);
}

// Up and Down with the library window's panel id step the library list once that page exists.
TEST_F (LibraryWindow, UpAndDownStepTheLibraryList)
{
    auto* main = openThroughTheMainWindow();
    auto& c = *main->getLibraryWindow()->content;
    // Code 31 with panel id 110 is taken even before any library page exists.
    EXPECT_TRUE (main->keyCommand (110, 31, false, false, false, false)); // no library page yet: taken

    c.showLibraryTab();
    auto& list = *c.getLibraryPage()->list;
    for (int seed : { 1, 2, 3 })
    {
        list.store.parseRecords (makeRecord (seed), 0);
        list.commitImport (true);
    }
    ASSERT_EQ (list.getRowCount(), 3);

    // Code 31 moves the selection down a row and stops at the last row, 2; code 30 moves it up.
    main->keyCommand (110, 31, false, false, false, false);
    EXPECT_EQ (list.getSelectedRow(), 0);
    main->keyCommand (110, 31, false, false, false, false);
    main->keyCommand (110, 31, false, false, false, false);
    main->keyCommand (110, 31, false, false, false, false);
    EXPECT_EQ (list.getSelectedRow(), 2);
    main->keyCommand (110, 30, false, false, false, false);
    EXPECT_EQ (list.getSelectedRow(), 1);
    // The selected record became the current program.
    EXPECT_EQ (rig.processor->getDeviceLink().getProgramBank().getEditBufferBlock(), juce::MemoryBlock (list.store.record (1), (size_t) PresetRecordBytes));
}

TEST_F (LibraryWindow, UpAndDownStepThePresetListWhileItsPageShows)
{
    auto* main = openThroughTheMainWindow();
    auto& c = *main->getLibraryWindow()->content;

    // The library page has been shown once and holds a record, then the preset page comes back.
    c.showLibraryTab();
    auto& library = *c.getLibraryPage()->list;
    library.store.parseRecords (makeRecord (9), 0);
    library.commitImport (true);
    c.showPresetBankTab();
    ASSERT_TRUE (c.isPresetBankPageVisible());

    auto& presets = rig.processor->getDeviceLink().getProgramBank();
    const auto preset = [&presets] (int i) { return presets.getProgramBytes (i); };
    const auto before = preset (4);
    const int libraryRow = library.store.selectedRow;
    // With row 3 selected, the next step down selects preset 4.
    c.getPresetBankPage()->list->selectRow (3);

    main->keyCommand (110, 31, false, false, false, false);
    EXPECT_EQ (rig.processor->getCurrentProgram(), 4);
    EXPECT_EQ (c.getPresetBankPage()->list->getSelectedRow(), 4);
    EXPECT_EQ (presets.getEditBufferBlock(), before);
    // Stepping the preset list only makes the preset current; nothing from the library is written
    // over it.
    EXPECT_EQ (preset (4), before); // no library record written over it
    EXPECT_EQ (library.store.selectedRow, libraryRow);

    main->keyCommand (110, 30, false, false, false, false);
    main->keyCommand (110, 30, false, false, false, false);
    EXPECT_EQ (rig.processor->getCurrentProgram(), 2);
}

// The user's steps: the menu bar's tool button opens PRESET BANK with SET CURRENT ("Replace: 1"),
// LIBRARY, ADD CURRENT, OK, back to PRESET BANK, CANCEL. No preset may change on the way.
TEST_F (LibraryWindow, AddCurrentThenSetCurrentCancelKeepsEveryPreset)
{
    auto& presets = rig.processor->getDeviceLink().getProgramBank();
    rig.processor->setCurrentProgram (0);
    const auto edited = makeRecord (7777, 4, "Edited Sound");
    presets.setEditBufferBytes (edited.getData(), PresetRecordBytes);
    std::vector<juce::MemoryBlock> before;
    for (int i = 0; i < 128; ++i)
        before.push_back (presets.getProgramBytes (i));

    auto* main = openMainWindow();
    // The menu bar's tool button opens the library window, the way the user opens it.
    gui::Mouse tool (*main->getEditorPanel()->getMenuBar().toolButton);
    tool.press (10, 10);
    tool.release (10, 10);
    gui::deliverPendingMessages();
    auto& c = *main->getLibraryWindow()->content;
    auto& bankPage = *c.getPresetBankPage();
    ASSERT_TRUE (bankPage.isSetCurrentShown());
    EXPECT_EQ (bankPage.setCurrent->targetPreset, 0);

    gui::Mouse (c.getTab (1)).press (5, 5);
    auto& library = *c.getLibraryPage();
    gui::Mouse (library.getButton (LibButtonAddCurrent)).press (5, 5);
    ASSERT_TRUE (library.isOverlayShown());
    gui::Mouse (*library.overlay->okButton).press (5, 5);
    gui::deliverPendingMessages();
    ASSERT_EQ (library.list->store.getNumRecords(), 1);
    EXPECT_EQ (library.list->store.libraryRecordName (0).trimEnd(), "Edited Sound");
    // The dialog's "Replace: 1" is only a proposal: adding to the library must not act on it.
    EXPECT_EQ (presets.getProgramBytes (0), before[0]) << "after ADD CURRENT";
    // ADD CURRENT left slot 0 alone, while the edit buffer equals the new library record.
    EXPECT_EQ (presets.getEditBufferBlock(), juce::MemoryBlock (library.list->store.record (0), (size_t) PresetRecordBytes));

    gui::Mouse (c.getTab (0)).press (5, 5);
    ASSERT_TRUE (bankPage.isSetCurrentShown());
    gui::Mouse (*bankPage.setCurrent->cancelButton).press (5, 5);
    gui::deliverPendingMessages();

    EXPECT_FALSE (bankPage.isSetCurrentShown());
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ (presets.getProgramBytes (i), before[(size_t) i]) << "preset " << i;
}

TEST_F (LibraryWindow, EscapeCloseBoxDoneAndDoubleClickSendTheCloseCode)
{
    auto& c = content();
    auto& page = *c.getPresetBankPage();

    // Code 27 is taken as a close; 'A' is not taken.
    EXPECT_TRUE (c.keyCommand (110, 27, false, false, false, false));
    EXPECT_FALSE (c.keyCommand (110, 'A', false, false, false, false));
    gui::Mouse (*c.getTitleStrip()).click (9, 11);
    gui::Mouse (page.getButton (PresetBankDone)).press (5, 5);
    gui::Mouse (*page.list).doubleClick (60, 34 * 2 + 10);
    EXPECT_EQ (rig.processor->getCurrentProgram(), 2); // the double click's first click selects

    gui::Mouse (c.getTab (1)).press (5, 5);
    gui::Mouse (c.getLibraryPage()->getButton (LibButtonDone)).press (5, 5);

    // The Escape key, the title close box click, both DONE buttons and the double click each sent
    // code 122 once.
    EXPECT_EQ (codes.codes, (std::vector<int> { 122, 122, 122, 122, 122 }));
}

TEST_F (LibraryWindow, TitleAreaAndKeyPlayerStripDragTheWindow)
{
    auto& c = content();
    window->setBounds (200, 100, 1000, 620);
    const auto at = [this] { return window->getPosition(); };

    // At y 21 the content shows the dragging hand; from y 22 down it shows the normal cursor.
    gui::Mouse (c).move (400, 21);
    EXPECT_EQ (c.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));
    gui::Mouse (c).move (400, 22);
    EXPECT_EQ (c.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // y 20 shows the hand but does not drag.
    {
        gui::Mouse m (c);
        m.press (400, 20);
        m.drag (450, 60);
        m.release (450, 60);
    }
    // A press at y 20 moved nothing.
    EXPECT_EQ (at(), juce::Point<int> (200, 100));

    {
        gui::Mouse m (c);
        m.press (400, 10);
        m.drag (430, 30);
    }
    // A press at y 10 dragged by (30, 20), moving the window from (200, 100) to (230, 120).
    EXPECT_EQ (at(), juce::Point<int> (230, 120));

    // The key player strip reports in content coordinates.
    {
        gui::Mouse m (*c.getKeyPlayer());
        m.press (10, 10);
        m.drag (0, 5);
    }
    // Dragging the key player from (10, 10) to (0, 5) moves the window by (-10, -5), to (220,
    // 115).
    EXPECT_EQ (at(), juce::Point<int> (220, 115));
}

TEST_F (LibraryWindow, Pictures)
{
    auto& c = content();
    rig.processor->setCurrentProgram (3);
    c.showPresetBankTab();
    c.getPresetBankPage()->showSetCurrentDialog();
    const auto presets = gui::paintToImage (c);
    // The PNGs are written beside the test executable so they can be looked at by hand; only the
    // pixel checks decide the result.
    writePng (presets, "library_window_presets.png");
    EXPECT_EQ (presets.getPixelAt (5, 10), juce::Colour (0xff0a0a0a));
    EXPECT_EQ (presets.getPixelAt (5, 610), juce::Colour (0xff373535));
    // The band from y 4 to 24 across the full width must hold more than 50 bright pixels.
    EXPECT_GT (gui::countInk (presets, { 0, 4, 1000, 20 }, [] (juce::Colour col) { return col.getBrightness() > 0.8f; }), 50);

    // The page under the dialog, with a selected preset and its help text.
    auto& page = *c.getPresetBankPage();
    page.setCurrentCancelled();
    page.list->selectRow (3);
    page.libButEntered (&page.getButton (PresetBankLoad), PresetBankLoad);
    const auto pageImage = gui::paintToImage (c);
    writePng (pageImage, "library_window_preset_list.png");
    EXPECT_TRUE (page.getButton (PresetBankRename).isVisible());

    c.showLibraryTab();
    writePng (gui::paintToImage (c), "library_window_library.png");
}

//==============================================================================
namespace
{
// The PresetBank fixture under another name, so the thread test forms its own group.
class PresetBankThreads : public PresetBank {};
}

// Device banks go into the presets one slot per lock while the audio thread copies the edit
// buffer and the host thread saves the state.
TEST_F (PresetBankThreads, DeviceBankIntoPresetsWhileAudioReadsAndHostSaves)
{
    std::atomic<bool> stop { false };
    std::atomic<int> reads { 0 }, saves { 0 };

    // Copies the edit buffer under device().deviceLock, again and again, until told to stop.
    std::thread audio ([&]
    {
        uint8_t buffer[PresetRecordBytes];
        while (! stop)
        {
            const juce::ScopedLock sl (device().deviceLock);
            presets().copyEditBufferTo (buffer);
            ++reads;
        }
    });

    // Saves the whole state from a second thread, again and again, until told to stop.
    std::thread host ([&]
    {
        while (! stop)
        {
            juce::MemoryBlock state;
            rig.processor->getStateInformation (state);
            // Every save, even one taken during a copy, has the full bank state size.
            EXPECT_EQ (state.getSize(), 528409u);
            ++saves;
        }
    });

    // 40 rounds over banks 0 to 31, 16 slots each; round 39 copies bank 7 last.
    for (int round = 0; round < 40; ++round)
        page->list->copyBankToPresets (*device().getBank (round % 32), 16);

    // Waits for at least two saves so the host thread surely ran; the copying may already be done
    // by then.
    while (saves.load() < 2)
        std::this_thread::yield();

    stop = true;
    audio.join();
    host.join();
    EXPECT_GT (reads.load(), 0);
    // 39 % 32 = 7, so slot 0 ends up holding bank 7's first program.
    EXPECT_EQ (slot (0), device().getBank (39 % 32)->getProgramBytes (0));
}
