// The find-program box: its program list, the search, its keys, selecting, closing and its
// picture.
#include "support/GuiKit.h"
#include "support/ProcessorRig.h"
#include "editor/PluginEditor.h"
#include "core/ValueTexts.h"
#include "devicelink/DeviceEvent.h"
#include "editor/ContainerClass.h"
#include "editor/EditorPanel.h"
#include "editor/MainComp.h"
#include "panel/GroupClass.h"
#include "panel/LCD_Comp.h"
#include "panel/KeyPlayClass.h"

#include <set>

namespace
{
using Sent = std::vector<std::string>;

juce::KeyPress key (int code, bool alt = false, bool shift = false)
{
    int mods = 0;
    if (alt)   mods |= juce::ModifierKeys::altModifier;
    if (shift) mods |= juce::ModifierKeys::shiftModifier;
    return juce::KeyPress (code, juce::ModifierKeys (mods), 0);
}

class FindProgram : public gui::GuiTest
{
protected:
    FindProgram()
    {
        // Every program gets a name that no test searches for; the tests name the few they need.
        for (int n = 0; n < 512; ++n)
            name (n, "Tone " + juce::String (n));

        name (2, "Bass 1");
        name (272, "brass");
        rig.sent();
        std::vector<int> indices, values;
        device().takeParameterChanges (indices, values);
    }

    ~FindProgram() override { ComputerKeys::setKeyDownQuery ({}); }

    MidiCntrState& device() { return rig.processor->getDeviceLink(); }
    void name (int n, const juce::String& text) { device().getBank (n / 16)->setProgramName (n % 16, text); }

    // Opens the box the way the window does.
    ContainerClass& open (int w = 1000, int h = 560)
    {
        closes.reset();
        box = std::make_unique<ContainerClass> (rig.processor.get());
        box->showOver (w, h);
        box->startNameSearch();
        closes = std::make_unique<gui::ChangeCounter> (*box);
        return *box;
    }

    bool press (int code, bool alt = false, bool shift = false) { return box->keyPressed (key (code, alt, shift)); }
    void type (const char* text) { for (auto* c = text; *c != 0; ++c) press (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) *c), true); }

    juce::String shown() const  { return box->searchField->getText(); }
    juce::String number() const { return box->numberField->getText(); }

    devtest::ProcessorRig rig;
    std::unique_ptr<ContainerClass> box;
    std::unique_ptr<gui::ChangeCounter> closes;
};
}

TEST_F (FindProgram, ListsTheDeviceBanksSortedWithoutCase)
{
    name (5, "");                 // blank: four digits alone, before every letter
    name (40, "alpha   ");        // trailing blanks go
    name (41, "ALPHA2");
    name (300, "Zed");
    device().getProgramBank().setProgramName (0, "Only In Program Bank");

    auto& b = open();
    const auto& list = b.programList;

    ASSERT_EQ (list.size(), 512);
    EXPECT_EQ (list[0], "0005");
    EXPECT_TRUE (list.contains ("alpha0040"));
    EXPECT_LT (list.indexOf ("alpha0040"), list.indexOf ("ALPHA20041")); // '0' before '2', case ignored
    EXPECT_EQ (list[list.size() - 1], "Zed0300");

    std::set<int> numbers;
    for (int i = 0; i < list.size(); ++i)
    {
        EXPECT_FALSE (list[i].startsWith ("Only In")) << list[i];
        numbers.insert (ContainerClass::numberOfEntry (list[i]));
        if (i > 0)
        {
            EXPECT_LT (list[i - 1].compareIgnoreCase (list[i]), 0) << list[i];
        }
    }
    EXPECT_EQ ((int) numbers.size(), 512);
    EXPECT_EQ (*numbers.rbegin(), 511);

    EXPECT_EQ (ContainerClass::formatSlotLabel (0), "U-1: 1");
    EXPECT_EQ (ContainerClass::formatSlotLabel (2), "U-1: 3");
    EXPECT_EQ (ContainerClass::formatSlotLabel (272), "F-2: 1");
    EXPECT_EQ (ContainerClass::formatSlotLabel (511), "F-G: 16");
}

