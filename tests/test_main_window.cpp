// The main window frame: start-up geometry, zoom, keyboard strip, the menu bar, the scroll
// strip, the about panel and notices, one overlay at a time, the tool windows and pictures of
// the whole window.
#include "test_controls_rig.h"
#include "support/DeviceTestSupport.h"
#include "editor/PluginEditor.h"
#include "editor/AboutPanel.h"
#include "editor/AppBar.h"
#include "editor/EditorPanel.h"
#include "editor/HorScrollClass.h"
#include "editor/MainComp.h"
#include "librarian/Lib_Manager_Win.h"
#include "librarian/LibraryStore.h"
#include "panel/GroupClass.h"
#include "panel/GroupImg.h"
#include "panel/Indicators.h"
#include "panel/KeyBrd.h"
#include "panel/KeyPlayClass.h"
#include "panel/LCD_Comp.h"
#include "panel/MsgCont.h"
#include "panel/VyrBut.h"
#include "platform/DisplayArea.h"
#include "platform/InMemoryMidiPorts.h"
#include "sequencer/SQP_win.h"

using namespace paneltest;

namespace
{
// Fixture shared by every window test through the aliases below. Members are built before the
// constructor body runs, so the in-memory MIDI ports already exist when they become the default
// port system. The destructor body runs before the members are destroyed, so that default is
// cleared while the ports are still alive. The display source supplies the 1920 × 1080 screen that
// the centring and full-screen checks measure against.
class WindowTest : public gui::GuiTest
{
protected:
    WindowTest()  { setDefaultMidiPortSystem (ports); }
    ~WindowTest() override { setDefaultMidiPortSystem (nullptr); }

    // Builds an editor the way the tests need it. The width goes to settings offset 20 and 560 to
    // offset 24 before construction, because the window reads them while it is built. Passing
    // splash true clears splashShown, so the about panel opens as a splash; false marks it as
    // already shown. Pending messages are then delivered, so deferred start-up work has run before
    // the caller inspects anything.
    std::unique_ptr<MorvikAudioProcessorEditor> open (MorvikAudioProcessor& p, int w = 1000, bool splash = false)
    {
        p.device.setSettingsInt (20, w);
        p.device.setSettingsInt (24, 560);
        p.device.splashShown = ! splash;
        auto editor = std::make_unique<MorvikAudioProcessorEditor> (p);
        gui::deliverPendingMessages();
        return editor;
    }

    // Clicks, then drains the message queue, so asynchronous results of the click (menus, deferred
    // removals, window changes) are in place before the next expectation.
    static void click (juce::Component& c, float x = 5.0f, float y = 5.0f)
    {
        gui::Mouse (c).click (x, y);
        gui::deliverPendingMessages();
    }

    static void writePicture (const juce::Image& image, const juce::String& name) { gui::writePicture (image, name); }

    devtest::ScopedSettingsFolder folder;
    std::shared_ptr<InMemoryMidiPorts> ports = std::make_shared<InMemoryMidiPorts>();
    DisplayArea::ScopedSource display { 1920, 1080 };
};

using MainWindow = WindowTest;
using MenuBar = WindowTest;
using AboutPanelTest = WindowTest;
using Overlays = WindowTest;
using SectionZoom = WindowTest;

// Formats the four settings bytes from offset onward as unpadded hex separated by spaces, which
// exposes byte order. For example 1300 is 0x514, so a big-endian int reads "0 0 5 14".
juce::String hexAt (const MidiCntrState& d, int offset)
{
    return juce::String::toHexString (d.getSettingsByte (offset)) + " " + juce::String::toHexString (d.getSettingsByte (offset + 1)) + " "
         + juce::String::toHexString (d.getSettingsByte (offset + 2)) + " " + juce::String::toHexString (d.getSettingsByte (offset + 3));
}
}

//==============================================================================
// The first window of an instance writes nothing while it is being built; afterwards every
// resize writes the geometry big-endian, y at 16.
TEST_F (MainWindow, GeometryIsWrittenOnlyOnceBuilt)
{
    MorvikAudioProcessor processor;
    auto& d = processor.device;
    d.splashShown = true;
    d.setSettingsInt (20, 1200);
    d.setSettingsInt (24, 50);
    // Sentinels at offsets 16 and 44 reveal whether building or resizing overwrites them.
    d.setSettingsInt (16, 0x55555555);
    d.setSettingsInt (44, 0x11111111);

    {
        MainComp main (processor);
        EXPECT_EQ (main.getBounds(), juce::Rectangle<int> (0, 0, 1200, 712));
        // Offsets 24 and 44 still hold the values set above, so construction wrote nothing.
        EXPECT_EQ (d.getSettingsInt (24), 50);
        EXPECT_EQ (d.getSettingsInt (44), 0x11111111);

        // The first resize after construction writes. 1300 = 0x514 and 600 = 0x258 land big-endian
        // at offsets 20 and 24, and the sentinels at 16 and 44 are reset to zero.
        main.setSize (1300, 600);
        EXPECT_EQ (hexAt (d, 20), "0 0 5 14");
        EXPECT_EQ (hexAt (d, 24), "0 0 2 58");
        EXPECT_EQ (hexAt (d, 16), "0 0 0 0");
        EXPECT_EQ (hexAt (d, 44), "0 0 0 0");
        EXPECT_EQ (d.getSettingsInt (48), main.getKeyboard()->getY());
        EXPECT_EQ (d.getSettingsInt (52), main.getKeyboard()->getWidth());
        EXPECT_EQ (d.getSettingsInt (56), 172);
        EXPECT_EQ (hexAt (d, 60), "0 0 3 e8");
    }

    // A later window of the same instance writes while it starts.
    d.setSettingsInt (24, 50);
    // A second MainComp of the same processor writes during construction: offset 24, reset to 50
    // just above, now holds 712.
    MainComp again (processor);
    EXPECT_EQ (d.getSettingsInt (24), 712);
}

