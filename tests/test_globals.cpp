// Globals panel: value texts, edits of the global record, the NRPN of each edit, hit zones.
#include "support/GuiKit.h"
#include "support/ProcessorRig.h"
#include "panel/GlobalPanel.h"

namespace
{
using Sent = std::vector<std::string>;

Sent globalNrpn (int number, int value)
{
    auto hx = [] (int v) { return juce::String::toHexString (v).paddedLeft ('0', 2).toUpperCase().toStdString(); };
    return { "B0 63 " + hx (number / 128), "B0 62 " + hx (number % 128), "B0 06 " + hx (value / 128), "B0 26 " + hx (value % 128) };
}

struct CloseRecorder : Global_Listener
{
    explicit CloseRecorder (std::vector<int>& log, int tag) : calls (log), me (tag) {}
    void globalAction (int code, int value) override { calls.push_back (me * 10000 + code + value); }
    std::vector<int>& calls;
    int me;
};
}

class Globals : public gui::GuiTest
{
protected:
    void SetUp() override
    {
        device().skinImages.loadSkinImages();
        rig.sent();
    }

    MidiCntrState& device() { return rig.processor->getDeviceLink(); }
    int global (int id) { return device().globals[(size_t) id].load(); }
    GlbCont& control (int id) { return *panel.control (id); }

    devtest::ProcessorRig rig;
    Global_Container panel { &rig.processor->getDeviceLink() };
};

