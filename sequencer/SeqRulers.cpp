/*
 * Draws the two rulers around the note grid. Each renders a full image (64 step numbers, or 128
 * note rows at the model's row height) and paints by copying the slice selected by the model's
 * stepOffset or noteOffset. The step ruler dims the columns past the length, which it reads at
 * paint time. The keyboard turns drags and wheel turns into scroll requests to its listeners. Both
 * read stepWidth, noteHeight and rulerWidth from the shared model, so after a zoom
 * renderRulerImage has to run again.
 */
#include "SeqRulers.h"
#include "SeqPolyClass.h"

namespace
{
const juce::Colour rulerBackground (0xff423e44);
const juce::Colour lineColour (0xff2d2b26);

juce::Font rulerFont()
{
    return juce::Font ("Arial", 14.0f, juce::Font::plain);
}
}

//==============================================================================
Sqp_Horizontal_Control::Sqp_Horizontal_Control (SeqPolyClass* m, int modeIn, int trackIn)
    : mode (modeIn), track (trackIn), model (m), runner (std::make_unique<runnerClass>())
{
    runner->setBounds (0, 16, 2, 20);
    addAndMakeVisible (*runner);
    renderRulerImage();
}

Sqp_Horizontal_Control::~Sqp_Horizontal_Control() = default;

void Sqp_Horizontal_Control::renderRulerImage()
{
    const int w = model->stepWidth;
    // The image has one cell per step at the current stepWidth: with w = 30 it is 1920 pixels
    // wide, and a change of stepWidth needs a new render.
    rulerImage = juce::Image (juce::Image::RGB, 64 * w, rulerHeight, true);
    juce::Graphics g (rulerImage);

    g.setColour (rulerBackground);
    g.fillRect (0, 0, 64 * w, rulerHeight);

    g.setColour (lineColour);
    for (int i = 0; i < 64; ++i)
        g.fillRect (i * w, 0, 1, rulerHeight);

    g.setFont (rulerFont());
    g.setColour (juce::Colour (0xfff4f4f4));
    for (int m = 1; m <= 64; ++m)
        g.drawText (juce::String (m), (m - 1) * w, 0, w, rulerHeight, juce::Justification::centred, true);
}

void Sqp_Horizontal_Control::setLastStep (int newLastStep)
{
    if (newLastStep == lastStep)
        return;

    lastStep = newLastStep;
    repaint();
}

void Sqp_Horizontal_Control::paint (juce::Graphics& g)
{
    const int w = model->stepWidth;
    const int o = model->stepOffset * w;

    g.setColour (rulerBackground);
    g.fillRect (0, 0, getWidth(), rulerHeight);

    g.setColour (juce::Colour (0xff000000));
    g.drawImageAt (rulerImage, -o, 0);

    // The length is read at paint time: setLastStep is what brings a change on screen.
    const int length = model->getLength() + 1;
    // With w = 30, stepOffset 2 and a length of 16, x0 = 480 - 60 = 420, and everything to the
    // right of it is dimmed. A length byte of 0 gives x0 = -60, which is clamped to 0 and dims the
    // whole ruler.
    const int x0 = length * w - o;

    if (x0 < getWidth())
    {
        g.setColour (juce::Colour (0xaa423e44));
        g.fillRect (juce::jmax (0, x0), 0, getWidth() - juce::jmax (0, x0), getHeight());
    }
}

//==============================================================================
Sqp_Vertical_Control::Sqp_Vertical_Control (SeqPolyClass* m) : model (m) {}

void Sqp_Vertical_Control::addListener (sVer_Listener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    listeners.addIfNotAlreadyThere (listener);
}

void Sqp_Vertical_Control::resized()
{
    renderRulerImage();
}

