// The editor in real windows on an X server, typed into and clicked as a user would (XTest):
// what has the focus, what is in front and what a key did. See support/RealWindow.h.
#include "support/DeviceTestSupport.h"
#include "support/GuiKit.h"
#include "support/RealWindow.h"
#include "editor/PluginEditor.h"
#include "core/PluginProcessor.h"
#include "editor/AboutPanel.h"
#include "editor/AppBar.h"
#include "editor/BankComp.h"
#include "editor/ContainerClass.h"
#include "editor/EditorPanel.h"
#include "editor/HorScrollClass.h"
#include "editor/MainComp.h"
#include "panel/Indicators.h"
#include "panel/KeyBrd.h"
#include "panel/KeyPlayClass.h"
#include "panel/MsgCont.h"
#include "librarian/LibClass.h"
#include "librarian/Lib_Manager_Win.h"
#include "platform/InMemoryMidiPorts.h"
#include "sequencer/SQP_win.h"

using namespace realwin;

namespace
{
// One editor of a fresh processor, on the desktop, the splash already seen.
class RealWindowRig : public gui::GuiTest
{
protected:
    RealWindowRig()
    {
        setDefaultMidiPortSystem (ports);
        processor.device.splashShown = true;
    }

    ~RealWindowRig() override
    {
        editor.reset();
        pumpFor (20);
        setDefaultMidiPortSystem (nullptr);
    }

    // Opens the editor as a top-level window and clicks the keyboard strip's status line, as a
    // user clicks a window before typing.
    void open()
    {
        editor = std::make_unique<MorvikAudioProcessorEditor> (processor);
        ASSERT_TRUE (showOnDesktop (*editor, { 20, 20 }));
        pumpFor (30);
        clickAndWaitForKeys();
    }

    void clickAndWaitForKeys()
    {
        desk().click (screenCentreOf (player()));
        ASSERT_TRUE (pumpUntil ([this] { return player().hasKeyboardFocus (false); }))
            << "the key player has not the keys after a click";
    }

    // Presses a key and lets the window take it.
    void press (unsigned long sym, std::initializer_list<unsigned long> modifiers = {})
    {
        desk().key (sym, modifiers);
        pumpFor (40);
    }

    static Desk& desk() { return Desk::get(); }

    // F8 or F5 opens the sequencer or library window; a click on its key strip gives it the
    // keys and Escape closes it. True when each step came.
    ::testing::AssertionResult openClickAndEscape (unsigned long sym)
    {
        const bool library = sym == symF5;
        const auto window = [this, library]() -> juce::Component* {
            if (library)
                return main().getLibraryWindow();
            return main().getSequencerWindow();
        };

        press (sym);

        if (! pumpUntil ([&] { return window() != nullptr && window()->isShowing(); }))
            return ::testing::AssertionFailure() << "the window did not open";

        auto& keys = library ? static_cast<juce::Component&> (*main().getLibraryWindow()->content->getKeyPlayer())
                             : static_cast<juce::Component&> (*main().getSequencerWindow()->editor->keyPlayer);
        desk().click (screenCentreOf (keys));

        if (! pumpUntil ([&keys] { return keys.hasKeyboardFocus (false); }))
            return ::testing::AssertionFailure() << "its key strip did not take the keys";

        press (symEscape);

        if (! pumpUntil ([&] { return window() == nullptr || ! window()->isVisible(); }))
            return ::testing::AssertionFailure() << "Escape did not close it";

        return ::testing::AssertionSuccess();
    }

    // As a user does: over the item, a moment, a click (the framework's menu takes no click in
    // its first instants).
    static void chooseMenuItem (juce::Component& item)
    {
        desk().moveTo (screenCentreOf (item));
        pumpFor (400);
        desk().click (screenCentreOf (item));
    }
    MainComp& main() const { return *editor->getMainComp(); }
    KeyPlayClass& player() const { return *main().getKeyboard()->keyPlayer; }

    // The component a user's click at that screen point would reach.
    static juce::Component* componentAt (juce::Point<int> screen)
    {
        return juce::Desktop::getInstance().findComponentAt (screen);
    }

    static bool isWithin (juce::Component* c, juce::Component& ancestor)
    {
        return c != nullptr && (c == &ancestor || ancestor.isParentOf (c));
    }

