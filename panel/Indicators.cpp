/*
 * Paints the small editor indicators and handles their mouse input: an LED switch, a seven-segment
 * readout of bank and program, the zoom handle and a configurable text label. The image-based
 * widgets load their skin art once, at construction, and skip drawing any image that is not valid.
 * A click or drag updates a public field and then sends a change message; the owner reads fields
 * such as switchedOn, code or requestedHeight in its callback. The seven-segment readout asks the
 * processor's device link for the shown bank and program at every paint.
 */
#include "Indicators.h"
#include "core/PluginProcessor.h"
#include "panel/SkinArt.h"
#include "platform/Fonts.h"

namespace
{
// Truncates toward zero, so a scaled coordinate never rounds up: 25 * 1.5 = 37.5 becomes 37.
int truncated (double value)
{
    return (int) value;
}
}

//==============================================================================
SwitchLED::SwitchLED (const juce::String& captionText, float captionSize)
    : caption (captionText), ledImage (SkinArt::load ("led_sprite_png")), fontSize (captionSize)
{
    // The widget places itself at a fixed spot in its parent.
    setBounds (54, 21, 100, 15);
}

SwitchLED::~SwitchLED() = default;

void SwitchLED::mouseDown (const juce::MouseEvent& e)
{
    // The LED and the few pixels after it.
    if (e.position.x >= 20.0f)
        return;

    // The state flips before the message goes out, so the owner reads the new value in its
    // callback.
    switchedOn = ! switchedOn;
    sendChangeMessage();
    repaint();
}

void SwitchLED::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff000000));

    if (ledImage.isValid())
        g.drawImage (ledImage, 0, 5, 14, 9, switchedOn ? 15 : 0, 0, 14, 9);

    g.setColour (captionColour);
    g.setFont (MorvikFonts::arial (fontSize));
    g.drawText (caption, 20, 0, 140, 18, juce::Justification::centredLeft, true);
}

//==============================================================================
SevenSeg::SevenSeg (MorvikAudioProcessor* owner)
    : processor (owner),
      digitStrip (SkinArt::load ("seven_seg_digits_png")),
      frameImage (SkinArt::load ("seven_seg_frame_png"))
{
    setSize (40, 10);
}

SevenSeg::~SevenSeg() = default;

void SevenSeg::setScaleAndBounds (float newScale, int x, int y, int width, int height)
{
    scale = newScale;
    setBounds (x, y, width, height);
}

std::array<int, 3> SevenSeg::glyphCells (int bank, int program)
{
    // The program is shown one-based: program 11 gives n = 12, so the cells are tens 1 and units
    // 2. The tens cell is only ever 0 or 1.
    const int n = program + 1;
    // Banks 16-31 (factory) show the same glyphs as banks 0-15.
    const int bankCell = bank < 16 ? bank + 1 : bank - 15;
    // Bank 3 gives cell 4 and bank 20 gives cell 5, so bank, program 3, 11 comes out as {4, 1, 2}.
    return { bankCell, n >= 10 ? 1 : 0, n >= 10 ? n - 10 : n };
}

void SevenSeg::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff000000));

    if (frameImage.isValid())
        g.drawImage (frameImage, 0, 0, getWidth(), getHeight(), 0, 0, 144, 70);

    // With no processor only the frame is drawn.
    if (processor == nullptr || ! digitStrip.isValid())
        return;

    auto& device = processor->getDeviceLink();
    const auto cells = glyphCells (device.shownBank(), device.shownProgram());
    const int xs[3] = { 2, 25, 48 };

    for (int i = 0; i < 3; ++i)
    {
        // A number outside the strip has no glyph.
        if (! juce::isPositiveAndBelow (cells[(size_t) i], 17))
            continue;

        const auto source = cellSource (cells[(size_t) i]);
        // Only the destination is scaled. At scale 1.5 the second glyph lands at x 37 and is 36 x
        // 49, taken from the 24 x 33 source cell.
        g.drawImage (digitStrip,
                     truncated (xs[i] * scale), truncated (6 * scale), truncated (24 * scale), truncated (33 * scale),
                     source.getX(), source.getY(), source.getWidth(), source.getHeight());
    }
}

void SevenSeg::mouseDown (const juce::MouseEvent&)
{
    sendChangeMessage();
}

//==============================================================================
CorButton::CorButton()
    : boxImage (SkinArt::load ("zoom_box_png")), gripImage (SkinArt::load ("zoom_grip_png"))
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    setSize (52, 14);
}

CorButton::~CorButton() = default;