TEST_F (MainWindow, ReopeningShowsNoSplashAndKeepsTheKeyboard)
{
    MorvikAudioProcessor processor;
    // Opened with the splash, so the about panel runs a 1000 ms timer and the panel id is 108
    // while it shows.
    auto editor = open (processor, 1000, true);
    auto* main = editor->getMainComp();

    ASSERT_NE (main->getAboutPanel(), nullptr);
    EXPECT_TRUE (main->getAboutPanel()->isTimerRunning());
    EXPECT_EQ (main->getAboutPanel()->getTimerInterval(), 1000);
    EXPECT_EQ (main->getPanelId(), 108);

    // The keys are shown through the command before the editor is destroyed. This lets the rebuilt
    // editor be checked for keeping keyboardShown and the 172-pixel strip.
    main->runCommand (AppBar::CmdKeys);
    editor.reset();
    gui::deliverPendingMessages();

    // splashShown was set by the first editor, so the rebuilt one opens with no about panel and
    // panel id 0.
    editor = std::make_unique<MorvikAudioProcessorEditor> (processor);
    gui::deliverPendingMessages();
    main = editor->getMainComp();
    EXPECT_EQ (main->getAboutPanel(), nullptr);
    EXPECT_EQ (main->getPanelId(), 0);
    EXPECT_TRUE (processor.device.keyboardShown);
    EXPECT_EQ (editor->getHeight(), main->getEditorPanel()->getHeight() + 172);
}

TEST_F (MainWindow, ZoomSetsScalePanelAndWindowTogether)
{
    MorvikAudioProcessor processor;
    auto editor = open (processor);
    auto* main = editor->getMainComp();
    auto* panel = main->getEditorPanel();
    auto& d = processor.device;

    // Each case gives a requested height, the expected stored scale × 1000, the resulting panel
    // height and the zoom percent. The cases show that heights below 258 come out as 258 and
    // heights above 540 as 540. Every case is run with every zoom code and with the keys both
    // hidden and shown.
    struct Case { int height, scale1000, panel, percent; };

    for (auto c : { Case { 200, 438, 258, 43 }, Case { 258, 438, 258, 43 }, Case { 540, 1000, 540, 100 }, Case { 2000, 1000, 540, 100 } })
        for (int code : { 320, 321, 322 })
            for (bool shown : { false, true })
            {
                SCOPED_TRACE (juce::String (c.height) + " " + juce::String (code) + (shown ? " keys" : ""));
                d.keyboardShown = shown;
                // 777 is a marker: code 320 must leave offset 28 untouched, while 321 and 322
                // store the scale.
                d.setSettingsInt (28, 777);
                // The scroll is moved to 100 first, so the checks can show that every zoom returns
                // both the strip and the panel offset to 0.
                panel->getScrollStrip().setPosition (100);
                gui::deliverPendingMessages();

                main->applyZoom (code, c.height);
                gui::deliverPendingMessages();

                EXPECT_EQ (d.getSettingsInt (28), code == 320 ? 777 : c.scale1000);
                EXPECT_EQ (panel->getHeight(), c.panel);
                // Window height is the panel plus 172 with the keys shown and plus 20 with them
                // hidden.
                EXPECT_EQ (main->getHeight(), c.panel + (shown ? 172 : 20));
                EXPECT_EQ (editor->getHeight(), main->getHeight());
                EXPECT_EQ (panel->getZoomHandle().percent, c.percent);
                EXPECT_EQ (main->getKeyboard()->getY(), c.panel);
                EXPECT_EQ (panel->getScrollStrip().position, 0);
                EXPECT_EQ (panel->scrollOffset(), 0);
            }
}

TEST_F (MainWindow, KeysShowAndHideTheStripBelowThePanel)
{
    MorvikAudioProcessor processor;
    auto editor = open (processor);
    auto* main = editor->getMainComp();
    auto* keys = main->getKeyboard();
    const int bottom = main->getEditorPanel()->getBottom();
    // Index 7 is the eighth command button, asserted next to be KEYS.
    auto& keysButton = *main->getEditorPanel()->getMenuBar().commandButtons[7];

    ASSERT_EQ (keysButton.caption, "KEYS");
    EXPECT_EQ (main->getHeight(), bottom + 20);
    EXPECT_EQ (keys->getY(), bottom);
    EXPECT_EQ (keys->statusText, "OFF-LINE"); // the title bar's top 20 px stay in view

    click (keysButton);
    EXPECT_TRUE (processor.device.keyboardShown);
    EXPECT_EQ (main->getHeight(), bottom + keys->getHeight());
    EXPECT_EQ (editor->getHeight(), bottom + 172);

    click (keysButton);
    EXPECT_EQ (editor->getHeight(), bottom + 20);

    // Ignored while a panel that raises the window is open.
    main->bankViewOpen = true;
    main->toggleKeyboard();
    EXPECT_FALSE (processor.device.keyboardShown);
    main->bankViewOpen = false;

    // After a drag: a strip that ends up less than 140 px over the panel snaps back under it.
    for (auto [top, placed] : { std::pair { bottom - 100, bottom }, { bottom - 200, bottom - 200 }, { bottom + 30, bottom } })
    {
        keys->setTopLeftPosition (0, top);
        // The change message reports the end of the drag; the panel reacts only once the queue is
        // delivered.
        keys->sendChangeMessage();
        gui::deliverPendingMessages();
        EXPECT_EQ (keys->getY(), placed) << top;
        EXPECT_TRUE (keys->isAlwaysOnTop());
    }

    // The strip spans the window as soon as the corner widens it.
    editor->setSize (1400, editor->getHeight());
    EXPECT_EQ (keys->getWidth(), 1400);
}

