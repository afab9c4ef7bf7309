// The librarian menus of the main window: the bank view's PRESETS, FILE and MIDI menus, the
// program-slot menu, the menu bar's EDIT, SEND and FILE, the program clipboard, program and bank
// files, and bank transfers with their progress overlay, against the simulated synthesizer.
#include "support/GuiKit.h"
#include "support/ProcessorRig.h"
#include "support/SimulatedSynth.h"
#include "core/Bank_Program.h"
#include "core/DSI_Program.h"
#include "editor/PluginEditor.h"
#include "core/ProgramRecord.h"
#include "devicelink/DeviceEvent.h"
#include "editor/AppBar.h"
#include "editor/BankComp.h"
#include "editor/MainComp.h"
#include "editor/ProgBar.h"
#include "librarian/FileMan.h"
#include "panel/KeyBrd.h"
#include "panel/KeyPlayClass.h"
#include "panel/MsgCont.h"
#include "panel/VyrBut.h"
#include "panel/VyrGrid.h"

#include <algorithm>
#include <array>
#include <functional>

namespace
{
using devtest::SimulatedSynth;
using Bytes = std::vector<uint8_t>;

using gui::writePicture;

// Builds a 4096-byte program record where byte i is (i * 7 + seed) & 0x7F, so every byte fits in 7
// bits and different seeds give different records. For example, seed 3 gives byte 0 = 3, byte 1 =
// 10 and byte 20 = 143 & 0x7F = 15. A non-empty name is then written over the name field, so the
// named and unnamed records of one seed differ only there.
Bytes record (uint8_t seed, const juce::String& name = {})
{
    Bytes r (4096);
    for (int i = 0; i < 4096; ++i)
        r[(size_t) i] = (uint8_t) ((i * 7 + seed) & 0x7F);
    if (name.isNotEmpty())
        ProgramRecord::writeName (r.data() + ProgramRecord::nameOffset, name);
    return r;
}

// Packs the record the way the edit-buffer dump does, drops that dump's 4-byte header and puts in
// front the 6-byte program-dump header, with 0x02 and the given bank and slot bytes. The result is
// therefore two bytes longer than the edit-buffer dump and carries the numbers the caller chose,
// not those of any real slot.
Bytes programDump (const Bytes& rec, int bank, int slot)
{
    juce::Array<char> a ((const char*) rec.data(), (int) rec.size());
    const auto packed = DSI_Program::packDsiData (a); // F0 01 35 03 <packed> F7
    Bytes dump { 0xF0, 0x01, 0x35, 0x02, (uint8_t) bank, (uint8_t) slot };
    dump.insert (dump.end(), (const uint8_t*) packed.getRawDataPointer() + 4, (const uint8_t*) packed.getRawDataPointer() + packed.size());
    return dump;
}

// Files a user may pick by mistake, each with the refusal the librarian shows for it.
struct DamagedFile
{
    // write stores content as the file; sparseHuge makes a file one byte over
    // FileMan::maxSysexFileBytes; missing leaves no file at all.
    enum Make { write, sparseHuge, missing };
    const char* name;
    Bytes content;
    FileRefusal why;
    Make make = write;
};

// The noise comes from a fixed Random seed, so it is the same 700 bytes each run. The cut case
// keeps the first 3000 bytes of a program dump with no closing F7, and cutClosed adds the F7 so
// the framing looks complete while the content is short. The global case is a well-formed SysEx
// whose fourth byte is 0x0F, not a program dump. Each file is listed with the refusal the
// librarian must show for it.
std::vector<DamagedFile> damagedFiles()
{
    Bytes noise (700);
    juce::Random random (40);
    for (auto& b : noise)
        b = (uint8_t) random.nextInt (256);

    const auto dump = programDump (record (31, "CUT SHORT"), 0, 0);
    Bytes cut (dump.begin(), dump.begin() + 3000);
    Bytes cutClosed = cut;
    cutClosed.push_back (0xF7);

    return {
        { "random.syx",    noise,                                                 FileRefusal::noProgram },
        { "truncated.syx", cut,                                                   FileRefusal::noProgram },
        { "cut.syx",       cutClosed,                                             FileRefusal::noProgram },
        { "empty.syx",     {},                                                    FileRefusal::tooShort },
        { "global.syx",    { 0xF0, 0x01, 0x35, 0x0F, 1, 2, 3, 4, 5, 6, 0xF7 },  FileRefusal::noProgram },
        { "huge.syx",      { 0xF0 },                                              FileRefusal::tooLarge, DamagedFile::sparseHuge },
        { "gone.syx",      {},                                                    FileRefusal::unreadable, DamagedFile::missing },
    };
}

// Deleting first keeps a file left by an earlier case or test from standing in for this one; the
// missing case returns with nothing on disk.
void makeDamaged (const DamagedFile& d, const juce::File& f)
{
    f.deleteFile();

    if (d.make == DamagedFile::missing)
        return;

    // An empty write removes the file: created as it is.
    ASSERT_TRUE (d.content.empty() ? f.create().wasOk() : f.replaceWithData (d.content.data(), d.content.size()));

    // Sparse: the size is there without writing 64 MiB.
    if (d.make == DamagedFile::sparseHuge)
        ASSERT_EQ (truncate (f.getFullPathName().toRawUTF8(), FileMan::maxSysexFileBytes + 1), 0);
}

class LibrarianTest : public gui::GuiTest
{
protected:
    // The simulated synthesizer listens on the rig's ports and fills its programs from seed 4242,
    // so replies are repeatable. The two settings and splashShown are set before the editor opens
    // so that the first window is built with them.
    LibrarianTest()
    {
        synth = std::make_unique<SimulatedSynth> (rig.ports, devtest::rigOutput, devtest::rigInput);
        synth->fillPrograms (4242);
        device().setSettingsInt (20, 1200);
        device().setSettingsInt (24, 560);
        device().splashShown = true;
        openEditor();
    }

    // The editor goes first and its posted messages are delivered while the synthesizer still
    // exists, then the synthesizer is destroyed.
    ~LibrarianTest() override
    {
        editor.reset();
        gui::deliverPendingMessages();
        synth.reset();
    }

    // settle waits for the synthesizer and delivers messages; rig.events() then drains what the
    // opening posted, so later checks see only their own events.
    void openEditor()
    {
        editor = std::make_unique<MorvikAudioProcessorEditor> (*rig.processor);
        settle();
        rig.events();
    }

    void settle()
    {
        ASSERT_TRUE (synth->waitUntilIdle());
        gui::deliverPendingMessages();
    }

    // toggleBankView would close a view that is already open, so it is called only when the view
    // is closed; the assertion fails the test if the toggle did not open it.
    void openBankView()
    {
        if (! main().bankViewOpen)
            main().toggleBankView();
        gui::deliverPendingMessages();
        ASSERT_TRUE (main().bankViewOpen);
    }

    // Clicks inside the button, then delivers messages so the menu it opens is shown and can be
    // recorded.
    void pressBankButton (VyrBut& button)
    {
        gui::Mouse (button).click (5.0f, 5.0f);
        gui::deliverPendingMessages();
    }

    MidiCntrState& device() { return rig.processor->device; }
    MainComp& main() { return *editor->getMainComp(); }
    BankComp& view() { return *main().getBankView(); }

    // Copies one stored slot into a 4096-byte buffer so tests can compare whole records with ==.
    Bytes stored (int bank, int slot)
    {
        Bytes b (4096);
        device().getBank (bank)->copyProgramTo (slot, b.data());
        return b;
    }

    Bytes editBuffer()
    {
        Bytes b (4096);
        device().getProgramBank().copyEditBufferTo (b.data());
        return b;
    }

    // Writes a record into a bank slot directly, with no menu involved, to set up or reset a bank.
    void setStored (int bank, int slot, const Bytes& r)
    {
        device().getBank (bank)->setProgramFromBlock (slot, juce::MemoryBlock (r.data(), r.size()));
    }

    void setEditBuffer (const Bytes& r)
    {
        device().getProgramBank().setEditBufferBytes (r.data(), (int) r.size());
    }

    juce::File file (const char* name) { return rig.settings.file (name); }

