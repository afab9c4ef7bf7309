// The bank view and the write dialog: their layouts, the bank and category buttons, the program
// grid's clicks, the category menu, opening and closing, the keys, WRITE with the simulated
// synthesizer, the rename box, and their pictures.
#include "support/GuiKit.h"
#include "support/KeyCodes.h"
#include "support/ProcessorRig.h"
#include "support/RigSynth.h"
#include "support/SimulatedSynth.h"
#include "editor/PluginEditor.h"
#include "core/ProgramRecord.h"
#include "core/ValueTexts.h"
#include "devicelink/DeviceEvent.h"
#include "editor/AppBar.h"
#include "editor/BankComp.h"
#include "editor/EditorPanel.h"
#include "editor/MainComp.h"
#include "editor/WriteSnd.h"
#include "panel/Indicators.h"
#include "panel/KeyBrd.h"
#include "panel/LCD_Comp.h"
#include "panel/VyrBut.h"
#include "panel/VyrGrid.h"

#include <array>
#include <atomic>
#include <set>
#include <thread>

namespace
{
using devtest::SimulatedSynth;
using Sent = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

using namespace testkeys;

// Clicks at a point inside the component, then runs the message queue so anything the click posts
// asynchronously has happened before the caller checks.
void click (juce::Component& c, float x = 5.0f, float y = 5.0f, juce::ModifierKeys buttons = gui::Mouse::left())
{
    gui::Mouse (c).click (x, y, buttons);
    gui::deliverPendingMessages();
}

// A click on a grid row; x 60 is the name column, 200 the category column.
void clickRow (VyrGrid& grid, int row, float x = 60.0f, juce::ModifierKeys buttons = gui::Mouse::left())
{
    // Rows are 46 pixels tall and the click lands 10 pixels into the row, so row 3 is clicked at y
    // 148.
    click (grid, x, (float) (row * 46 + 10), buttons);
}

using gui::writePicture;

// Remembers the codes a grid reports, in order.
struct GridSpy : GridListener
{
    // The grid calls this for each action it reports, and the code is read from the grid at that
    // moment, so the list keeps the order in which the grid reported them.
    void gridAction (VyrGrid* grid) override { codes.push_back (grid->code); }
    std::vector<int> codes;
};

// Fixture that builds a processor rig with a simulated synthesizer and a full editor, and records
// the MIDI sent, the device events and the host calls; its destructor closes the editor window
// before the synthesizer.
class BankViewTest : public gui::GuiTest
{
protected:
    BankViewTest()
    {
        synth = devtest::startRigSynth (rig, 1717);
        device().setSettingsInt (20, 1200);
        device().setSettingsInt (24, 560);
        device().splashShown = true;
        editor = std::make_unique<MorvikAudioProcessorEditor> (*rig.processor);
        // Lets the simulated synthesizer finish whatever the editor's start-up sent; clearRecords
        // then drops that traffic so each test sees only its own.
        settle();
        clearRecords();
    }

    ~BankViewTest() override
    {
        devtest::closeWindowThenSynth (editor, synth);
    }

    void settle() { devtest::settle (*synth); }

    void clearRecords()
    {
        // Reading sent() and events() empties them; the results are thrown away here, so every
        // later read returns only what came after.
        rig.sent();
        rig.events();
        rig.host.calls.clear();
    }

    std::set<int> hostTold()
    {
        // Runs the message queue first so host notifications posted by the last step are recorded
        // before the set is read.
        gui::deliverPendingMessages();
        return rig.host.toldInGestures();
    }

    MidiCntrState& device() { return rig.processor->device; }
    MainComp& main() { return *editor->getMainComp(); }
    BankComp& view() { return *main().getBankView(); }
    VyrGrid& grid() { return view().getGrid(); }
    WriteSnd& dialog() { return *main().getWriteDialog(); }

    Bytes stored (int bank, int slot)
    {
        // A snapshot of the slot's 4096-byte record, so later changes to the slot do not alter
        // what the test compares.
        Bytes b (4096);
        device().getBank (bank)->copyProgramTo (slot, b.data());
        return b;
    }

    Bytes editBuffer()
    {
        // Same size as a stored record, so editBuffer() and stored() can be compared byte for
        // byte.
        Bytes b (4096);
        device().getProgramBank().copyEditBufferTo (b.data());
        return b;
    }

    void setEditBufferName (const juce::String& name)
    {
        auto record = editBuffer();
        ProgramRecord::writeName (record.data() + ProgramRecord::nameOffset, name);

        // A 20-character name: writeName keeps 16, the record holds 20.
        for (int i = 0; i < juce::jmin (20, name.length()); ++i)
            record[(size_t) (ProgramRecord::nameOffset + i)] = (uint8_t) name[i];

        device().getProgramBank().setEditBufferBytes (record.data(), 4096);
    }

    void openBankViewOn (int bank, int program)
    {
        // The current slot is set before the toggle so the view opens on that bank with that
        // program selected; the records are cleared afterwards so the opening's own traffic is not
        // counted.
        device().currentBank = bank;
        device().currentProgram = program;
        main().toggleBankView();
        gui::deliverPendingMessages();
        clearRecords();
    }