// Offsets are panel units: the strip's maximum puts section 13's right edge at W - 60 at every
// scale, and the strip hides when the whole panel fits.
TEST_F (MainWindow, ScrollRuleAcrossScalesAndWidths)
{
    MorvikAudioProcessor processor;
    processor.device.skinImages.loadSkinImages();
    EditorPanel panel (&processor);

    // maximum is in panel units, so it varies with scale as well as width.
    struct Case { float scale; int width, maximum; }; // maximum -1: strip hidden

    for (auto c : { Case { 1.0f, 454, 2920 }, { 1.0f, 1000, 2374 }, { 1.0f, 2760, 614 },
                    Case { 0.75f, 454, 2788 }, { 0.75f, 1000, 2060 }, { 0.75f, 2760, -1 },
                    Case { 0.5f, 454, 2526 }, { 0.5f, 1000, 1434 }, { 0.5f, 2760, -1 },
                    Case { 0.44f, 454, 2418 }, { 0.44f, 1000, 1177 }, { 0.44f, 2760, -1 } })
    {
        SCOPED_TRACE (juce::String (c.scale) + " x " + juce::String (c.width));
        // The height comes from panelHeightForScale, so each case uses the height its scale
        // implies. The strip is checked only after both the bounds and the scale have been set.
        panel.setBounds (0, 0, c.width, (int) MainComp::panelHeightForScale (c.scale));
        panel.setScale (c.scale);
        auto& strip = panel.getScrollStrip();

        if (c.maximum < 0)
        {
            EXPECT_FALSE (strip.isVisible());
            EXPECT_EQ (panel.scrollOffset(), 0);
            continue;
        }

        ASSERT_TRUE (strip.isVisible());
        EXPECT_EQ (strip.maximum, c.maximum);
        // The strip occupies the bottom 14 px and is 52 px shorter than the panel.
        EXPECT_EQ (strip.getBounds(), juce::Rectangle<int> (0, panel.getHeight() - 14, c.width - 52, 14));

        strip.setPosition (strip.maximum);
        gui::deliverPendingMessages();
        // At the maximum, section 13's right edge lands within one pixel of W - 60.
        EXPECT_NEAR (panel.getSection (13)->getRight(), c.width - 60, 1);

        // Returned to 0 so the next case starts unscrolled.
        strip.setPosition (0);
        gui::deliverPendingMessages();
    }

    // A page button puts its section at the left edge and leaves the strip where it was.
    for (float scale : { 1.0f, 0.5f })
    {
        panel.setBounds (0, 0, 1000, (int) MainComp::panelHeightForScale (scale));
        panel.setScale (scale);
        // The strip is parked at 7 to show that page buttons scroll the panel without moving the
        // strip.
        panel.getScrollStrip().setPosition (7);
        gui::deliverPendingMessages();

        for (auto* button : panel.getMenuBar().pageButtons)
        {
            click (*button);
            // A page button's id minus 2000 is its section number: 2005 is section 5 and 2013 is
            // section 13.
            EXPECT_EQ (panel.getSection (button->id - 2000)->getX(), 0) << button->caption << " " << scale;
            EXPECT_EQ (panel.getScrollStrip().position, 7);
        }
    }
}

// A window widened until the panel fits leaves no offset that the hidden strip cannot undo.
TEST_F (MainWindow, WideningUntilThePanelFitsScrollsBackToTheStart)
{
    MorvikAudioProcessor processor;
    auto editor = open (processor);
    auto* panel = editor->getMainComp()->getEditorPanel();
    // Height 289 is the half-scale panel height also used by halfScalePanel; at width 1000 that
    // panel needs scrolling.
    editor->getMainComp()->applyZoom (MainComp::zoomRescaleAndRepaint, 289);
    gui::deliverPendingMessages();

    panel->getScrollStrip().setPosition (500);
    gui::deliverPendingMessages();
    ASSERT_EQ (panel->scrollOffset(), 500);

    // At width 2760 the half-scale panel fits, so the strip hides and the offset is reset; section
    // 5 is back at x 0.
    editor->setSize (2760, editor->getHeight());
    EXPECT_FALSE (panel->getScrollStrip().isVisible());
    EXPECT_EQ (panel->scrollOffset(), 0);
    EXPECT_EQ (panel->getSection (5)->getX(), 0);
}

TEST_F (MainWindow, PicturesOfTheWindow)
{
    // One pass at full height 540 and one at 289; the tag names the pictures written for each.
    for (auto [height, tag] : { std::pair { 540, "100" }, { 289, "050" } })
    {
        MorvikAudioProcessor processor;
        auto editor = open (processor, 1400);
        auto* main = editor->getMainComp();
        main->applyZoom (MainComp::zoomRescaleAndRepaint, height);
        gui::deliverPendingMessages();

        const auto hidden = gui::paintToImage (*editor, juce::Colours::black);
        // With the keys hidden, the painted window is the panel plus the 20-pixel strip.
        EXPECT_EQ (hidden.getHeight(), main->getEditorPanel()->getHeight() + 20);
        writePicture (hidden, juce::String ("main_window_") + tag + "_keys_hidden.png");

        main->toggleKeyboard();
        gui::deliverPendingMessages();
        writePicture (gui::paintToImage (*editor, juce::Colours::black), juce::String ("main_window_") + tag + "_keys_shown.png");

        main->toggleAboutPanel (0);
        const auto about = gui::paintToImage (*editor, juce::Colours::black);
        // More than 500 pixels brighter than 0.8 inside the about panel's bounds show that it
        // actually painted content over the window.
        EXPECT_GT (gui::countInk (about, main->getAboutPanel()->getBounds(), [] (juce::Colour c) { return c.getBrightness() > 0.8f; }), 500);
        writePicture (about, juce::String ("main_window_") + tag + "_about.png");
    }
}

