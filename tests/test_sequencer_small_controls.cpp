// The step-count caption, the mode panel and the SEQ PLAY switch.
#include "sequencer_test_rig.h"
#include "sequencer/SeqSmallControls.h"
#include "panel/SkinArt.h"

using namespace seqtest;

namespace
{
// Tests the step-count caption, the mode panel and the SEQ PLAY switch. The caption tests cover
// repainting, listener notification and fitting long text. The switch tests cover toggling and the
// NRPN it sends, ignoring every mouse action except a press, and drawing one half of its two-frame
// picture. CaptionRecorder writes a tag and the caption id into a vector shared by several
// recorders, so one log shows the order in which listeners were called.
struct CaptionRecorder : Cap_Listener
{
    CaptionRecorder (std::vector<std::pair<char, int>>& log, char tag) : calls (log), me (tag) {}
    void captionClicked (int id) override { calls.emplace_back (me, id); }
    std::vector<std::pair<char, int>>& calls;
    char me;
};
}

class SequencerSmallControls : public SequencerTest
{
protected:
    // Reads the device's stored SEQ PLAY value, the same value the switch reads when it decides
    // what a press sends.
    int play() { return device().sequencerPlay.load(); }
};

// The caption repaints on every setText, even an unchanged one. A listener registered twice is
// still told only once per press, and the later-registered listener is called before the earlier
// one.
TEST_F (SequencerSmallControls, CaptionRepaintsOnEverySetTextAndTellsEachListenerOncePerPress)
{
    Cap_Class caption (&model(), 0, 0);
    caption.setBounds (0, 0, 60, 22);
    caption.setVisible (true);
    RepaintSpy spy (caption);
    // Discards the repaints caused by setBounds and setVisible, so only the two setText calls are
    // counted.
    spy.take();

    caption.setText ("16");
    caption.setText ("16");
    EXPECT_EQ (spy.take(), 2);
    EXPECT_EQ (caption.getText(), "16");

    std::vector<std::pair<char, int>> calls;
    CaptionRecorder a (calls, 'a'), b (calls, 'b');
    caption.addListener (&a);
    caption.addListener (&b);
    // Registering a a second time adds no extra call, as the four expected pairs show.
    caption.addListener (&a);

    gui::Mouse (caption).click (10, 10);
    gui::Mouse (caption).click (10, 10);
    const std::vector<std::pair<char, int>> expected { { 'b', 0 }, { 'a', 0 }, { 'b', 0 }, { 'a', 0 } };
    EXPECT_EQ (calls, expected);
}

TEST_F (SequencerSmallControls, CaptionShortensLongTextAndPaintsOnlyItsBackgroundWhenEmpty)
{
    Cap_Class caption (&model(), 0, 0);
    caption.setBounds (0, 0, 40, 22);
    // Only pixels with brightness above 0.8 count as text ink.
    const auto white = [] (juce::Colour c) { return c.getBrightness() > 0.8f; };

    // An empty caption draws no text at all. The pixel at its centre (20, 11 of 40 by 22) is the
    // plain 0xff191919 background.
    EXPECT_EQ (gui::countInk (gui::paintToImage (caption), white), 0);
    EXPECT_EQ (gui::paintToImage (caption).getPixelAt (20, 11), juce::Colour (0xff191919));

    // The text is far wider than the 40 px caption, yet its ink must stay inside x 0 to 40.
    caption.setText ("A caption far wider than forty pixels");
    const auto ink = gui::inkBounds (gui::paintToImage (caption), white);
    EXPECT_FALSE (ink.isEmpty());
    EXPECT_GE (ink.getX(), 0);
    EXPECT_LE (ink.getRight(), 40);
}