    void openWriteDialogOn (int bank, int program)
    {
        device().currentBank = bank;
        device().currentProgram = program;
        // Works like openBankViewOn, for the write dialog, whose display starts on the slot set
        // here.
        main().toggleWriteDialog();
        gui::deliverPendingMessages();
        clearRecords();
    }

    devtest::ProcessorRig rig;
    std::unique_ptr<SimulatedSynth> synth;
    // Closed explicitly in the destructor, before the synthesizer, rather than left to the order
    // in which members are destroyed.
    std::unique_ptr<MorvikAudioProcessorEditor> editor;
};

using BankView = BankViewTest;
using WriteDialog = BankViewTest;
using BankViewThreads = BankViewTest;
}

//==============================================================================
TEST_F (BankView, LayoutAtThreeHeights)
{
    // Each row gives the view height, the grid height expected and the OK button's y.
    struct Row { int height, grid, okY; };

    // The grid gets the height less 60: 520 gives 460, which is ten 46-pixel rows, and 106 gives
    // one row. At 105 only 45 is left, too little for a row, so the grid is 0 tall and OK moves up
    // to y 40, the same as at height 0.
    for (const auto& row : { Row { 520, 460, 500 }, Row { 106, 46, 86 }, Row { 105, 0, 40 }, Row { 0, 0, 40 } })
    {
        SCOPED_TRACE (row.height);
        // A fresh view for each row, so a layout at one height leaves no state for the next.
        BankComp bank (rig.processor.get());
        bank.layout (24, 1200, row.height);

        EXPECT_EQ (bank.getBounds(), juce::Rectangle<int> (0, 24, 1200, row.height));
        EXPECT_EQ (bank.getGrid().getBounds(), juce::Rectangle<int> (202, 50, 350, row.grid));
        EXPECT_EQ (bank.getOkButton().getBounds(), juce::Rectangle<int> (916, row.okY, 70, 18));
    }
}

TEST_F (BankView, CaptionsAndPlaces)
{
    BankComp bank (rig.processor.get());
    bank.layout (24, 1200, 520);

    const juce::StringArray banks { "USER 1", "USER 2", "USER 3", "USER 4", "USER 5", "USER 6", "USER 7", "USER 8",
                                    "USER 9", "USER A", "USER B", "USER C", "USER D", "USER E", "USER F", "USER G",
                                    "FACTORY 1", "FACTORY 2", "FACTORY 3", "FACTORY 4", "FACTORY 5", "FACTORY 6",
                                    "FACTORY 7", "FACTORY 8", "FACTORY 9", "FACTORY A", "FACTORY B", "FACTORY C",
                                    "FACTORY D", "FACTORY E", "FACTORY F", "FACTORY G" };
    // 32 buttons: 16 user banks, then 16 factory banks.
    ASSERT_EQ (bank.bankButtons.size(), 32);

    for (int b = 0; b < 32; ++b)
    {
        EXPECT_EQ (bank.bankButtons[b]->caption, banks[b]);
        // User banks sit in the left column at x 12 and factory banks in the right column at x
        // 102, each 28 pixels below the one before, so bank 18 sits at (102, 106).
        EXPECT_EQ (bank.bankButtons[b]->getBounds(), juce::Rectangle<int> (b < 16 ? 12 : 102, 50 + 28 * (b % 16), 80, 18)) << b;
    }

    // Four columns, seven rows, the last holding 24 and 25.
    struct Cat { int category; const char* caption; int x, y; };
    // Category c sits at x 582 + 78 * (c % 4) and y 50 + 28 * (c / 4); for category 13 that is
    // (660, 134).
    const Cat cats[] = { { 0, "-----", 582, 50 }, { 1, "Keys", 660, 50 }, { 3, "Organs", 816, 50 }, { 4, "Strings", 582, 78 },
                         { 13, "Brass", 660, 134 }, { 23, "Noise", 816, 190 }, { 24, "Sound FX", 582, 218 },
                         { 25, "Arpeggiator", 660, 218 } };
    ASSERT_EQ (bank.categoryButtons.size(), 26);

    for (const auto& c : cats)
    {
        EXPECT_EQ (bank.categoryButtons[c.category]->caption, c.caption);
        EXPECT_EQ (bank.categoryButtons[c.category]->getBounds(), juce::Rectangle<int> (c.x, c.y, 70, 18)) << c.category;
    }

    EXPECT_EQ (bank.fileButton->getBounds(), juce::Rectangle<int> (202, 20, 70, 18));
    EXPECT_EQ (bank.midiButton->getBounds(), juce::Rectangle<int> (280, 20, 70, 18));
    EXPECT_EQ (bank.presetsButton->getBounds(), juce::Rectangle<int> (358, 20, 70, 18));
    EXPECT_EQ (bank.getUseLoadedData().getPosition(), juce::Point<int> (446, 26));
    EXPECT_EQ (bank.getUseLoadedData().caption, "Use Loaded Data");
}