void Sqp_Vertical_Control::renderRulerImage()
{
    const int h = juce::jmax (1, model->noteHeight);
    const int W = model->rulerWidth;

    // Both images are at least 1 pixel in each direction, so a zero-size component still gets
    // valid images.
    viewImage = juce::Image (juce::Image::RGB, juce::jmax (1, getWidth()), juce::jmax (1, getHeight()), true);
    rulerImage = juce::Image (juce::Image::RGB, juce::jmax (1, W), 128 * h, true);

    juce::Graphics g (rulerImage);
    g.fillAll (rulerBackground);

    const bool rounded = h > 15;
    const float corner = h > 20 ? 4.0f : 2.0f;
    const float line = h > 20 ? 2.0f : 1.0f;
    const float x = (float) (W - 34);

    // Bars go down from a pass's top row, so m counts notes downward: with k = 1, m = 0 is note 11
    // and m = 1 is note 10. The sharp offsets 1, 3, 5, 8 and 10 fall on notes 10, 8, 6, 3 and 1 of
    // the octave.
    const auto bar = [&] (int top, int m) { return juce::Rectangle<float> (x, (float) (top + m * h), 34.0f, (float) h); };
    const auto isSharp = [] (int m) { return m == 1 || m == 3 || m == 5 || m == 8 || m == 10; };

    // Octave passes from the lowest upwards; pass k's top row is note 12k - 1.
    for (int k = 0; k < 12; ++k)
    {
        const int top = (128 - 12 * k) * h;

        // The black keys are drawn before the naturals; each bar sits on its own row, so none
        // overlap.
        for (int sharp = 1; sharp >= 0; --sharp)
        {
            g.setColour (sharp ? juce::Colour (0xff000000) : juce::Colour (0xffe7e4e4));

            for (int m = 0; m < 12; ++m)
                if (isSharp (m) == (sharp == 1))
                    rounded ? g.fillRoundedRectangle (bar (top, m), corner) : g.fillRect (bar (top, m));
        }

        g.setColour (juce::Colour (0xff494949));

        for (int m = 0; m < 12; ++m)
        {
            // Thin outlines lie on the bar's own edge pixels, so they stay crisp.
            if (! rounded)
                g.drawRect (bar (top, m).toNearestInt(), 1);
            else
                g.drawRoundedRectangle (line < 2.0f ? bar (top, m).reduced (0.5f) : bar (top, m), corner, line);
        }
    }

    g.setColour (juce::Colour (0xffe9e9e9));
    g.setFont (rulerFont());

    for (int n = 0; n <= 120; n += 12)
    {
        // b is the bottom edge of note n's row, 127 - n, and the label sits in the 20 pixels above
        // it: with h = 18, the C at note 60 gets b = 68 * 18 = 1224.
        const int b = (128 - n) * h;
        g.drawText (SeqPolyClass::noteName (n), 4, b - 20, 200, 20, juce::Justification::left, true);
        g.fillRect (2, b - 1, 31, 1); // the C line, on the last pixel row of the C's own row
    }
}

void Sqp_Vertical_Control::updateView()
{
    if (! viewImage.isValid() || ! rulerImage.isValid())
        return;

    juce::Graphics g (viewImage);
    g.setColour (juce::Colour (0xff000000));
    // The row height the image was rendered at, even if a zoom has not re-rendered it yet.
    g.drawImageAt (rulerImage, 0, -model->noteOffset * (rulerImage.getHeight() / 128));
}

void Sqp_Vertical_Control::paint (juce::Graphics& g)
{
    // The slice is rebuilt on every paint, so a change of noteOffset shows after a repaint alone.
    updateView();
    g.setColour (juce::Colour (0xff000000));
    g.drawImageAt (viewImage, 0, 0);
}

void Sqp_Vertical_Control::mouseDown (const juce::MouseEvent& e)
{
    dragStartOffset = model->noteOffset;
    dragStartY = e.getPosition().y;
}

void Sqp_Vertical_Control::mouseDrag (const juce::MouseEvent& e)
{
    // Integer division rounds toward zero: with rows 18 high, a 40-pixel downward drag gives d = 2
    // and asks for dragStartOffset - 2. Because the offset is measured from the press each time,
    // steps of the drag never add up.
    const int d = (e.getPosition().y - dragStartY) / juce::jmax (1, model->noteHeight);

    for (int i = listeners.size(); --i >= 0;)
        listeners.getUnchecked (i)->setNoteOffset (dragStartOffset - d);
}

void Sqp_Vertical_Control::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Wheel events positioned above the component's top are ignored.
    if (e.getPosition().y < 0)
        return;

    // Only the direction counts: any upward turn requests -2, whatever its size.
    const int delta = wheel.deltaY > 0.0f ? -2 : wheel.deltaY < 0.0f ? 2 : 0;

    for (int i = listeners.size(); --i >= 0;)
        listeners.getUnchecked (i)->scrollNotes (delta);
}
