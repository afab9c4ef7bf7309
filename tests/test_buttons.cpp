// The editor's push buttons: click semantics, backgrounds and the two looks.
#include "support/GuiKit.h"
#include "panel/VyrBut.h"

namespace
{
struct Clicks : vyrbutListener, WexButListener, LibButListener, juce::ChangeListener
{
    // Logs "click <id>" and keeps the sender, so a case can check both that a click came and which
    // button sent it.
    void buttonClicked (VyrBut* b, int id) override              { log.add ("click " + juce::String (id)); lastButton = b; }
    // Logs the action before the id, so a press of button 1201 reads "1215 1201".
    void wexButEvent (int action, int id) override               { log.add (juce::String (action) + " " + juce::String (id)); }
    void libButClicked (LibBut*, int id) override                { log.add ("lib " + juce::String (id)); }
    void libButEntered (LibBut*, int id) override                { log.add ("enter " + juce::String (id)); }
    void libButExited (LibBut*, int id) override                 { log.add ("exit " + juce::String (id)); }
    // The sender is not logged; only the position of "change" in the log matters, after or before
    // the button's own events.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { log.add ("change"); }

    // One shared log for all four interfaces, so a test compares whole sequences and their order
    // in one comparison.
    juce::StringArray log;
    VyrBut* lastButton = nullptr;
};

// 100 x 18, opaque: red 2x in column x, green 0 in the upper half and 200 in the lower.
juce::Image columnCodedBackground()
{
    // Red is 2x in column x, so a painted red value names its source column: 196 comes from column
    // 98, 22 from column 11.
    juce::Image image (juce::Image::ARGB, 100, 18, true);

    // Rows 0 to 8 get green 0 and rows 9 to 17 get green 200, so green shows whether the lower
    // half of the image was drawn.
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 100; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (2 * x), (juce::uint8) (y < 9 ? 0 : 200), (juce::uint8) 0));

    return image;
}

int redAt (const juce::Image& image, int x, int y)    { return image.getPixelAt (x, y).getRed(); }
int greenAt (const juce::Image& image, int x, int y)  { return image.getPixelAt (x, y).getGreen(); }
}

// Each test gets the GUI setup from the support kit; the fixture adds nothing of its own.
class Buttons : public gui::GuiTest {};

// Where a release lands decides the click: inside with the right and bottom edges, never
// outside, and never without a press before it.
TEST_F (Buttons, VyrButClicksOnReleaseInsideEdgesIncluded)
{
    struct Case { float x, y; bool clicks; };
    // Coordinates are relative to the 60 x 18 button, so 60 and 18 are its right and bottom edges
    // and count as inside, while 60.5, 18.5, -0.5 and 200 fall outside.
    const Case cases[] = { { 30.0f, 9.0f, true }, { 60.0f, 9.0f, true }, { 30.0f, 18.0f, true }, { 60.0f, 18.0f, true },
                           { 60.5f, 9.0f, false }, { 30.0f, 18.5f, false }, { -0.5f, 9.0f, false }, { 30.0f, 200.0f, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        // A new button and new listeners for each case, so no pressed state or log carries over.
        VyrBut button ("BANKS", 99);
        button.setup (10, 20, 60, 18, true);
        Clicks a, b;
        button.addListener (&a);
        // With two listeners both must receive the same click, which the test checks against the
        // first one's log.
        button.addListener (&b);

        gui::Mouse mouse (button);
        mouse.press (5.0f, 5.0f);
        EXPECT_TRUE (button.pressed);
        mouse.release (c.x, c.y);

        EXPECT_FALSE (button.pressed);
        // A release inside gives exactly one "click 99"; a release outside gives nothing, though
        // pressed is cleared either way.
        EXPECT_EQ (a.log, c.clicks ? juce::StringArray ("click 99") : juce::StringArray());
        EXPECT_EQ (b.log, a.log);
        EXPECT_EQ (a.lastButton, c.clicks ? &button : nullptr);
    }

    VyrBut button ("X", 1);
    button.setup (0, 0, 60, 18, true);
    Clicks listener;
    button.addListener (&listener);
    // A release with no press before it, even well inside, must not click.
    gui::Mouse (button).release (5.0f, 5.0f);
    EXPECT_TRUE (listener.log.isEmpty());
}

TEST_F (Buttons, SetupPlacesOnlyWhenAskedAndSetPositionKeepsTheSize)
{
    VyrBut button ("FILE", 75);
    // Before setup the image height is already 18 and there is no background image.
    EXPECT_EQ (button.imageHeight, 18);
    EXPECT_FALSE (button.backgroundImage.isValid());

    // With the last argument false, setup only stores the size and the caption settings; the
    // bounds stay empty until setPosition is called.
    button.setup (10, 20, 70, 16, false);
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int>());
    EXPECT_EQ (button.fontSize, 12.0f);
    EXPECT_EQ (button.captionColour, juce::Colour (0xff000000));
    EXPECT_EQ (button.pressedCaptionColour, juce::Colour (0xffffffff));

    // setPosition takes the 70 x 16 stored by setup, and placement records the new x.
    button.setPosition (5, 6);
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (5, 6, 70, 16));
    EXPECT_EQ (button.placement.x, 5);
}