// A bank button selects the same program number in the new bank, on the synthesizer too; a
// category button lists on its own; the next bank button returns to the bank.
TEST_F (BankView, BankAndCategoryButtons)
{
    // The view opens on program 7, the program number that is carried into the new bank.
    openBankViewOn (3, 7);
    gui::ChangeCounter changes (view());

    click (*view().bankButtons[18]);
    EXPECT_EQ (grid().fillMode, VyrGrid::fillBank);
    EXPECT_EQ (grid().fillArg, 18);
    EXPECT_EQ (device().currentBank.load(), 18);
    EXPECT_EQ (device().currentProgram.load(), 7);
    EXPECT_EQ (grid().bankOf (0), 18);
    // Bank select as control 0x20 with value 0x12, which is 18, then program change 7, both on the
    // first MIDI channel.
    EXPECT_EQ (rig.sent(), (Sent { "B0 20 12", "C0 07" }));
    // The host hears of parameters 0 and 1, both inside gestures.
    EXPECT_EQ (hostTold(), (std::set<int> { 0, 1 }));
    // The new slot's stored record is loaded into the edit buffer.
    EXPECT_EQ (editBuffer(), stored (18, 7));
    // Lets the simulated synthesizer process what was sent, so its own selection can be checked.
    settle();
    EXPECT_EQ (synth->selectedBank(), 18);
    EXPECT_EQ (synth->selectedProgram(), 7);

    // A category lists every user program of it, and says nothing.
    changes.take();
    // Counts the programs of category 2 across the 16 user banks of 16 slots each, which is the
    // list the category button should produce.
    int expected = 0;
    for (int b = 0; b < 16; ++b)
        for (int s = 0; s < 16; ++s)
            expected += device().getBank (b)->getCategory (s) == 2;

    click (*view().categoryButtons[2]);
    // The category click sends no change message; it only refills the grid.
    EXPECT_EQ (changes.take(), 0);
    EXPECT_EQ (grid().fillMode, VyrGrid::fillCategory);
    EXPECT_EQ (grid().itemCount, expected);
    // Each listed item maps back, through bankOf and slotOf, to a slot of category 2.
    for (int i = 0; i < grid().itemCount; ++i)
        EXPECT_EQ (device().getBank (grid().bankOf (i))->getCategory (grid().slotOf (i)), 2);
    EXPECT_TRUE (rig.sent().empty());

    // A bank button leaves the category list, returns to bank mode and sends bank 4 with the kept
    // program 7.
    click (*view().bankButtons[4]);
    EXPECT_EQ (grid().fillMode, VyrGrid::fillBank);
    EXPECT_EQ (grid().bankOf (0), 4);
    EXPECT_EQ (rig.sent(), (Sent { "B0 20 04", "C0 07" }));
}

// One table of clicks on a program: what the edit buffer, the synthesizer and the host get.
TEST_F (BankView, GridClicks)
{
    // Records popup menus shown during the test, so the test can count them and close them.
    gui::MenuRecorder menus;

    // Each row gives the click, whether Use Loaded Data is on, the button and column used, the
    // codes the grid reports, and whether MIDI goes out and whether a menu opens.
    struct Row
    {
        const char* what;
        bool useLoadedData, right;
        float x;
        std::vector<int> codes;
        bool sends, menu;
    };

    // With Use Loaded Data on, the click still loads slot 3 into the edit buffer but sends nothing
    // and tells the host nothing. A right click reports a second code after 91, 88 on the category
    // column and 90 on the name column, and opens a menu.
    const Row rows[] = {
        { "click", false, false, 60.0f, { 91 }, true, false },
        { "click, Use Loaded Data", true, false, 60.0f, { 91 }, false, false },
        { "right click on the category", false, true, 200.0f, { 91, 88 }, true, true },
        { "right click on the name", false, true, 60.0f, { 91, 90 }, true, true },
        { "right click on the category, Use Loaded Data", true, true, 200.0f, { 91, 88 }, false, true },
    };

    openBankViewOn (5, 0);
    GridSpy spy;
    grid().addListener (&spy);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // Every row starts from bank 0, program 0, so the click always moves the selection to bank
        // 5, program 3.
        device().selectProgram (0, 0, false, false);
        device().useLoadedData = row.useLoadedData;
        gui::deliverPendingMessages();
        clearRecords();
        spy.codes.clear();
        // The menu count before the click, so each row checks only the menu it opened itself.
        const int menusBefore = menus.shownCount();

        clickRow (grid(), 3, row.x, row.right ? gui::Mouse::right() : gui::Mouse::left());

        EXPECT_EQ (spy.codes, row.codes);
        EXPECT_EQ (device().currentBank.load(), 5);
        EXPECT_EQ (device().currentProgram.load(), 3);
        EXPECT_EQ (editBuffer(), stored (5, 3));
        // Bank select 5, then program change 3.
        EXPECT_EQ (rig.sent(), (row.sends ? Sent { "B0 20 05", "C0 03" } : Sent {}));
        EXPECT_EQ (hostTold(), (row.sends ? std::set<int> { 0, 1 } : std::set<int> {}));
        EXPECT_EQ (menus.shownCount() - menusBefore, row.menu ? 1 : 0);

        // Closes the row's menu so the next row starts without one.
        if (menus.isOpen())
            menus.dismiss();
    }

    // The switch's state reaches the flag through code 206.
    device().useLoadedData = false;
    // Both the flag and the switch start off, so the first click turns both on and the second
    // turns both off.
    view().getUseLoadedData().switchedOn = false;
    click (view().getUseLoadedData(), 5.0f, 7.0f);
    EXPECT_TRUE (device().useLoadedData);
    click (view().getUseLoadedData(), 5.0f, 7.0f);
    EXPECT_FALSE (device().useLoadedData);
}