//==============================================================================
TEST_F (MenuBar, ButtonsCaptionsIdsPlacesAndTooltips)
{
    MorvikAudioProcessor processor;
    auto editor = open (processor);
    auto& bar = editor->getMainComp()->getEditorPanel()->getMenuBar();

    // The bar starts 5 px in and spans the rest of the 1000-pixel editor.
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (5, 0, 995, 24));

    // Each entry gives caption, id, x, width and tooltip. Every button is 16 high at y 3. Command
    // buttons step by 60 from x 40, and page buttons by 80 from x 606.
    struct Expect { const char* caption; int id, x, width; const char* tooltip; };
    const Expect commands[] = {
        { "BANKS", 99, 40, 60, "Program Banks  ( F6 )" }, { "FILE", 75, 100, 60, "" },  { "EDIT", 73, 160, 60, "" },
        { "MIDI", 77, 220, 60, "MIDI Settings  ( F7 )" }, { "SEND", 701, 280, 60, "" }, { "RECV", 71, 340, 60, "" },
        { "WRITE", 969, 400, 60, "Write to TAKE 5  (Ctrl+ W)" }, { "KEYS", 967, 460, 60, "" } };
    const Expect pages[] = {
        { "GLIDE", 2005, 606, 80, "" }, { "OSC / LFO", 2001, 686, 80, "" }, { "MIXER", 2002, 766, 80, "" },
        { "ENVELOPES", 2006, 846, 80, "" }, { "MODULATION", 2013, 926, 80, "" } };

    // A failing ASSERT inside the lambda returns only from the lambda. A count mismatch therefore
    // skips that group's per-button checks, but the test goes on.
    const auto check = [] (const juce::OwnedArray<VyrBut>& buttons, const Expect* expected, int count)
    {
        ASSERT_EQ (buttons.size(), count);

        for (int i = 0; i < count; ++i)
        {
            const auto& e = expected[i];
            SCOPED_TRACE (e.caption);
            EXPECT_EQ (buttons[i]->caption, e.caption);
            EXPECT_EQ (buttons[i]->id, e.id);
            EXPECT_EQ (buttons[i]->getBounds(), juce::Rectangle<int> (e.x, 3, e.width, 16));
            EXPECT_EQ (buttons[i]->getTooltip(), e.tooltip);
            EXPECT_EQ (buttons[i]->fontSize, 11.0f);
            EXPECT_TRUE (buttons[i]->isVisible());
        }
    };

    check (bar.commandButtons, commands, 8);
    check (bar.pageButtons, pages, 5);
    // filePosition, editPosition and sendPosition are indices into commandButtons.
    EXPECT_EQ (bar.commandButtons[bar.filePosition]->caption, "FILE");
    EXPECT_EQ (bar.commandButtons[bar.editPosition]->caption, "EDIT");
    EXPECT_EQ (bar.commandButtons[bar.sendPosition]->caption, "SEND");

    EXPECT_EQ (bar.channelLabel->getBounds(), juce::Rectangle<int> (528, 3, 70, 16));
    EXPECT_EQ (bar.channelLabel->text, "Channel: 1");
    EXPECT_EQ (bar.toolButton->getBounds(), juce::Rectangle<int> (0, 0, 36, 36));
    EXPECT_EQ (bar.toolButton->getTooltip(), "Preset Manager  ( F5 )");
}

TEST_F (MenuBar, ToolButtonReleaseAnywhereOpensTheLibraryWindow)
{
    MorvikAudioProcessor processor;
    auto editor = open (processor);
    auto* main = editor->getMainComp();
    auto& tool = *main->getEditorPanel()->getMenuBar().toolButton;

    gui::Mouse mouse (tool);
    // Pressed on the button, dragged far outside it and released there: the release still opens
    // the library window.
    mouse.press (10, 10);
    mouse.drag (300, 200);
    mouse.release (300, 200);
    gui::deliverPendingMessages();

    auto* window = main->getLibraryWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isVisible());
    // The library content matches the 1000-pixel editor width, and its key player carries panel id
    // 110.
    EXPECT_EQ (window->content->getBounds().getWidth(), 1000);
    EXPECT_EQ (window->content->getKeyPlayer()->panelId, 110);

    // Its close code only hides it; the next press shows the same window.
    main->windowToolCode (window->content->getTitleStrip(), WindowToolClose);
    EXPECT_FALSE (window->isVisible());
    click (tool);
    // The same window object comes back, so closing it did not destroy it.
    EXPECT_EQ (main->getLibraryWindow(), window);
    EXPECT_TRUE (window->isVisible());
}

TEST_F (MenuBar, ChannelLabelOpensTheChannelMenuAndShowsTheChannelAfterwards)
{
    MorvikAudioProcessor processor;
    auto editor = open (processor);
    auto& label = *editor->getMainComp()->getEditorPanel()->getMenuBar().channelLabel;
    // Records the popup menus opened during the test, so they can be chosen from or dismissed
    // without a real menu loop.
    gui::MenuRecorder menus;

    click (label, 20, 8);
    ASSERT_TRUE (menus.isOpen());
    EXPECT_EQ (menus.target(), &label);
    // Choosing item 5 sets the MIDI channel and rewrites the label.
    ASSERT_TRUE (menus.choose (5));
    EXPECT_EQ (processor.device.midiChannel.load(), 5);
    EXPECT_EQ (label.text, "Channel: 5");

    // A dismissal still rewrites the label with the channel as it is.
    click (label, 20, 8);
    // The channel changes while the menu is open. Dismissing the menu then writes the label from
    // the current value, 9.
    processor.device.midiChannel = 9;
    ASSERT_TRUE (menus.dismiss());
    EXPECT_EQ (label.text, "Channel: 9");
}

//==============================================================================
TEST_F (AboutPanelTest, FitsItsContentIntoTheEditor)
{
    AboutPanel about ("1.4.2", 0);

    // Small editors (50 % with the keys hidden is 309 high) shrink the content, so the version
    // line and the emblem below it stay inside.
    for (auto [w, h, x, y] : { std::tuple { 1000, 700, 200, 80 }, { 1000, 309, 307, 0 }, { 454, 298, 41, 0 } })
    {
        SCOPED_TRACE (juce::String (w) + " x " + juce::String (h));
        about.fitToEditor (w, h);
        EXPECT_EQ (juce::Point<int> (about.contentX, about.contentY), juce::Point<int> (x, y));
        EXPECT_EQ (about.getBounds(), juce::Rectangle<int> (0, 0, w, h));
        EXPECT_TRUE (about.isAlwaysOnTop());
        // The content area must lie inside the panel, so nothing is clipped off at small sizes.
        EXPECT_TRUE (about.getLocalBounds().contains (about.contentArea())) << about.contentArea().toString();
    }

    EXPECT_EQ (about.versionLine(), "Version 1.4.2  - March 28, 2025");
    EXPECT_FALSE (about.isTimerRunning());
}