// The press is reported at once (1215); only a release inside reports 1216, after the change message went out.
TEST_F (Buttons, WexButReportsPressAndReleaseInside)
{
    struct Case { float x, y; bool inside; };
    // The button is 60 x 24, so (60, 24) is inside on both edges, while x 61 and y -1 are just
    // outside.
    const Case cases[] = { { 10.0f, 10.0f, true }, { 60.0f, 24.0f, true }, { 61.0f, 10.0f, false }, { 10.0f, -1.0f, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        WexBut button ("OK", 1201, WexBut::imageLook);
        button.setup (0, 0, 60, 24);
        Clicks listener;
        button.addListener (&listener);
        button.addChangeListener (&listener);

        gui::Mouse mouse (button);
        mouse.press (5.0f, 5.0f);
        // The press is reported at once as action 1215, before the release decides anything.
        EXPECT_EQ (listener.log, juce::StringArray ("1215 1201"));
        mouse.release (c.x, c.y);
        // The change message is posted, so it shows in the log only after the pending messages are
        // delivered.
        gui::deliverPendingMessages();

        EXPECT_EQ (listener.log, c.inside ? juce::StringArray ({ "1215 1201", "1216 1201", "change" })
                                          : juce::StringArray ("1215 1201"));
        // The listener is a local destroyed before the button, so it is taken off the broadcaster
        // first.
        button.removeChangeListener (&listener);
    }
}

TEST_F (Buttons, BackgroundChosenByHeight)
{
    // Each pair is a requested height and the image height chosen for it: up to 16 gives 16, 17
    // and 18 give 18, 19 and 20 give 20, and anything above gives 22, as 40 shows.
    const std::pair<int, int> cases[] = { { 12, 16 }, { 16, 16 }, { 17, 18 }, { 18, 18 }, { 19, 20 }, { 20, 20 }, { 21, 22 }, { 40, 22 } };

    for (const auto& [height, imageHeight] : cases)
    {
        SCOPED_TRACE (height);
        VyrBut vyr ("A", 1);
        vyr.setup (0, 0, 80, height, true);
        EXPECT_EQ (vyr.backgroundImage.getHeight(), imageHeight);
        // imageHeight keeps the requested height, not the height of the chosen image.
        EXPECT_EQ (vyr.imageHeight, height);

        WexBut wex ("A", 1, WexBut::imageLook);
        wex.setup (0, 0, 80, height);
        EXPECT_EQ (wex.backgroundImage.getHeight(), imageHeight);
    }

    // The flat look has no image; its caption is 11 high.
    WexBut flat ("TRACK 1", 1122, WexBut::flatLook);
    // Flat-look setup places the button at once, unlike VyrBut with its placement flag off.
    flat.setup (4, 8, 50, 16, 99);
    EXPECT_FALSE (flat.backgroundImage.isValid());
    EXPECT_EQ (flat.fontSize, 11.0f);
    EXPECT_EQ (flat.getBounds(), juce::Rectangle<int> (4, 8, 50, 16));
}

// Narrower than 100 the left part of the image is drawn as it is; from 100 on the middle
// columns are stretched; the right end is always the last two columns. WexBut uses only the
// upper half of the image.
TEST_F (Buttons, NarrowAndWideDrawing)
{
    VyrBut narrow ("", 1);
    narrow.setup (0, 0, 50, 18, true);
    narrow.backgroundImage = columnCodedBackground();
    const auto n = gui::paintToImage (narrow);

    // At 50 wide the first 48 columns copy image columns 0 to 47 one to one (red 2x).
    for (int x = 0; x < 48; ++x)
        ASSERT_EQ (redAt (n, x, 4), 2 * x) << x;
    // The last two pixels come from image columns 98 and 99, so the right end is red 196 and 198
    // whatever the width.
    EXPECT_EQ (redAt (n, 48, 4), 196);
    EXPECT_EQ (redAt (n, 49, 4), 198);
    EXPECT_EQ (greenAt (n, 10, 0), 0);
    // Row 0 is green 0 and row 17 is green 200, so VyrBut draws the whole image height.
    EXPECT_EQ (greenAt (n, 10, 17), 200);

    VyrBut wide ("", 1);
    wide.setup (0, 0, 200, 18, true);
    wide.backgroundImage = columnCodedBackground();
    const auto w = gui::paintToImage (wide);

    EXPECT_EQ (redAt (w, 0, 4), 0);
    EXPECT_EQ (redAt (w, 1, 4), 2);
    // At 200 wide the middle columns stay between red 4 and 22, that is, they are stretched from
    // image columns 2 to 11 only.
    for (int x = 2; x < 198; ++x)
    {
        ASSERT_GE (redAt (w, x, 4), 4) << x;
        ASSERT_LE (redAt (w, x, 4), 22) << x;
    }
    EXPECT_EQ (redAt (w, 198, 4), 196);
    EXPECT_EQ (redAt (w, 199, 4), 198);

    WexBut wex ("", 1, WexBut::imageLook);
    wex.setup (0, 0, 50, 18);
    wex.backgroundImage = columnCodedBackground();
    const auto x = gui::paintToImage (wex);
    // WexBut stretches rows 0 to 8 over its full height, so even its bottom row stays near green
    // 0; the bound of 40 allows for smoothing.
    EXPECT_LT (greenAt (x, 10, 17), 40);

    // A button taller than its image height is drawn from half the difference down.
    VyrBut tall ("", 1);
    tall.setup (0, 0, 50, 18, true);
    // 24 high against an image height of 18 shifts the image down by (24 - 18) / 2 = 3 rows,
    // leaving row 2 transparent; row 8 then shows image row 5, column 10, which is red 20.
    tall.setSize (50, 24);
    tall.backgroundImage = columnCodedBackground();
    const auto t = gui::paintToImage (tall);
    EXPECT_EQ (t.getPixelAt (10, 2).getAlpha(), 0);
    EXPECT_NEAR (redAt (t, 10, 8), 20, 2);
}

TEST_F (Buttons, PressDarkensAndHoverShadesTheImageLook)
{
    VyrBut button ("", 1);
    button.setup (0, 0, 50, 18, true);
    button.backgroundImage = columnCodedBackground();
    // Column 40 of the image has red 80; this is the reference for the shaded drawings.
    const int plain = redAt (gui::paintToImage (button), 40, 4);

    button.hover = true;
    const int hover = redAt (gui::paintToImage (button), 40, 4);
    button.hover = false;
    button.pressed = true;
    const int pressed = redAt (gui::paintToImage (button), 40, 4);

    EXPECT_EQ (plain, 80);
    // Hover scales by (255 - 0x11) / 255, so 80 becomes about 74.7; a press scales by (255 - 0x22)
    // / 255, which gives about 69.3.
    EXPECT_NEAR (hover, 80 * (255 - 0x11) / 255, 1);
    EXPECT_NEAR (pressed, 80 * (255 - 0x22) / 255, 1);
}

TEST_F (Buttons, FlatLookColoursAndOnState)
{
    WexBut flat ("", 1122, WexBut::flatLook);
    flat.setup (0, 0, 50, 16);

    auto image = gui::paintToImage (flat);
    // The border is 0xaaaaaa at both corners, and the middle is filled with 0xff1c1f1d while the
    // button is off.
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xffaaaaaa));
    EXPECT_EQ (image.getPixelAt (49, 15), juce::Colour (0xffaaaaaa));
    EXPECT_EQ (image.getPixelAt (25, 8), juce::Colour (0xff1c1f1d));

    // setLit turns the flag on and the fill changes to 0xff424dcc.
    flat.setLit (true);
    EXPECT_TRUE (flat.on);
    EXPECT_EQ (gui::paintToImage (flat).getPixelAt (25, 8), juce::Colour (0xff424dcc));

    // Neither hover nor press shows in the flat look.
    flat.hover = flat.pressed = true;
    EXPECT_EQ (gui::paintToImage (flat).getPixelAt (25, 8), juce::Colour (0xff424dcc));

    WexBut imageButton ("", 1, WexBut::imageLook);
    // On an image-look button setOn leaves the flag off.
    imageButton.setOn (true);
    EXPECT_FALSE (imageButton.on);
}