TEST_F (BankView, CategoryMenuWritesTheStoredByteOnly)
{
    gui::MenuRecorder menus;
    openBankViewOn (1, 0);
    // The category of bank 1, slot 4 before the menu, and a different one to choose: 7, or 8 if
    // the slot is already 7.
    const int before = device().getBank (1)->getCategory (4);
    const int chosen = before == 7 ? 8 : 7;

    clickRow (grid(), 4, 200.0f, gui::Mouse::right());
    ASSERT_TRUE (menus.isOpen());
    // Item 0 is category 0 and item 25 is the last of the 26 categories, matching the category
    // buttons.
    EXPECT_EQ (menus.itemTexts()[0], "- Not Assigned -");
    EXPECT_EQ (menus.itemTexts()[25], "Arpeggiator");
    EXPECT_EQ (editBuffer(), stored (1, 4)); // the right click selected it first
    clearRecords();
    // Menu ids are one above the category number, so category 7 is chosen with id 8.
    ASSERT_TRUE (menus.choose (chosen + 1));

    // Only the stored slot's category changes; the edit buffer keeps the old category, and nothing
    // goes to the synthesizer or to the device events.
    EXPECT_EQ (device().getBank (1)->getCategory (4), chosen);
    EXPECT_EQ (device().getProgramBank().getEditBufferCategory(), before);
    EXPECT_TRUE (rig.sent().empty());
    EXPECT_TRUE (rig.events().empty());

    // Dismissed: nothing changes.
    clickRow (grid(), 4, 200.0f, gui::Mouse::right());
    ASSERT_TRUE (menus.dismiss());
    EXPECT_EQ (device().getBank (1)->getCategory (4), chosen);
}

TEST_F (BankView, OpeningAndClosing)
{
    auto& m = main();
    // The editor panel's height, used later to restore the zoom.
    const int panel = m.getEditorPanel()->getHeight();
    ASSERT_FALSE (device().keyboardShown);

    // A 400-pixel window is raised to 500 and given back.
    m.applyZoom (MainComp::zoomRescaleAndRepaint, 380);
    gui::deliverPendingMessages();
    ASSERT_EQ (m.getHeight(), 400);
    m.runCommand (AppBar::CmdBanks);
    gui::deliverPendingMessages();
    EXPECT_TRUE (m.bankViewOpen);
    EXPECT_TRUE (view().isVisible());
    // Opening grows both the main component and the editor to 500; closing brings them back to
    // 400.
    EXPECT_EQ (m.getHeight(), 500);
    EXPECT_EQ (editor->getHeight(), 500);
    EXPECT_EQ (m.getPanelId(), MainComp::panelBankView);
    EXPECT_EQ (m.getKeyboard()->getY(), view().getBottom());

    // A strip dragged down goes back under the view, not under the hidden editor panel.
    m.getKeyboard()->setTopLeftPosition (0, view().getBottom() + 300);
    // placeKeyboard puts the strip back at the bank view's bottom.
    m.placeKeyboard();
    EXPECT_EQ (m.getKeyboard()->getY(), view().getBottom());

    // The keyboard strip stays put while a panel is open.
    m.toggleKeyboard();
    EXPECT_FALSE (device().keyboardShown);

    m.runCommand (AppBar::CmdBanks);
    EXPECT_FALSE (m.bankViewOpen);
    EXPECT_FALSE (view().isVisible());
    EXPECT_EQ (m.getHeight(), 400);
    EXPECT_EQ (m.getPanelId(), 0);

    // Each panel closes the other; the panel id follows.
    m.applyZoom (MainComp::zoomRescaleAndRepaint, panel);
    m.runCommand (AppBar::CmdBanks);
    // Opening the write dialog while the bank view is open closes the view.
    m.runCommand (AppBar::CmdWrite);
    EXPECT_FALSE (m.bankViewOpen);
    EXPECT_TRUE (m.writeDialogOpen);
    EXPECT_EQ (m.getPanelId(), MainComp::panelWriteDialog);
    m.toggleKeyboard();
    EXPECT_FALSE (device().keyboardShown);

    // F6 from the write dialog: the bank view.
    EXPECT_TRUE (m.keyCommand (MainComp::panelWriteDialog, F6, false, false, false, false));
    gui::deliverPendingMessages();
    EXPECT_FALSE (m.writeDialogOpen);
    EXPECT_EQ (m.getWriteDialog(), nullptr);
    EXPECT_TRUE (m.bankViewOpen);
    EXPECT_EQ (m.getPanelId(), MainComp::panelBankView);

    // Ctrl+W is not the bank view's.
    EXPECT_FALSE (m.keyCommand (MainComp::panelBankView, 'w', false, false, true, false));
    EXPECT_FALSE (m.writeDialogOpen);

    // Escape and Return close the bank view; only Escape the write dialog.
    EXPECT_TRUE (m.keyCommand (MainComp::panelBankView, Escape, false, false, false, false));
    EXPECT_FALSE (m.bankViewOpen);
    m.toggleBankView();
    EXPECT_TRUE (m.keyCommand (MainComp::panelBankView, Return, false, false, false, false));
    EXPECT_FALSE (m.bankViewOpen);
    // With no panel open, which is id 0, Ctrl+W opens the write dialog.
    EXPECT_TRUE (m.keyCommand (0, 'w', false, false, true, false));
    EXPECT_TRUE (m.writeDialogOpen);
    // The write dialog handles Return but stays open.
    EXPECT_TRUE (m.keyCommand (MainComp::panelWriteDialog, Return, false, false, false, false));
    EXPECT_TRUE (m.writeDialogOpen);
    EXPECT_TRUE (m.keyCommand (MainComp::panelWriteDialog, Escape, false, false, false, false));
    EXPECT_FALSE (m.writeDialogOpen);
    EXPECT_EQ (m.getPanelId(), 0);

    // The bank display opens and closes the view; the view's OK closes it.
    click (m.getEditorPanel()->getBankDisplay());
    EXPECT_TRUE (m.bankViewOpen);
    click (view().getOkButton());
    EXPECT_FALSE (m.bankViewOpen);

    // Nothing opens during a transfer.
    device().transferRunning = true;
    // While a transfer runs, both toggles leave the panels closed.
    m.toggleBankView();
    m.toggleWriteDialog();
    EXPECT_FALSE (m.bankViewOpen);
    EXPECT_FALSE (m.writeDialogOpen);
    device().transferRunning = false;
}

