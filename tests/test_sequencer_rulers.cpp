// The step ruler above the note grid and the pitch ruler beside it.
#include "sequencer_test_rig.h"
#include "sequencer/SeqRulers.h"

using namespace seqtest;

namespace
{
struct ScrollRecorder : sVer_Listener
{
    void setNoteOffset (int offset) override { calls.emplace_back ('o', offset); }
    void scrollNotes (int delta) override { calls.emplace_back ('s', delta); }
    std::vector<std::pair<char, int>> take() { return std::exchange (calls, {}); }
    std::vector<std::pair<char, int>> calls;
};

bool near (juce::Colour a, juce::Colour b, int tolerance = 6)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

const juce::Colour outline (0xff494949), lightKey (0xffe7e4e4), blackKey (0xff000000), rulerBack (0xff423e44);
}

class SequencerRulers : public SequencerTest
{
protected:
    // The brightest red channel in a column range of a painted step ruler.
    static int brightest (const juce::Image& image, int x0, int x1)
    {
        int best = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = x0; x < x1; ++x)
                best = juce::jmax (best, (int) image.getPixelAt (x, y).getRed());
        return best;
    }

    juce::Image pitchRulerAt (int noteHeight, int noteOffset)
    {
        model().noteHeight = noteHeight;
        model().noteOffset = noteOffset;
        pitch.resized(); // what the owner does after a zoom: the bounds stay the same
        return gui::paintToImage (pitch);
    }

    void SetUp() override
    {
        pitch.setBounds (0, 0, 70, 484);
        pitch.addListener (&scrolls);
    }

    Sqp_Vertical_Control pitch { &model() };
    ScrollRecorder scrolls;
};

TEST_F (SequencerRulers, StepNumbersFollowTheStepOffset)
{
    Sqp_Horizontal_Control ruler (&model(), 0, 0);
    ruler.setBounds (0, 0, 930, 19);
    setLength (64);

    // What the first column should show: the background, the step's left line, the number.
    const auto cell = [] (const char* number)
    {
        return gui::paintWith (30, 19, [&] (juce::Graphics& g)
        {
            g.fillAll (juce::Colour (0xff423e44));
            g.setColour (juce::Colour (0xff2d2b26));
            g.fillRect (0, 0, 1, 19);
            g.setColour (juce::Colour (0xfff4f4f4));
            g.setFont (juce::Font ("Arial", 14.0f, juce::Font::plain));
            g.drawText (number, 0, 0, 30, 19, juce::Justification::centred, true);
        });
    };

    for (auto [offset, number] : { std::pair { 0, "1" }, { 10, "11" } })
    {
        SCOPED_TRACE (offset);
        model().stepOffset = offset;
        const auto painted = gui::paintToImage (ruler);
        const auto wanted = cell (number);

        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < 30; ++x)
                ASSERT_EQ (painted.getPixelAt (x, y), wanted.getPixelAt (x, y)) << x << "," << y;

        // Step boundaries stay on multiples of 30 pixels.
        EXPECT_EQ (painted.getPixelAt (300, 10), juce::Colour (0xff2d2b26));
        EXPECT_EQ (painted.getPixelAt (301, 10), juce::Colour (0xff423e44));
    }
}

TEST_F (SequencerRulers, StepsBeyondTheLengthAreDimmed)
{
    Sqp_Horizontal_Control ruler (&model(), 0, 0);
    ruler.setBounds (0, 0, 930, 19);

    struct Case { int length, offset, firstDimmedColumn; };
    const Case cases[] = {
        { 1, 0, 1 }, { 16, 0, 16 }, { 64, 0, 31 }, { 64, 33, 31 }, { 16, 16, 0 }, { 16, 20, 0 }, { 0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.length) + " steps, offset " + juce::String (c.offset));
        setLength (c.length);
        model().stepOffset = c.offset;
        const auto painted = gui::paintToImage (ruler);

        for (int column = 0; column < 31; ++column)
        {
            const int bright = brightest (painted, column * 30, column * 30 + 30);
            if (column < c.firstDimmedColumn)
                EXPECT_GT (bright, 230) << "column " << column;
            else
                EXPECT_LT (bright, 150) << "column " << column;
        }
    }
}

