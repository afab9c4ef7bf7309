// The editor shell and the part of the main window it needs: start size, size limits, the
// corner, the zoom rule, event refreshes, opening and closing without touching ports or files,
// and pictures of the whole front panel.
#include "test_controls_rig.h"
#include "support/DeviceTestSupport.h"
#include "editor/PluginEditor.h"
#include "editor/AppBar.h"
#include "editor/EditorPanel.h"
#include "editor/MIDI_Setup.h"
#include "panel/KeyBrd.h"
#include "panel/PianoKeys.h"
#include "editor/MainComp.h"
#include "librarian/Lib_Manager_Win.h"
#include "sequencer/SQP_win.h"
#include "panel/GroupClass.h"
#include "panel/Indicators.h"
#include "panel/VyrCont.h"
#include "platform/DisplayArea.h"
#include "platform/InMemoryMidiPorts.h"

using namespace paneltest;

namespace
{
class EditorShell : public gui::GuiTest
{
protected:
    EditorShell()  { setDefaultMidiPortSystem (ports); }
    ~EditorShell() override { setDefaultMidiPortSystem (nullptr); }

    std::unique_ptr<MorvikAudioProcessorEditor> open (MorvikAudioProcessor& p)
    {
        return std::make_unique<MorvikAudioProcessorEditor> (p);
    }

    void storeSize (MorvikAudioProcessor& p, int w, int h)
    {
        p.device.setSettingsInt (20, w);
        p.device.setSettingsInt (24, h);
    }

    devtest::ScopedSettingsFolder folder;
    std::shared_ptr<InMemoryMidiPorts> ports = std::make_shared<InMemoryMidiPorts>();
};
}

// One start-size rule for the shell and the main window: the display decides when either stored
// value is below 100, and the result lies within the shell's limits.
TEST_F (EditorShell, OpensAtTheStartWidthAndThePanelsHeight)
{
    struct Case { int w, h, displayW, displayH, panelInt; juce::Point<int> first; int panel; };

    for (auto c : { Case { 1200, 50, 1920, 1080, 0, { 1200, 712 }, 540 },
                    Case { 0, 0, 1366, 700, 540, { 1000, 700 }, 540 },
                    Case { 3000, 800, 1920, 1080, 289, { 2760, 712 }, 289 },
                    Case { 100, 100, 1920, 1080, 23, { 454, 298 }, 540 },
                    Case { 80, 650, 3000, 1000, 300, { 2760, 650 }, 300 } })
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        DisplayArea::ScopedSource display (c.displayW, c.displayH);
        MorvikAudioProcessor processor; // the first editor of an instance reads the stored size as it is
        storeSize (processor, c.w, c.h);
        processor.device.setSettingsInt (40, c.panelInt);

        auto editor = open (processor);
        auto* main = editor->getMainComp();

        // The start width, and the panel's height at once (a host sizes its window from the
        // first size it asks), before the zoom broadcast arrives.
        EXPECT_EQ (editor->getBounds().getBottomRight(), juce::Point<int> (c.first.x, c.panel + 20));
        EXPECT_EQ (main->getWidth(), c.first.x);

        gui::deliverPendingMessages();
        EXPECT_EQ (main->getEditorPanel()->getHeight(), c.panel);
        EXPECT_EQ (main->shellHeight, c.panel + 20);
        EXPECT_EQ (editor->getHeight(), c.panel + 20);
        EXPECT_EQ (editor->getWidth(), main->getWidth());
    }
}