// Up and Down step through the grid and select like a click; past either end nothing happens.
TEST_F (BankView, ArrowKeys)
{
    // Program 15 is the last of the 16 rows, so Down has nowhere to go.
    openBankViewOn (2, 15);
    EXPECT_EQ (grid().selectedItem, 15);

    // The key is still reported as handled even though the selection stays where it is.
    EXPECT_TRUE (main().keyCommand (MainComp::panelBankView, Down, false, false, false, false));
    EXPECT_EQ (grid().selectedItem, 15);
    EXPECT_TRUE (rig.sent().empty());

    EXPECT_TRUE (main().keyCommand (MainComp::panelBankView, Up, false, false, false, false));
    EXPECT_EQ (grid().selectedItem, 14);
    EXPECT_EQ (device().currentProgram.load(), 14);
    // Program change 0x0E, which is 14.
    EXPECT_EQ (rig.sent(), (Sent { "B0 20 02", "C0 0E" }));

    device().useLoadedData = true;
    // With Use Loaded Data on, Up to program 13 loads the stored record but sends nothing.
    EXPECT_TRUE (main().keyCommand (MainComp::panelBankView, Up, false, false, false, false));
    EXPECT_EQ (editBuffer(), stored (2, 13));
    EXPECT_TRUE (rig.sent().empty());

    main().closeBankView();
    // Reopening on program 0 tests the other end: Up on the first row leaves it there and raises
    // no device events.
    openBankViewOn (2, 0);
    EXPECT_TRUE (main().keyCommand (MainComp::panelBankView, Up, false, false, false, false));
    EXPECT_EQ (grid().selectedItem, 0);
    EXPECT_TRUE (rig.events().empty());

    // The write dialog's grid moves its display's slot.
    main().closeBankView();
    openWriteDialogOn (6, 3);
    // Down moves the display's slot from 3 to 4 and sends nothing.
    EXPECT_TRUE (main().keyCommand (MainComp::panelWriteDialog, Down, false, false, false, false));
    EXPECT_EQ (dialog().getLcd().program, 4);
    EXPECT_TRUE (rig.sent().empty());
}

// A program arriving from the synthesizer refills the open view's grid.
TEST_F (BankView, ReceivedProgramRefillsTheGrid)
{
    openBankViewOn (9, 0);
    // Lists category 0, so a program moved into category 0 shows up as one more item.
    click (*view().categoryButtons[0]);
    const int before = grid().itemCount;

    auto record = synth->program (9, 2);
    // Byte 215 holds the category, as the expected record in the write test shows; setting it to 0
    // puts the dumped program in category 0.
    record[215] = 0;
    synth->setProgram (9, 2, record);
    // Read before the dump arrives: if slot 2 was already in category 0, the list keeps its
    // length.
    const bool wasCategory0 = device().getBank (9)->getCategory (2) == 0;
    // The synthesizer sends the changed record as a dump; settle lets the device store it.
    synth->sendProgramDump (9, 2);
    settle();

    EXPECT_EQ (device().getBank (9)->getProgramName (2), "SIM 09-02");
    EXPECT_EQ (grid().fillMode, VyrGrid::fillCategory);
    // For example, 12 items before and a program newly in category 0 give 13.
    EXPECT_EQ (grid().itemCount, before + (wasCategory0 ? 0 : 1));
}