    devtest::ScopedSettingsFolder folder;
    std::shared_ptr<InMemoryMidiPorts> ports = std::make_shared<InMemoryMidiPorts>();
    MorvikAudioProcessor processor;
    std::unique_ptr<MorvikAudioProcessorEditor> editor;
};

// The popup menu window that shows, and its item with that text.
juce::Component* realWindowMenuItem (const juce::String& text)
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent (i); window != nullptr && window->isShowing())
            for (auto* item : window->getChildren())
                if (auto* handler = item->getAccessibilityHandler())
                    if (handler->getTitle().startsWith (text))
                        return item;

    return nullptr;
}

class RealWindowBankKeys : public RealWindowRig {};
class RealWindowFindBox : public RealWindowRig {};
class RealWindowComputerKeys : public RealWindowRig {};
class RealWindowNotice : public RealWindowRig {};
class RealWindowModalNotice : public RealWindowRig {};
class RealWindowMenuPanels : public RealWindowRig {};
class RealWindowZoomGrip : public RealWindowRig {};
class RealWindowScrollKeys : public RealWindowRig {};
class RealWindowPageKeys : public RealWindowRig {};
class RealWindowToolWindows : public RealWindowRig {};

// The editor inside a plain X window of the test's own, as a host embeds the view.
class RealWindowEmbedded : public RealWindowRig
{
protected:
    ~RealWindowEmbedded() override
    {
        editor.reset();
        desk().destroyWindow (host);
    }

    void openEmbedded()
    {
        host = desk().createHostWindow (30, 30, 1200, 800);
        ASSERT_NE (host, 0u);
        desk().setFocus (host); // the host's window has the keys when it opens the view

        editor = std::make_unique<MorvikAudioProcessorEditor> (processor);
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0, (void*) (juce::pointer_sized_uint) host); // as the framework's VST3 view does
        editor->setVisible (true);
        ASSERT_TRUE (pumpUntil ([this] { return editor->isShowing(); }));
        pumpFor (50);
    }

    unsigned long host = 0;
};
}

// The path users take most: F6, a program chosen with the arrows, Return.
TEST_F (RealWindowBankKeys, F6OpensTheBankViewAndTheArrowsChooseAProgram)
{
    open();
    processor.device.currentProgram = 3;

    press (symF6);
    ASSERT_TRUE (pumpUntil ([this] { return main().bankViewOpen; }));
    EXPECT_TRUE (main().getBankView()->isShowing());

    press (symDown);
    press (symDown);
    EXPECT_EQ (processor.device.currentProgram.load(), 5);
    press (symUp);
    EXPECT_EQ (processor.device.currentProgram.load(), 4);

    press (symReturn);
    EXPECT_TRUE (pumpUntil ([this] { return ! main().bankViewOpen; }));

    // The key player has the keys again: F6 opens it once more.
    press (symF6);
    EXPECT_TRUE (pumpUntil ([this] { return main().bankViewOpen; }));
}

TEST_F (RealWindowFindBox, CtrlFOpensTheBoxThatTakesTypedLetters)
{
    open();
    press ('f', { symControl });
    ASSERT_TRUE (pumpUntil ([this] { return main().getFindBox() != nullptr && focusIsIn (*main().getFindBox()); }));

    auto& box = *main().getFindBox();
    ASSERT_FALSE (box.programList.isEmpty());
    const auto prefix = box.programList[0].substring (0, 2).toLowerCase();
    ASSERT_TRUE (prefix.containsOnly ("abcdefghijklmnopqrstuvwxyz")) << prefix;

    desk().type (prefix, { symAlt }); // the box searches Alt + letters
    EXPECT_TRUE (pumpUntil ([&box, prefix] { return box.searchText.equalsIgnoreCase (prefix); })) << box.searchText;
    EXPECT_TRUE (box.searchField->getText().equalsIgnoreCase (prefix));
}

TEST_F (RealWindowComputerKeys, ShiftAndANoteLetterPlayUntilTheLetterGoesUp)
{
    processor.device.setSettingsByte (220, 1); // computer-key notes on
    open();

    const auto sounding = [this] { int n = 0; for (auto v : processor.device.computerKeyNotes) n += v != 0; return n; };

    desk().keyDown (symShift);
    desk().keyDown ('z');
    EXPECT_TRUE (pumpUntil ([&] { return sounding() == 1; }));
    desk().keyUp ('z');
    desk().keyUp (symShift);
    EXPECT_TRUE (pumpUntil ([&] { return sounding() == 0; }));
}