TEST_F (AboutPanelTest, SplashClosesItselfOthersStayUntilClicked)
{
    MorvikAudioProcessor processor;
    auto editor = open (processor, 1000, true);
    auto* main = editor->getMainComp();

    // One tick of the splash timer closes it, clears aboutOpen and restores panel id 0.
    gui::tick (*main->getAboutPanel());
    gui::deliverPendingMessages();
    EXPECT_EQ (main->getAboutPanel(), nullptr);
    EXPECT_FALSE (main->aboutOpen);
    EXPECT_EQ (main->getPanelId(), 0);

    // The command opens a panel without a timer. It covers the whole main component and stays
    // until it is clicked.
    main->runCommand (AppBar::CmdAbout);
    auto* about = main->getAboutPanel();
    ASSERT_NE (about, nullptr);
    EXPECT_FALSE (about->isTimerRunning());
    EXPECT_EQ (about->getBounds(), main->getLocalBounds());

    click (*about, 300, 200);
    EXPECT_EQ (main->getAboutPanel(), nullptr);

    // The command toggles.
    main->runCommand (AppBar::CmdAbout);
    main->runCommand (AppBar::CmdAbout);
    EXPECT_EQ (main->getAboutPanel(), nullptr);
}

TEST_F (AboutPanelTest, NoticesLeaveOneBoxAndOkRetiresItSafely)
{
    MorvikAudioProcessor processor;
    auto editor = open (processor);
    auto* main = editor->getMainComp();

    // Counts MsgCont children directly, because getMessageBox is cleared before the box leaves the
    // child list.
    const auto boxes = [main]
    {
        int n = 0;
        for (auto* c : main->getChildren())
            n += dynamic_cast<MsgCont*> (c) != nullptr ? 1 : 0;
        return n;
    };

    // The second notice replaces the first, so only one box holds the latest text.
    main->showMessage ("first");
    main->showMessage ("second");
    gui::deliverPendingMessages();
    EXPECT_EQ (boxes(), 1);
    ASSERT_NE (main->getMessageBox(), nullptr);
    EXPECT_EQ (main->getMessageBox()->textLabel->getText(), "second");
    EXPECT_EQ (main->getMessageBox()->getBounds(), main->getLocalBounds());

    auto& ok = *main->getMessageBox()->okButton;
    gui::Mouse mouse (ok);
    mouse.press (5, 5);
    mouse.release (5, 5);
    // After the OK release the pointer is gone at once, but the box remains a child until pending
    // messages are delivered, so its removal is deferred.
    EXPECT_EQ (main->getMessageBox(), nullptr);
    gui::deliverPendingMessages();
    EXPECT_EQ (boxes(), 0);
}

//==============================================================================
TEST_F (Overlays, NothingOpensDuringATransferButTheSequencerWindow)
{
    MorvikAudioProcessor processor;
    // A transfer and a bank receive are set before the editor opens; the new window clears both.
    processor.device.transferRunning = true;
    processor.device.startBankReceive (0, 0);
    auto editor = open (processor);
    auto* main = editor->getMainComp();

    // A new window starts with no transfer.
    EXPECT_FALSE (processor.device.transferRunning.load());
    EXPECT_FALSE (processor.device.isReceivingBanks());

    // With a transfer marked again, every about and library route is refused, while the sequencer
    // window still opens.
    processor.device.transferRunning = true;
    main->runCommand (AppBar::CmdAbout);
    main->toggleAboutPanel (0);
    click (*main->getEditorPanel()->getMenuBar().toolButton);
    main->showLibraryWindow();
    EXPECT_EQ (main->getAboutPanel(), nullptr);
    EXPECT_EQ (main->getLibraryWindow(), nullptr);

    main->runCommand (AppBar::CmdSequencer);
    EXPECT_NE (main->getSequencerWindow(), nullptr);

    processor.device.transferRunning = false;
    main->runCommand (AppBar::CmdAbout);
    EXPECT_NE (main->getAboutPanel(), nullptr);
    // closeOverlays removes the about panel and resets the panel id.
    main->closeOverlays();
    EXPECT_EQ (main->getAboutPanel(), nullptr);
    EXPECT_EQ (main->getPanelId(), 0);
}

#ifdef MORVIK_LIBRARY_SAVER
// A process whose library write failed after its editor closed, and which then ended: the next
// start of an editor says so, once.
TEST_F (Overlays, ALibraryLostWhenAProcessEndedIsToldAtTheNextStart)
{
    const auto file = defaultLibraryPath();
    // The file image is a 13-byte head marker, one zero-filled record and a 13-byte tail marker.
    juce::MemoryBlock image (LibraryStore::headMarker, 13);
    image.append (juce::MemoryBlock ((size_t) LibraryStore::recordSize, true).getData(), (size_t) LibraryStore::recordSize);
    image.append (LibraryStore::tailMarker, 13);
    ASSERT_TRUE (file.replaceWithData (image.getData(), image.getSize()));

    juce::ChildProcess saver;
    // The helper process is run with "lose" and "5" and must print "closed". The file's unchanged
    // size then shows that its write failed.
    ASSERT_TRUE (saver.start (juce::StringArray { MORVIK_LIBRARY_SAVER, "lose", "5" }));
    ASSERT_EQ (saver.readAllProcessOutput().trim(), "closed");
    EXPECT_EQ (file.getSize(), (juce::int64) image.getSize()); // the write did fail

    // The first editor must show the notice naming the file. The second finds none, which proves
    // the notice is shown once; break ends the loop there.
    for (const bool first : { true, false })
    {
        MorvikAudioProcessor processor;
        auto editor = open (processor);
        auto* box = editor->getMainComp()->getMessageBox();

        if (! first)
        {
            EXPECT_EQ (box, nullptr);
            break;
        }

        ASSERT_NE (box, nullptr);
        EXPECT_TRUE (box->textLabel->getText().contains ("Could not write " + file.getFullPathName())) << box->textLabel->getText();
    }

    file.deleteFile();
}
#endif