    devtest::ProcessorRig rig;
    std::unique_ptr<SimulatedSynth> synth;
    std::unique_ptr<MorvikAudioProcessorEditor> editor;
};

// Depth 0 is the top-level menu and depth 1 the items of its submenus; separators are skipped, so
// indices count only real entries.
juce::StringArray textsAtDepth (const std::vector<gui::MenuRecorder::Entry>& entries, int depth)
{
    juce::StringArray out;
    for (const auto& e : entries)
        if (e.depth == depth && ! e.separator)
            out.add (e.text);
    return out;
}

int separators (const std::vector<gui::MenuRecorder::Entry>& entries)
{
    return (int) std::count_if (entries.begin(), entries.end(), [] (const auto& e) { return e.separator; });
}

//==============================================================================
using BankMenus = LibrarianTest;

// Bank 9 is a user bank, so its menu is titled "User A" and ends with the Initialize item (id 99)
// after one separator. Bank 20 is titled "Factory 5" and has neither. In both, the submenu lists
// 16 factory preset banks from "User 1" to "User G", and nothing is ticked.
TEST_F (BankMenus, PresetsMenuNamesTheCurrentBankAndOffersInitialiseForUserBanksOnly)
{
    openBankView();
    gui::MenuRecorder menus;

    struct Case { int bank; const char* title; bool initialise; };
    for (const auto& c : { Case { 9, "Load Factory Presets to User A", true }, Case { 20, "Load Factory Presets to Factory 5", false } })
    {
        SCOPED_TRACE (c.bank);
        device().currentBank = c.bank;
        pressBankButton (*view().presetsButton);
        ASSERT_TRUE (menus.isOpen());
        EXPECT_EQ (menus.target(), view().presetsButton.get());

        const auto entries = menus.entries();
        EXPECT_EQ (textsAtDepth (entries, 0)[0], c.title);
        const auto sub = textsAtDepth (entries, 1);
        ASSERT_EQ (sub.size(), 16);
        EXPECT_EQ (sub[0], "Factory Preset Bank User 1");
        EXPECT_EQ (sub[15], "Factory Preset Bank User G");
        EXPECT_EQ (separators (entries), c.initialise ? 1 : 0);
        const auto ids = menus.itemIds();
        EXPECT_EQ (std::find (ids.begin(), ids.end(), 99) != ids.end(), c.initialise);
        if (c.initialise)
            EXPECT_EQ (menus.itemTexts().strings.getLast(), "Initialize User Program Bank User A");
        for (const auto& e : entries)
            EXPECT_FALSE (e.ticked);
        menus.dismiss();
    }

    // A grid that lists a category shows no menu.
    view().getGrid().fillMode = VyrGrid::fillCategory;
    // With the grid filled by category, the same button opens no menu.
    pressBankButton (*view().presetsButton);
    EXPECT_FALSE (menus.isOpen());
}

TEST_F (BankMenus, FactoryPresetsAndInitialiseChangeOnlyTheCurrentBank)
{
    openBankView();
    gui::MenuRecorder menus;
    // The expected banks are built independently: the factory preset bank 5 for item 105, and the
    // initialised basic bank for item 99.
    Bank_Program factory5 ("expected", 16);
    factory5.loadFactoryBank (5);
    Bank_Program basic ("expected", 16);
    basic.initBank (false);

    struct Case { int bank, id; const Bank_Program& expected; };
    for (const auto& c : { Case { 8, 105, factory5 }, Case { 9, 99, basic } })
    {
        SCOPED_TRACE (c.id);
        setEditBuffer (record (3, "KEEP ME"));
        const auto before = editBuffer();
        const auto neighbour = stored (c.bank + 1, 0);
        device().currentBank = c.bank;
        // Refreshes the grids and drains events and sent messages, so that after the choice, empty
        // logs prove the choice sent nothing and posted nothing.
        main().refreshBankGrids();
        rig.events();
        rig.sent();

        pressBankButton (*view().presetsButton);
        ASSERT_TRUE (menus.choose (c.id));
        gui::deliverPendingMessages();

        for (int p = 0; p < 16; ++p)
        {
            Bytes want (4096);
            c.expected.copyProgramTo (p, want.data());
            EXPECT_EQ (stored (c.bank, p), want) << p;
        }
        EXPECT_EQ (device().getBank (c.bank)->getProgramName (0), c.expected.getProgramName (0));
        EXPECT_EQ (stored (c.bank + 1, 0), neighbour);
        EXPECT_EQ (editBuffer(), before);
        EXPECT_TRUE (rig.sent().empty());
        EXPECT_TRUE (rig.events().empty());
    }
    // The last program of the initialised bank 9 carries the basic name.
    EXPECT_EQ (device().getBank (9)->getProgramName (15), "Basic Program");
}

TEST_F (BankMenus, MidiMenuItemsAndTheirJobs)
{
    openBankView();
    gui::MenuRecorder menus;
    // With current bank 1 the transmit item reads "User 2". The first top-level label keeps its
    // trailing space.
    device().currentBank = 1;
    pressBankButton (*view().midiButton);
    ASSERT_TRUE (menus.isOpen());

    const auto entries = menus.entries();
    const auto top = textsAtDepth (entries, 0);
    EXPECT_EQ (top, juce::StringArray ({ "Receive Program Bank ", "Receive All Banks", "Transmit User 2 Bank to:",
                                         "Transmit All User Banks", "Transmit All Factory Banks" }));
    EXPECT_EQ (separators (entries), 1);
    // The submenus together list 64 bank names; index 16 is "Factory 1" and the last, index 63, is
    // "Factory G".
    const auto sub = textsAtDepth (entries, 1);
    ASSERT_EQ (sub.size(), 64);
    EXPECT_EQ (sub[16], "Factory 1");
    EXPECT_EQ (sub[63], "Factory G");
    menus.dismiss();

    struct Case { int id, job, bank; };
    // transferJobFor maps menu ids to a job and a bank, or to job -1 when the id names no job.
    // Tested ids 1–32 give job 0 with bank id − 1 (17 → 16), and 102 and 132 give job 100 with
    // bank id − 101 (132 → 31). Ids 200, 300 and 400 give jobs 7, 107 and 109, and ids 0, 33 and
    // 401 give -1.
    for (const auto& c : { Case { 0, -1, 0 }, Case { 1, 0, 0 }, Case { 17, 0, 16 }, Case { 32, 0, 31 }, Case { 33, -1, 0 },
                           Case { 102, 100, 1 }, Case { 132, 100, 31 }, Case { 200, 7, 0 }, Case { 300, 107, 0 },
                           Case { 400, 109, 16 }, Case { 401, -1, 0 } })
    {
        const auto job = MainComp::transferJobFor (c.id);
        EXPECT_EQ (job.first, c.job) << c.id;
        if (c.job >= 0)
            EXPECT_EQ (job.second, c.bank) << c.id;
    }
}

// The 64 item ids are 100–131, one load per bank 0–31, then 200–231, one save per bank; the later
// tests choose 102 and 200 + bank by this rule.
TEST_F (BankMenus, FileMenuListsLoadAndSaveSubmenus)
{
    openBankView();
    gui::MenuRecorder menus;
    pressBankButton (*view().fileButton);
    ASSERT_TRUE (menus.isOpen());
    const auto entries = menus.entries();
    EXPECT_EQ (textsAtDepth (entries, 0), juce::StringArray ({ "Load Program Bank to User Bank", "Load Program Bank to Factory Bank",
                                                                "Save User Program Bank", "Save Factory Program Bank" }));
    EXPECT_EQ (separators (entries), 1);
    const auto ids = menus.itemIds();
    ASSERT_EQ (ids.size(), 64u);
    EXPECT_EQ (ids[0], 100);
    EXPECT_EQ (ids[31], 131);
    EXPECT_EQ (ids[32], 200);
    EXPECT_EQ (ids[63], 231);
    EXPECT_EQ (textsAtDepth (entries, 1)[16], "Factory 1");
}

TEST_F (BankMenus, BankFileIntoABank)
{
    openBankView();
    gui::FileChooserRecorder choosers;

    // Concatenates count program dumps whose records use seeds 50, 51, … and whose program bytes
    // start at 5. The bank byte is chosen by the caller, so the cases can show that the header
    // numbers do not pick the slot.
    auto dumps = [] (int count, int bankByte)
    {
        Bytes out;
        for (int i = 0; i < count; ++i)
        {
            const auto d = programDump (record ((uint8_t) (50 + i), "FILE " + juce::String (i)), bankByte, (i + 5) & 0x7F);
            out.insert (out.end(), d.begin(), d.end());
        }
        return out;
    };

    struct Case { const char* name; Bytes content; int replaced; bool cancel; FileRefusal why = FileRefusal::none; };
    // Three dumps with bank byte 7 still fill slots 0–2 of bank 20 in file order, while twenty
    // dumps fill only the 16 slots. Empty and 9-byte files are too short, 300 non-SysEx bytes hold
    // no program, and a cancelled chooser changes nothing.
    const Case cases[] = {
        { "three.syx", dumps (3, 7), 3, false },      // other bank and program bytes in the dumps
        { "twenty.syx", dumps (20, 0), 16, false },
        { "empty.syx", {}, 0, false, FileRefusal::tooShort },
        { "nine.syx", Bytes (9, 0xF0), 0, false, FileRefusal::tooShort },
        { "nodump.syx", Bytes (300, 0x11), 0, false, FileRefusal::noProgram },
        { "cancelled.syx", dumps (3, 0), 0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (int p = 0; p < 16; ++p)
            setStored (20, p, record ((uint8_t) p, "OLD"));
        const auto f = file (c.name);
        f.deleteFile();
        ASSERT_TRUE (c.content.empty() ? f.create().wasOk() : f.replaceWithData (c.content.data(), c.content.size()));
        setEditBuffer (record (99));
        const auto before = editBuffer();
        rig.events();
        rig.sent();

        // loadBankFileIntoBank opens a chooser in load mode (save is false) and returns true at
        // once; the file is read only after the chooser answers.
        ASSERT_TRUE (main().loadBankFileIntoBank (20));
        ASSERT_TRUE (choosers.isOpen());
        EXPECT_FALSE (choosers.last().save);
        if (c.cancel)
            choosers.cancel();
        else
            choosers.choose (f);
        gui::deliverPendingMessages();

        // Slot p must hold the p-th file record when p < replaced and its OLD record otherwise.
        // For "three.syx", slots 0–2 hold FILE 0–2 and slots 3–15 stay OLD.
        for (int p = 0; p < 16; ++p)
            EXPECT_EQ (stored (20, p), p < c.replaced ? record ((uint8_t) (50 + p), "FILE " + juce::String (p)) : record ((uint8_t) p, "OLD")) << p;
        EXPECT_EQ (editBuffer(), before);
        EXPECT_TRUE (rig.sent().empty());

        // Accepted and cancelled loads show no message box; each refusal shows its text and is
        // closed with OK before the next case.
        if (c.why == FileRefusal::none)
        {
            EXPECT_EQ (main().getMessageBox(), nullptr);
            continue;
        }

        ASSERT_NE (main().getMessageBox(), nullptr);
        EXPECT_EQ (main().getMessageBox()->textLabel->getText(), refusalText (c.why));
        main().messageClosed (main().getMessageBox()->tag, MessageBoxOk);
        gui::deliverPendingMessages();
    }
}

TEST_F (BankMenus, AFileOverSixtyFourMegabytesIsRefusedWithANotice)
{
    gui::FileChooserRecorder choosers;
    const auto f = file ("huge.syx");
    {
        juce::FileOutputStream out (f);
        ASSERT_TRUE (out.openedOk());
        out.writeByte ((char) 0xF0);
        out.flush();
    }
    // Sparse: the size is there without writing 64 MiB.
    ASSERT_EQ (truncate (f.getFullPathName().toRawUTF8(), FileMan::maxSysexFileBytes + 1), 0);
    const auto before = stored (3, 0);

    // The bank view is not opened here: loading a bank file goes through MainComp alone.
    ASSERT_TRUE (main().loadBankFileIntoBank (3));
    choosers.choose (f);
    gui::deliverPendingMessages();

    // The refused file leaves bank 3 as it was and shows the too-large notice.
    EXPECT_EQ (stored (3, 0), before);
    ASSERT_NE (main().getMessageBox(), nullptr);
    EXPECT_EQ (main().getMessageBox()->textLabel->getText(), refusalText (FileRefusal::tooLarge));
}

TEST_F (BankMenus, RefusedBankFilesAreToldAndChangeNoBank)
{
    openBankView();
    gui::FileChooserRecorder choosers;

    for (int p = 0; p < 16; ++p)
        setStored (5, p, record ((uint8_t) p, "KEPT"));
    setEditBuffer (record (98));
    const auto editBefore = editBuffer();
    rig.events();

    // Each damaged file is loaded into bank 5; the notice must be its refusal text, the KEPT
    // records and the edit buffer must stay, and no events may be posted. The box is closed with
    // OK before the next file.
    for (const auto& c : damagedFiles())
    {
        SCOPED_TRACE (c.name);
        const auto f = file (c.name);
        makeDamaged (c, f);

        ASSERT_TRUE (main().loadBankFileIntoBank (5));
        ASSERT_TRUE (choosers.choose (f));
        gui::deliverPendingMessages();

        auto* box = main().getMessageBox();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->textLabel->getText(), refusalText (c.why));
        for (int p = 0; p < 16; ++p)
            EXPECT_EQ (stored (5, p), record ((uint8_t) p, "KEPT")) << p;
        EXPECT_EQ (editBuffer(), editBefore);
        EXPECT_TRUE (rig.events().empty());

        main().messageClosed (box->tag, MessageBoxOk);
        gui::deliverPendingMessages();
    }
}

// A bank saved from the FILE menu holds 16 program dumps with the bank's own number and each
// program's number, byte for byte.
TEST_F (BankMenus, SavedBankFileCarriesItsBankAndProgramNumbers)
{
    openBankView();
    gui::MenuRecorder menus;
    gui::FileChooserRecorder choosers;

    // Bank 6 is a user bank and 20 a factory bank; item 200 + bank saves that bank.
    for (const int bank : { 6, 20 })
    {
        SCOPED_TRACE (bank);
        for (int p = 0; p < 16; ++p)
            setStored (bank, p, record ((uint8_t) (bank + p), "Saved " + juce::String (p)));

        pressBankButton (*view().fileButton);
        ASSERT_TRUE (menus.choose (200 + bank));
        const auto f = file (bank == 6 ? "bank6.syx" : "bank20.syx");
        ASSERT_TRUE (choosers.choose (f));
        gui::deliverPendingMessages();

        // The expected file is the 16 program dumps built from the stored slots, each carrying the
        // saved bank's number and its slot. For bank 20, slot 3 starts F0 01 35 02 14 03, since 20
        // is 0x14.
        Bytes expected;
        for (int p = 0; p < 16; ++p)
        {
            const auto d = programDump (stored (bank, p), bank, p);
            expected.insert (expected.end(), d.begin(), d.end());
        }
        EXPECT_EQ (devtest::readFile (f), expected);
    }
}

TEST_F (BankMenus, GridRefillsAfterABankFileLoadsThroughTheMenu)
{
    openBankView();
    gui::MenuRecorder menus;
    gui::FileChooserRecorder choosers;
    // Pressing the third bank button fills the grid with bank 2; item 102 then loads the file into
    // that same bank, and the grid is expected to refill with it.
    pressBankButton (*view().bankButtons[2]);
    ASSERT_EQ (view().getGrid().fillArg, 2);
    const auto d = programDump (record (5, "FROM FILE"), 0, 0);
    const auto f = file ("one.syx");
    ASSERT_TRUE (f.replaceWithData (d.data(), d.size()));

    pressBankButton (*view().fileButton);
    ASSERT_TRUE (menus.choose (102));
    ASSERT_TRUE (choosers.choose (f));
    gui::deliverPendingMessages();

    EXPECT_EQ (device().getBank (2)->getProgramName (0), "FROM FILE");
    // The picture is only written out for viewing; nothing here compares it.
    const auto picture = view().createComponentSnapshot (view().getLocalBounds());
    writePicture (picture, "bank_file_loaded.png");
}

//==============================================================================
using ProgramMenus = LibrarianTest;

TEST_F (ProgramMenus, MenuBarMenusAsShown)
{
    gui::MenuRecorder menus;
    // The name is padded to 20 characters, and the menu texts show it with its padding.
    setEditBuffer (record (1, "Edit Buffer Name    "));
    setStored (0, 0, record (2, "Slot Zero"));

    main().runCommand (AppBar::CmdEdit);
    ASSERT_TRUE (menus.isOpen());
    // With an empty clipboard, the Paste text is "Paste " with nothing after it. Item 1059 is the
    // find box entry.
    EXPECT_EQ (menus.itemTexts(), juce::StringArray ({ "Copy Program: Edit Buffer Name    ", "Paste ", "Select Program by Name  (Ctrl+ F)" }));
    EXPECT_EQ (menus.itemIds(), (std::vector<int> { 1, 2, 1059 }));
    EXPECT_EQ (separators (menus.entries()), 1);
    EXPECT_EQ (menus.target(), main().menuBarButton (AppBar::CmdEdit));
    menus.dismiss();

    main().runCommand (AppBar::CmdFile);
    EXPECT_EQ (menus.itemTexts(), juce::StringArray ({ "Load Single Program", "Save Edit Buffer Name    ", "About" }));
    EXPECT_EQ (menus.itemIds(), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ (separators (menus.entries()), 1);
    menus.dismiss();

    // The slot menu for bank 0, slot 0 names that slot's stored program, not the edit buffer.
    main().showProgramSlotMenu (0, 0);
    EXPECT_EQ (menus.itemTexts(), juce::StringArray ({ "Copy Program: Slot Zero", "Paste ", "Save Slot Zero", "Load Program " }));
    EXPECT_EQ (menus.itemIds(), (std::vector<int> { 1, 2, 3, 4 }));
    menus.dismiss();

    // The selection menu: user banks with the current one ticked, then the current bank's programs.
    device().currentBank = 0;
    // The first 16 ids are 100000 + bank for the user banks, with only bank 0, the current one,
    // ticked; the next 16 are 1000 + slot for that bank's programs, with texts from their names.
    main().showBankProgramSelectMenu();
    const auto entries = menus.entries();
    ASSERT_EQ (menus.itemIds().size(), 32u);
    EXPECT_EQ (menus.itemIds()[0], 100000);
    EXPECT_EQ (menus.itemIds()[16], 1000);
    EXPECT_EQ (menus.itemTexts()[16], "Slot Zero");
    EXPECT_EQ (std::count_if (entries.begin(), entries.end(), [] (const auto& e) { return e.ticked; }), 1);
    EXPECT_TRUE (entries[0].ticked);
    // Choosing 100003 makes bank 3 current.
    ASSERT_TRUE (menus.choose (100003));
    EXPECT_EQ (device().currentBank.load(), 3);
}

TEST_F (ProgramMenus, EditMenuOpensTheFindBoxAndPasteWithAnEmptyClipboardDoesNothing)
{
    gui::MenuRecorder menus;
    const auto before = editBuffer();
    main().runCommand (AppBar::CmdEdit);
    // Item 2 is Paste; with nothing copied it leaves the edit buffer and posts no events.
    ASSERT_TRUE (menus.choose (2));
    gui::deliverPendingMessages();
    EXPECT_EQ (editBuffer(), before);
    EXPECT_TRUE (rig.events().empty());

    main().runCommand (AppBar::CmdEdit);
    ASSERT_TRUE (menus.choose (1059));
    gui::deliverPendingMessages();
    EXPECT_TRUE (main().findBoxOpen);
}

TEST_F (ProgramMenus, CopyThenPasteIntoASlotTwice)
{
    gui::MenuRecorder menus;
    // The 20 characters are copied straight into the name field so that the name fills it
    // completely.
    auto copied = record (11);
    const char twenty[] = "Twenty Char Name 20 ";
    std::copy (twenty, twenty + 20, copied.begin() + ProgramRecord::nameOffset);
    setEditBuffer (copied);

    main().runCommand (AppBar::CmdEdit);
    ASSERT_TRUE (menus.choose (1));
    EXPECT_TRUE (main().getClipboard().valid);
    rig.events();

    main().showProgramSlotMenu (4, 6);
    EXPECT_EQ (menus.itemTexts()[1], "Paste Twenty Char Name 20 ");
    // The edit buffer is replaced after the copy, so a paste that read the edit buffer instead of
    // the clipboard would show up in the stored slot.
    setEditBuffer (record (12));
    const auto editBefore = editBuffer();
    ASSERT_TRUE (menus.choose (2));

    // Pasting into a slot posts EventBankChanged and then EventEditBufferLoaded, but only the slot
    // takes the clipboard; the edit buffer keeps record 12.
    EXPECT_EQ (rig.events(), (std::vector<int> { EventBankChanged, EventEditBufferLoaded }));
    EXPECT_EQ (stored (4, 6), copied);
    EXPECT_EQ (editBuffer(), editBefore);

    // The clipboard survives a paste, so a second slot can take the same program.
    main().showProgramSlotMenu (5, 0);
    ASSERT_TRUE (menus.choose (2));
    EXPECT_EQ (stored (5, 0), copied);

    // Into the edit buffer from EDIT; the banks stay.
    const auto bank2 = stored (2, 2);
    // Paste from EDIT goes into the edit buffer and leaves the banks alone.
    main().runCommand (AppBar::CmdEdit);
    ASSERT_TRUE (menus.choose (2));
    EXPECT_EQ (editBuffer(), copied);
    EXPECT_EQ (stored (2, 2), bank2);
}

TEST_F (ProgramMenus, ClipboardIsEmptyAfterTheEditorReopens)
{
    // The clipboard belongs to the editor: a new editor starts with it empty and its Paste item
    // shows no name.
    main().copyCurrentProgram();
    ASSERT_TRUE (main().getClipboard().valid);
    editor.reset();
    gui::deliverPendingMessages();
    openEditor();
    EXPECT_FALSE (main().getClipboard().valid);
    gui::MenuRecorder menus;
    main().runCommand (AppBar::CmdEdit);
    EXPECT_EQ (menus.itemTexts()[1], "Paste ");
}

TEST_F (ProgramMenus, LoadProgramIntoASlotAndLoadSingleProgramIntoTheEditBuffer)
{
    gui::MenuRecorder menus;
    gui::FileChooserRecorder choosers;
    const auto fromFile = record (21, "FROM A FILE");
    // The dump says bank 9, program 9, yet the slot menu of bank 0, slot 3 must put it into slot
    // 3. Item 4 loads into the slot and leaves the edit buffer; FILE item 1 loads only the edit
    // buffer and leaves both bank 9, slot 9 and bank 0, slot 0.
    const auto d = programDump (fromFile, 9, 9); // numbers for another bank and program
    const auto f = file ("single.syx");
    ASSERT_TRUE (f.replaceWithData (d.data(), d.size()));

    // Into slot 3: the edit buffer keeps what it had.
    setEditBuffer (record (22));
    auto editBefore = editBuffer();
    main().showProgramSlotMenu (0, 3);
    ASSERT_TRUE (menus.choose (4));
    ASSERT_TRUE (choosers.choose (f));
    gui::deliverPendingMessages();
    EXPECT_EQ (stored (0, 3), fromFile);
    EXPECT_EQ (editBuffer(), editBefore);

    // FILE: only the edit buffer.
    const auto bank9 = stored (9, 9), bank0 = stored (0, 0);
    main().runCommand (AppBar::CmdFile);
    ASSERT_TRUE (menus.choose (1));
    ASSERT_TRUE (choosers.choose (f));
    gui::deliverPendingMessages();
    EXPECT_EQ (editBuffer(), fromFile);
    EXPECT_EQ (stored (9, 9), bank9);
    EXPECT_EQ (stored (0, 0), bank0);

    // A rejected or cancelled file changes nothing.
    const auto bad = file ("bad.syx");
    ASSERT_TRUE (bad.replaceWithText ("hello"));
    setEditBuffer (record (23));
    editBefore = editBuffer();
    rig.events();
    // A text file is refused and a cancelled chooser loads nothing; both leave the edit buffer as
    // it was.
    for (bool cancel : { false, true })
    {
        main().runCommand (AppBar::CmdFile);
        ASSERT_TRUE (menus.choose (1));
        ASSERT_TRUE (cancel ? choosers.cancel() : choosers.choose (bad));
        gui::deliverPendingMessages();
        EXPECT_EQ (editBuffer(), editBefore);
    }
}

// Every file the reader refuses is told with the librarian's text for it and changes no program,
// from the FILE menu and from a slot's menu alike.
TEST_F (ProgramMenus, RefusedProgramFilesAreToldAndChangeNothing)
{
    gui::MenuRecorder menus;
    gui::FileChooserRecorder choosers;
    setEditBuffer (record (24));
    const auto editBefore = editBuffer();
    const auto slotBefore = stored (0, 3);
    rig.events();

    for (const auto& c : damagedFiles())
    {
        // Each damaged file goes through both routes: FILE item 1 into the edit buffer and
        // slot-menu item 4 into bank 0, slot 3. Each route must show the non-empty refusal text,
        // change nothing and post no events.
        for (bool intoSlot : { false, true })
        {
            SCOPED_TRACE (juce::String (c.name) + (intoSlot ? " into a slot" : " into the edit buffer"));
            const auto f = file (c.name);
            makeDamaged (c, f);

            if (intoSlot)
                main().showProgramSlotMenu (0, 3);
            else
                main().runCommand (AppBar::CmdFile);

            ASSERT_TRUE (menus.choose (intoSlot ? 4 : 1));
            ASSERT_TRUE (choosers.choose (f));
            gui::deliverPendingMessages();

            auto* box = main().getMessageBox();
            ASSERT_NE (box, nullptr);
            EXPECT_TRUE (refusalText (c.why).isNotEmpty());
            EXPECT_EQ (box->textLabel->getText(), refusalText (c.why));
            EXPECT_EQ (editBuffer(), editBefore);
            EXPECT_EQ (stored (0, 3), slotBefore);
            EXPECT_TRUE (rig.events().empty());

            main().messageClosed (box->tag, MessageBoxOk);
            gui::deliverPendingMessages();
        }
    }
}

TEST_F (ProgramMenus, SavedProgramAndBankLoadBackIdentical)
{
    gui::MenuRecorder menus;
    gui::FileChooserRecorder choosers;

    // A program: saved from FILE, read back through the slot menu.
    const auto program = record (31, "Saved Program");
    setEditBuffer (program);
    main().runCommand (AppBar::CmdFile);
    // FILE item 2 saves the edit buffer. The chooser opens in save mode with a start file named
    // after the program, and the file is one edit-buffer dump long.
    ASSERT_TRUE (menus.choose (2));
    ASSERT_TRUE (choosers.isOpen());
    EXPECT_TRUE (choosers.last().save);
    EXPECT_TRUE (choosers.last().startFile.getFileName().startsWith ("Saved Program"));
    const auto programFile = file ("saved_program.syx");
    ASSERT_TRUE (choosers.choose (programFile));
    gui::deliverPendingMessages();
    ASSERT_TRUE (programFile.existsAsFile());
    EXPECT_EQ (programFile.getSize(), DSI_Program::editBufferDumpSize);

    // Loading that file back through the slot menu must give the same 4096 bytes.
    main().showProgramSlotMenu (1, 1);
    ASSERT_TRUE (menus.choose (4));
    ASSERT_TRUE (choosers.choose (programFile));
    gui::deliverPendingMessages();
    EXPECT_EQ (stored (1, 1), program);

    // A bank: saved from the bank view's FILE menu, loaded back into another bank.
    openBankView();
    for (int p = 0; p < 16; ++p)
        setStored (6, p, record ((uint8_t) (60 + p), "Bank Six " + juce::String (p)));
    pressBankButton (*view().fileButton);
    // Item 206 saves bank 6 as 16 program dumps. Loading that file into bank 12 must copy bank 6
    // slot for slot.
    ASSERT_TRUE (menus.choose (206));
    ASSERT_TRUE (choosers.isOpen());
    EXPECT_TRUE (choosers.last().save);
    const auto bankFile = file ("saved_bank.syx");
    ASSERT_TRUE (choosers.choose (bankFile));
    gui::deliverPendingMessages();
    EXPECT_EQ (bankFile.getSize(), 16 * DSI_Program::programDumpSize);

    ASSERT_TRUE (main().loadBankFileIntoBank (12));
    ASSERT_TRUE (choosers.choose (bankFile));
    gui::deliverPendingMessages();
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ (stored (12, p), stored (6, p)) << p;
}

// The slot menu's Save writes that slot's program as one edit-buffer dump, byte for byte.
TEST_F (ProgramMenus, SlotMenuSaveWritesTheSlotsProgram)
{
    gui::MenuRecorder menus;
    gui::FileChooserRecorder choosers;
    const auto program = record (53, "Slot Saved");
    setStored (3, 9, program);
    setEditBuffer (record (54, "Not This"));

    main().showProgramSlotMenu (3, 9);
    ASSERT_TRUE (menus.choose (3));
    ASSERT_TRUE (choosers.isOpen());
    const auto f = file ("slot_saved.syx");
    ASSERT_TRUE (choosers.choose (f));
    gui::deliverPendingMessages();

    juce::Array<char> a ((const char*) program.data(), (int) program.size());
    const auto dump = DSI_Program::packDsiData (a);
    EXPECT_EQ (devtest::readFile (f), Bytes ((const uint8_t*) dump.getRawDataPointer(), (const uint8_t*) dump.getRawDataPointer() + dump.size()));
}

TEST_F (ProgramMenus, SaveNamesUntitledAndAsksBeforeReplacingAnAppendedName)
{
    gui::MenuRecorder menus;
    gui::FileChooserRecorder choosers;
    // A name of 20 spaces makes the chooser propose a file starting with "Untitled".
    setEditBuffer (record (41, "                    "));

    main().runCommand (AppBar::CmdFile);
    ASSERT_TRUE (menus.choose (2));
    EXPECT_TRUE (choosers.last().startFile.getFileName().startsWith ("Untitled"));

    // The user types a name without an extension; the extension names a file that is there.
    const auto existing = file ("keep.take5_prog");
    ASSERT_TRUE (existing.replaceWithText ("precious"));
    // The chosen name has no extension. The writer appends ".take5_prog", finds that file already
    // exists, sets appendedOverExisting and asks before replacing it. Cancel keeps the old text; a
    // second save answered with OK overwrites it with one edit-buffer dump.
    const auto typed = file ("keep");
    ASSERT_TRUE (choosers.choose (typed));
    gui::deliverPendingMessages();

    auto* box = main().getMessageBox();
    ASSERT_TRUE (main().getFileMan().appendedOverExisting);
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->textLabel->getText(), "Replace keep.take5_prog?");
    EXPECT_TRUE (box->cancelButton->isVisible());
    main().messageClosed (box->tag, MessageBoxCancel);
    gui::deliverPendingMessages();
    EXPECT_EQ (existing.loadFileAsString(), "precious");

    // OK writes.
    main().runCommand (AppBar::CmdFile);
    ASSERT_TRUE (menus.choose (2));
    ASSERT_TRUE (choosers.choose (typed));
    gui::deliverPendingMessages();
    ASSERT_NE (main().getMessageBox(), nullptr);
    main().messageClosed (main().getMessageBox()->tag, MessageBoxOk);
    gui::deliverPendingMessages();
    EXPECT_EQ (existing.getSize(), DSI_Program::editBufferDumpSize);
}

TEST_F (ProgramMenus, SendSetsAMissingPresetToZeroAndTheSynthesizerTakesTheEditBuffer)
{
    gui::MenuRecorder menus;
    // With no preset selected (-1), SEND first selects preset 0. Its menu shows the edit buffer
    // name, padded, as the current preset and preset 0's name as the FX bank preset.
    device().currentPreset = -1;
    device().getProgramBank().setProgramName (0, "Preset Zero");
    const auto sent = record (51, "Sent Out");
    setEditBuffer (sent);

    main().runCommand (AppBar::CmdSend);
    EXPECT_EQ (device().currentPreset.load(), 0);
    EXPECT_EQ (menus.itemTexts()[0], "Current Preset: Sent Out            ");
    EXPECT_EQ (menus.itemTexts()[1], "FX Bank Preset: Preset Zero");
    // Item 1 sends the edit buffer as it is; settle waits until the synthesizer has taken it.
    ASSERT_TRUE (menus.choose (1));
    settle();
    EXPECT_EQ (synth->editBuffer(), sent);

    // Item 2: the host's preset becomes the edit buffer and goes out.
    main().runCommand (AppBar::CmdSend);
    ASSERT_TRUE (menus.choose (2));
    settle();
    EXPECT_EQ (synth->editBuffer(), editBuffer());
    EXPECT_EQ (device().getProgramBank().getEditBufferName().trimEnd(), "Preset Zero");
}

TEST_F (ProgramMenus, LateAnswersAfterTheEditorClosedDoNothing)
{
    gui::MenuRecorder menus;
    gui::FileChooserRecorder choosers;
    const auto before = stored (0, 0);

    // The recorder can still answer a menu after its editor is gone; the answer must do nothing.
    // Likewise, a chooser answered after its editor closed must not load the file into bank 0,
    // slot 0. The editor is opened again at the end so the fixture ends with one.
    main().runCommand (AppBar::CmdEdit);
    ASSERT_TRUE (menus.isOpen());
    editor.reset();
    gui::deliverPendingMessages();
    EXPECT_TRUE (menus.choose (1));

    openEditor();
    main().showProgramSlotMenu (0, 0);
    ASSERT_TRUE (menus.choose (4));
    ASSERT_TRUE (choosers.isOpen());
    editor.reset();
    gui::deliverPendingMessages();
    const auto d = programDump (record (61), 0, 0);
    const auto f = file ("late.syx");
    ASSERT_TRUE (f.replaceWithData (d.data(), d.size()));
    choosers.choose (f);
    gui::deliverPendingMessages();
    EXPECT_EQ (stored (0, 0), before);
    openEditor();
}

//==============================================================================
using Transfers = LibrarianTest;

TEST_F (Transfers, BankLongNames)
{
    struct Case { int bank; const char* text; };
    // Banks 0–15 are "USER 1" to "USER 9" and then "USER A" to "USER G"; banks 16–31 are the same
    // with "FACTORY". Banks 32 and -1 give an empty text.
    for (const auto& c : { Case { 0, "USER 1" }, Case { 8, "USER 9" }, Case { 9, "USER A" }, Case { 15, "USER G" },
                           Case { 16, "FACTORY 1" }, Case { 24, "FACTORY 9" }, Case { 25, "FACTORY A" },
                           Case { 31, "FACTORY G" }, Case { 32, "" }, Case { -1, "" } })
        EXPECT_EQ (bankLongName (c.bank), c.text) << c.bank;
}

TEST_F (Transfers, OverlayGeometryBarStepsAndPicture)
{
    // The overlay is built for a 1200 × 560 area; the trough and cancel button positions are fixed
    // for that size.
    ProgBar bar (1200, 560);
    EXPECT_EQ (bar.trough->getBounds(), juce::Rectangle<int> (400, 260, 384, 24));
    EXPECT_EQ (bar.cancelButton->getBounds(), juce::Rectangle<int> (719, 300, 60, 24));
    // The bar is 25 pixels wide per program: 7 gives 175 and 15 gives 375. The label shows bank 3
    // as USER 4 and program 7 as 8. A program value of 40 is clamped, so getValue reports 16.
    bar.setProgress (3, 7);
    EXPECT_EQ (bar.bar->getWidth(), 175);
    EXPECT_EQ (bar.label->getText(), "USER 4: 8");
    bar.setProgress (20, 15);
    EXPECT_EQ (bar.bar->getWidth(), 375);
    bar.setProgress (20, 40);
    EXPECT_EQ (bar.getValue(), 16);
}

TEST_F (Transfers, OverlayPictureOverTheBankView)
{
    openBankView();
    // One tick is needed before the overlay exists; it must then cover the whole main component.
    // The picture is only written out, and endTransfer removes the overlay.
    main().startTransfer (MainComp::jobTransmitBank, 3);
    gui::tick (main().getTransferTimer());
    ASSERT_NE (main().getProgressBar(), nullptr);
    EXPECT_EQ (main().getProgressBar()->getBounds(), main().getLocalBounds());
    writePicture (main().createComponentSnapshot (main().getLocalBounds()), "transfer_progress.png");
    main().endTransfer();
}

// A transmit step, WRITE and the bank-file writer make the same program dump for one slot: the
// one the synthesizer itself sends.
TEST_F (Transfers, TransmitWriteAndBankFileMakeTheSameProgramDump)
{
    constexpr int bank = 11, slot = 14;
    auto rec = record (91, "Same Dump");
    // Category 7 is inside the range WRITE keeps, so all three routes must carry the same category
    // byte.
    rec[(size_t) ProgramRecord::categoryOffset] = 7; // WRITE keeps categories 0-25

    // Top bits outside the name and category, so the packed headers carry something.
    for (size_t i = 0; i < rec.size(); i += 3)
        if (i < (size_t) ProgramRecord::nameOffset || i >= (size_t) (ProgramRecord::nameOffset + ProgramRecord::nameLength))
            if (i != (size_t) ProgramRecord::categoryOffset)
                rec[i] = (uint8_t) (rec[i] | 0x80);

    // rig.sent() gives each message as hex text with one separator after every byte pair. Reading
    // two characters every three rebuilds the bytes, and i + 1 < size stops before a trailing odd
    // character.
    const auto sentBytes = [this]
    {
        Bytes out;
        for (const auto& piece : rig.sent())
            for (size_t i = 0; i + 1 < piece.size(); i += 3)
                out.push_back ((uint8_t) std::stoi (piece.substr (i, 2), nullptr, 16));
        return out;
    };

    struct Road { const char* name; std::function<Bytes()> run; };
    // Each route must produce the byte-for-byte dump built by programDump for bank 11, slot 14.
    const Road roads[] = {
        { "transmit step", [&]
          {
              // The transmit step copies bank 11, slot 14 to the synthesizer's bank 11, slot 14;
              // sent messages are drained first so only this dump is parsed.
              setStored (bank, slot, rec);
              rig.sent();
              main().transmitProgram (bank, bank, slot);
              return sentBytes();
          } },
        { "WRITE", [&]
          {
              setStored (bank, slot, record (3));
              setEditBuffer (rec);
              device().currentBank = bank;
              device().currentProgram = slot;
              main().toggleWriteDialog();
              gui::deliverPendingMessages();
              rig.sent();
              main().writeProgram();
              gui::deliverPendingMessages();
              EXPECT_EQ (stored (bank, slot), rec);
              return sentBytes();
          } },
        { "bank file", [&]
          {
              setStored (bank, slot, rec);
              const auto f = file ("same_dump.syx");
              // The writer stores 16 dumps back to back, so slot 14's dump starts at 14 ×
              // programDumpSize. A file of the wrong size returns no bytes, so the comparison
              // fails instead of reading past the end.
              EXPECT_TRUE (FileMan::writeProgramBankFile (f, *device().getBank (bank), bank));
              juce::MemoryBlock image;
              EXPECT_TRUE (f.loadFileAsData (image));
              EXPECT_EQ (image.getSize(), 16u * DSI_Program::programDumpSize);
              const auto* at = static_cast<const uint8_t*> (image.getData()) + slot * DSI_Program::programDumpSize;
              return image.getSize() == 16u * DSI_Program::programDumpSize ? Bytes (at, at + DSI_Program::programDumpSize) : Bytes {};
          } },
    };

    const auto expected = programDump (rec, bank, slot);
    ASSERT_EQ (expected.size(), (size_t) DSI_Program::programDumpSize);
    for (const auto& road : roads)
    {
        SCOPED_TRACE (road.name);
        EXPECT_EQ (road.run(), expected);
    }
}

TEST_F (Transfers, TransmitStepsTimingAndTheSynthesizersBanks)
{
    openBankView();
    device().currentBank = 2;
    for (int p = 0; p < 16; ++p)
        setStored (2, p, record ((uint8_t) (70 + p), "Out " + juce::String (p)));

    // Transmits the current bank 2 to the synthesizer's bank 5. The timer starts at 10 ms, and
    // after the first step it runs every 100 ms.
    main().startTransfer (MainComp::jobTransmitBank, 5);
    auto& timer = main().getTransferTimer();
    ASSERT_NE (main().getProgressBar(), nullptr);
    EXPECT_TRUE (timer.isTimerRunning());
    EXPECT_EQ (timer.getTimerInterval(), 10);
    EXPECT_TRUE (main().isTransferRunning());

    std::vector<int> intervals;
    juce::StringArray labels;
    // The cap of 40 keeps a transfer that never ends from hanging the test.
    while (main().getProgressBar() != nullptr && intervals.size() < 40)
    {
        gui::tick (timer);
        ASSERT_TRUE (synth->waitUntilIdle());
        if (auto* bar = main().getProgressBar())
            labels.add (bar->label->getText());
        intervals.push_back (timer.isTimerRunning() ? timer.getTimerInterval() : 0);
    }
    gui::deliverPendingMessages();
    settle();

    // Sixteen ticks send 16 programs and the last one stops the timer, recorded as 0. The labels
    // name the target bank (5 → USER 6) and count from 1. Only 15 labels are taken, because the
    // overlay is gone after the last tick.
    ASSERT_EQ (intervals.size(), 16u);
    EXPECT_EQ (intervals[0], 100);
    EXPECT_EQ (intervals[15], 0);
    EXPECT_EQ (labels[0], "USER 6: 1");
    EXPECT_EQ (labels[14], "USER 6: 15");
    EXPECT_FALSE (main().isTransferRunning());
    EXPECT_EQ (main().getPanelId(), MainComp::panelBankView);
    // The synthesizer's bank 5 must now equal the editor's bank 2.
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ (synth->program (5, p), stored (2, p)) << p;
}

TEST_F (Transfers, TransmitAllUserBanksAndAllFactoryBanks)
{
    openBankView();
    for (int b = 0; b < 32; ++b)
        for (int p = 0; p < 16; ++p)
            setStored (b, p, record ((uint8_t) (b * 3 + p), "B" + juce::String (b) + " P" + juce::String (p)));

    gui::MenuRecorder menus;
    device().currentBank = 3;

    struct Case { const char* item; int first, last; };
    for (const auto& c : { Case { "Transmit All User Banks", 0, 15 }, Case { "Transmit All Factory Banks", 16, 31 } })
    {
        SCOPED_TRACE (c.item);
        pressBankButton (*view().midiButton);
        // Transmit All covers 16 banks of 16 programs, which is 256 ticks. Between two banks the
        // timer pauses once at 1000 ms, which gives 15 pauses. The first label names the first
        // bank of the range.
        ASSERT_TRUE (menus.chooseText (c.item));
        auto& timer = main().getTransferTimer();
        int steps = 0, pauses = 0;
        juce::String firstLabel;
        while (main().getProgressBar() != nullptr && steps < 1000)
        {
            gui::tick (timer);
            ASSERT_TRUE (synth->waitUntilIdle());
            ++steps;
            if (steps == 1)
                firstLabel = main().getProgressBar()->label->getText();
            if (timer.isTimerRunning() && timer.getTimerInterval() == 1000)
                ++pauses;
        }
        EXPECT_EQ (steps, 256);
        EXPECT_EQ (pauses, 15);
        EXPECT_EQ (firstLabel, bankLongName (c.first) + ": 1");
        settle();
        for (int b = c.first; b <= c.last; ++b)
            for (int p = 0; p < 16; ++p)
                ASSERT_EQ (synth->program (b, p), stored (b, p)) << b << " " << p;
    }
}

TEST_F (Transfers, CancelStopsTheTimerAndEveryOpenerRefusesMeanwhile)
{
    openBankView();
    gui::MenuRecorder menus;
    main().startTransfer (MainComp::jobTransmitBank, 0);
    auto& timer = main().getTransferTimer();
    gui::tick (timer);
    gui::tick (timer);

    // Openers refuse while it runs.
    const int requests = synth->requestCount();
    main().runCommand (AppBar::CmdEdit);
    main().runCommand (AppBar::CmdSend);
    main().runCommand (AppBar::CmdFile);
    main().showTransferMenu();
    main().showBankFileMenu();
    main().showFactoryPresetMenu();
    main().showProgramSlotMenu (0, 0);
    main().startTransfer (MainComp::jobReceiveBank, 0);
    EXPECT_EQ (menus.shownCount(), 0);
    settle();
    EXPECT_EQ (synth->requestCount(), requests);

    // Cancel removes the overlay, stops the timer and resets the device's transferJob to -1. The
    // bank view stays, and Escape (key 27) then closes it.
    gui::Mouse (*main().getProgressBar()->cancelButton).click (5.0f, 5.0f);
    gui::deliverPendingMessages();
    EXPECT_EQ (main().getProgressBar(), nullptr);
    EXPECT_FALSE (timer.isTimerRunning());
    EXPECT_FALSE (main().isTransferRunning());
    EXPECT_EQ (device().transferJob.load(), -1);

    // Escape closes the bank view afterwards.
    EXPECT_EQ (main().getPanelId(), MainComp::panelBankView);
    main().keyCommand (MainComp::panelBankView, 27, false, false, false, false);
    gui::deliverPendingMessages();
    EXPECT_FALSE (main().bankViewOpen);
}

TEST_F (Transfers, AReceiveWaitingForItsAnswerShowsNoProgressUntilCancel)
{
    openBankView();
    struct Case { const char* name; int drop, sizeDelta; };
    for (const auto& c : { Case { "dropped", 1, 0 }, Case { "short", 0, -3 } })
    {
        SCOPED_TRACE (c.name);
        // One case drops the first reply; the other makes dumps three bytes short, so they never
        // count. Either way the overlay stays with the label "-" and bank 4 is untouched until
        // endTransfer removes the overlay and the receive stops.
        synth->dropReplies = c.drop;
        synth->dumpSizeDelta = c.sizeDelta;
        const auto before = stored (4, 0);
        main().startTransfer (MainComp::jobReceiveBank, 4);
        settle();
        ASSERT_NE (main().getProgressBar(), nullptr);
        EXPECT_EQ (main().getProgressBar()->label->getText(), "-");
        EXPECT_EQ (stored (4, 0), before);

        main().endTransfer();
        synth->dumpSizeDelta = 0;
        synth->dropReplies = 0;
        gui::deliverPendingMessages();
        EXPECT_EQ (main().getProgressBar(), nullptr);
        EXPECT_FALSE (device().isReceivingBanks());
    }
}

// Once a transfer has ended nothing of it is left but its open request: a program the
// synthesizer sends by itself is a single program, and a dump during a later transmit asks for
// nothing and does not cut it short.
TEST_F (Transfers, NothingOfAnEndedReceiveRemains)
{
    openBankView();
    // The receive is ended while its request is unanswered. A dump the synthesizer sends by itself
    // then counts as a single program and fills both the slot and the edit buffer.
    synth->dropReplies = 1;
    main().startTransfer (MainComp::jobReceiveBank, 4);
    settle();
    main().endTransfer();
    gui::deliverPendingMessages();

    synth->sendProgramDump (4, 3);
    settle();
    EXPECT_EQ (stored (4, 3), synth->program (4, 3));
    EXPECT_EQ (editBuffer(), synth->program (4, 3));

    const int requests = synth->requestCount();
    main().startTransfer (MainComp::jobTransmitBank, 6);
    auto& timer = main().getTransferTimer();
    int steps = 0;
    // A dump arriving at step 3 of a transmit goes into the edit buffer but neither stops the
    // transmit, which still takes 16 steps, nor makes a request.
    while (main().getProgressBar() != nullptr && steps < 40)
    {
        gui::tick (timer);
        if (++steps == 3)
            synth->sendProgramDump (2, 2);
        settle();
    }
    EXPECT_EQ (steps, 16);
    EXPECT_EQ (synth->requestCount(), requests);
    EXPECT_EQ (editBuffer(), synth->program (2, 2));
}

// The one-bank transmit reads the bank that was current when it started, whatever selects
// another bank meanwhile.
TEST_F (Transfers, TransmitKeepsTheSourceBankItStartedWith)
{
    openBankView();
    device().currentBank = 2;
    for (int p = 0; p < 16; ++p)
    {
        setStored (2, p, record ((uint8_t) (20 + p), "Two " + juce::String (p)));
        setStored (9, p, record ((uint8_t) (90 + p), "Nine " + juce::String (p)));
    }

    main().startTransfer (MainComp::jobTransmitBank, 5);
    auto& timer = main().getTransferTimer();
    for (int step = 0; step < 40 && main().getProgressBar() != nullptr; ++step)
    {
        if (step == 4)
        {
            // Controller 32 with value 9 makes bank 9 current in the middle of the run; bank 5 on
            // the synthesizer must still get bank 2.
            synth->sendController (32, 9); // the synthesizer selects bank 9
            settle();
            ASSERT_EQ (device().currentBank.load(), 9);
        }
        gui::tick (timer);
        settle();
    }

    ASSERT_EQ (main().getProgressBar(), nullptr);
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ (synth->program (5, p), stored (2, p)) << p;
}

// With no output (or, to receive, no input) open, every send and request says so and shows no
// progress.
TEST_F (Transfers, SendsWithNothingOpenSaySo)
{
    openBankView();
    const juce::String noOutput = "No MIDI output", noInput = "No MIDI input";
    struct Case { const char* what; bool closeOutput; std::function<void (MainComp&)> act; juce::String notice; };
    const Case cases[] = {
        { "transmit bank", true, [] (MainComp& m) { m.startTransfer (MainComp::jobTransmitBank, 3); }, noOutput },
        { "transmit user banks", true, [] (MainComp& m) { m.startTransfer (MainComp::jobTransmitUser, 0); }, noOutput },
        { "transmit factory banks", true, [] (MainComp& m) { m.startTransfer (MainComp::jobTransmitFactory, 0); }, noOutput },
        { "receive without output", true, [] (MainComp& m) { m.startTransfer (MainComp::jobReceiveBank, 3); }, noOutput },
        { "receive without input", false, [] (MainComp& m) { m.startTransfer (MainComp::jobReceiveAll, 0); }, noInput },
        { "SEND", true, [] (MainComp& m) { m.sendEditBuffer(); }, noOutput },
        { "WRITE stores only", true, [] (MainComp& m) { m.toggleWriteDialog(); m.writeProgram(); }, noOutput },
        { "RECV without input", false, [] (MainComp& m) { m.runCommand (AppBar::CmdRecv); }, noInput },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Output port 0 is the closed one and 1 the open one, as the assertion checks. Input 0 is
        // always selected, so the receive cases lack an input.
        device().selectInputPort (0);
        device().selectOutputPort (c.closeOutput ? 0 : 1);
        ASSERT_EQ (device().isOutputOpen(), ! c.closeOutput);
        rig.ports->clearOutputLog (devtest::rigOutput);

        // Each action must refuse at once. The check is that there is no overlay, a notice starts
        // with the missing direction, and the synthesizer's output log stays empty.
        c.act (main());
        gui::deliverPendingMessages();
        EXPECT_EQ (main().getProgressBar(), nullptr);
        EXPECT_FALSE (main().isTransferRunning());
        ASSERT_NE (main().getMessageBox(), nullptr);
        EXPECT_TRUE (main().getMessageBox()->textLabel->getText().startsWith (c.notice));
        EXPECT_TRUE (rig.ports->sentMessages (devtest::rigOutput).empty());
        main().messageClosed (0, 0);
        gui::deliverPendingMessages();
    }
}

// While a receive runs, a dump of a bank it covers that it did not ask for (a duplicate, a reply
// with another number) fills its slot only: the unsaved edit buffer and the selection stay. A
// dump of a bank it does not cover is still a single program.
TEST_F (Transfers, AStrayDumpDuringAReceiveFillsItsSlotOnly)
{
    openBankView();
    struct Case { const char* name; int job, bank, answered, strayBank, straySlot; bool single; };
    const Case cases[] = {
        { "duplicate", MainComp::jobReceiveBank, 4, 1, 4, 0, false },
        { "another number", MainComp::jobReceiveBank, 4, 0, 4, 9, false },
        { "duplicate after a bank step", MainComp::jobReceiveAll, 2, 16, 2, 15, false },
        { "a later bank of receive all", MainComp::jobReceiveAll, 2, 0, 9, 5, false },
        { "a bank not received", MainComp::jobReceiveBank, 4, 0, 9, 6, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto edited = record (99, "Unsaved");
        setEditBuffer (edited);
        device().currentBank = 1;
        device().currentProgram = 2;
        // With every reply dropped, only the dumps sent by the test arrive. Slot i of the answered
        // ones goes to bank c.bank + i / 16, slot i % 16; for example, i = 16 of a receive-all
        // starting at bank 2 would be bank 3, slot 0.
        synth->dropReplies = 1000; // every reply comes from the test
        main().startTransfer (c.job, c.bank);
        settle();

        for (int i = 0; i < c.answered; ++i)
        {
            synth->sendProgramDump (c.bank + i / 16, i % 16);
            settle();
        }

        const int requests = synth->requestCount();
        // A stray dump for a bank the receive covers fills its slot only, and the edit buffer,
        // bank 1 and program 2 stay. For an uncovered bank it becomes a single program, and the
        // edit buffer and selection follow it. In both cases nothing new is requested and the
        // receive keeps running.
        synth->sendProgramDump (c.strayBank, c.straySlot);
        settle();

        EXPECT_EQ (stored (c.strayBank, c.straySlot), synth->program (c.strayBank, c.straySlot));
        EXPECT_EQ (editBuffer(), c.single ? synth->program (c.strayBank, c.straySlot) : edited);
        EXPECT_EQ (device().currentBank.load(), c.single ? c.strayBank : 1);
        EXPECT_EQ (device().currentProgram.load(), c.single ? c.straySlot : 2);
        EXPECT_EQ (synth->requestCount(), requests);
        EXPECT_TRUE (device().isReceivingBanks());
        ASSERT_NE (main().getProgressBar(), nullptr);

        main().endTransfer();
        synth->dropReplies = 0;
        gui::deliverPendingMessages();
    }
}

// A reply that has not come after a few seconds is asked for once more; when that one does not
// come either, the receive stops with a notice naming the program. Time is the rig's clock.
TEST_F (Transfers, AMissingReplyIsAskedForOnceMoreThenTheReceiveStops)
{
    openBankView();
    struct Case { const char* name; int drop, answered, wrongProgram; juce::String notice; };
    const Case cases[] = {
        { "answered when asked again", 1, 0, -1, {} },
        { "never answered", 1000, 6, -1,
          "USER 5: 7 did not arrive, also when asked for again: the receive of USER 5 stopped after 6 of 16 programs." },
        { "answered with another number", 0, 0, 9,
          "USER 5: 1 did not arrive, also when asked for again: the receive of USER 5 stopped after 0 of 16 programs." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto edited = record (98, "Unsaved");
        setEditBuffer (edited);
        synth->dropReplies = c.drop;
        // programByteOverride 9 makes every reply carry program number 9, so slot 1 is never
        // answered, even though replies arrive.
        synth->programByteOverride = c.wrongProgram;
        main().startTransfer (MainComp::jobReceiveBank, 4);
        settle();
        for (int p = 0; p < c.answered; ++p)
        {
            synth->sendProgramDump (4, p);
            settle();
        }

        auto& timer = main().getTransferTimer();
        EXPECT_TRUE (timer.isTimerRunning());
        const int requests = synth->requestCount();
        // One millisecond short of the reply timeout nothing is asked again; at the timeout the
        // missing program is asked for once more.
        rig.clock->advance (MidiCntrState::replyTimeoutMs - 1);
        gui::tick (timer);
        settle();
        EXPECT_EQ (synth->requestCount(), requests);
        rig.clock->advance (1);
        gui::tick (timer);
        settle();
        // When the repeated request is answered, the receive goes on to its end: 1 repeated
        // request plus the 15 remaining ones is 16. Otherwise only the single repeated request is
        // made.
        EXPECT_EQ (synth->requestCount(), requests + (c.notice.isEmpty() ? 16 : 1)); // asked again

        if (c.notice.isEmpty())
        {
            for (int i = 0; i < 200 && main().getProgressBar() != nullptr; ++i)
                settle();
            EXPECT_EQ (main().getProgressBar(), nullptr);
            EXPECT_EQ (main().getMessageBox(), nullptr);
            for (int p = 0; p < 16; ++p)
                EXPECT_EQ (stored (4, p), synth->program (4, p)) << p;
        }
        else
        {
            ASSERT_NE (main().getProgressBar(), nullptr);
            // Before stopping, the label shows the programs received so far (6 → "USER 5: 6"), or
            // "-" when none arrived. A second timeout stops everything and shows a notice naming
            // the missing program counted from 1, and no third request is made.
            EXPECT_EQ (main().getProgressBar()->label->getText(), c.answered > 0 ? "USER 5: " + juce::String (c.answered) : "-");
            rig.clock->advance (MidiCntrState::replyTimeoutMs);
            gui::tick (timer);
            settle();
            EXPECT_EQ (main().getProgressBar(), nullptr);
            EXPECT_FALSE (main().isTransferRunning());
            EXPECT_FALSE (device().isReceivingBanks());
            EXPECT_FALSE (timer.isTimerRunning());
            EXPECT_EQ (synth->requestCount(), requests + 1);
            ASSERT_NE (main().getMessageBox(), nullptr);
            EXPECT_EQ (main().getMessageBox()->textLabel->getText(), c.notice);
            main().messageClosed (0, 0);
        }

        EXPECT_EQ (editBuffer(), edited);
        synth->dropReplies = 0;
        synth->programByteOverride = -1;
        gui::deliverPendingMessages();
    }
}

// A transfer that closing the editor stopped is told by the next editor, once.
TEST_F (Transfers, ClosingTheEditorMidTransferIsToldWhenItReopens)
{
    openBankView();
    // Drops every reply and feeds answered dumps by hand, so the receive stops at a known count
    // when the editor closes.
    const auto receive = [this] (int job, int bank, int answered)
    {
        synth->dropReplies = 1000;
        main().startTransfer (job, bank);
        settle();
        for (int i = 0; i < answered; ++i)
        {
            synth->sendProgramDump (bank + i / 16, i % 16);
            settle();
        }
    };

    struct Case { const char* name; std::function<void()> run; juce::String notice; };
    // Receive all answered 18 times has filled USER 1 and 2 programs of USER 2. The factory
    // transmit ticked 19 times has sent 16 programs of FACTORY 1 and 3 of FACTORY 2. Five transmit
    // ticks send 5 programs.
    const Case cases[] = {
        { "receive", [&] { receive (MainComp::jobReceiveBank, 4, 6); },
          "The editor was closed during a transfer: the receive of USER 5 stopped after 6 of 16 programs." },
        { "receive all", [&] { receive (MainComp::jobReceiveAll, 0, 18); },
          "The editor was closed during a transfer: the receive of all banks stopped at USER 2 after 2 of its 16 programs." },
        { "transmit", [&]
          {
              main().startTransfer (MainComp::jobTransmitBank, 5);
              for (int i = 0; i < 5; ++i)
                  gui::tick (main().getTransferTimer());
          },
          "The editor was closed during a transfer: the transmit to USER 6 stopped after 5 of 16 programs." },
        { "transmit of the factory banks", [&]
          {
              main().startTransfer (MainComp::jobTransmitFactory, 0);
              for (int i = 0; i < 19; ++i)
                  gui::tick (main().getTransferTimer());
          },
          "The editor was closed during a transfer: the transmit of the factory banks stopped at FACTORY 2 after 3 of its 16 programs." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.run();
        ASSERT_TRUE (main().isTransferRunning());
        editor.reset();
        gui::deliverPendingMessages();
        synth->dropReplies = 0;
        openEditor();

        ASSERT_NE (main().getMessageBox(), nullptr);
        EXPECT_EQ (main().getMessageBox()->textLabel->getText(), c.notice);
        EXPECT_FALSE (main().isTransferRunning());

        // A second reopen shows no box: the notice is given once.
        editor.reset();
        gui::deliverPendingMessages();
        openEditor();
        EXPECT_EQ (main().getMessageBox(), nullptr);
        openBankView();
    }
}

// A port that leaves the system's device list refuses a transfer's start, or stops it at its
// next timer step, with a notice naming the port.
TEST_F (Transfers, ATransferStopsWhenItsPortGoes)
{
    openBankView();
    const juce::String output = devtest::rigOutput, input = devtest::rigInput;
    // Removing the port from the rig's list makes it vanish from the system's device list.
    const auto unplug = [this] (const juce::String& id) { id == devtest::rigOutput ? rig.ports->removeOutput (id) : rig.ports->removeInput (id); };

    struct Case { const char* name; juce::String port; int job, stepsBefore; juce::String notice; };
    const Case cases[] = {
        { "output before a transmit", output, MainComp::jobTransmitBank, -1, "The MIDI output TAKE 5 OUT is gone: nothing was sent." },
        { "output before a receive", output, MainComp::jobReceiveBank, -1, "The MIDI output TAKE 5 OUT is gone: nothing was asked for." },
        { "input before a receive", input, MainComp::jobReceiveBank, -1, "The MIDI input TAKE 5 IN is gone: nothing was asked for." },
        { "output during a transmit", output, MainComp::jobTransmitBank, 3,
          "The MIDI output TAKE 5 OUT is gone: the transmit to USER 6 stopped after 3 of 16 programs." },
        { "input during a receive", input, MainComp::jobReceiveBank, 2,
          "The MIDI input TAKE 5 IN is gone: the receive of USER 6 stopped after 2 of 16 programs." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const bool receive = c.job == MainComp::jobReceiveBank;
        synth->dropReplies = 1000;
        rig.ports->clearOutputLog (devtest::rigOutput);
        const int requests = synth->requestCount();

        // A port removed before the start makes the transfer refuse with nothing sent and nothing
        // requested.
        if (c.stepsBefore < 0)
        {
            unplug (c.port);
            main().startTransfer (c.job, 5);
            settle();
            EXPECT_EQ (main().getProgressBar(), nullptr);
            EXPECT_TRUE (rig.ports->sentMessages (devtest::rigOutput).empty());
            EXPECT_EQ (synth->requestCount(), requests);
        }
        else
        {
            main().startTransfer (c.job, 5);
            settle();
            auto& timer = main().getTransferTimer();
            // A receive advances by answered dumps, a transmit by ticks. After the port goes, the
            // clock passes portCheckMs, and the next tick stops the transfer and shows the notice.
            // Ports and drops are restored after each case.
            for (int i = 0; i < c.stepsBefore; ++i)
            {
                if (receive)
                    synth->sendProgramDump (5, i);
                else
                    gui::tick (timer);
                settle();
            }
            ASSERT_NE (main().getProgressBar(), nullptr);

            unplug (c.port);
            rig.clock->advance (MainComp::portCheckMs);
            gui::tick (timer);
            settle();
            EXPECT_EQ (main().getProgressBar(), nullptr);
            EXPECT_FALSE (timer.isTimerRunning());
            EXPECT_FALSE (device().isReceivingBanks());
        }

        EXPECT_FALSE (main().isTransferRunning());
        ASSERT_NE (main().getMessageBox(), nullptr);
        EXPECT_EQ (main().getMessageBox()->textLabel->getText(), c.notice);
        main().messageClosed (0, 0);
        rig.ports->addOutput (devtest::rigOutput, devtest::rigOutput);
        rig.ports->addInput (devtest::rigInput, devtest::rigInput);
        synth->dropReplies = 0;
        gui::deliverPendingMessages();
    }
}

//==============================================================================
// The receive chain runs on the MIDI thread while the bank view is open.
using TransfersThreads = LibrarianTest;

TEST_F (TransfersThreads, ReceivingOneBankShowsEachProgramAndRefillsTheGrid)
{
    openBankView();
    // The grid shows bank 3 before the receive, so the refill afterwards can be checked.
    refillProgramGrid (view().getGrid(), VyrGrid::fillBank, 3);
    const auto editBefore = editBuffer();
    rig.events();

    // The chain runs on the MIDI thread alone; its events are then handed to the window one by one.
    main().startTransfer (MainComp::jobReceiveBank, 3);
    ASSERT_TRUE (synth->waitUntilIdle());
    // The whole chain finishes on the MIDI thread and leaves 18 event codes, the last two being
    // EventBankChanged and EventBankReceiveDone. Each code is then posted again and delivered
    // alone, so the window is seen handling them one by one.
    const auto codes = rig.events();
    ASSERT_EQ (codes.size(), 18u);
    EXPECT_EQ (codes[16], EventBankChanged);
    EXPECT_EQ (codes[17], EventBankReceiveDone);

    juce::StringArray labels;
    for (const int code : codes)
    {
        ASSERT_NE (main().getProgressBar(), nullptr);
        device().postEvent (code);
        gui::deliverPendingMessages();
        if (auto* bar = main().getProgressBar())
            labels.add (bar->label->getText());
    }

    EXPECT_EQ (main().getProgressBar(), nullptr);
    EXPECT_FALSE (main().isTransferRunning());
    // The overlay lasts through 17 of the codes, with labels from "USER 4: 1" to "USER 4: 16". The
    // last code removes it and leaves the bank view open, with the grid refilled with bank 3.
    ASSERT_EQ (labels.size(), 17);
    EXPECT_EQ (labels[0], "USER 4: 1");
    EXPECT_EQ (labels[15], "USER 4: 16");
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ (stored (3, p), synth->program (3, p)) << p;
    EXPECT_EQ (view().getGrid().itemCount, 16);
    EXPECT_EQ (view().getGrid().bankOf (15), 3);
    EXPECT_EQ (editBuffer(), editBefore);
    EXPECT_EQ (main().getPanelId(), MainComp::panelBankView);
}

TEST_F (TransfersThreads, ReceivingAllBanksEqualsTheSynthesizer)
{
    openBankView();
    main().startTransfer (MainComp::jobReceiveAll, 0);
    // Up to 2000 rounds of waiting and delivering; the overlay disappearing marks the end of all
    // 32 banks.
    for (int i = 0; i < 2000 && main().getProgressBar() != nullptr; ++i)
    {
        ASSERT_TRUE (synth->waitUntilIdle());
        gui::deliverPendingMessages();
    }
    ASSERT_EQ (main().getProgressBar(), nullptr);
    for (int b = 0; b < 32; ++b)
        for (int p = 0; p < 16; ++p)
            ASSERT_EQ (stored (b, p), synth->program (b, p)) << b << " " << p;
}

TEST_F (TransfersThreads, CancelWithAReplyInFlightLeavesTheEditBuffer)
{
    openBankView();
    const auto editBefore = editBuffer();
    const auto slot0 = stored (7, 0), slot1 = stored (7, 1);
    // The request's answer is held back, CANCEL comes, and then the answer arrives.
    synth->dropReplies = 1;
    const int requests = synth->requestCount();
    main().startTransfer (MainComp::jobReceiveBank, 7);
    settle();
    gui::Mouse (*main().getProgressBar()->cancelButton).click (5.0f, 5.0f);
    gui::deliverPendingMessages();
    synth->sendProgramDump (7, 0);
    settle();
    gui::deliverPendingMessages();

    EXPECT_EQ (editBuffer(), editBefore);
    EXPECT_EQ (stored (7, 0), synth->program (7, 0));
    EXPECT_NE (stored (7, 0), slot0);
    EXPECT_EQ (stored (7, 1), slot1);
    EXPECT_EQ (synth->requestCount(), requests + 1); // nothing more was asked for
    EXPECT_FALSE (device().isReceivingBanks());
    EXPECT_EQ (device().openProgramRequests (7, 0), 0);

    // A later program dump is a single program again: slot and edit buffer.
    synth->sendProgramDump (7, 2);
    settle();
    EXPECT_EQ (editBuffer(), synth->program (7, 2));
}

TEST_F (TransfersThreads, ClosingTheEditorMidReceiveEndsIt)
{
    openBankView();
    const auto editBefore = editBuffer();
    synth->dropReplies = 1;
    const int requests = synth->requestCount();
    main().startTransfer (MainComp::jobReceiveAll, 0);
    settle();
    // Closing the editor stops the transfer. The open request's answer then lands in slot 0, 0
    // with no window, and nothing more is asked.
    editor.reset();
    gui::deliverPendingMessages();
    EXPECT_FALSE (device().transferRunning.load());

    // The answer to the open request arrives with no window: its slot only, nothing asked after it.
    synth->sendProgramDump (0, 0);
    ASSERT_TRUE (synth->waitUntilIdle());
    EXPECT_EQ (stored (0, 0), synth->program (0, 0));
    EXPECT_EQ (editBuffer(), editBefore);
    EXPECT_EQ (synth->requestCount(), requests + 1);
    openEditor();
}

// The bank-7 reply is held back, CANCEL, the receive of bank 9 starts and its first reply is
// held back too; then both arrive: bank 7's goes into its slot alone and asks for nothing, and
// the receive of bank 9 goes on to its end.
TEST_F (TransfersThreads, ALateReplyOfACancelledReceiveDoesNotTakeOverTheNextOne)
{
    openBankView();
    const auto editBefore = editBuffer();
    std::vector<Bytes> bank7;
    for (int p = 0; p < 16; ++p)
        bank7.push_back (stored (7, p));

    // Two dropped replies hold back the first request of bank 7 and the first of bank 9. Bank 7's
    // late answer fills only its slot 0 and does not advance bank 9. Bank 9's answer then leads to
    // 15 more requests and a full bank.
    synth->dropReplies = 2;
    const int requests = synth->requestCount();
    main().startTransfer (MainComp::jobReceiveBank, 7);
    settle();
    gui::Mouse (*main().getProgressBar()->cancelButton).click (5.0f, 5.0f);
    gui::deliverPendingMessages();
    main().startTransfer (MainComp::jobReceiveBank, 9);
    settle();
    ASSERT_NE (main().getProgressBar(), nullptr);

    synth->sendProgramDump (7, 0);
    settle();
    EXPECT_NE (main().getProgressBar(), nullptr);
    EXPECT_EQ (synth->requestCount(), requests + 2);

    synth->sendProgramDump (9, 0);
    for (int i = 0; i < 200 && main().getProgressBar() != nullptr; ++i)
        settle();

    EXPECT_EQ (main().getProgressBar(), nullptr);
    EXPECT_EQ (synth->requestCount(), requests + 2 + 15);
    EXPECT_EQ (stored (7, 0), synth->program (7, 0));
    for (int p = 1; p < 16; ++p)
        EXPECT_EQ (stored (7, p), bank7[(size_t) p]) << p;
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ (stored (9, p), synth->program (9, p)) << p;
    EXPECT_EQ (editBuffer(), editBefore);
}

// A reply asked for before the editor closed that arrives after it reopened fills its slot and
// never the edit buffer: the unsaved edits stay.
TEST_F (TransfersThreads, AnOldReplyAfterTheEditorReopensLeavesTheEditBuffer)
{
    openBankView();
    synth->dropReplies = 1;
    // The reply to a request from the closed editor arrives in a new editor. It fills bank 5, slot
    // 0, leaves the unsaved edit buffer and shows no overlay.
    main().startTransfer (MainComp::jobReceiveBank, 5);
    settle();
    editor.reset();
    gui::deliverPendingMessages();
    openEditor();

    const auto edited = record (99, "Unsaved");
    setEditBuffer (edited);
    synth->sendProgramDump (5, 0);
    settle();

    EXPECT_EQ (editBuffer(), edited);
    EXPECT_EQ (stored (5, 0), synth->program (5, 0));
    EXPECT_EQ (main().getProgressBar(), nullptr);
}

// The reply that is asked for again arrives late, on the synthesizer's thread, while the timer
// step asks again: however they meet, the bank arrives once, nothing stays open and the edit
// buffer keeps its edits.
TEST_F (TransfersThreads, AskingAgainWhileTheLateReplyArrivesReceivesTheBankOnce)
{
    openBankView();
    const auto edited = record (97, "Unsaved");
    setEditBuffer (edited);

    // Twenty rounds give the late reply and the repeated request different orders on different
    // threads.
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE (round);
        synth->dropReplies = 1;
        const int requests = synth->requestCount();
        main().startTransfer (MainComp::jobReceiveBank, 6);
        settle();
        // The clock is already at the timeout, so the tick asks again while the late reply is
        // being handled.
        rig.clock->advance (MidiCntrState::replyTimeoutMs);

        synth->sendProgramDump (6, 0);         // the late reply...
        gui::tick (main().getTransferTimer()); // ...against the step that asks again
        for (int i = 0; i < 200 && main().getProgressBar() != nullptr; ++i)
            settle();

        ASSERT_EQ (main().getProgressBar(), nullptr);
        EXPECT_EQ (main().getMessageBox(), nullptr);
        EXPECT_FALSE (device().isReceivingBanks());
        // 16 requests when the reply won the race, 17 when the step asked again first. Either way
        // every slot arrives once and no request stays open.
        const int asked = synth->requestCount() - requests;
        EXPECT_TRUE (asked == 16 || asked == 17) << asked;
        for (int p = 0; p < 16; ++p)
        {
            EXPECT_EQ (device().openProgramRequests (6, p), 0) << p;
            EXPECT_EQ (stored (6, p), synth->program (6, p)) << p;
        }
        EXPECT_EQ (editBuffer(), edited);
    }
}
}