// A notice over an open overlay is in front, takes the keys, and Escape or Return closes it;
// then the keys reach the overlay again.
TEST_F (RealWindowNotice, IsInFrontOfTheBankViewAndClosesWithEscapeOrReturn)
{
    open();

    for (auto closer : { symEscape, symReturn })
    {
        SCOPED_TRACE (closer == symEscape ? "Escape" : "Return");
        press (symF6);
        ASSERT_TRUE (pumpUntil ([this] { return main().bankViewOpen; }));

        main().showMessage ("The file is too large.");
        pumpFor (40);
        auto* notice = main().getMessageBox();
        ASSERT_NE (notice, nullptr);

        const auto box = juce::Rectangle<int> (notice->boxX, notice->boxY, MsgCont::boxW, MsgCont::boxH);
        EXPECT_TRUE (isWithin (componentAt (screenPointOf (*notice, box.getCentre())), *notice));
        EXPECT_TRUE (focusIsIn (*notice));

        press (closer);
        ASSERT_TRUE (pumpUntil ([this] { return main().getMessageBox() == nullptr; }));
        EXPECT_TRUE (main().bankViewOpen); // the key went to the notice alone

        press (symReturn);
        EXPECT_TRUE (pumpUntil ([this] { return ! main().bankViewOpen; }));
    }
}

// While the notice shows no key gets past it, whoever had the focus: here nothing inside had it
// (as after a panel that held it went away).
TEST_F (RealWindowModalNotice, KeysGoToTheNoticeAlone)
{
    open();
    juce::Component::unfocusAllComponents();
    main().showMessage ("No MIDI output is open.");
    pumpFor (40);
    ASSERT_NE (main().getMessageBox(), nullptr);

    press (symF7);
    press ('f', { symControl });
    press (symF6);
    EXPECT_FALSE (main().midiSetupOpen);
    EXPECT_FALSE (main().findBoxOpen);
    EXPECT_FALSE (main().bankViewOpen);
    ASSERT_NE (main().getMessageBox(), nullptr);

    press (symEscape);
    ASSERT_TRUE (pumpUntil ([this] { return main().getMessageBox() == nullptr; }));
    press (symF7);
    EXPECT_TRUE (pumpUntil ([this] { return main().midiSetupOpen; }));
}

// Panels opened from the framework's menus keep the keys after the menu has gone.
TEST_F (RealWindowMenuPanels, FindBoxFromEditAndAboutFromFileTakeTheKeys)
{
    open();
    auto& bar = main().getEditorPanel()->getMenuBar();

    desk().click (screenCentreOf (*main().menuBarButton (AppBar::CmdEdit)));
    juce::Component* item = nullptr;
    ASSERT_TRUE (pumpUntil ([&item] { return (item = realWindowMenuItem ("Select Program by Name")) != nullptr; }));
    chooseMenuItem (*item);
    ASSERT_TRUE (pumpUntil ([this] { return main().getFindBox() != nullptr; }));
    pumpFor (100);

    auto& box = *main().getFindBox();
    const auto prefix = box.programList[0].substring (0, 1).toLowerCase();
    desk().type (prefix, { symAlt });
    EXPECT_TRUE (pumpUntil ([&box, prefix] { return box.searchText.equalsIgnoreCase (prefix); }));
    press (symEscape);
    pumpUntil ([this] { return main().getFindBox() == nullptr; });

    desk().click (screenCentreOf (*main().menuBarButton (AppBar::CmdFile)));
    ASSERT_TRUE (pumpUntil ([&item] { return (item = realWindowMenuItem ("About")) != nullptr; }));
    chooseMenuItem (*item);
    ASSERT_TRUE (pumpUntil ([this] { return main().aboutOpen; }));
    pumpFor (100);

    press (symEscape);
    EXPECT_TRUE (pumpUntil ([this] { return ! main().aboutOpen; }));
    juce::ignoreUnused (bar);
}

// The sequencer (F8) and library (F5) windows open on the desktop, have the keys once clicked,
// and Escape closes them.
TEST_F (RealWindowToolWindows, F8AndF5OpenWindowsThatEscapeCloses)
{
    open();

    EXPECT_TRUE (openClickAndEscape (symF8));
    EXPECT_TRUE (pumpUntil ([this] { return main().getSequencerWindow() == nullptr; }));

    clickAndWaitForKeys();
    EXPECT_TRUE (openClickAndEscape (symF5));
}