TEST_F (Globals, BeforeAnyDumpEveryControlShowsValueZero)
{
    const std::vector<std::pair<int, const char*>> expected {
        { 0, "-12" }, { 1, "-50" }, { 2, "All Channels" }, { 3, "OFF" }, { 4, "MIDI port" }, { 5, "OFF" }, { 6, "OFF" },
        { 7, "" }, { 8, "MIDI" }, { 9, "MIDI" }, { 10, "" }, { 11, "Normal" }, { 12, "Relative" }, { 13, "Norm Open" },
        { 14, "Curve 1" }, { 15, "Curve 1" }, { 16, "Stereo" }, { 17, "Equal Temperam." } };

    for (const auto& [id, text] : expected)
        EXPECT_EQ (control (id).valueText(), juce::String (text)) << "control " << id;

    EXPECT_EQ (panel.getWidth(), 600);
    EXPECT_EQ (panel.getHeight(), 400);
    EXPECT_EQ (control (1).getBounds(), juce::Rectangle<int> (114, 44, 64, 62));

    gui::paintToImage (panel);
    EXPECT_EQ (control (0).knobFrame, 0);
    EXPECT_EQ (control (1).knobFrame, 0);
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (Globals, ValueTextsAtAndPastTheirListEnds)
{
    struct Case { int type, value; const char* text; };
    const Case cases[] {
        { 3, 16, "Channel 16" }, { 3, 17, "" }, { 4, 3, "Slave Thru" }, { 4, 4, "4" }, { 10, 2, "MIDI/USB" },
        // No name of its own and not another list's text: its number, as any unnamed value.
        { 10, 3, "3" }, { 12, 3, "Trigger+Gate" }, { 13, 3, "Sus C/Seq O" }, { 51, 3, "Curve 4" }, { 16, 1, "Mono" },
        { 17, 16, "Arabian C" }, { 17, 17, "17" }, { 1, 24, "12" }, { 2, 100, "50" }, { 11, -1, "-1" } };

    for (const auto& c : cases)
        EXPECT_EQ (globalValueText (c.type, c.value), juce::String (c.text)) << c.type << "/" << c.value;
}

TEST_F (Globals, KnobFramesFollowTheValue)
{
    EXPECT_EQ (GlbCont::knobFrameFor (0, 24), 0);
    EXPECT_EQ (GlbCont::knobFrameFor (12, 24), 32);   // 150 / 4.7 = 31.9
    EXPECT_EQ (GlbCont::knobFrameFor (24, 24), 60);   // 63.8 held at the last frame
    EXPECT_EQ (GlbCont::knobFrameFor (50, 100), 32);
    EXPECT_EQ (GlbCont::knobFrameFor (5, 0), 0);      // no range: no division
}

TEST_F (Globals, KnobDragStepsByItsSpeedAndSendsEachChangeOnce)
{
    gui::Mouse fine (control (1));
    fine.press (30, 30);
    for (int dx = 3; dx <= 30; dx += 3)
        fine.drag (30.0f + (float) dx, 30);
    fine.release (60, 30);

    EXPECT_EQ (global (1), 20); // 1.5 px per step
    const auto sent = rig.sent();
    ASSERT_EQ (sent.size(), 40u); // ten changes, one NRPN each
    EXPECT_EQ (Sent (sent.end() - 4, sent.end()), globalNrpn (1024, 20));

    // A drag that stays on the same value sends nothing more.
    fine.press (30, 30);
    fine.drag (31, 30);
    fine.release (31, 30);
    EXPECT_TRUE (rig.sent().empty());

    // Coarse: 6 px per step; up counts as right, and the range holds.
    gui::Mouse coarse (control (0));
    coarse.press (30, 30);
    coarse.drag (48, 18);
    EXPECT_EQ (global (0), 5);
    coarse.drag (400, 30);
    coarse.release (400, 30);
    EXPECT_EQ (global (0), 24);
    const auto coarseSent = rig.sent();
    ASSERT_EQ (coarseSent.size(), 8u);
    EXPECT_EQ (Sent (coarseSent.end() - 4, coarseSent.end()), globalNrpn (1025, 24));
}

TEST_F (Globals, WheelStopsAtTheRangeEnds)
{
    device().globals[3] = 3;
    gui::Mouse box (control (3));

    box.wheel (50, 20, 1.0f);
    EXPECT_EQ (global (3), 3);
    EXPECT_TRUE (rig.sent().empty());

    box.wheel (50, 20, -1.0f);
    EXPECT_EQ (global (3), 2);
    EXPECT_EQ (rig.sent(), globalNrpn (1027, 2));

    device().globals[3] = 0;
    box.wheel (50, 20, -1.0f);
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (Globals, SwitchTogglesOnlyInItsLeftZone)
{
    gui::Mouse local (control (10));

    local.click (30, 10);
    EXPECT_EQ (global (10), 0);
    EXPECT_TRUE (rig.sent().empty());

    local.click (10, 10);
    EXPECT_EQ (global (10), 1);
    EXPECT_EQ (rig.sent(), globalNrpn (1035, 1));

    local.click (10, 10);
    EXPECT_EQ (global (10), 0);
    EXPECT_EQ (rig.sent(), globalNrpn (1035, 0));

    // Right button and too small a scale edit nothing.
    local.click (10, 10, gui::Mouse::right());
    control (10).scale = 0.5f;
    local.click (10, 10);
    EXPECT_EQ (control (10).lastCode, GlbCont::ignoredPress);
    EXPECT_EQ (global (10), 0);
    EXPECT_TRUE (rig.sent().empty());
}

// Every row shows its control: the two switches (LOCAL CONTROL, MIDI CONTROLLER ENA) show
// their state, and the panel is opaque, so nothing below shows between its rows.
TEST_F (Globals, SwitchesShowTheirStateOnAnOpaquePanel)
{
    panel.setBounds (0, 0, 740, 400);

    for (int id : { 7, 10 })
    {
        SCOPED_TRACE (id);
        const auto off = gui::paintToImage (control (id));
        EXPECT_GT (gui::countInk (off), 100);
        gui::Mouse (control (id)).click (10, 10);
        const auto on = gui::paintToImage (control (id));
        EXPECT_NE (gui::countInk (on, [] (juce::Colour c) { return c.getBrightness() > 0.6f; }),
                   gui::countInk (off, [] (juce::Colour c) { return c.getBrightness() > 0.6f; }));
    }

    const auto image = gui::paintToImage (panel);
    int seeThrough = 0;

    for (int y = 6; y < image.getHeight() - 6; ++y)
        for (int x = 6; x < image.getWidth() - 6; ++x)
            seeThrough += image.getPixelAt (x, y).getAlpha() < 255 ? 1 : 0;

    EXPECT_EQ (seeThrough, 0);
}

TEST_F (Globals, CloseBoxTellsEveryListenerLastAddedFirst)
{
    std::vector<int> calls;
    CloseRecorder first (calls, 1), second (calls, 2);
    panel.addListener (&first);
    panel.addListener (&second);
    panel.addListener (&first);

    gui::Mouse m (panel);
    for (auto [x, y] : { std::pair<float, float> { 600 - 10, 15 }, { 600 - 27, 15 }, { 600 - 20, 8 }, { 600 - 20, 25 } })
        m.click (x, y);
    EXPECT_TRUE (calls.empty());

    m.click (600 - 20, 15);
    EXPECT_EQ (calls, (std::vector<int> { 22222, 12222 }));
}

TEST_F (Globals, ValueMenuStoresAndSendsTheChoice)
{
    gui::MenuRecorder menus;
    gui::Mouse box (control (3));

    // Released below the top 18 pixels: no menu.
    box.press (50, 10);
    box.release (50, 25);
    EXPECT_EQ (menus.shownCount(), 0);

    box.click (50, 10);
    ASSERT_TRUE (menus.isOpen());
    EXPECT_EQ (menus.itemTexts(), juce::StringArray ({ "OFF", "Out Master", "Slave", "Slave Thru" }));
    EXPECT_EQ (menus.itemIds(), (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_TRUE (menus.chooseText ("Slave"));
    EXPECT_EQ (global (3), 2);
    EXPECT_EQ (rig.sent(), globalNrpn (1027, 2));

    // The value already set is sent again; a dismissed menu sends nothing.
    box.click (50, 10);
    menus.chooseText ("Slave");
    EXPECT_EQ (rig.sent(), globalNrpn (1027, 2));
    box.click (50, 10);
    menus.dismiss();
    EXPECT_TRUE (rig.sent().empty());
    EXPECT_EQ (global (3), 2);

    // Every value of the out-select list can be chosen, 3 included.
    gui::Mouse outSelect (control (9));
    outSelect.click (50, 10);
    EXPECT_EQ (menus.itemTexts(), juce::StringArray ({ "MIDI", "USB", "MIDI/USB", "3" }));
    menus.choose (4);
    EXPECT_EQ (rig.sent(), globalNrpn (1033, 3));
}

TEST_F (Globals, MenuAnsweredAfterThePanelHasGoneDoesNothing)
{
    {
        gui::MenuRecorder menus;
        auto other = std::make_unique<Global_Container> (&device());
        gui::Mouse box (*other->control (17));
        box.click (50, 10);
        ASSERT_TRUE (menus.isOpen());
        EXPECT_EQ (menus.itemTexts().size(), 17);

        other.reset();
        menus.choose (5);
    }
    gui::deliverPendingMessages();
    EXPECT_EQ (global (17), 0);
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (Globals, PanelDrawsFrameLabelsAndCloseBox)
{
    const auto image = gui::paintToImage (panel);
    // Label of "COARSE" at (54, 107): white text ink there.
    auto white = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200 && c.getAlpha() > 200; };
    EXPECT_GT (gui::countInk (image, { 54, 107, 60, 18 }, white), 10);
    EXPECT_GT (gui::countInk (image, { 600 - 25, 10, 15, 15 }), 100);
    // A value box shows its text on the value bar.
    EXPECT_GT (gui::countInk (image, { 340, 50, 100, 18 }), 500);

    // Written into the build folder as globals_panel.png, to be looked at.
    gui::writePicture (gui::paintToImage (panel, juce::Colours::black), "globals_panel.png");
}