void CorButton::mouseMove (const juce::MouseEvent& e)
{
    // Only the grip, x 39 and up, shows the resize cursor.
    setMouseCursor (e.x >= gripStartX ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void CorButton::mouseDown (const juce::MouseEvent& e)
{
    // A press left of the grip clears gripPressed, so the drag and release that follow do nothing.
    if (e.x < gripStartX)
    {
        gripPressed = false;
        return;
    }

    // Nothing is told yet: the press alone changes nothing, and the drag starts from the
    // panel's height as it is now.
    gripPressed = true;
    gripMoved = false;
    code = gripPressedCode;
    pressY = e.y;
    dragOffsetY = 0;
    // baseHeight must be set by the owner before the press, because every requested height is
    // measured from it.
    requestedHeight = lastRequestedHeight = baseHeight;
}

void CorButton::mouseDrag (const juce::MouseEvent& e)
{
    if (! gripPressed)
        return;

    // The handle moves with the panel's edge, so this is the movement since the last resize.
    dragOffsetY = e.y - pressY;
    code = draggingCode;
    // With baseHeight 600 and pressY 5, a pointer at y 12 gives an offset of 7 and a request of
    // 607.
    requestedHeight = baseHeight + dragOffsetY;

    // A message is sent only when the height changes, so a drag that wobbles on the same pixel
    // sends nothing.
    if (requestedHeight != lastRequestedHeight)
    {
        gripMoved = true;
        sendChangeMessage();
    }

    lastRequestedHeight = requestedHeight;
}

void CorButton::mouseUp (const juce::MouseEvent&)
{
    // A press and release without any movement sends no message at all.
    if (! gripPressed || ! gripMoved)
        return;

    // The last drag's height: the panel has been resized to it already, so the base and the
    // offset would count that step twice.
    requestedHeight = lastRequestedHeight;
    code = releasedCode;
    sendChangeMessage();
}

void CorButton::paint (juce::Graphics& g)
{
    // Narrower than 15 pixels, the widget is drawn as the grip alone.
    if (getWidth() < 15)
    {
        if (gripImage.isValid())
            g.drawImage (gripImage, 0, 0, 14, 14, 0, 0, gripImage.getWidth(), gripImage.getHeight());
        return;
    }

    g.setColour (juce::Colour (0xff000000));

    if (boxImage.isValid())
        g.drawImage (boxImage, 0, 0, 50, 14, 0, 0, boxImage.getWidth(), boxImage.getHeight());

    g.setFont (MorvikFonts::arial (12.0f));
    // The percentage is centred in the box's left 36 pixels, clear of the grip.
    g.drawText (juce::String (percent) + "%", 0, 0, 36, 14, juce::Justification::centred, true);
}

//==============================================================================
VyrLabel::VyrLabel() = default;
VyrLabel::~VyrLabel() = default;

void VyrLabel::setup (const juce::String& newText, const juce::String& newFontName, float newFontSize)
{
    // setup also resets the colour, justification and style, so any change to those must come
    // after it.
    text = newText;
    fontName = newFontName;
    fontSize = newFontSize;
    textColour = juce::Colour (0xffffffff);
    justification = juce::Justification::centred;
    fontStyle = juce::Font::plain;
}

void VyrLabel::setText (const juce::String& newText)
{
    // An unchanged text returns early and does not repaint.
    if (newText == text)
        return;

    text = newText;
    repaint();
}

void VyrLabel::setBackground (juce::uint32 newFill, juce::uint32 newBorder)
{
    backgroundMode = filledWithBorder;
    fillColour = juce::Colour (newFill);
    borderColour = juce::Colour (newBorder);
    // Opaque is set because the fill covers the whole area.
    setOpaque (true);
}

void VyrLabel::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;

    // The comparisons are strict, so a press on the left or top edge pixel does not count.
    if (p.x > 0.0f && p.y > 0.0f && p.x < (float) getWidth() && p.y < (float) getHeight())
        sendChangeMessage();
}

void VyrLabel::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds();

    // The modes are ordered: any mode above none fills, and only the bordered mode also draws the
    // 1-pixel frame.
    if (backgroundMode > noBackground)
    {
        g.setColour (fillColour);
        g.fillRect (area);
    }

    if (backgroundMode > filled)
    {
        g.setColour (borderColour);
        g.drawRect (area, 1);
    }

    // Before setup there is no font name: the default face rather than whatever the system picks.
    g.setFont (juce::Font (fontName.isNotEmpty() ? fontName : juce::Font::getDefaultSansSerifFontName(), fontSize, fontStyle));
    g.setColour (textColour);
    g.drawText (text, area, juce::Justification (justification), false);
}