// Bass 1 (U-1, slot 3) and brass (F-2, slot 1) are the only names starting with b.
TEST_F (FindProgram, TypedLettersFindAndReturnSelectsAndCloses)
{
    open();
    EXPECT_TRUE (press ('B', true));

    EXPECT_EQ (box->resultList, juce::StringArray ({ "Bass 10002", "brass0272" }));
    EXPECT_EQ (shown(), "B");
    EXPECT_EQ (number(), "002");
    EXPECT_EQ (box->selectedRow, 0);
    EXPECT_EQ (closes->take(), 0);

    EXPECT_TRUE (press (juce::KeyPress::returnKey));
    EXPECT_EQ (rig.sent(), (Sent { "B0 20 00", "C0 02" }));
    EXPECT_EQ (device().currentBank.load(), 0);
    EXPECT_EQ (device().currentProgram.load(), 2);
    EXPECT_EQ (closes->take(), 1);

    // Down first: the second match, bank 17 slot 0; the search field shows its whole name.
    open();
    type ("b");
    EXPECT_TRUE (press (juce::KeyPress::downKey));
    EXPECT_EQ (shown(), "brass");
    EXPECT_EQ (number(), "272");
    press (juce::KeyPress::returnKey);
    EXPECT_EQ (rig.sent(), (Sent { "B0 20 11", "C0 00" }));
    EXPECT_EQ (device().currentBank.load(), 17);
    EXPECT_EQ (device().currentProgram.load(), 0);

    // Typing goes on from the letters typed, in the program's own case.
    open();
    type ("ba");
    EXPECT_EQ (shown(), "Ba");
    EXPECT_EQ (box->resultList, juce::StringArray ({ "Bass 10002" }));
}

TEST_F (FindProgram, NoMatchClearsTheTextAndReturnDoesNothing)
{
    open();
    type ("bq");

    EXPECT_TRUE (box->resultList.isEmpty());
    EXPECT_EQ (shown(), "");
    EXPECT_EQ (number(), "");
    EXPECT_EQ (box->searchText, "");

    EXPECT_TRUE (press (juce::KeyPress::returnKey));
    EXPECT_TRUE (press (juce::KeyPress::rightKey));
    EXPECT_TRUE (rig.sent().empty());
    EXPECT_EQ (closes->take(), 0);

    // The next letter starts a new search.
    type ("b");
    EXPECT_EQ (box->resultList.size(), 2);
}

TEST_F (FindProgram, BackspaceAfterDownSearchesTheWholeNameLessOne)
{
    name (273, "brassy");
    open();
    type ("b");
    press (juce::KeyPress::downKey);
    ASSERT_EQ (shown(), "brass");

    EXPECT_TRUE (press (juce::KeyPress::backspaceKey));
    EXPECT_EQ (shown(), "bras");
    EXPECT_EQ (box->resultList, juce::StringArray ({ "brass0272", "brassy0273" }));
    EXPECT_EQ (box->selectedRow, 0);
    EXPECT_EQ (number(), "272");

    // Down to the end and on: the full name stays; Delete works the same.
    press (juce::KeyPress::downKey);
    EXPECT_EQ (shown(), "brassy");
    EXPECT_TRUE (press (juce::KeyPress::deleteKey));
    EXPECT_EQ (shown(), "brass");
    EXPECT_EQ (box->resultList, juce::StringArray ({ "brass0272", "brassy0273" }));

    // Emptied one letter at a time, the list empties too.
    for (int i = 0; i < 6; ++i)
        press (juce::KeyPress::backspaceKey);
    EXPECT_TRUE (box->resultList.isEmpty());
    EXPECT_TRUE (press (juce::KeyPress::backspaceKey));
}

TEST_F (FindProgram, UpAndDownStopAtTheEnds)
{
    name (274, "brassier");
    open();
    type ("br");
    ASSERT_EQ (box->resultList.size(), 2);

    press (juce::KeyPress::upKey);
    EXPECT_EQ (box->selectedRow, 0);
    EXPECT_EQ (shown(), "br"); // Up on the first changes nothing

    press (juce::KeyPress::downKey);
    press (juce::KeyPress::downKey);
    EXPECT_EQ (box->selectedRow, 1);
    EXPECT_EQ (shown(), "brassier");
    EXPECT_EQ (number(), "274");

    // One result: the arrows change nothing.
    press (juce::KeyPress::backspaceKey);
    ASSERT_EQ (box->resultList, juce::StringArray ({ "brassier0274" }));
    press (juce::KeyPress::downKey);
    press (juce::KeyPress::upKey);
    EXPECT_EQ (box->selectedRow, 0);
    EXPECT_EQ (shown(), "brassie");
}