TEST_F (SequencerRulers, SetLastStepRepaintsOnlyOnAChange)
{
    Sqp_Horizontal_Control ruler (&model(), 0, 0);
    ruler.setBounds (0, 0, 930, 19);
    ruler.setVisible (true);
    RepaintSpy spy (ruler);
    spy.take();

    ruler.setLastStep (0);
    EXPECT_EQ (spy.take(), 0);
    ruler.setLastStep (15);
    EXPECT_EQ (spy.take(), 1);
    ruler.setLastStep (15);
    EXPECT_EQ (spy.take(), 0);
    EXPECT_EQ (ruler.getLastStep(), 15);

    // The runner stays where it was put and shows nothing.
    EXPECT_EQ (ruler.runner->getBounds(), juce::Rectangle<int> (0, 16, 2, 20));
    EXPECT_TRUE (ruler.runner->colour.isTransparent());
}

TEST_F (SequencerRulers, KeyBarsTakeTheirStyleFromTheRowHeight)
{
    // Bar of note 124 (E, light) in row 3 with its light neighbour F above; the key column
    // starts at x 36 (70 - 34).
    struct Case { int height, lineWidth; bool squareCorner; };
    const Case cases[] = { { 22, 2, false }, { 20, 1, false }, { 18, 1, false }, { 16, 1, false },
                           { 14, 1, true }, { 8, 1, true }, { 4, 1, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        const auto image = pitchRulerAt (c.height, 0);
        const int top = 3 * c.height, middle = top + c.height / 2;

        // The outline across the bar's left edge, and the fill inside it.
        int line = 0;
        for (int x = 30; x < 42; ++x)
            line += near (image.getPixelAt (x, middle), outline, 2);
        EXPECT_EQ (line, c.lineWidth);
        EXPECT_TRUE (near (image.getPixelAt (50, middle), lightKey, 2));

        // A square bar has its outline right in the corner; a rounded one leaves it open.
        EXPECT_EQ (near (image.getPixelAt (36, top), outline, 2), c.squareCorner);
    }
}

TEST_F (SequencerRulers, KeysAndLabelsFollowTheNoteOffset)
{
    for (int offset : { 0, 10 })
    {
        SCOPED_TRACE (offset);
        const auto image = pitchRulerAt (18, offset);

        for (int row = 0; row < 13; ++row)
        {
            const int note = 127 - offset - row, k = note % 12;
            const bool black = k == 1 || k == 3 || k == 6 || k == 8 || k == 10;
            EXPECT_EQ (image.getPixelAt (53, row * 18 + 9), black ? blackKey : lightKey) << "row " << row;
        }
    }

    // "C5" sits in the 20-pixel box that ends at the bottom of note 60's row, with the C line
    // on that row's last pixel row; nothing of it lies below.
    const auto image = pitchRulerAt (18, 50);
    const int bottom = (128 - 60 - 50) * 18;
    const auto labelInk = [] (juce::Colour c) { return c.getRed() > 120 && c.getRed() == c.getGreen(); };
    const auto label = gui::inkBounds (image.getClippedImage ({ 0, bottom - 30, 34, 40 }), labelInk);

    EXPECT_EQ (label.getBottom() + bottom - 30, bottom);
    EXPECT_GE (label.getY() + bottom - 30, bottom - 20);
    EXPECT_EQ (label.getX(), 2);
    EXPECT_TRUE (near (image.getPixelAt (20, bottom - 1), juce::Colour (0xffe9e9e9), 1));
    EXPECT_TRUE (near (image.getPixelAt (20, bottom - 2), rulerBack, 1) || labelInk (image.getPixelAt (20, bottom - 2)));
    EXPECT_GE (gui::countInk (image, { 4, bottom - 20, 30, 19 }, labelInk), 20);
}

TEST_F (SequencerRulers, DragAndWheelAskForAScroll)
{
    model().noteOffset = 40;
    gui::Mouse mouse (pitch);

    mouse.press (30, 100);
    mouse.drag (30, 117);  // less than a row down
    mouse.drag (30, 83);   // less than a row up
    mouse.drag (30, 145);  // 2.5 rows down
    mouse.drag (30, 55);   // 2.5 rows up
    mouse.release (30, 55);
    EXPECT_EQ (scrolls.take(), (std::vector<std::pair<char, int>> { { 'o', 40 }, { 'o', 40 }, { 'o', 38 }, { 'o', 42 } }));
    EXPECT_EQ (model().noteOffset, 40);

    mouse.wheel (30, 100, 0.5f);
    mouse.wheel (30, 100, -0.5f);
    mouse.wheel (30, 100, 0.0f, 0.7f);
    mouse.wheel (30, -3, 0.5f);
    EXPECT_EQ (scrolls.take(), (std::vector<std::pair<char, int>> { { 's', -2 }, { 's', 2 }, { 's', 0 } }));
}