TEST_F (EditorShell, CornerChangesTheWidthOnlyWithinLimits)
{
    MorvikAudioProcessor processor;
    storeSize (processor, 1000, 560);
    auto editor = open (processor);
    gui::deliverPendingMessages();
    ASSERT_EQ (editor->getHeight(), 560);

    auto* corner = editor->getResizeCorner();
    ASSERT_NE (corner, nullptr);
    EXPECT_EQ (corner->getBounds(), juce::Rectangle<int> (1000 - 16, 560 - 16, 16, 16));

    for (auto [dx, dy, width] : { std::tuple { 200, 100, 1200 }, { -900, -300, 454 }, { 5000, 0, 2760 } })
    {
        gui::Mouse mouse (*corner);
        mouse.press (8, 8);
        mouse.drag (8.0f + (float) dx, 8.0f + (float) dy);
        mouse.release (8.0f + (float) dx, 8.0f + (float) dy);

        EXPECT_EQ (editor->getWidth(), width) << dx;
        EXPECT_EQ (editor->getHeight(), 560) << dx;
        EXPECT_EQ (editor->getMainComp()->getWidth(), width);
        EXPECT_EQ (editor->getMainComp()->getHeight(), 560);
        EXPECT_EQ (processor.device.getSettingsInt (20), width);
    }

    // The bottom strip spans the panel.
    EXPECT_EQ (editor->getMainComp()->getEditorPanel()->getSection (20)->getWidth(), 2760);
}

// The host may resize the view: the editor says so, its size checks answer within 454..2760 at
// the panel's height, and everything in the window follows the width the host sets, even when
// the host forces its own height too: the panel, the MIDI settings page over it and the
// keyboard strip, whose piano reaches its right edge.
TEST_F (EditorShell, HostResizesTheWidthAndEverythingFollows)
{
    MorvikAudioProcessor processor;
    storeSize (processor, 1000, 560);
    processor.device.splashShown = true;
    auto editor = open (processor);
    gui::deliverPendingMessages();
    auto* main = editor->getMainComp();
    main->runCommand (AppBar::CmdKeys);
    gui::deliverPendingMessages();
    const int height = editor->getHeight();

    juce::AudioProcessorEditor& asHostSees = *editor;
    EXPECT_TRUE (asHostSees.isResizable());
    auto* limits = asHostSees.getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 454);
    EXPECT_EQ (limits->getMaximumWidth(), 2760);
    EXPECT_EQ (limits->getMinimumHeight(), height);
    EXPECT_EQ (limits->getMaximumHeight(), height);

    for (const bool midiPageOpen : { false, true })
    {
        if (midiPageOpen)
        {
            main->runCommand (AppBar::CmdMidi);
            gui::deliverPendingMessages();
            ASSERT_NE (main->getMidiSetup(), nullptr);
        }

        for (int w : { 1400, 1600, 454, 2760 })
        {
            SCOPED_TRACE (juce::String (w) + (midiPageOpen ? ", MIDI page open" : ""));
            editor->setSize (w, 900);
            gui::deliverPendingMessages();

            EXPECT_EQ (main->getWidth(), w);
            EXPECT_EQ (main->getEditorPanel()->getWidth(), w);
            auto* keys = main->getKeyboard();
            ASSERT_NE (keys, nullptr);
            EXPECT_EQ (keys->getX(), 0);
            EXPECT_EQ (keys->getWidth(), w);
            int lastKeyRight = 0;

            for (auto* key : keys->pianoPad->keys)
                lastKeyRight = juce::jmax (lastKeyRight, keys->pianoPad->getX() + key->getRight());

            EXPECT_GE (keys->pianoPad->getRight(), w);
            EXPECT_GT (lastKeyRight, w - 38); // less than one key short of the edge

            if (midiPageOpen)
            {
                // Drawn smaller in a narrow window, the page still covers all of it.
                auto* page = main->getMidiSetup();
                EXPECT_TRUE (main->getLocalArea (page, page->getLocalBounds()).contains (main->getLocalBounds()));
                EXPECT_EQ (page->getTransform().isIdentity(), w >= MIDI_Setup::contentWidth && main->getHeight() >= MIDI_Setup::contentHeight);
            }
            else if (w == 1400 || w == 2760)
                gui::writePicture (gui::paintToImage (*main, juce::Colours::black),
                                   "main_window_host_" + juce::String (w) + ".png");
        }
    }
}