TEST_F (BankView, Picture)
{
    device().setSettingsInt (20, 1200);
    openBankViewOn (18, 4);
    device().useLoadedData = false;
    const auto image = gui::paintToImage (*editor, juce::Colours::black);
    // The grid's bounds are relative to the view, which sits 24 pixels down in the editor; more
    // than 500 bright pixels there show that the rows were drawn.
    EXPECT_GT (gui::countInk (image, grid().getBounds().translated (0, 24), [] (juce::Colour c) { return c.getBrightness() > 0.7f; }), 500);
    writePicture (image, "bank_view.png");
}

//==============================================================================
TEST_F (WriteDialog, OpensOnTheCurrentSlotAndKeepsItUntilAProgramIsClicked)
{
    openWriteDialogOn (3, 7);
    auto& lcd = dialog().getLcd();
    EXPECT_EQ (dialog().getGrid().bankOf (0), 3);
    EXPECT_EQ (dialog().getGrid().selectedItem, 7);
    // The number counts bank and program from 1: bank 3 gives 4 and program 7 gives 08.
    EXPECT_EQ (lcd.numberText, "U-408");
    EXPECT_EQ (lcd.categoryText, categoryName (device().getProgramBank().getEditBufferCategory()));

    // A bank button changes the grid's bank but not the display's target slot.
    click (*dialog().bankButtons[25]);
    EXPECT_EQ (dialog().bankButtons[25]->caption, "FACTORY A");
    EXPECT_EQ (dialog().getGrid().bankOf (0), 25);
    EXPECT_EQ (lcd.bank, 3);
    EXPECT_EQ (lcd.program, 7);

    // WRITE without a click in the grid writes to the slot the dialog opened on.
    click (dialog().getWriteButton());
    EXPECT_FALSE (main().writeDialogOpen);
    EXPECT_EQ (device().currentBank.load(), 3);
    EXPECT_EQ (device().currentProgram.load(), 7);
    // The edit buffer was stored in bank 3, program 7, and that slot became the current one.
    EXPECT_EQ (stored (3, 7), editBuffer());
}

TEST_F (WriteDialog, Rename)
{
    // Each row gives the name put in the edit buffer, the text typed into the box (empty for
    // none), the box's starting text, the name shown after OK, and the text a reopened box starts
    // with.
    struct Row
    {
        const char* what;
        juce::String editBufferName, typed;
        juce::String boxText, shown, nextBox;
    };

    // The box trims blanks and cuts names to 16 characters; the display keeps leading blanks that
    // were typed, but a box reopened from the display trims them again.
    const Row rows[] = {
        { "20 characters shortened", "ABCDEFGHIJKLMNOPQRST", {}, "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP" },
        { "blanks trimmed in the box", "  Soft Pad  ", {}, "Soft Pad", "Soft Pad", "Soft Pad" },
        { "leading blanks kept on display", "Bass", "   Deep Bass", "Bass", "   Deep Bass", "Deep Bass" },
        { "at most 16 typed", "Bass", "12345678901234567890", "Bass", "1234567890123456", "1234567890123456" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // Set before the dialog opens so the display takes this name.
        setEditBufferName (row.editBufferName);
        openWriteDialogOn (0, 0);
        auto& d = dialog();
        auto& lcd = d.getLcd();

        click (lcd, 40.0f, 30.0f); // the left part: code 2
        ASSERT_NE (d.getRenameBox(), nullptr);
        auto& box = *d.getRenameBox();
        EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (582, 24, 238, 50));
        // The box starts from the edit buffer's name, trimmed and cut to 16 characters.
        EXPECT_EQ (box.editor->getText(), row.boxText);

        if (row.typed.isNotEmpty())
        {
            // Selecting all first makes the typed text replace the name instead of being added to
            // it.
            box.editor->selectAll();
            box.editor->insertTextAtCaret (row.typed);
        }

        click (*box.okButton);
        // After OK the dialog's box pointer is null at once and renameOpen is cleared.
        EXPECT_EQ (d.getRenameBox(), nullptr);
        EXPECT_FALSE (d.renameOpen);
        EXPECT_EQ (lcd.nameText, row.shown);

        // A box opened from what the display now shows starts with the trimmed text.
        d.openRenameBox (lcd.nameText);
        EXPECT_EQ (d.getRenameBox()->editor->getText(), row.nextBox);
        // The dialog is closed so the next row opens a fresh one.
        main().closeWriteDialog();
        gui::deliverPendingMessages();
    }

    // A second box replaces the first; Cancel keeps the name.
    openWriteDialogOn (0, 0);
    auto& d = dialog();
    const auto name = d.getLcd().nameText;
    d.openRenameBox ("first");
    auto* first = d.getRenameBox();
    d.openRenameBox ("second");
    // The second box is a different object; the first is hidden and detached at once.
    EXPECT_NE (d.getRenameBox(), first);
    EXPECT_FALSE (first->isVisible());
    EXPECT_EQ (first->getParentComponent(), nullptr);
    // After the queue runs, only one rename box remains among the dialog's children.
    gui::deliverPendingMessages();

    int boxes = 0;
    for (auto* child : d.getChildren())
        boxes += dynamic_cast<RenameCnt*> (child) != nullptr;
    EXPECT_EQ (boxes, 1);

    // Cancel drops the box and leaves the name that was shown before either box opened.
    click (*d.getRenameBox()->cancelButton);
    EXPECT_EQ (d.getRenameBox(), nullptr);
    EXPECT_EQ (d.getLcd().nameText, name);
}