// A press on the grip without a move changes nothing; a drag zooms from the current size.
TEST_F (RealWindowZoomGrip, APressAloneKeepsTheSizeADragZoomsFromIt)
{
    open();
    auto& grip = main().getEditorPanel()->getZoomHandle();
    const int height = editor->getHeight(), percent = grip.percent;
    const auto gripPoint = screenPointOf (grip, { CorButton::gripStartX + 5, 7 });

    desk().moveTo (gripPoint);
    desk().press();
    pumpFor (100);
    EXPECT_EQ (editor->getHeight(), height);
    EXPECT_EQ (grip.percent, percent);
    desk().release();
    pumpFor (100);
    EXPECT_EQ (editor->getHeight(), height);

    desk().drag (gripPoint, gripPoint - juce::Point<int> (0, 60));
    ASSERT_TRUE (pumpUntil ([&] { return editor->getHeight() != height; }));
    pumpFor (100);
    EXPECT_NEAR (editor->getHeight(), height - 60, 3);
    EXPECT_LT (grip.percent, percent);
    EXPECT_GT (grip.percent, 80);
}

// F1 brings the panel back after a page button, though the strip had not moved.
TEST_F (RealWindowPageKeys, F1AfterAPageButtonScrollsBack)
{
    open();
    auto& panel = *main().getEditorPanel();

    auto& pages = panel.getMenuBar().pageButtons;
    ASSERT_GE (pages.size(), 4);
    desk().click (screenCentreOf (*pages[pages.size() - 1]));
    ASSERT_TRUE (pumpUntil ([&panel] { return panel.scrollOffset() > 0; }));
    press (symF1);
    EXPECT_EQ (panel.scrollOffset(), 0);

    press (symF3);
    EXPECT_GT (panel.scrollOffset(), 0);
    press (symF1);
    EXPECT_EQ (panel.scrollOffset(), 0);
}

// F2-F4 leave a panel that fits (the strip hidden) at offset 0.
TEST_F (RealWindowScrollKeys, F2ToF4LeaveAPanelThatFitsAtOffsetZero)
{
    open();
    auto& panel = *main().getEditorPanel();

    // The strip's maximum from the narrower start size stays behind when it hides.
    press (symF4);
    ASSERT_GT (panel.scrollOffset(), 0);
    press (symF1);

    // The widest window at 50 %: everything fits and the strip is hidden.
    editor->setSize (MorvikAudioProcessorEditor::maximumWidth, editor->getHeight());
    main().applyZoom (MainComp::zoomRescaleAndRepaint, (int) MainComp::panelHeightForScale (0.5f));
    pumpFor (100);
    ASSERT_FALSE (panel.getScrollStrip().isVisible());

    for (auto key : { symF2, symF3, symF4 })
    {
        press (key);
        EXPECT_EQ (panel.scrollOffset(), 0) << "F" << (key - symF1 + 1);
    }
}

// Clicked, the embedded editor takes typed keys; after the host's window took the focus back,
// the host's focus call gives them back to the editor; keys it does not use reach the host.
TEST_F (RealWindowEmbedded, AClickOrTheHostsFocusCallGiveTheKeysUnusedKeysGoOnToTheHost)
{
    openEmbedded();

    desk().click (screenCentreOf (player()));
    pumpFor (50);
    press (symF6);
    EXPECT_TRUE (pumpUntil ([this] { return main().bankViewOpen; }));
    press (symF6);
    EXPECT_TRUE (pumpUntil ([this] { return ! main().bankViewOpen; }));

    // The host's toolkit takes the focus when its window is activated, then tells the view.
    desk().setFocus (host);
    pumpFor (50);
    editor->takeKeys(); // the view's onFocus (true)
    pumpFor (50);
    EXPECT_TRUE (desk().isInside (desk().focusWindow(), host) && desk().focusWindow() != host);
    press (symF6);
    EXPECT_TRUE (pumpUntil ([this] { return main().bankViewOpen; }));

    desk().takeKeyPresses (host);
    press (symF9); // no key of the editor's
    EXPECT_TRUE (pumpUntil ([this] { return desk().takeKeyPresses (host) > 0; }));
    press (symF6); // used: not passed on
    EXPECT_TRUE (pumpUntil ([this] { return ! main().bankViewOpen; }));
    EXPECT_EQ (desk().takeKeyPresses (host), 0);
}