TEST_F (FindProgram, KeyTable)
{
    struct Case { int key; bool shift; const char* text; };
    using KP = juce::KeyPress;

    const Case cases[] {
        { 'A', false, "a" }, { 'A', true, "a" }, { 'Z', true, "z" },
        { '0', false, "0" }, { '0', true, ")" }, { '1', true, "!" }, { '2', true, "@" }, { '9', true, "(" },
        { KP::numberPad0, true, "0" }, { KP::numberPad7, false, "7" },
        { '`', false, "`" }, { '`', true, "~" }, { ',', true, "<" }, { '.', true, ">" }, { '/', true, "?" },
        { '[', true, "{" }, { ']', false, "]" }, { '\\', false, "" }, { '\\', true, "|" },
        { '*', true, "*" }, { '-', true, "-" }, { '+', true, "+" }, { '=', false, "=" }, { '=', true, "+" },
        { ';', true, ":" }, { '\'', false, "'" }, { '\'', true, "\"" },
        { ' ', false, "" }, { ' ', true, "" }, { '_', false, "" }, { KP::F1Key, false, "" } };

    for (const auto& c : cases)
        EXPECT_EQ (ContainerClass::keyCodeToText (c.key, c.shift), juce::String (c.text)) << c.key << " shift " << c.shift;
}

TEST_F (FindProgram, OnlyAltTypesAndShiftPlaysNotesWhenTheOptionIsOn)
{
    name (9, "!Bang");
    name (10, "@home");
    open();

    // Plain and Shift letters with the option off: ignored, passed on.
    EXPECT_FALSE (press ('B'));
    EXPECT_FALSE (press ('B', false, true));
    EXPECT_FALSE (press (juce::KeyPress::insertKey));
    EXPECT_TRUE (press (juce::KeyPress::tabKey));
    EXPECT_TRUE (box->resultList.isEmpty());

    // Shift + Alt + digit types the symbol; a platform that reports the symbol itself agrees.
    EXPECT_TRUE (press ('1', true, true));
    EXPECT_EQ (box->resultList, juce::StringArray ({ "!Bang0009" }));
    press (juce::KeyPress::backspaceKey);
    EXPECT_TRUE (press ('@', true, true));
    EXPECT_EQ (box->resultList, juce::StringArray ({ "@home0010" }));

    // Space and backslash add nothing but search again: back to the first match.
    press (juce::KeyPress::backspaceKey);
    type ("b");
    press (juce::KeyPress::downKey);
    ASSERT_EQ (shown(), "brass");
    EXPECT_TRUE (press (' ', true));
    EXPECT_EQ (box->selectedRow, 0);
    EXPECT_EQ (box->resultList, juce::StringArray ({ "brass0272" }));

    // With the option on, Shift + letter plays (even with Alt) and is not searched.
    device().setSettingsByte (220, 1);
    device().setSettingsByte (221, 48);
    device().setSettingsByte (222, 100);
    rig.sent();
    EXPECT_TRUE (press ('Z', true, true));
    EXPECT_EQ (rig.sent(), (Sent { "90 30 64" }));
    EXPECT_EQ (shown(), "brass");
    EXPECT_FALSE (press ('1', true, true)); // no note for a digit, nothing typed
    EXPECT_EQ (shown(), "brass");

    // Releasing the key ends its note while the box has the focus.
    ComputerKeys::setKeyDownQuery ([] (int) { return false; });
    EXPECT_TRUE (box->keyStateChanged (false));
    EXPECT_EQ (rig.sent(), (Sent { "80 30 00" }));
}

TEST_F (FindProgram, RightAuditionsAndKeepsTheBoxOpen)
{
    open();
    type ("b");

    EXPECT_TRUE (press (juce::KeyPress::rightKey));
    press (juce::KeyPress::downKey);
    press (juce::KeyPress::rightKey);
    EXPECT_EQ (rig.sent(), (Sent { "B0 20 00", "C0 02", "B0 20 11", "C0 00" }));
    EXPECT_EQ (closes->take(), 0);
    EXPECT_TRUE (box->isVisible());

    // The host hears of each choice: bank and program are host parameters 0 and 1.
    gui::deliverPendingMessages();
    EXPECT_EQ (rig.host.toldInGestures(), (std::set<int> { 0, 1 }));
    rig.sent(); // what the host's echo of them sends is the parameter road's business

    EXPECT_TRUE (press (juce::KeyPress::escapeKey));
    EXPECT_EQ (closes->take(), 1);
    EXPECT_TRUE (rig.sent().empty());
}

