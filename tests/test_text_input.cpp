// The text-input overlay of the library window and the simple label.
#include "support/GuiKit.h"
#include "core/ValueTexts.h"
#include "panel/TextInputCont.h"

namespace
{
struct Answers : textmsgListener
{
    explicit Answers (const char* n) : name (n) {}

    void yesPressed (int kind, int tag) override    { add ("yes", kind, tag); }
    void noPressed (int kind, int tag) override     { add ("no", kind, tag); }
    void cancelPressed (int kind, int tag) override { add ("cancel", kind, tag); }

    void add (const char* what, int kind, int tag)
    {
        log.add (juce::String (name) + " " + what + " " + juce::String (kind) + " " + juce::String (tag));
    }

    const char* name;
    static juce::StringArray log;
};

juce::StringArray Answers::log;

juce::Rectangle<int> at (int x, int y) { return { x, y, 100, 34 }; }

struct Overlay : gui::GuiTest
{
    Overlay()
    {
        overlay.setBounds (0, 0, 700, 450);
        overlay.setVisible (true);
    }

    TextInputCont overlay;
};
}

// Without NO and without a category: OK and Cancel centred as a pair at y 116.
TEST_F (Overlay, LayoutWithoutNoAndCategory)
{
    overlay.show ("Delete the selected program? ", "", "Cancel", "OK", "", -1, 3, 4);

    EXPECT_FALSE (overlay.showCategory);
    EXPECT_FALSE (overlay.noButton->isVisible());
    EXPECT_TRUE (overlay.okButton->isVisible());
    EXPECT_TRUE (overlay.cancelButton->isVisible());
    EXPECT_EQ (overlay.okButton->getBounds(), at (240, 116));
    EXPECT_EQ (overlay.cancelButton->getBounds(), at (360, 116));
    EXPECT_EQ (overlay.textEditor->getBounds(), juce::Rectangle<int> (210, 64, 280, 24));
    EXPECT_EQ (overlay.messageLabel->getBounds(), juce::Rectangle<int> (20, 24, 660, 30));
    EXPECT_EQ (overlay.messageLabel->getText(), "Delete the selected program? ");

    // Only the background: no category box.
    const auto image = gui::paintToImage (overlay);
    EXPECT_EQ (image.getPixelAt (350, 100), juce::Colour (0xff191919));
}

// With a category and all three captions: the selector shows the upper-case name at
// ((W - 280) / 2, 94) and OK, NO, Cancel sit 120 apart at y 136.
TEST_F (Overlay, LayoutWithNoAndCategory)
{
    overlay.show ("Add program ", "Glass Keys", "Cancel", "Save", "Don't", 1, 7, 8);

    EXPECT_TRUE (overlay.showCategory);
    EXPECT_EQ (overlay.category, 1);
    EXPECT_EQ (overlay.categoryText, categoryName (1).toUpperCase());
    EXPECT_EQ (overlay.categoryBox.x, 210);
    EXPECT_EQ (overlay.categoryBox.y, 94);
    EXPECT_EQ (overlay.categoryBox.width, 280);
    EXPECT_EQ (overlay.categoryBox.height, 30);
    EXPECT_EQ (overlay.okButton->getBounds(), at (180, 136));
    EXPECT_EQ (overlay.noButton->getBounds(), at (300, 136));
    EXPECT_EQ (overlay.cancelButton->getBounds(), at (420, 136));
    EXPECT_EQ (overlay.okButton->caption, "Save");
    EXPECT_EQ (overlay.noButton->caption, "Don't");
    EXPECT_EQ (overlay.getText(), "Glass Keys");

    const auto image = gui::paintToImage (overlay);
    EXPECT_EQ (image.getPixelAt (212, 96), juce::Colour (0xff272527));
    EXPECT_EQ (image.getPixelAt (208, 96), juce::Colour (0xff191919));

    // The next question without NO: the hidden button keeps its caption.
    overlay.show ("Rename ", "x", "Cancel", "OK", "", -1, 0, 0);
    EXPECT_FALSE (overlay.noButton->isVisible());
    EXPECT_EQ (overlay.noButton->caption, "Don't");
    EXPECT_EQ (overlay.okButton->getBounds(), at (240, 116));

    // No captions at all: no button left to show.
    overlay.show ("", "", "", "", "", -1, 0, 0);
    EXPECT_FALSE (overlay.okButton->isVisible() || overlay.cancelButton->isVisible() || overlay.noButton->isVisible());
}