// Closing one of the editor's own windows with Escape gives the keys back to the editor: with
// no click, F6 reaches it even when the pointer rests over the host's window, not the editor.
TEST_F (RealWindowEmbedded, ClosingAToolWindowGivesTheKeysBackToTheEditor)
{
    openEmbedded();
    desk().click (screenCentreOf (player()));
    pumpFor (50);

    const auto awayFromTheEditor = juce::Point<int> (30 + 1150, 30 + 760); // over the host's window only
    const auto checkKeysReturn = [&] (const char* what)
    {
        desk().moveTo (awayFromTheEditor);
        pumpFor (100);
        desk().takeKeyPresses (host);
        press (symF6);
        EXPECT_TRUE (pumpUntil ([this] { return main().bankViewOpen; })) << "F6 after closing the " << what;
        press (symF6);
        EXPECT_TRUE (pumpUntil ([this] { return ! main().bankViewOpen; }));
    };

    ASSERT_TRUE (openClickAndEscape (symF5));
    checkKeysReturn ("library window");

    ASSERT_TRUE (openClickAndEscape (symF8));
    ASSERT_TRUE (pumpUntil ([this] { return main().getSequencerWindow() == nullptr; }));
    checkKeysReturn ("sequencer window");
}

// A file chooser opened from the library window's LOAD menu: the menu is gone from the window
// while the chooser shows (the framework's own chooser here, as where no desktop one exists).
TEST_F (RealWindowToolWindows, TheLoadMenuLeavesTheLibraryWindowWhenItsChooserOpens)
{
    open();
    press (symF5);
    ASSERT_TRUE (pumpUntil ([this] { auto* w = main().getLibraryWindow(); return w != nullptr && w->isShowing(); }));
    auto& library = *main().getLibraryWindow();
    library.content->showLibraryTab();
    auto* page = library.content->getLibraryPage();
    ASSERT_NE (page, nullptr);
    pumpFor (300);

    const auto window = (unsigned long) (juce::pointer_sized_uint) library.getPeer()->getNativeHandle();
    const auto libraryArea = library.getLocalBounds();
    const auto before = desk().pixels (window, libraryArea);

    auto& load = page->getButton (LibButtonLoad);
    desk().click (screenCentreOf (load));
    juce::Component* item = nullptr;
    ASSERT_TRUE (pumpUntil ([&item] { return (item = realWindowMenuItem ("From Library File")) != nullptr; }));
    const auto menuArea = item->getTopLevelComponent()->getScreenBounds();
    chooseMenuItem (*item);

    // The chooser's dialog, moved off the library window.
    juce::Component* dialog = nullptr;
    ASSERT_TRUE (pumpUntil ([&] {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != nullptr && c->isShowing() && dynamic_cast<juce::FileChooserDialogBox*> (c) != nullptr)
                dialog = c;
        return dialog != nullptr;
    }, 5000));
    dialog->setTopLeftPosition (1470, 100);
    pumpFor (500);

    const auto shown = desk().pixels (window, libraryArea);
    const auto menuInWindow = menuArea.translated (-library.getScreenX(), -library.getScreenY()).getIntersection (libraryArea);
    ASSERT_FALSE (menuInWindow.isEmpty());
    int differ = 0, total = 0;

    for (int y = menuInWindow.getY(); y < menuInWindow.getBottom(); ++y)
        for (int x = menuInWindow.getX(); x < menuInWindow.getRight(); ++x, ++total)
            differ += before[(size_t) (y * libraryArea.getWidth() + x)] != shown[(size_t) (y * libraryArea.getWidth() + x)];

    juce::Image picture (juce::Image::RGB, libraryArea.getWidth(), libraryArea.getHeight(), false);
    for (int y = 0; y < libraryArea.getHeight(); ++y)
        for (int x = 0; x < libraryArea.getWidth(); ++x)
            picture.setPixelAt (x, y, juce::Colour (0xff000000 | shown[(size_t) (y * libraryArea.getWidth() + x)]));
    gui::writePicture (picture, "real-window-library-chooser.png");

    EXPECT_LT ((double) differ / (double) juce::jmax (1, total), 0.02) << "the menu's place still differs from the window before it";

    // Cancelled: the dialog's own button.
    for (auto* button : dialog->getChildren().getFirst()->getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*> (button); b != nullptr && b->getButtonText() == "Cancel")
            b->triggerClick();

    EXPECT_TRUE (pumpUntil ([] {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i)) != nullptr)
                return false;
        return true;
    }));
}