TEST_F (EditorShell, ZoomRule)
{
    MorvikAudioProcessor processor;
    storeSize (processor, 1000, 560);
    auto editor = open (processor);
    auto* main = editor->getMainComp();
    auto* panel = main->getEditorPanel();

    struct Case { int height, panel, percent; };

    for (auto c : { Case { 200, 258, 43 }, Case { 2000, 540, 100 }, Case { 289, 289, 50 }, Case { 288, 288, 49 } })
    {
        main->applyZoom (MainComp::zoomRescaleAndRepaint, c.height);
        gui::deliverPendingMessages();
        EXPECT_EQ (panel->getHeight(), c.panel) << c.height;
        EXPECT_EQ (panel->getZoomHandle().percent, c.percent) << c.height;
        EXPECT_EQ (editor->getHeight(), c.panel + 20) << c.height;
        EXPECT_EQ (processor.device.getSettingsInt (28), (int) (MainComp::scaleForHeight (c.height) * 1000.0f));
    }

    // At 0.5 the sections sit at half their places, moved down by the menu bar.
    main->applyZoom (MainComp::zoomRescale, 289);
    EXPECT_EQ (panel->getSection (1)->getBounds(), juce::Rectangle<int> (238, 120, 202, 105));
}

// A change arriving through the device link repaints its control and runs the section's reaction.
TEST_F (EditorShell, DeviceEventsRefreshTheControls)
{
    MorvikAudioProcessor processor;
    auto editor = open (processor);
    gui::deliverPendingMessages();
    auto* panel = editor->getMainComp()->getEditorPanel();
    auto* fx = panel->getSection (10);

    processor.device.setEditBufferValue (46, 5);
    processor.device.postEvent (EventParameterChanged + 46);
    gui::deliverPendingMessages();
    EXPECT_EQ (processor.table.getLabel (47), "DEPTH");
    EXPECT_FALSE (fx->controlFor (50)->isVisible());

    processor.device.setEditBufferValue (46, 1);
    processor.device.postEvent (EventEditBufferLoaded);
    gui::deliverPendingMessages();
    EXPECT_EQ (processor.table.getLabel (48), "DELAY TIME");
    EXPECT_TRUE (fx->controlFor (50)->isVisible());
}

TEST_F (EditorShell, OpeningAndClosingTouchesNoPortAndNoFile)
{
    ports->addInput ("Take 5 In");
    ports->addOutput ("Take 5 Out");

    MorvikAudioProcessor processor;
    auto& device = processor.device;
    const bool inputOpen = device.ports->inputOpen.load(), outputOpen = device.ports->outputOpen.load();
    const int opensIn = ports->openInputCount ("Take 5 In"), opensOut = ports->openOutputCount ("Take 5 Out");

    const auto snapshot = [&]
    {
        juce::StringArray listing;

        for (const auto& f : folder.folder().findChildFiles (juce::File::findFiles, true))
            listing.add (f.getFileName() + " " + juce::String (f.getSize()) + " " + juce::String (f.getLastModificationTime().toMilliseconds()));

        return listing.joinIntoString ("\n");
    };
    const auto before = snapshot();

    for (int i = 0; i < 3; ++i)
    {
        // Everything the frame can have open when the host closes it: the splash (first time),
        // a notice, both tool windows and a sequencer window's pending deletion.
        auto editor = open (processor);
        gui::deliverPendingMessages();
        auto* main = editor->getMainComp();
        main->showMessage ("notice");
        main->showLibraryWindow();
        main->openSequencerWindow();
        main->closeSequencerWindow();
        ASSERT_NE (main->findRunningTimer (MainComp::timerDeleteSequencer), nullptr);
        editor.reset();
        gui::deliverPendingMessages();
        juce::Thread::sleep (60);
        gui::fireDueTimers();
        gui::deliverPendingMessages();
    }

    EXPECT_EQ (snapshot(), before);
    EXPECT_EQ (device.ports->inputOpen.load(), inputOpen);
    EXPECT_EQ (device.ports->outputOpen.load(), outputOpen);
    EXPECT_EQ (ports->openInputCount ("Take 5 In"), opensIn);
    EXPECT_EQ (ports->openOutputCount ("Take 5 Out"), opensOut);
    EXPECT_TRUE (device.stateListeners.isEmpty());
}