TEST_F (WriteDialog, CategoryMenuSetsTheDialogsCategory)
{
    gui::MenuRecorder menus;
    openWriteDialogOn (4, 4);
    const int editBufferCategory = device().getProgramBank().getEditBufferCategory();

    click (dialog().getLcd(), 200.0f, 30.0f); // the right part: code 3
    ASSERT_TRUE (menus.isOpen());
    // Id 13 selects category 12, which is shown as "Sub Bass".
    ASSERT_TRUE (menus.choose (12 + 1));
    EXPECT_EQ (dialog().getLcd().category, 12);
    EXPECT_EQ (dialog().getLcd().categoryText, "Sub Bass");
    // The edit buffer keeps its own category; the dialog holds the choice separately.
    EXPECT_EQ (device().getProgramBank().getEditBufferCategory(), editBufferCategory);
}

// The renamed program, with its new category, lands in the chosen slot here and on the
// synthesizer, and stays the edit buffer.
TEST_F (WriteDialog, WriteStoresAndSendsTheRenamedProgram)
{
    gui::MenuRecorder menus;
    openWriteDialogOn (0, 0);
    auto& d = dialog();

    // Bank 2, then row 5, so the target becomes U-306.
    click (*d.bankButtons[2]);
    clickRow (d.getGrid(), 5);
    EXPECT_EQ (d.getLcd().numberText, "U-306");

    d.openRenameBox (d.getLcd().nameText);
    d.getRenameBox()->editor->setText ("My New Lead");
    click (*d.getRenameBox()->okButton);
    // The right part of the display opens the category menu; id 8 picks category 7.
    click (d.getLcd(), 200.0f, 30.0f);
    ASSERT_TRUE (menus.choose (7 + 1));

    // The expected record is the edit buffer with the new name written the same way and byte 215,
    // the category, set to 7.
    auto expected = editBuffer();
    ProgramRecord::writeName (expected.data() + ProgramRecord::nameOffset, "My New Lead");
    expected[215] = 7;

    // Clicked without running the queue, so the events read next are the ones WRITE raises itself:
    // bank changed, then edit buffer loaded, in that order.
    gui::Mouse (d.getWriteButton()).click (5.0f, 5.0f);
    const auto events = rig.events();
    EXPECT_EQ (events, (std::vector<int> { EventBankChanged, EventEditBufferLoaded }));
    gui::deliverPendingMessages();
    // Once the queue runs, the dialog is closed and the slot, the edit buffer and the current slot
    // all match what was written.
    EXPECT_FALSE (main().writeDialogOpen);
    EXPECT_EQ (stored (2, 5), expected);
    EXPECT_EQ (editBuffer(), expected);
    EXPECT_EQ (device().getBank (2)->getProgramName (5), "My New Lead");
    EXPECT_EQ (device().currentBank.load(), 2);
    EXPECT_EQ (device().currentProgram.load(), 5);

    // One dump, in pieces on the wire.
    std::string sent;
    // Joins the pieces with single spaces into one hex string.
    for (const auto& piece : rig.sent())
    {
        sent += (sent.empty() ? "" : " ") + piece;
    }
    // The header ends with 02 and 05, the target bank 2 and slot 5.
    EXPECT_EQ (sent.substr (0, 17), "F0 01 35 02 02 05");
    // Each byte is two hex digits and a space, less the final space, so 4695 bytes give 14084
    // characters.
    EXPECT_EQ (sent.size(), 4695u * 3 - 1);
    EXPECT_EQ (sent.substr (sent.size() - 2), "F7");

    settle();
    // After settle the synthesizer's slot holds the same record.
    EXPECT_EQ (synth->program (2, 5), expected);
}

TEST_F (WriteDialog, WithoutAnOutputItStoresOnlyAndCancelChangesNothing)
{
    // Port 0 leaves the output closed, as the next line checks.
    device().selectOutputPort (0);
    ASSERT_FALSE (device().isOutputOpen());
    const auto synthBefore = synth->program (1, 1);

    openWriteDialogOn (1, 1);
    // applyName sets the name without going through the rename box.
    dialog().applyName ("Stored Only");
    click (dialog().getWriteButton());
    EXPECT_EQ (device().getBank (1)->getProgramName (1), "Stored Only");
    EXPECT_TRUE (rig.sent().empty());
    settle();
    EXPECT_EQ (synth->program (1, 1), synthBefore);

    // Snapshots of bank 7, slot 7 and of the edit buffer, taken before a dialog that is then
    // cancelled.
    const auto bank = stored (7, 7), edit = editBuffer();
    openWriteDialogOn (1, 1);
    // Clicks a slot, switches to bank 7, clicks slot 7 and renames, so every step that sets a
    // target or a name has run before Cancel.
    clickRow (dialog().getGrid(), 7);
    click (*dialog().bankButtons[7]);
    clickRow (dialog().getGrid(), 7);
    dialog().applyName ("Not Written");
    click (dialog().getCancelButton());
    EXPECT_FALSE (main().writeDialogOpen);
    EXPECT_EQ (stored (7, 7), bank);
    EXPECT_EQ (editBuffer(), edit);
    // Cancel leaves the current slot at bank 1, program 1 and raises no device events.
    EXPECT_EQ (device().currentBank.load(), 1);
    EXPECT_EQ (device().currentProgram.load(), 1);
    EXPECT_TRUE (rig.events().empty());
}

