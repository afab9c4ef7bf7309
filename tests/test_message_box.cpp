// The notice box, the settings page's check box and the sequencer's check box.
#include "support/GuiKit.h"
#include "panel/DeferredDelete.h"
#include "panel/MsgCont.h"

namespace
{
// Stands in for the main window: owns the open box and lets go of it when told.
struct Owner : juce::Component, msgListener
{
    Owner() { setSize (800, 500); }

    void show (const juce::String& text)
    {
        box = std::make_unique<MsgCont> (text, getWidth(), getHeight());
        addAndMakeVisible (*box);
        box->addListener (this);
    }

    void messageClosed (int tag, int buttonId) override
    {
        closed.push_back ({ tag, buttonId });

        if (box == nullptr)
            return;

        box->dismiss();
        deleter.retire (std::move (box));
    }

    std::unique_ptr<MsgCont> box;
    DeferredDelete deleter;
    std::vector<std::pair<int, int>> closed;
};

struct ResultTally : msgListener
{
    void messageClosed (int tag, int buttonId) override { calls.push_back ({ tag, buttonId }); }
    std::vector<std::pair<int, int>> calls;
};

struct CheckLog : SimpleCheckListener
{
    CheckLog (std::vector<juce::String>& l, const char* n, SimpleCheckClass& b) : log (l), name (n), box (b) {}
    void checkChanged (bool state) override
    {
        log.push_back (juce::String (name) + (state ? " on" : " off") + (box.isChecked == state ? "" : " stale"));
    }

    std::vector<juce::String>& log;
    const char* name;
    SimpleCheckClass& box;
};

struct BroadcastCount : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};
}

class MessageBox : public gui::GuiTest {};

TEST_F (MessageBox, BuiltCentredModalWithOkOnly)
{
    MsgCont box ("Bank received", 800, 500);

    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (0, 0, 800, 500));
    EXPECT_EQ (box.boxX, 170);
    EXPECT_EQ (box.boxY, 200);
    EXPECT_TRUE (box.isCurrentlyModal (false));
    EXPECT_TRUE (box.isVisible());
    EXPECT_EQ (box.tag, 0);

    EXPECT_EQ (box.textLabel->getText(), "Bank received");
    EXPECT_EQ (box.textLabel->getBounds(), juce::Rectangle<int> (170, 210, 460, 24));
    EXPECT_EQ (box.okButton->getBounds(), juce::Rectangle<int> (538, 264, 60, 24));
    EXPECT_TRUE (box.okButton->isVisible());
    EXPECT_EQ (box.cancelButton->getBounds(), juce::Rectangle<int> (450, 264, 60, 24));
    EXPECT_FALSE (box.cancelButton->isVisible());

    // The dark layer, the shadow and the black box with its grey outline.
    const auto image = gui::paintToImage (box);
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colour (0x55000000));
    EXPECT_EQ (image.getPixelAt (300, 250), juce::Colour (0xff000000));
    EXPECT_EQ (image.getPixelAt (400, 200).getRed(), 0x77);

    box.exitModalState (0);
}

// Released outside: nothing. Released inside: (tag 0, 1201) to each listener once. The press
// alone tells nobody.
TEST_F (MessageBox, OkTellsListenersOnlyWhenReleasedInside)
{
    MsgCont box ("Text", 800, 500);
    ResultTally a, b;
    box.addListener (&a);
    box.addListener (&b);
    box.addListener (&a);

    gui::Mouse ok (*box.okButton);
    ok.press (10.0f, 10.0f);
    EXPECT_TRUE (a.calls.empty());
    ok.release (80.0f, 10.0f);
    EXPECT_TRUE (a.calls.empty());
    EXPECT_TRUE (b.calls.empty());

    ok.press (10.0f, 10.0f);
    ok.release (30.0f, 12.0f);
    using Calls = std::vector<std::pair<int, int>>;
    EXPECT_EQ (a.calls, (Calls { { 0, 1201 } }));
    EXPECT_EQ (b.calls, (Calls { { 0, 1201 } }));

    box.exitModalState (0);
}