// Pictures for a person to look at: the whole front panel at scale 1 and 0.5, in the build folder.
TEST_F (EditorShell, PaintsTheWholeFrontPanel)
{
    MorvikAudioProcessor processor;
    storeSize (processor, 2760, 560);
    processor.device.splashShown = true; // the panel, not the about panel over it
    auto editor = open (processor);
    gui::deliverPendingMessages();
    auto* main = editor->getMainComp();
    const auto folderOut = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();

    for (auto [height, name] : { std::pair { 540, "front_panel_scale_100.png" }, { 289, "front_panel_scale_050.png" } })
    {
        main->applyZoom (MainComp::zoomRescaleAndRepaint, height);
        gui::deliverPendingMessages();

        const auto image = gui::paintToImage (*editor, juce::Colours::black);
        EXPECT_GT (gui::countInk (image, [] (juce::Colour c) { return c.getBrightness() > 0.5f; }), 1000);

        const auto file = folderOut.getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }
}

// Opaque parts paint every one of their pixels: the framework paints nothing beneath them and
// never clears a buffered one's image, so a pixel left out shows stale window content or
// whatever memory was there before.
namespace
{
// Pixels of the component's area that neither its own paint nor its children cover fully. An
// opaque child counts as covering its bounds: it is held to the rule itself.
int shellOpaqueGapCount (juce::Component& c)
{
    const auto image = gui::paintWith (c.getWidth(), c.getHeight(), [&c] (juce::Graphics& g)
    {
        {
            juce::Graphics::ScopedSaveState state (g); // as the framework does: the paint's clipping stays its own
            c.paint (g);
        }

        for (auto* child : c.getChildren())
        {
            if (! child->isVisible())
                continue;

            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (child->getPosition());

            if (! g.reduceClipRegion (child->getLocalBounds()))
                continue;

            if (child->isOpaque())
                g.fillAll (juce::Colours::white);
            else
                child->paintEntireComponent (g, false);
        }
    });
    return gui::countInk (image, [] (juce::Colour p) { return p.getAlpha() < 255; });
}

// Every visible opaque part, buffered or not.
void shellCollectOpaque (juce::Component& c, std::vector<juce::Component*>& out)
{
    if (! c.isVisible() || c.getWidth() <= 0 || c.getHeight() <= 0)
        return;

    if (c.isOpaque())
        out.push_back (&c);

    for (auto* child : c.getChildren())
        shellCollectOpaque (*child, out);
}
}

TEST_F (EditorShell, EveryOpaquePartCoversItsArea)
{
    struct Case { const char* name; int height; std::function<void (MainComp&)> open; };

    for (const auto& c : { Case { "panel", 540, {} },
                           Case { "half-size panel", 289, {} },
                           Case { "bank view", 540, [] (MainComp& m) { m.toggleBankView(); } },
                           Case { "MIDI setup", 540, [] (MainComp& m) { m.toggleMidiSetup(); } },
                           Case { "library and sequencer", 540, [] (MainComp& m) { m.showLibraryWindow(); m.openSequencerWindow(); } } })
    {
        SCOPED_TRACE (c.name);
        MorvikAudioProcessor processor;
        storeSize (processor, 2760, 712);
        processor.device.splashShown = true;
        auto editor = open (processor);
        gui::deliverPendingMessages();

        auto* main = editor->getMainComp();
        main->applyZoom (MainComp::zoomRescaleAndRepaint, c.height);
        main->toggleKeyboard();
        gui::deliverPendingMessages();

        if (c.open)
        {
            c.open (*main);
            gui::deliverPendingMessages();
        }

        std::vector<juce::Component*> opaque;

        for (auto* child : editor->getChildren()) // the shell itself is never shown here
            shellCollectOpaque (*child, opaque);

        ASSERT_GT (opaque.size(), 20u); // the sections, their envelope screens, the panel and the keys

        // The tool windows the main window opens are held to the same rule.
        for (juce::Component* window : { (juce::Component*) main->getLibraryWindow(), (juce::Component*) main->getSequencerWindow() })
            if (window != nullptr)
                shellCollectOpaque (*window, opaque);

        for (auto* part : opaque)
            EXPECT_EQ (shellOpaqueGapCount (*part), 0) << typeid (*part).name() << " at " << part->getBounds().toString()
                                                       << " in " << (part->getParentComponent() != nullptr ? typeid (*part->getParentComponent()).name() : "the desktop");
    }
}