TEST_F (Overlays, SequencerWindowCodesAndItsDeferredDeletion)
{
    MorvikAudioProcessor processor;
    auto editor = open (processor);
    auto* main = editor->getMainComp();

    main->runCommand (AppBar::CmdSequencer);
    auto* window = main->getSequencerWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (main->sequencerOpen);
    EXPECT_TRUE (window->isVisible());
    // Centred on the 1920 × 1080 display: (1920 - 1024) / 2 = 448 and (1080 - 748) / 2 = 166.
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (448, 166, 1024, 748));
    EXPECT_EQ (window->editor->keyPlayer->panelId, 102);
    EXPECT_EQ (window->editor->ownerWindow, window);
    EXPECT_NE (window->editor->seqPlaySwitch, nullptr);

    auto* strip = window->editor->titleStrip.get();
    auto& e = *window->editor;
    // The drag fields are set directly: dx = 40 - 10 = 30 and dy = 30 - 50 = -20. Move therefore
    // shifts the window from 448,166 to 478,146 and keeps its size.
    e.dragStartX = 10;  e.dragCurrentX = 40;
    e.dragStartY = 50;  e.dragCurrentY = 30;
    main->windowToolCode (strip, WindowToolMove);
    EXPECT_EQ (window->getPosition(), juce::Point<int> (478, 146));
    EXPECT_EQ (window->getWidth(), 1024);

    // Full screen fills the display, and a second toggle restores the moved bounds.
    main->windowToolCode (strip, WindowToolFullScreen);
    EXPECT_TRUE (DisplayArea::isFullScreen (*window));
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (0, 0, 1920, 1080));
    main->windowToolCode (strip, WindowToolFullScreen);
    EXPECT_FALSE (DisplayArea::isFullScreen (*window));
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (478, 146, 1024, 748));
    main->windowToolCode (strip, WindowToolMinimise); // nothing to minimise to without a desktop
    EXPECT_TRUE (window->isVisible());

    // A strip that is not the window's changes nothing.
    WinMovCan stranger;
    // A title strip that belongs to no managed window is ignored, even with the close code.
    main->windowToolCode (&stranger, WindowToolClose);
    EXPECT_TRUE (main->sequencerOpen);

    // Close: the window stays for 50 ms, then goes.
    main->windowToolCode (strip, WindowToolClose);
    EXPECT_FALSE (main->sequencerOpen);
    EXPECT_EQ (main->getSequencerWindow(), window);
    auto* deletion = main->findRunningTimer (MainComp::timerDeleteSequencer);
    ASSERT_NE (deletion, nullptr);
    EXPECT_EQ (deletion->getTimerInterval(), 50);
    gui::tick (*deletion);
    EXPECT_EQ (main->getSequencerWindow(), nullptr);
    gui::deliverPendingMessages();

    // Asked for again while its deletion is pending: it opens once the deletion has run.
    main->runCommand (AppBar::CmdSequencer);
    main->closeSequencerWindow();
    main->runCommand (AppBar::CmdSequencer);
    EXPECT_TRUE (main->sequencerOpen);
    auto* second = main->findRunningTimer (MainComp::timerDeleteSequencer);
    auto* after = main->findRunningTimer (MainComp::timerSequencerAfterDeletion);
    ASSERT_NE (second, nullptr);
    ASSERT_NE (after, nullptr);
    gui::tick (*second);
    EXPECT_EQ (main->getSequencerWindow(), nullptr);
    gui::tick (*after);
    ASSERT_NE (main->getSequencerWindow(), nullptr);
    EXPECT_TRUE (main->getSequencerWindow()->isVisible());
    EXPECT_TRUE (main->sequencerOpen);
    gui::deliverPendingMessages();
}

// A click on the window's own close box closes it for good: nothing brings it back. The click
// first focuses the window, and a focus change must not switch it to always-on-top where the
// window system cannot do that in place: the framework then rebuilds the desktop window, the
// click is lost and a new window shows.
TEST_F (Overlays, SequencerCloseBoxClosesTheWindow)
{
    MorvikAudioProcessor processor;
    auto editor = open (processor);
    auto* main = editor->getMainComp();

    for (const bool bySystem : { false, true })
    {
        SCOPED_TRACE (bySystem ? "the system's close request" : "the close box");
        main->runCommand (AppBar::CmdSequencer);
        auto* window = main->getSequencerWindow();
        ASSERT_NE (window, nullptr);
        // Gaining and losing focus through a click must leave always-on-top unchanged.
        window->focusGained (juce::Component::focusChangedByMouseClick);
        EXPECT_FALSE (window->isAlwaysOnTop());
        window->focusLost (juce::Component::focusChangedByMouseClick);
        EXPECT_FALSE (window->isAlwaysOnTop());

        if (bySystem)
            main->getSequencerWindow()->closeButtonPressed();
        else
            click (*main->getSequencerWindow()->editor->titleStrip, 8.0f, 7.0f);

        // Four 60 ms waits, each followed by firing due timers, run well past the 50 ms deletion
        // delay.
        for (int i = 0; i < 4; ++i)
        {
            juce::Thread::sleep (60);
            gui::fireDueTimers();
            gui::deliverPendingMessages();
        }

        EXPECT_EQ (main->getSequencerWindow(), nullptr);
        EXPECT_FALSE (main->sequencerOpen);
        // No reopen is queued, so the window stays closed.
        EXPECT_EQ (main->findRunningTimer (MainComp::timerSequencerAfterDeletion), nullptr);
    }
}