// The press is the click; entering and leaving are reported; leaving before the release
// does not take the click back.
TEST_F (Buttons, LibButClicksOnPress)
{
    LibBut button ("Load", 1209, 12.0f);
    // Before setPosition the button is 60 x 40; setPosition also gives it the 100 x 34 size.
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (0, 0, 60, 40));
    button.setPosition (7, 8);
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (7, 8, 100, 34));

    Clicks listener;
    button.addListener (&listener);

    gui::Mouse mouse (button);
    // Entering and leaving are passed straight to the button's handlers, with the leave at x 500,
    // outside the button.
    button.mouseEnter (gui::mouseEvent (button, { 5.0f, 5.0f }, {}, { 5.0f, 5.0f }));
    mouse.press (5.0f, 5.0f);
    button.mouseExit (gui::mouseEvent (button, { 500.0f, 5.0f }, {}, { 5.0f, 5.0f }));
    mouse.release (500.0f, 5.0f);

    // The click comes on the press, between enter and exit; the release outside adds nothing and
    // takes nothing back.
    EXPECT_EQ (listener.log, juce::StringArray ({ "enter 1209", "lib 1209", "exit 1209" }));
}

TEST_F (Buttons, LibButWithoutCaptionShowsOnlyItsImages)
{
    // Caption ink is taken to be near white, above 200 in all three channels.
    const auto isCaption = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; };

    LibBut empty ("", 1, 12.0f), captioned ("Save", 1, 12.0f);
    empty.setPosition (0, 0);
    captioned.setPosition (0, 0);

    const auto a = gui::paintToImage (empty), b = gui::paintToImage (captioned);
    // Without a caption the images still cover more than 100 x 20 pixels, but none of them is near
    // white.
    EXPECT_GT (gui::countInk (a), 100 * 20);
    EXPECT_EQ (gui::countInk (a, isCaption), 0);
    EXPECT_GT (gui::countInk (b, isCaption), 10);
}
