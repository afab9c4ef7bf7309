// Text draws with the embedded Liberation Sans, headless included.
#include "support/GuiKit.h"

TEST (Fonts, ArialAndTheDefaultSansMapToTheEmbeddedFaces)
{
    // The holder must stay alive through the checks, since the default fonts last only while one
    // exists.
    ScopedDefaultFonts fonts;

    const auto regular = MorvikFonts::sans (false), bold = MorvikFonts::sans (true);
    ASSERT_NE (regular, nullptr);
    ASSERT_NE (bold, nullptr);
    EXPECT_EQ (regular->getName(), "Liberation Sans");
    EXPECT_EQ (bold->getStyle(), "Bold");

    // Comparing typeface pointers shows Arial, in either style or named by style text, and the
    // unnamed default all resolve to the same embedded faces.
    EXPECT_EQ (juce::Font ("Arial", 12.0f, juce::Font::plain).getTypefacePtr(), regular);
    EXPECT_EQ (juce::Font ("Arial", 12.0f, juce::Font::bold).getTypefacePtr(), bold);
    EXPECT_EQ (juce::Font ("Arial", "Bold", 15.0f).getTypefacePtr(), bold);
    EXPECT_EQ (juce::Font (12.0f).getTypefacePtr(), regular);
    // Another family does not fall back to the regular sans face.
    EXPECT_NE (juce::Font ("Liberation Mono", 12.0f, juce::Font::plain).getTypefacePtr(), regular);
}

TEST (Fonts, DefaultLookAndFeelLastsWhileAHolderLives)
{
    const auto isOurs = [] { return dynamic_cast<MorvikLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr; };

    {
        ScopedDefaultFonts first;
        {
            // Nested holders: ending the inner one must not drop the look-and-feel while the outer
            // still lives.
            ScopedDefaultFonts second;
            EXPECT_TRUE (isOurs());
        }
        EXPECT_TRUE (isOurs());
    }

    // Only after the last holder ends does the default revert.
    EXPECT_FALSE (isOurs());
}

class FontsPaint : public gui::GuiTest {};

TEST_F (FontsPaint, ArialCaptionPaintsInkHeadless)
{
    struct Caption : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.setColour (juce::Colours::white);
            g.setFont (juce::Font ("Arial", 14.0f, style));
            g.drawText ("VOLUME", getLocalBounds(), juce::Justification::centred, false);
        }
        // Read by paint, so changing it and repainting compares plain with bold.
        int style = juce::Font::plain;
    } caption;
    caption.setSize (120, 30);

    const auto plain = gui::paintToImage (caption);
    const auto ink = gui::inkBounds (plain);
    EXPECT_GT (gui::countInk (plain), 60);
    EXPECT_TRUE (juce::Rectangle<int> (10, 5, 100, 20).contains (ink)) << ink.toString();
    // 60 is half the 120-pixel width, so the text is centred.
    EXPECT_NEAR (ink.getCentreX(), 60, 3);

    caption.style = juce::Font::bold;
    // Bold strokes are thicker, so they leave more ink.
    EXPECT_GT (gui::countInk (gui::paintToImage (caption)), gui::countInk (plain));
}