// Each button tells every listener, last added first, with the kind and tag given to show();
// the overlay stays as it is.
TEST_F (Overlay, ButtonsReportKindAndTag)
{
    Answers::log.clear();
    Answers a ("a"), b ("b");
    overlay.addListener (&a);
    overlay.addListener (&b);
    overlay.show ("Q ", "", "Cancel", "OK", "NO", -1, 12, 34);

    gui::Mouse (*overlay.okButton).click (5.0f, 5.0f);
    gui::Mouse (*overlay.noButton).click (5.0f, 5.0f);
    gui::Mouse (*overlay.cancelButton).click (5.0f, 5.0f);
    overlay.libButClicked (nullptr, 1203);

    EXPECT_EQ (Answers::log, juce::StringArray ({ "b yes 12 34", "a yes 12 34", "b no 12 34", "a no 12 34",
                                                  "b cancel 12 34", "a cancel 12 34" }));
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
}

// A press on the border opens nothing; inside, the 26 categories open at the text field; a
// choice changes the category without telling anyone; dismissing changes nothing.
TEST_F (Overlay, CategoryPopup)
{
    Answers::log.clear();
    Answers listener ("a");
    overlay.addListener (&listener);
    overlay.show ("Add ", "", "Cancel", "OK", "", 4, 0, 0);
    gui::MenuRecorder menus;
    gui::Mouse mouse (overlay);

    const auto& box = overlay.categoryBox;
    const juce::Point<float> border[] = { { (float) box.x, 100.0f }, { 300.0f, (float) box.y }, { (float) (box.x + box.width), 100.0f },
                                          { 300.0f, (float) (box.y + box.height) } };
    for (auto p : border)
        mouse.click (p.x, p.y);
    EXPECT_EQ (menus.shownCount(), 0);

    mouse.click (300.0f, 100.0f);
    ASSERT_TRUE (menus.isOpen());
    EXPECT_EQ (menus.target(), overlay.textEditor.get());
    EXPECT_EQ (menus.itemIds().size(), 26u);

    ASSERT_TRUE (menus.choose (3));
    EXPECT_EQ (overlay.category, 2);
    EXPECT_EQ (overlay.categoryText, categoryName (2).toUpperCase());
    EXPECT_TRUE (Answers::log.isEmpty());

    mouse.click (300.0f, 100.0f);
    ASSERT_TRUE (menus.dismiss());
    EXPECT_EQ (overlay.category, 2);

    // Without the selector the same press opens nothing.
    overlay.show ("Q ", "", "Cancel", "OK", "", -1, 0, 0);
    mouse.click (300.0f, 100.0f);
    EXPECT_EQ (menus.shownCount(), 2);
}

TEST_F (Overlay, ChoiceArrivingAfterTheOverlayWentIsIgnored)
{
    gui::MenuRecorder menus;
    auto other = std::make_unique<TextInputCont>();
    other->setBounds (0, 0, 600, 400);
    other->show ("Add ", "", "Cancel", "OK", "", 0, 0, 0);
    gui::Mouse (*other).click (300.0f, 100.0f);
    ASSERT_TRUE (menus.isOpen());

    other.reset();
    EXPECT_TRUE (menus.choose (5));
}

TEST_F (Overlay, SimpleLabelWithoutTextShowsOnlyItsBackground)
{
    SimpleLabel label (16.0f, 0xff303030, juce::Font::bold, juce::Justification::centredLeft);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (0, 0, 100, 20));
    label.setSize (200, 20);

    const auto isBackground = [] (juce::Colour c) { return c == juce::Colour (0xff303030); };
    EXPECT_EQ (gui::countInk (gui::paintToImage (label), isBackground), 200 * 20);

    label.text = "Library";
    const auto image = gui::paintToImage (label);
    EXPECT_LT (gui::countInk (image, isBackground), 200 * 20);
    // Left-justified.
    EXPECT_LT (gui::inkBounds (image, [] (juce::Colour c) { return c.getBrightness() > 0.6f; }).getX(), 10);

    SimpleLabel caption (14.0f, 0xff000000, 0, juce::Font::plain, juce::Justification::centred);
    EXPECT_EQ (caption.fontStyle, juce::Font::plain);
    EXPECT_EQ (caption.justification, juce::Justification::centred);
}