TEST_F (WriteDialog, LayoutAt520)
{
    // A dialog built on its own, so only its layout is checked.
    WriteSnd d (rig.processor.get(), 0, 0, "Name", 1);
    // The first argument is the top, as the bank view's bounds show; the height passed is 496.
    d.layout (24, 1200, 520 - 24);
    EXPECT_EQ (d.getGrid().getBounds(), juce::Rectangle<int> (202, 14, 350, 460));
    EXPECT_EQ (d.getCancelButton().getBounds(), juce::Rectangle<int> (582, 430, 70, 18));
    EXPECT_EQ (d.getWriteButton().getBounds(), juce::Rectangle<int> (582, 458, 70, 18));
    EXPECT_EQ (d.getLcd().getBounds(), juce::Rectangle<int> (582, 14, 238, 64));
    // The last factory bank button, at the bottom of the right column.
    EXPECT_EQ (d.bankButtons[31]->getBounds(), juce::Rectangle<int> (102, 440, 80, 18));

    // Too low for a row: no grid, never a negative height.
    d.layout (24, 1200, 10);
    EXPECT_EQ (d.getGrid().getHeight(), 0);
}

// Each of these closes its panel from inside its own button; the panel goes a turn later.
TEST_F (WriteDialog, ClosingFromInsideItsOwnButtons)
{
    openWriteDialogOn (0, 1);
    // A SafePointer becomes null when the component is deleted, so it shows when the dialog
    // actually goes.
    juce::Component::SafePointer<WriteSnd> d (&dialog());
    gui::Mouse (d->getWriteButton()).click (5.0f, 5.0f);
    // Right after the click the dialog still exists but is hidden; it is deleted only when the
    // queue runs, after the button's click handler has returned.
    EXPECT_NE (d.getComponent(), nullptr);
    EXPECT_FALSE (d->isVisible());
    gui::deliverPendingMessages();
    EXPECT_EQ (d.getComponent(), nullptr);

    openWriteDialogOn (0, 1);
    d = &dialog();
    // Cancel defers the deletion in the same way.
    gui::Mouse (d->getCancelButton()).click (5.0f, 5.0f);
    gui::deliverPendingMessages();
    EXPECT_EQ (d.getComponent(), nullptr);

    openWriteDialogOn (0, 1);
    dialog().openRenameBox ("x");
    juce::Component::SafePointer<RenameCnt> box (dialog().getRenameBox());
    // The rename box's OK also defers deleting the box.
    gui::Mouse (*box->okButton).click (5.0f, 5.0f);
    EXPECT_NE (box.getComponent(), nullptr);
    gui::deliverPendingMessages();
    EXPECT_EQ (box.getComponent(), nullptr);
    // Closes the dialog the box belonged to.
    main().closeWriteDialog();
}

TEST_F (WriteDialog, Picture)
{
    setEditBufferName ("Glass Choir");
    openWriteDialogOn (2, 9);
    // Opens the rename box so the picture includes it.
    dialog().openRenameBox (dialog().getLcd().nameText);
    const auto image = gui::paintToImage (*editor, juce::Colours::black);
    // The box's bounds are relative to the dialog, which sits 24 pixels down in the editor; more
    // than 50 bright pixels show that the box was drawn.
    EXPECT_GT (gui::countInk (image, dialog().getRenameBox()->getBounds().translated (0, 24),
                              [] (juce::Colour c) { return c.getBrightness() > 0.7f; }), 50);
    writePicture (image, "write_dialog.png");
}

//==============================================================================
// Programs streamed in from the synthesizer's side while the view refills, lists categories
// and paints.
TEST_F (BankViewThreads, BankReceiveWhileTheViewIsOpen)
{
    openBankViewOn (4, 0);

    // A whole bank per round, sent from the synthesizer's thread while this one refills and
    // paints: a fixed amount of work, however loaded the machine.
    for (int round = 0; round < 30; ++round)
    {
        // Sixteen dumps for bank 4, sent from the synthesizer's thread while this thread runs the
        // steps below.
        for (int slot = 0; slot < 16; ++slot)
            synth->sendProgramDump (4, slot);

        gui::deliverPendingMessages();
        // round % 26 walks through all 26 categories in rounds 0 to 25, then repeats the first
        // four.
        click (*view().categoryButtons[round % 26]);
        gui::paintToImage (view());
        // Returns to bank 4 so the grid refills from the slots being received.
        click (*view().bankButtons[4]);
        gui::paintToImage (view());
    }

    // Waits for the last dumps, then runs the queue so the device has stored them all.
    settle();
    gui::deliverPendingMessages();

    for (int s = 0; s < 16; ++s)
        EXPECT_EQ (stored (4, s), synth->program (4, s)) << s;

    EXPECT_EQ (grid().bankOf (0), 4);
}