// The owner lets go of the box inside the box's own callback: it is hidden, out of the owner and
// out of the modal state at once, and deleted only on the next message-loop turn.
TEST_F (MessageBox, RemovedWithoutDeletingFromInsideItsCallback)
{
    Owner owner;
    owner.show ("Saved");
    const juce::Component::SafePointer<MsgCont> box (owner.box.get());
    const juce::Component::SafePointer<WexBut> ok (owner.box->okButton.get());

    gui::Mouse mouse (*owner.box->okButton);
    mouse.press (10.0f, 10.0f);
    mouse.release (10.0f, 10.0f);

    ASSERT_EQ (owner.closed.size(), 1u);
    EXPECT_EQ (owner.box, nullptr);
    ASSERT_NE (box, nullptr);
    ASSERT_NE (ok, nullptr);
    EXPECT_FALSE (box->isVisible());
    EXPECT_FALSE (box->isCurrentlyModal (false));
    EXPECT_EQ (box->getParentComponent(), nullptr);
    EXPECT_EQ (owner.getNumChildComponents(), 0);

    gui::deliverPendingMessages();
    EXPECT_EQ (box, nullptr);
    EXPECT_EQ (ok, nullptr);

    // A new box right away, then the owner goes before the posted deletion runs.
    juce::Component::SafePointer<MsgCont> second;
    {
        Owner shortLived;
        shortLived.show ("Again");
        second = shortLived.box.get();
        shortLived.messageClosed (0, 1201);
        EXPECT_NE (second, nullptr);
    }
    EXPECT_EQ (second, nullptr);
    gui::deliverPendingMessages();
}

// Each press toggles and posts a change message; setting the state posts none.
TEST_F (MessageBox, CheckButTogglesOnPressAndSetCheckedIsQuiet)
{
    Check_But box;
    EXPECT_EQ (box.getWidth(), 30);
    EXPECT_FALSE (box.isChecked);
    box.setup ("Send MIDI Clock", 195, 300, 13.0f);
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (20, 195, 300, 15));
    EXPECT_EQ (box.captionColour, juce::Colour (0xffffffff));

    BroadcastCount changes;
    box.addChangeListener (&changes);
    gui::Mouse mouse (box);

    mouse.press (5.0f, 5.0f);
    EXPECT_TRUE (box.pressed);
    EXPECT_TRUE (box.isChecked);
    gui::deliverPendingMessages();
    mouse.release (5.0f, 5.0f);
    EXPECT_FALSE (box.pressed);
    mouse.click (5.0f, 5.0f);
    gui::deliverPendingMessages();
    EXPECT_FALSE (box.isChecked);
    EXPECT_EQ (changes.count, 2);

    box.setChecked (true);
    gui::deliverPendingMessages();
    EXPECT_TRUE (box.isChecked);
    EXPECT_EQ (changes.count, 2);
    box.removeChangeListener (&changes);
}

// The image follows pressed, then the state; the caption is drawn by the owner beside the box.
TEST_F (MessageBox, CheckButImagesAndOwnerDrawnCaption)
{
    Check_But box;
    box.setup ("Play Notes", 10, 100, 0, 14.0f);

    const auto drawn = [&box]
    {
        const auto image = gui::paintToImage (box);
        return image.getClippedImage ({ 2, 2, 20, 11 }).createCopy();
    };
    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 20; ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    EXPECT_TRUE (same (drawn(), box.uncheckedImage));
    box.isChecked = true;
    EXPECT_TRUE (same (drawn(), box.checkedImage));
    box.pressed = true;
    EXPECT_TRUE (same (drawn(), box.pressedImage));

    const auto page = gui::paintWith (400, 40, [&box] (juce::Graphics& g) { box.drawCaption (g); });
    const auto caption = gui::inkBounds (page);
    EXPECT_GE (caption.getX(), 50);
    EXPECT_LT (caption.getX(), 56);
    EXPECT_GE (caption.getY(), 10);
    EXPECT_LE (caption.getBottom(), 25);

    box.drawsOwnCaption = true;
    EXPECT_EQ (gui::countInk (gui::paintWith (400, 40, [&box] (juce::Graphics& g) { box.drawCaption (g); })), 0);
}

// Every listener hears the new state, last added first, and the box already holds it.
TEST_F (MessageBox, SimpleCheckTellsEveryListenerTheNewState)
{
    SimpleCheckClass box ("Play Selected Notes", 14.0f);
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (0, 0, 100, 20));

    std::vector<juce::String> log;
    CheckLog first (log, "first", box), second (log, "second", box);
    box.addListener (&first);
    box.addListener (&second);
    box.addListener (&first);

    gui::Mouse mouse (box);
    mouse.click (50.0f, 10.0f);
    mouse.click (50.0f, 10.0f);

    EXPECT_EQ (log, (std::vector<juce::String> { "second on", "first on", "second off", "first off" }));

    // The frame of the state is drawn at (6, 6) over the background.
    box.isChecked = true;
    const auto image = gui::paintToImage (box);
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colour (0xff161515));
    int compared = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 11; ++x)
            if (const auto source = box.boxImage.getPixelAt (12 + x, y); source.getAlpha() == 255)
            {
                EXPECT_EQ (image.getPixelAt (6 + x, 6 + y), source) << x << "," << y;
                ++compared;
            }
    EXPECT_GT (compared, 50);
}
