// The envelope editor: shape, handles and their tolerance, drag steps and limits, and the codes
// of its change messages.
#include "test_controls_rig.h"
#include "panel/EnvelopeEditor.h"

using namespace paneltest;

namespace
{
class Envelope : public gui::GuiTest
{
protected:
    Envelope()
    {
        env.setBounds (0, 0, 202, 76);
        env.setValues (20, 30, 64, 40);
    }

    void setScale (float s)
    {
        env.scale = s;
        env.setBounds (0, 0, (int) (202 * s), (int) (76 * s));
        env.updateShape();
    }

    float u = 58.0f / 127.0f;
    Rig rig;
    Envel env { &rig.processor.device.skinImages };
    Changes changes { env };
};
}

TEST_F (Envelope, CornersFollowTheValues)
{
    const float x1 = 5 + u * 20, x2 = x1 + u * 30, level = 68 - u * 64, x3 = x2 + u * 120, x4 = x3 + u * 40;
    const std::array<float, 5> xs { 5, x1, x2, x3, x4 }, ys { 68, 4, level, level, 68 };

    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_FLOAT_EQ (env.pointX[i], xs[i]) << i;
        EXPECT_FLOAT_EQ (env.pointY[i], ys[i]) << i;
    }

    // Out of range from outside is kept, only drawn off the screen.
    env.setValue (0, 200);
    env.setValue (3, 127);
    EXPECT_EQ (env.attack, 200.0f);
    EXPECT_GT (env.pointX[4], 202.0f);

    Envel fresh (nullptr);
    EXPECT_EQ (fresh.attack + fresh.decay + fresh.sustain + fresh.release, 120.0f);
}

TEST_F (Envelope, HandlesAreGrabbedWithinSevenPixels)
{
    const int peakX = (int) std::round (env.pointX[1]);

    // Strict bounds: 6 pixels away grabs, 7 does not.
    EXPECT_EQ (env.hitTest ((int) env.pointX[1] + 6, 4), 0);
    EXPECT_EQ (env.hitTest ((int) std::ceil (env.pointX[1] + 7), 4), -1);
    EXPECT_EQ (env.hitTest (peakX, 4 + 6), 0);
    EXPECT_EQ (env.hitTest (peakX, 4 + 7), -1);

    const int level = (int) env.pointY[2];
    EXPECT_EQ (env.hitTest ((int) ((env.pointX[2] + env.pointX[3]) / 2), level), 1);
    EXPECT_EQ (env.hitTest ((int) env.pointX[4], 68), 2);

    // At scale 0.7 the release end is grabbed within 7 x 0.7 pixels of its scaled place, both ways.
    setScale (0.7f);
    const float rx = env.pointX[4] * 0.7f, ry = 68 * 0.7f;
    EXPECT_EQ (env.hitTest ((int) (rx + 4.8f), (int) ry), 2);
    EXPECT_EQ (env.hitTest ((int) std::ceil (rx + 4.9f), (int) ry), -1);
    EXPECT_EQ (env.hitTest ((int) rx, (int) std::ceil (ry - 4.8f)), 2);
    EXPECT_EQ (env.hitTest ((int) rx, (int) std::floor (ry - 5.0f)), -1);
}

TEST_F (Envelope, DragStepsAndLimits)
{
    const int peakX = (int) env.pointX[1];
    gui::Mouse mouse (env);

    mouse.press ((float) peakX, 4);
    EXPECT_EQ (changes.take(), 1);
    EXPECT_EQ (env.changeCode, EnvelPressed);

    // 1.5 pixels per step, rounded to the nearest: 1 px -> 1, 2 px -> 1, 3 px -> 2.
    for (auto [dx, attack] : { std::pair { 1, 21 }, { 2, 21 }, { 3, 22 }, { -300, 0 }, { 400, 127 } })
    {
        mouse.drag ((float) (peakX + dx), 4);
        EXPECT_EQ (env.attack, (float) attack) << dx;
    }

    EXPECT_EQ (changes.take(), 1);
    EXPECT_EQ (env.changeCode, EnvelDragged);
    mouse.release ((float) peakX + 400, 4);

    // The sustain segment: 15 pixels up raise sustain by 10 and leave decay alone.
    const int midX = (int) ((env.pointX[2] + env.pointX[3]) / 2), level = (int) env.pointY[2];
    mouse.press ((float) midX, (float) level);
    mouse.drag ((float) midX, (float) level - 15);
    EXPECT_EQ (env.sustain, 74.0f);
    EXPECT_EQ (env.decay, 30.0f);
    mouse.drag ((float) midX + 6, (float) level - 15);
    EXPECT_EQ (env.decay, 34.0f);
    mouse.drag ((float) midX + 6, (float) level - 500);
    EXPECT_EQ (env.sustain, 127.0f);
    changes.take();

    // No change, no message.
    mouse.drag ((float) midX + 6, (float) level - 501);
    EXPECT_EQ (changes.take(), 0);
}

TEST_F (Envelope, ZoomRequestsAndTheReleaseTimer)
{
    gui::Mouse mouse (env);

    mouse.press ((float) env.pointX[1], 4, gui::Mouse::right());
    EXPECT_EQ (changes.take(), 1);
    EXPECT_EQ (env.changeCode, EnvelZoomRequest);

    setScale (0.5f);
    mouse.press (env.pointX[1] * 0.5f, 2);
    EXPECT_EQ (changes.take(), 1);
    EXPECT_EQ (env.changeCode, EnvelZoomRequest);
    EXPECT_FALSE (env.dragging);

    // A release starts the 100 ms timer even after a press on no handle; it then sends 66.
    setScale (1.0f);
    mouse.press (150, 70);
    EXPECT_FALSE (env.dragging);
    mouse.release (150, 70);
    EXPECT_TRUE (env.isTimerRunning());
    EXPECT_EQ (env.getTimerInterval(), 100);
    EXPECT_EQ (changes.take(), 0);

    gui::tick (env);
    EXPECT_FALSE (env.isTimerRunning());
    EXPECT_EQ (changes.take(), 1);
    EXPECT_EQ (env.changeCode, EnvelReleased);
}

TEST_F (Envelope, PaintsTheShapeOverTheScreen)
{
    const auto image = gui::paintToImage (env);
    const auto inside = image.getPixelAt ((int) env.pointX[2] + 10, 60);
    const auto outside = image.getPixelAt (200, 10);
    EXPECT_GT (inside.getBrightness(), outside.getBrightness());
}