// The host's program list: the display's number and its LED digits follow the preset the host
// chose (preset k shows as slot k % 16 of bank k / 16), until a device slot is selected again.
TEST_F (MainWindow, HostProgramChoiceMovesTheNumberAndTheLedDigits)
{
    MorvikAudioProcessor processor;
    auto editor = open (processor);
    auto& panel = *editor->getMainComp()->getEditorPanel();
    auto& lcd = *panel.getSection (3)->lcd;
    auto& led = panel.getBankDisplay();
    auto& device = processor.device;

    // Builds a separate processor with the given bank and program selected. It paints its SevenSeg
    // at the LED's scale and size and compares the two images pixel by pixel.
    const auto ledShowing = [&] (int bank, int program)
    {
        MorvikAudioProcessor reference;
        reference.device.skinImages.loadSkinImages();
        reference.device.selectProgram (bank, program, false, false);
        SevenSeg expected (&reference);
        expected.setScaleAndBounds (led.scale, 0, 0, led.getWidth(), led.getHeight());
        const auto a = gui::paintToImage (led), b = gui::paintToImage (expected);

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    };

    ASSERT_EQ (lcd.numberText, "U-101");

    struct Case { int preset; const char* number; int bank, program; };

    // Preset 21 = 1 × 16 + 5 selects bank 1, slot 5 and shows "U-206", i.e. bank + 1 followed by
    // slot + 1 as two digits. Preset 127 gives bank 7, slot 15 and "U-816".
    for (auto c : { Case { 21, "U-206", 1, 5 }, Case { 127, "U-816", 7, 15 }, Case { 0, "U-101", 0, 0 } })
    {
        processor.setCurrentProgram (c.preset);
        gui::deliverPendingMessages();
        EXPECT_EQ (lcd.numberText, c.number) << c.preset;
        EXPECT_TRUE (ledShowing (c.bank, c.program)) << c.preset;
    }

    // The synthesizer's slot, chosen afterwards, takes the display back; the host's choice
    // never moved the slot that the host's BANK and PROGRAM report.
    processor.setCurrentProgram (40);
    gui::deliverPendingMessages();
    // After setCurrentProgram(40) the device's bank and program are still 0.
    EXPECT_EQ (device.currentBank.load(), 0);
    EXPECT_EQ (device.currentProgram.load(), 0);
    // A device selection takes the display back: bank 3, program 7 reads "U-408".
    device.selectProgram (3, 7, false, false);
    gui::deliverPendingMessages();
    EXPECT_EQ (lcd.numberText, "U-408");
    EXPECT_TRUE (ledShowing (3, 7));
}

//==============================================================================
namespace
{
// Asks the panel to zoom a section through its change message. It then ends the glide with
// cancelAllAnimations(true), so the caller can check final bounds at once.
GroupClass& zoomIn (EditorPanel& panel, int section)
{
    auto& s = *panel.getSection (section);
    s.sendChangeMessage();
    gui::deliverPendingMessages();
    panel.getAnimator().cancelAllAnimations (true);
    return s;
}

// Builds a 1000 × 289 panel at half scale in holder, which owns it for the test's lifetime.
EditorPanel& halfScalePanel (MorvikAudioProcessor& processor, std::unique_ptr<EditorPanel>& holder)
{
    processor.device.skinImages.loadSkinImages();
    holder = std::make_unique<EditorPanel> (&processor);
    holder->setBounds (0, 0, 1000, 289);
    holder->setScale (0.5f);
    holder->scrollTo (0); // as the editor shell does: the bottom strip spans the panel
    return *holder;
}
}

TEST_F (SectionZoom, OpensOnlyBelowFullScaleAndWhenNothingMoves)
{
    MorvikAudioProcessor processor;
    std::unique_ptr<EditorPanel> holder;
    auto& panel = halfScalePanel (processor, holder);

    // Each pair is a scale × 1000 stored at offset 28 and whether a zoom opens. 1000 and 980 do
    // not open; 979 does.
    for (auto [stored, opens] : { std::pair { 1000, false }, { 980, false }, { 979, true } })
    {
        processor.device.setSettingsInt (28, stored);
        panel.getSection (1)->sendChangeMessage();
        gui::deliverPendingMessages();
        EXPECT_EQ (panel.isZoomOpen(), opens) << stored;

        // While the section glides nothing closes it.
        panel.closeSectionZoom();
        EXPECT_EQ (panel.isZoomOpen(), opens) << stored;
        panel.getAnimator().cancelAllAnimations (true);
        panel.closeSectionZoom();
        EXPECT_FALSE (panel.isZoomOpen());
    }

    // A request from another section while one is zoomed is ignored.
    panel.setScale (0.5f);
    auto& first = zoomIn (panel, 1);
    // A request from section 2 while section 1 is zoomed starts no animation. Section 2 stays at
    // its half-scale place, and section 1 stays on top.
    panel.getSection (2)->sendChangeMessage();
    gui::deliverPendingMessages();
    EXPECT_FALSE (panel.getAnimator().isAnimating());
    EXPECT_EQ (panel.getSection (2)->getBounds(), juce::Rectangle<int> (440, 120, 99, 105));
    EXPECT_TRUE (first.isAlwaysOnTop());
}

TEST_F (SectionZoom, CentresTheSectionAtFullSizeBetweenMasksOverItsSnapshot)
{
    MorvikAudioProcessor processor;
    std::unique_ptr<EditorPanel> holder;
    auto& panel = halfScalePanel (processor, holder);
    const auto oldBounds = panel.getSection (1)->getBounds();
    ASSERT_EQ (oldBounds, juce::Rectangle<int> (238, 120, 202, 105));

    auto& s = zoomIn (panel, 1);
    // At full scale section 1 doubles from 202 × 105 to 404 × 210. It is centred in 1000 × 289: x
    // = (1000 - 404) / 2 = 298 and y = (289 - 210) / 2 rounds down to 39.
    EXPECT_EQ (s.getBounds(), juce::Rectangle<int> (298, 39, 404, 210));
    EXPECT_EQ (s.scale, 1.0f);

    // Left and right masks fill the 298-pixel sides. The top is 39 high, and the bottom runs from
    // 249 down to 289 (40 high). The fifth mask covers the section's own area.
    const juce::Rectangle<int> masks[5] = { { 0, 0, 298, 289 }, { 702, 0, 298, 289 }, { 298, 0, 404, 39 }, { 298, 249, 404, 40 }, { 298, 39, 404, 210 } };

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (panel.getMask (i).getBounds(), masks[i]) << i;
        EXPECT_TRUE (panel.getMask (i).isVisible()) << i;
    }

    auto& snapshot = panel.getSnapshotOverlay();
    EXPECT_TRUE (snapshot.isVisible());
    EXPECT_EQ (snapshot.getBounds(), oldBounds);
    // The snapshot keeps the section's old 202-pixel width where it used to sit.
    EXPECT_EQ (snapshot.snapshot.getBounds().getWidth(), 202);

    // A click on an edge mask puts everything back.
    click (panel.getMask (1));
    EXPECT_FALSE (panel.isZoomOpen());
    EXPECT_FALSE (snapshot.isVisible());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (panel.getMask (i).isVisible()) << i;
    EXPECT_EQ (s.getBounds(), oldBounds);
    EXPECT_FALSE (s.isAlwaysOnTop());
}