// A blank name is found by its digits; reached with the arrows it is still the one chosen.
TEST_F (FindProgram, BlankNamesAreFoundByTheirNumber)
{
    name (5, "");
    name (6, "");
    open();

    type ("0005");
    EXPECT_EQ (box->resultList, juce::StringArray ({ "0005" }));
    EXPECT_EQ (number(), "005");

    for (int i = 0; i < 4; ++i)
        press (juce::KeyPress::backspaceKey);
    type ("0");
    ASSERT_EQ (box->resultList, juce::StringArray ({ "0005", "0006" }));
    press (juce::KeyPress::downKey);
    EXPECT_EQ (shown(), "");
    EXPECT_EQ (number(), "006");

    press (juce::KeyPress::returnKey);
    EXPECT_EQ (rig.sent(), (Sent { "B0 20 00", "C0 06" }));
    EXPECT_EQ (closes->take(), 1);
}

TEST_F (FindProgram, ClicksCloseWithoutSelectingAndTheWheelStops)
{
    struct WheelCatcher : juce::Component
    {
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
        int wheels = 0;
    } parent;

    parent.setSize (1000, 560);
    auto& b = open();
    parent.addAndMakeVisible (b);
    type ("b");

    gui::Mouse mouse (b);
    mouse.wheel (500, 100, 1.0f);
    EXPECT_EQ (parent.wheels, 0);
    EXPECT_EQ (closes->take(), 0);

    mouse.click (50, 400);
    EXPECT_EQ (closes->take(), 1);
    mouse.doubleClick (900, 500);
    EXPECT_GE (closes->take(), 1);
    EXPECT_TRUE (rig.sent().empty());
    EXPECT_TRUE (b.isVisible()); // the owner hides it
    parent.removeChildComponent (&b);
}

TEST_F (FindProgram, LayoutAndTheSelectedRowUnderTheField)
{
    for (int i = 0; i < 12; ++i)
        name (100 + i, "Bell " + juce::String::charToString ((juce::juce_wchar) ('A' + i)));

    auto& b = open (1000, 560);
    EXPECT_EQ (b.numberField->getBounds(), juce::Rectangle<int> (319, 264, 50, 32));
    EXPECT_EQ (b.searchField->getBounds(), juce::Rectangle<int> (400, 264, 320, 32));
    EXPECT_FALSE (b.numberField->isVisible());
    EXPECT_TRUE (b.searchField->isVisible());
    EXPECT_TRUE (b.searchField->isReadOnly());
    EXPECT_EQ (b.numberField->getName(), "keynum");
    EXPECT_EQ (b.searchField->getName(), "search");

    type ("be");
    for (int i = 0; i < 4; ++i)
        press (juce::KeyPress::downKey);
    ASSERT_EQ (shown(), "Bell E");

    const auto image = gui::paintToImage (b, juce::Colour (0xff404850));
    const auto bright = [] (juce::Colour c) { return c.getBrightness() > 0.9f; };
    const int labelX = 400 + 4 - 80, rowHeight = 34;

    // Only the selected row's label is bright white; it lies level with the field.
    EXPECT_GT (gui::countInk (image, { labelX, 264, 76, rowHeight }, bright), 40);
    for (int row : { -2, -1, 1, 2 })
        EXPECT_EQ (gui::countInk (image, { labelX, 264 + row * rowHeight, 76, rowHeight }, bright), 0) << row;

    // Rows above and below are drawn (dim), rows near the edges are not.
    const auto dimText = [] (juce::Colour c) { return c.getBrightness() > 0.35f; };
    EXPECT_GT (gui::countInk (image, { 404, 264 - 4 * rowHeight, 300, rowHeight }, dimText), 20);
    EXPECT_EQ (gui::countInk (image, { 404, 0, 300, 36 }, dimText), 0);

    // The help lines.
    EXPECT_GT (gui::countInk (image, { 20, 20, 300, 100 }, dimText), 200);

    gui::writePicture (image, "find_program_box.png");
}

//==============================================================================
// The box in the window: how it opens, closes and selects.
namespace
{
class FindProgramWindow : public gui::GuiTest
{
protected:
    FindProgramWindow()
    {
        for (int n = 0; n < 512; ++n)
            device().getBank (n / 16)->setProgramName (n % 16, "Tone " + juce::String (n));

        device().getBank (0)->setProgramName (2, "Bass 1");
        device().getBank (17)->setProgramName (0, "brass");
        editor = std::make_unique<MorvikAudioProcessorEditor> (*rig.processor);
        gui::deliverPendingMessages();
        rig.sent();
    }

