// The on-screen keyboard: layout, hit test, velocities and the notes it sends.
#include "support/GuiKit.h"
#include "support/ProcessorRig.h"
#include "panel/PianoKeys.h"

using namespace devtest;
using Strings = std::vector<std::string>;

namespace
{
// Every test starts with settings byte 221 at 60, which key 0 plays as note 60, and byte 222 at
// 100, the velocity most cases expect; the pad is laid out at scale 1.
class PianoKeys : public gui::GuiTest
{
protected:
    void SetUp() override
    {
        link.setSettingsByte (221, 60);
        link.setSettingsByte (222, 100);
        pad.setScale (1.0f);
        // The result is dropped, so messages queued during setup are cleared and each test sees
        // only its own.
        rig.sent();
    }

    ProcessorRig rig;
    MidiCntrState& link = rig.processor->getDeviceLink();
    PianoPad pad { link };
};

// Expected text of a note-on on MIDI channel 1, in the same hex form rig.sent() returns.
std::string noteOn (int note, int velocity)
{
    return hex ({ 0x90, (uint8_t) note, (uint8_t) velocity });
}

// Note-off on MIDI channel 1 with a release velocity of 0.
std::string noteOff (int note)
{
    return hex ({ 0x80, (uint8_t) note, 0 });
}
}

TEST_F (PianoKeys, LayoutAtScaleOneAndSevenTenths)
{
    EXPECT_EQ (pad.getBounds(), juce::Rectangle<int> (232, 20, 950, 151));
    EXPECT_EQ (pad.keys[0]->getBounds(), juce::Rectangle<int> (0, 0, 25, 152));
    EXPECT_EQ (pad.keys[1]->getBounds(), juce::Rectangle<int> (15, 0, 16, 100));
    EXPECT_EQ (pad.keys[13]->getBounds(), juce::Rectangle<int> (190, 0, 16, 100));
    EXPECT_EQ (pad.keys[64]->getBounds(), juce::Rectangle<int> (925, 0, 25, 152));
    EXPECT_FLOAT_EQ (pad.keys[2]->hitLeft, 33.0f); // black key's right edge + 2
    EXPECT_EQ (pad.getChildComponent (pad.getNumChildComponents() - 1), &pad.overlay);
    EXPECT_EQ (pad.overlay.getBounds(), juce::Rectangle<int> (0, 0, 950, 152));

    pad.setScale (0.7f);
    // Scale 0.7 shrinks the pad and its keys: 232 × 0.7 gives the x of 162, and 20 × 0.7 gives the
    // y of 14.
    EXPECT_EQ (pad.getBounds(), juce::Rectangle<int> (162, 14, 646, 105));
    EXPECT_EQ (pad.keys[0]->getBounds(), juce::Rectangle<int> (0, 0, 17, 106));
    EXPECT_EQ (pad.keys[1]->getBounds(), juce::Rectangle<int> (10, 0, 11, 70));
    EXPECT_EQ (pad.keys[2]->getBounds().getX(), 17);
    EXPECT_EQ (pad.overlay.getBounds(), juce::Rectangle<int> (0, 0, 646, 106));
}

TEST_F (PianoKeys, VelocityIsTheSettingOrFollowsTheClick)
{
    // With setting 100, every y gives 100. With 5 or 0, the listed y values give the listed
    // velocities, up to 127 at the white key's lower edge, y 152. At y 153, below the key, nothing
    // is sent and the key stays up.
    struct Case { int setting; int key; int y; int expected; }; // -1: nothing sent

    for (const auto& c : { Case { 100, 0, 10, 100 }, Case { 100, 1, 99, 100 },
                           Case { 5, 0, 30, 5 }, Case { 5, 0, 52, 5 }, Case { 5, 0, 102, 63 }, Case { 5, 0, 152, 127 },
                           Case { 5, 0, 153, -1 }, Case { 0, 1, 50, 63 }, Case { 5, 1, 100, 127 }, Case { 5, 1, 101, 127 },
                           Case { 5, 1, 2, 5 } })
    {
        link.setSettingsByte (222, c.setting);
        auto& key = *pad.keys[c.key];
        key.press (c.y);
        const auto sent = rig.sent();

        if (c.expected < 0)
        {
            EXPECT_TRUE (sent.empty()) << "y " << c.y;
            EXPECT_FALSE (key.keyDown);
        }
        else
        {
            EXPECT_EQ (sent, (Strings { noteOn (60 + c.key, c.expected) })) << "setting " << c.setting << " y " << c.y;
            EXPECT_EQ (key.velocity, c.expected);
        }

        // Releasing and draining the note-off lets the next case start with the key up and nothing
        // queued.
        key.release();
        rig.sent();
    }
}

// At 0.7 the white keys end at 106 pixels, so the loudest click stays below 127.
TEST_F (PianoKeys, SmallScaleKeepsClickVelocitiesLow)
{
    link.setSettingsByte (222, 5);
    pad.setScale (0.7f);
    gui::Mouse mouse (pad.overlay);
    mouse.press (5, 105); // bottom of key 0
    EXPECT_EQ (rig.sent(), (Strings { noteOn (60, 67) }));
    mouse.release (5, 105);
}