// The bottom strip's table width is 0: centred by its real size it stays on screen, and once
// closed it no longer covers the bank display.
TEST_F (SectionZoom, BottomStripAndSectionsLargerThanThePanel)
{
    MorvikAudioProcessor processor;
    std::unique_ptr<EditorPanel> holder;
    auto& panel = halfScalePanel (processor, holder);

    auto& bottom = zoomIn (panel, 20);
    // The bottom strip spans the full 1000 px, and (289 - 80) / 2 rounds down to 104.
    EXPECT_EQ (bottom.getBounds(), juce::Rectangle<int> (0, 104, 1000, 80));
    panel.closeSectionZoom();
    EXPECT_FALSE (bottom.isAlwaysOnTop());

    // Wider and taller than the panel: pinned at the top left, the masks there empty.
    auto& big = zoomIn (panel, 13);
    EXPECT_EQ (big.getPosition(), juce::Point<int> (0, 0));
    EXPECT_EQ (panel.getMask (0).getWidth(), 0);
    EXPECT_EQ (panel.getMask (2).getHeight(), 0);
    panel.closeSectionZoom();
}

//==============================================================================
namespace
{
// 1088 px wide with maximum 1000: one position per pixel, the track from 14 to 1074.
struct ScrollStrip : gui::GuiTest
{
    // Track 14 to 1074 leaves 14-pixel arrow areas at each end. 1060 track pixels minus the
    // 60-pixel thumb leaves 1000 positions, one per pixel.
    ScrollStrip() { strip.setSize (1088, 14); }

    HorScrollClass strip { 1000 };
    // Counts the strip's change messages. take() is called before each case to clear the count.
    gui::ChangeCounter changes { strip };
};
}

TEST_F (ScrollStrip, MovesAreClampedAndOnlyChangesAreAnnounced)
{
    // Each case gives the start position, moveBy or setPosition, the argument, the expected
    // position and the number of change messages. Clamped moves that end where they started
    // announce nothing: 0 - 1 and 1000 + 1. Clamping after a real change announces once: 3 - 5 and
    // 998 + 5. Setting 10 to 10 is silent.
    struct Case { int from; bool move; int value, expected, messages; };

    for (auto c : { Case { 0, true, -1, 0, 0 }, Case { 3, true, -5, 0, 1 }, Case { 1000, true, 1, 1000, 0 },
                    Case { 998, true, 5, 1000, 1 }, Case { 10, false, 5000, 1000, 1 }, Case { 10, false, -3, 0, 1 },
                    Case { 10, false, 10, 10, 0 } })
    {
        strip.position = c.from;
        changes.take();

        if (c.move)
            strip.moveBy (c.value);
        else
            strip.setPosition (c.value);

        EXPECT_EQ (strip.position, c.expected) << c.from << " " << c.value;
        EXPECT_EQ (changes.take(), c.messages) << c.from << " " << c.value;
    }

    // A smaller maximum keeps the position until the next move.
    strip.position = 800;
    // Shrinking the maximum does not clamp; the next moveBy clamps 801 down to 300.
    strip.maximum = 300;
    EXPECT_EQ (strip.position, 800);
    strip.moveBy (1);
    EXPECT_EQ (strip.position, 300);
}

TEST_F (ScrollStrip, ArrowsStepAtThePressAndRepeatWhileHeld)
{
    gui::Mouse mouse (strip);

    // At 0 the left arrow changes nothing, yet it repeats.
    mouse.press (5, 7);
    EXPECT_TRUE (strip.repeating);
    EXPECT_EQ (strip.getTimerInterval(), 500);
    for (int i = 0; i < 4; ++i)
        gui::tick (strip);
    EXPECT_EQ (strip.position, 0);
    EXPECT_EQ (changes.take(), 0);
    mouse.release (5, 7);
    EXPECT_FALSE (strip.isTimerRunning());

    // Held 2.1 s on the right arrow: the press and four repeats.
    mouse.press (1080, 7);
    EXPECT_EQ (strip.position, 1);
    for (int i = 0; i < 4; ++i)
        gui::tick (strip);
    EXPECT_EQ (strip.position, 5);
    EXPECT_GE (changes.take(), 1);
    mouse.release (1080, 7);
    EXPECT_FALSE (strip.repeating);
    EXPECT_FALSE (strip.isTimerRunning());
}

TEST_F (ScrollStrip, TrackPressCentresTheThumbAThumbPressDoesNot)
{
    gui::Mouse mouse (strip);

    // A track press centres the thumb on x 500: its left edge is 470, and 470 - 14 = 456.
    mouse.press (500, 7);
    EXPECT_EQ (strip.position, 456);
    EXPECT_EQ (strip.thumbX() + 30, 500);
    mouse.release (500, 7);

    // A press on the thumb does not jump; the drag then moves the position by 100.
    mouse.press (480, 7); // on the thumb (470-530)
    EXPECT_EQ (strip.position, 456);
    mouse.drag (600, 7);
    EXPECT_EQ (strip.position, 556);
    mouse.release (600, 7);

    // Centring on 44 would put the thumb's left edge at 14, so the position is 44 - 30 - 14 = 0.
    mouse.press (44, 7);
    EXPECT_EQ (strip.position, 0);
    mouse.release (44, 7);

    // The two wheel events together leave the position at 0.
    mouse.wheel (500, 7, -1.0f);
    mouse.wheel (500, 7, 1.0f, 1.0f);
    EXPECT_EQ (strip.position, 0);
}