TEST_F (SequencerSmallControls, SwitchPressSendsTheOppositeOfTheStoredValue)
{
    VyrSwitch seqPlay (rig.processor.get());
    seqPlay.setBounds (20, 6, 36, 24);
    gui::Mouse mouse (seqPlay);

    struct Case { int before, after; };
    // The switch sends 1 only when the stored value is 0. Any other value, such as 7, counts as on
    // and a press sends 0.
    for (const auto& c : { Case { 0, 1 }, Case { 1, 0 }, Case { 7, 0 } })
    {
        SCOPED_TRACE (c.before);
        device().sequencerPlay = c.before;
        device().lastNrpnParameter = -1; // the full NRPN each time, not its running-state tail
        // Drains whatever was sent before, so the next comparison sees only this press.
        rig.sent();

        mouse.click (5, 5);
        EXPECT_EQ (play(), c.after);
        EXPECT_EQ (rig.sent(), nrpn (4198, c.after));
    }

    // Two presses (a double click) leave the value where it was.
    device().sequencerPlay = 0;
    // The first press stores 1 and the second stores 0 again.
    mouse.click (5, 5);
    mouse.click (5, 5);
    EXPECT_EQ (play(), 0);
}

TEST_F (SequencerSmallControls, SwitchAndModePanelIgnoreReleaseWheelAndDrag)
{
    VyrSwitch seqPlay (rig.processor.get());
    seqPlay.setBounds (20, 6, 36, 24);
    SqS_Mode_Control corner (&model());
    // The mode panel gives itself 600 by 400 bounds on construction.
    EXPECT_EQ (corner.getBounds(), juce::Rectangle<int> (0, 0, 600, 400));

    // Both controls are cast to Component* so one initializer list can hold them.
    for (juce::Component* c : { (juce::Component*) &seqPlay, (juce::Component*) &corner })
    {
        gui::Mouse mouse (*c);
        mouse.drag (10, 10);
        mouse.release (10, 10);
        mouse.wheel (5, 5, 1.0f);
        mouse.move (3, 3);
    }

    // A full click on the mode panel sends nothing and leaves SEQ PLAY at 0.
    gui::Mouse (corner).click (10, 10);
    EXPECT_EQ (play(), 0);
    EXPECT_TRUE (rig.sent().empty());
    // The panel paints 0xff423e44 at its centre.
    EXPECT_EQ (gui::paintToImage (corner).getPixelAt (300, 200), juce::Colour (0xff423e44));
}

TEST_F (SequencerSmallControls, SwitchDrawsTheFrameOfTheValueFromItsPicture)
{
    VyrSwitch seqPlay (rig.processor.get());
    seqPlay.setBounds (20, 6, 36, 24);
    const auto picture = SkinArt::load ("seq_play_switch_png");
    // The picture is 56 px wide, holding two 28 px frames side by side.
    ASSERT_EQ (seqPlay.picture.getWidth(), 56);

    // Every pixel of a frame lands where the picture holds it; the rest stays unpainted.
    for (int on : { 0, 1, 5 })
    {
        SCOPED_TRACE (on);
        device().sequencerPlay = on;
        const auto drawn = gui::paintToImage (seqPlay);
        // Any nonzero value picks the right-hand frame. For example, on = 5 gives from = 28, while
        // on = 0 gives from = 0.
        const int from = on != 0 ? 28 : 0;

        // The chosen 28 by 20 frame is copied pixel for pixel to the top-left of the 36 by 24
        // switch.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 28; ++x)
                ASSERT_EQ (drawn.getPixelAt (x, y), picture.getPixelAt (from + x, y)) << x << "," << y;

        // The strip right of the frame (x 28 to 36) and the strip below it (y 20 to 24) stay
        // empty.
        EXPECT_EQ (gui::countInk (drawn, { 28, 0, 8, 24 }), 0);
        EXPECT_EQ (gui::countInk (drawn, { 0, 20, 36, 4 }), 0);
    }

    // The two frames differ: the lit one is not the unlit one.
    EXPECT_NE (gui::countInk (picture.getClippedImage ({ 0, 0, 28, 20 }), [] (juce::Colour c) { return c.getGreen() > 200 && c.getRed() < 150; }),
               gui::countInk (picture.getClippedImage ({ 28, 0, 28, 20 }), [] (juce::Colour c) { return c.getGreen() > 200 && c.getRed() < 150; }));
}