    ~FindProgramWindow() override
    {
        device().transferRunning = false;
        editor.reset();
        gui::deliverPendingMessages();
    }

    MidiCntrState& device() { return rig.processor->getDeviceLink(); }
    MainComp& main() { return *editor->getMainComp(); }
    bool ctrlF() { return main().keyCommand (0, 'F', false, false, true, false); }

    devtest::ProcessorRig rig;
    std::unique_ptr<MorvikAudioProcessorEditor> editor;
};
}

TEST_F (FindProgramWindow, OpensOverEverythingOnceAndNotDuringATransfer)
{
    ASSERT_TRUE (main().aboutOpen); // the first editor's splash

    EXPECT_TRUE (ctrlF());
    auto* box = main().getFindBox();
    ASSERT_NE (box, nullptr);
    EXPECT_FALSE (main().aboutOpen);
    EXPECT_EQ (box->getBounds(), main().getLocalBounds());
    EXPECT_TRUE (box->isVisible());
    EXPECT_TRUE (box->isAlwaysOnTop());
    EXPECT_EQ (box->programList.size(), 512);
    EXPECT_EQ (main().getPanelId(), MainComp::panelNone); // the box sets no panel id

    // Asked again while open: the same box.
    main().keyCommand (0, 'n', false, false, true, false);
    EXPECT_EQ (main().getFindBox(), box);

    // It keeps covering the window.
    main().setSize (1200, main().getHeight());
    EXPECT_EQ (box->getBounds(), main().getLocalBounds());

    main().closeFindProgramBox();
    device().transferRunning = true;
    EXPECT_TRUE (ctrlF());
    device().postEvent (EventLcdClicked);
    gui::deliverPendingMessages();
    EXPECT_EQ (main().getFindBox(), nullptr);

    // A click on the display in command mode.
    device().transferRunning = false;
    auto* lcd = main().getEditorPanel()->getSection (3)->lcd;
    gui::Mouse (*lcd).click (20, 20);
    gui::deliverPendingMessages();
    box = main().getFindBox();
    ASSERT_NE (box, nullptr);

    // In front of everything, the keyboard strip included.
    EXPECT_EQ (main().getChildComponent (main().getNumChildComponents() - 1), box);
    box->keyPressed (juce::KeyPress ('T', juce::ModifierKeys::altModifier, 0));
    box->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    editor->setSize (1000, editor->getHeight());
    const auto image = gui::paintToImage (*editor, juce::Colours::black);
    gui::writePicture (image, "main_window_find_box.png");
}

// The box asks to close from inside its own key handler; it goes only after that message.
TEST_F (FindProgramWindow, ClosesAfterItsChangeMessageAndIsDeletedLater)
{
    ctrlF();
    juce::Component::SafePointer<ContainerClass> box (main().getFindBox());

    EXPECT_TRUE (box->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (main().findBoxOpen);
    EXPECT_EQ (main().getFindBox(), box.getComponent());

    // Hidden at once, deleted on the next turn: the message's delivery is still inside the box.
    gui::deliverChangeMessage (*box);
    EXPECT_FALSE (main().findBoxOpen);
    EXPECT_EQ (main().getFindBox(), nullptr);
    ASSERT_NE (box.getComponent(), nullptr);
    EXPECT_FALSE (box->isVisible());

    gui::deliverPendingMessages();
    EXPECT_EQ (box.getComponent(), nullptr);

    // The window can open a new one at once, and go with a close request still pending.
    ctrlF();
    main().getFindBox()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    editor.reset();
    gui::deliverPendingMessages();
}

TEST_F (FindProgramWindow, ReturnSelectsAndThePanelShowsIt)
{
    ctrlF();
    auto* box = main().getFindBox();
    box->keyPressed (juce::KeyPress ('B', juce::ModifierKeys::altModifier, 0));
    box->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    box->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (rig.sent(), (Sent { "B0 20 11", "C0 00" }));

    // The host's echo of bank and program is the parameter road's; the box's own choice is shown.
    gui::deliverChangeMessage (*box);
    main().drainNow();
    EXPECT_EQ (main().getFindBox(), nullptr);
    EXPECT_EQ (main().getEditorPanel()->getSection (3)->lcd->nameText.trimEnd(), "brass");
}