TEST_F (PianoKeys, KeysBeyondNote127StaySilentAndUp)
{
    // With base 72, key 55 plays 127, and keys 56 to 64 would play 128 to 136, past the MIDI
    // range.
    link.setSettingsByte (221, 72);

    pad.keys[55]->press (10);
    EXPECT_EQ (rig.sent(), (Strings { noteOn (127, 100) }));

    for (int i = 56; i < 65; ++i)
    {
        pad.keys[i]->press (10);
        EXPECT_FALSE (pad.keys[i]->keyDown) << i;
    }

    // None of the out-of-range presses queued a message.
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (PianoKeys, DragAcrossThreeKeys)
{
    gui::Mouse mouse (pad.overlay);
    mouse.press (10, 130);   // C
    mouse.drag (35, 130);    // D plays, C keeps sounding
    EXPECT_EQ (rig.sent(), (Strings { noteOn (60, 100), noteOn (62, 100) }));

    mouse.drag (60, 130);    // E: D ends ...
    EXPECT_EQ (rig.sent(), (Strings { noteOff (62) }));
    mouse.drag (61, 130);    // ... and the next drag plays E
    EXPECT_EQ (rig.sent(), (Strings { noteOn (64, 100) }));

    mouse.release (61, 130);
    // The release ends every note the drag still holds, C first and then E.
    EXPECT_EQ (rig.sent(), (Strings { noteOff (60), noteOff (64) }));
}

TEST_F (PianoKeys, HitTestUpperAndLowerParts)
{
    struct Case { int x, y, key; };

    // At y 50, within the black keys' height of 100, x 15 to 32 hits key 1: its 16 pixels from x
    // 15 plus the strip up to hitLeft 33. At y 120 only white keys count: x 24 is still key 0
    // (width 25), x 32 is key 2 and x 949 is the last key. Left of the pad, the upper part falls
    // to key 0 but the lower part to no key.
    for (const auto& c : { Case { 14, 50, 0 }, Case { 15, 50, 1 }, Case { 32, 50, 1 }, Case { 33, 50, 2 },
                           Case { 24, 120, 0 }, Case { 32, 120, 2 }, Case { -3, 50, 0 }, Case { -3, 120, -1 },
                           Case { 949, 120, 64 } })
        EXPECT_EQ (pad.overlay.keyAt (c.x, c.y), c.key) << c.x << ", " << c.y;

    // The strip right of a black key plays the black key.
    gui::Mouse mouse (pad.overlay);
    mouse.press (32, 50);
    EXPECT_EQ (rig.sent(), (Strings { noteOn (61, 100) }));
    mouse.release (32, 50);
}

TEST_F (PianoKeys, UnlaidPadIgnoresClicks)
{
    // This pad was never laid out by setScale, so the overlay finds no key even inside its own
    // bounds.
    PianoPad fresh (link);
    fresh.overlay.setBounds (0, 0, 950, 152);
    gui::Mouse mouse (fresh.overlay);
    mouse.press (10, 130);
    mouse.release (10, 130);
    EXPECT_TRUE (rig.sent().empty());
    EXPECT_EQ (fresh.overlay.keyAt (10, 130), -1);
}

// A key ends the note it started, even when the base moved while it was held.
TEST_F (PianoKeys, BaseChangeWhileHeldEndsTheStartedNote)
{
    pad.keys[4]->press (10);
    link.setSettingsByte (221, 72);
    // The note-off names 64, the note the press started, not 76 from the new base.
    pad.keys[4]->release();
    EXPECT_EQ (rig.sent(), (Strings { noteOn (64, 100), noteOff (64) }));

    // Even moved out of range: the key still ends its note and comes up.
    link.setSettingsByte (221, 60);
    pad.keys[60]->press (10);
    link.setSettingsByte (221, 72);
    pad.keys[60]->release();
    // At base 72, key 60 would play 132, out of range, yet its held note 120 still ends.
    EXPECT_EQ (rig.sent(), (Strings { noteOn (120, 100), noteOff (120) }));
    EXPECT_FALSE (pad.keys[60]->keyDown);
}

TEST_F (PianoKeys, KeyRepaintsAfterItsDelay)
{
    auto& key = *pad.keys[0];
    key.press (10);
    // A press starts the key's timer at 20 ms; one tick stops it, and a release starts it again at
    // 30 ms.
    EXPECT_EQ (key.getTimerInterval(), 20);
    gui::tick (key);
    EXPECT_FALSE (key.isTimerRunning());
    key.release();
    EXPECT_EQ (key.getTimerInterval(), 30);

    // Held and resting keys draw different images.
    const auto up = gui::paintToImage (key);
    key.keyDown = true;
    const auto down = gui::paintToImage (key);
    bool differs = false;
    // Both loops stop at the first differing pixel.
    for (int y = 0; y < up.getHeight() && ! differs; ++y)
        for (int x = 0; x < up.getWidth() && ! differs; ++x)
            differs = up.getPixelAt (x, y) != down.getPixelAt (x, y);
    EXPECT_TRUE (differs);
    key.keyDown = false;
}
