/*
 * Draws and runs three kinds of push button. VyrBut and WexBut style 0 fill an ImageLook from
 * their fields at each paint and hand it to paintImageLook, which stretches a background picked by
 * height, shades it for hover and press, and centres the caption; WexBut's other styles paint a
 * flat box. Mouse callbacks set hover and pressed and repaint. VyrBut reports a release inside,
 * WexBut the press and a release inside, and LibBut enter, exit and press. releasedInside is the
 * shared test for a release.
 */
#include "VyrBut.h"
#include "panel/SkinArt.h"
#include "platform/Fonts.h"

namespace
{
// A release counts as inside up to and including the right and bottom edges.
bool releasedInside (const juce::Component& c, const juce::MouseEvent& e)
{
    // Position is relative to the component, so a button 80 wide counts x = 80.0 as inside and x =
    // 80.5 as outside.
    const auto p = e.position;
    return p.x >= 0.0f && p.y >= 0.0f && p.x <= (float) c.getWidth() && p.y <= (float) c.getHeight();
}
}

namespace ButtonArt
{
juce::Image backgroundForHeight (int height)
{
    // Thresholds are inclusive: height 17 gets the 18 image, and 21 and above get the 22 one.
    if (height <= 16) return SkinArt::load ("button_bg_16_png");
    if (height <= 18) return SkinArt::load ("button_bg_18_png");
    if (height <= 20) return SkinArt::load ("button_bg_20_png");
    return SkinArt::load ("button_bg_22_png");
}

void paintImageLook (juce::Graphics& g, int W, int H, const ImageLook& look)
{
    const auto& image = look.background;
    // An invalid image gives S = 0, which skips all image drawing below and leaves only the
    // shading and the caption.
    const int S = image.isValid() ? look.sourceHeight : 0;
    // Centres the image's height in the button: H 22 with imageHeight 18 gives y0 = 2, and equal
    // heights give y0 = 0.
    const int y0 = (int) ((double) (H - look.imageHeight) * 0.5);

    // Images draw with the current colour's opacity, so an opaque colour draws them at full
    // strength.
    g.setColour (juce::Colour (0xff000000));

    // A zero-sized source would make an infinite stretch.
    if (S > 0 && W > 0)
    {
        if (W < 100)
        {
            // On a narrow button the first W source columns are drawn one to one and stretched
            // only vertically, from S rows to H.
            g.drawImage (image, 0, y0, W, H, 0, 0, W, S);
        }
        else
        {
            // On a wide button the 10-column slice starting at x 2 is stretched over the whole
            // width, then the left 2-pixel edge is drawn over it; a button 150 wide stretches 10
            // columns to 150.
            g.drawImage (image, 0, y0, W, H, 2, 0, 10, S);
            g.drawImage (image, 0, y0, 2, H, 0, 0, 2, S);
        }

        // The right cap comes from source columns 98-99 and is drawn at every width.
        g.drawImage (image, W - 2, y0, 2, H, 98, 0, 2, S);
    }

    // Hover and press shades stack: together they darken by 0x11 plus 0x22 alpha.
    if (look.hover)
    {
        g.setColour (juce::Colour (0x11000000));
        g.fillRect (0, 0, W, H);
    }

    if (look.pressed)
    {
        g.setColour (juce::Colour (0x22000000));
        g.fillRect (0, 0, W, H);
    }

    // The caption is drawn last so no shade covers it; ellipsis is off, so long text is clipped.
    g.setColour (look.captionColour);
    g.setFont (MorvikFonts::arial (look.fontSize));
    g.drawText (look.caption, 0, 0, W, H, juce::Justification::centred, false);
}
}

//==============================================================================
VyrBut::VyrBut (const juce::String& captionText, int buttonId) : caption (captionText), id (buttonId)
{
}

VyrBut::~VyrBut() = default;

void VyrBut::setup (int x, int y, int width, int height, bool applyBounds)
{
    placement = { x, y, width, height };
    imageHeight = height;
    // The background is chosen only here; a later setBounds to another height keeps this image and
    // imageHeight.
    backgroundImage = ButtonArt::backgroundForHeight (height);
    captionColour = juce::Colour (0xff000000);
    pressedCaptionColour = juce::Colour (0xffffffff);
    fontSize = 12.0f;

    // With applyBounds false only placement and the look are stored, and the owner places the
    // button itself.
    if (applyBounds)
        setBounds (x, y, width, height);
}

void VyrBut::setPosition (int x, int y)
{
    placement.x = x;
    placement.y = y;
    // Keeps the size last given to setup.
    setBounds (x, y, placement.width, placement.height);
}

void VyrBut::paint (juce::Graphics& g)
{
    ButtonArt::ImageLook look;
    look.background = backgroundImage;
    look.sourceHeight = backgroundImage.isValid() ? backgroundImage.getHeight() : 0;
    look.imageHeight = imageHeight;
    look.hover = hover;
    look.pressed = pressed;
    look.caption = caption;
    look.fontSize = fontSize;
    // The pressed caption colour is used only while the mouse is held.
    look.captionColour = pressed ? pressedCaptionColour : captionColour;
    ButtonArt::paintImageLook (g, getWidth(), getHeight(), look);
}

void VyrBut::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void VyrBut::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void VyrBut::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void VyrBut::mouseUp (const juce::MouseEvent& e)
{
    // A release with no press seen by this button does nothing.
    if (! pressed)
        return;

    pressed = false;
    // Also after a release outside, or the button would stay drawn pressed.
    repaint();

    // The listener call comes last, after the repaint, so nothing here touches the button once the
    // listener has run.
    if (releasedInside (*this, e))
        listeners.call ([this] (vyrbutListener& l) { l.buttonClicked (this, id); });
}

//==============================================================================
WexBut::WexBut (const juce::String& captionText, int buttonId, int buttonStyle)
    : caption (captionText), id (buttonId), style (buttonStyle)
{
}

WexBut::~WexBut() = default;

void WexBut::setup (int x, int y, int width, int height, int)
{
    // The fifth argument is not used. Unlike VyrBut::setup, this always places the button.
    placement = { x, y, width, height };
    imageHeight = height;

    // The flat style has no background and draws its own colours, so only the font size is set.
    if (isFlat())
    {
        fontSize = 11.0f;
    }
    else
    {
        backgroundImage = ButtonArt::backgroundForHeight (height);
        captionColour = juce::Colour (0xff000000);
        pressedCaptionColour = juce::Colour (0xffffffff);
        fontSize = 12.0f;
    }

    setBounds (x, y, width, height);
}

void WexBut::setOn (bool shouldBeOn)
{
    // The image look has no on state, and an unchanged state skips the repaint.
    if (! isFlat() || on == shouldBeOn)
        return;

    on = shouldBeOn;
    repaint();
}

void WexBut::setPosition (int x, int y)
{
    placement.x = x;
    placement.y = y;
    setBounds (x, y, placement.width, placement.height);
}

void WexBut::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();

    if (isFlat())
    {
        // In the flat look the fill shows on or off; hover and press are not drawn. The caption
        // sits one pixel in from the border.
        g.setColour (juce::Colour (on ? 0xff424dcc : 0xff1c1f1d));
        g.fillRect (0, 0, W, H);
        g.setColour (juce::Colour (0xffaaaaaa));
        g.drawRect (0, 0, W, H, 1);
        g.setColour (juce::Colour (0xffffffff));
        g.setFont (MorvikFonts::arial (fontSize));
        g.drawText (caption, 1, 1, W, H, juce::Justification::centred, false);
        return;
    }

    ButtonArt::ImageLook look;
    look.background = backgroundImage;
    // Only the upper half of the image is used.
    look.sourceHeight = backgroundImage.isValid() ? backgroundImage.getHeight() / 2 : 0;
    look.imageHeight = imageHeight;
    look.hover = hover;
    look.pressed = pressed;
    look.caption = caption;
    look.fontSize = fontSize;
    look.captionColour = pressed ? pressedCaptionColour : captionColour;
    ButtonArt::paintImageLook (g, W, H, look);
}

void WexBut::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void WexBut::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void WexBut::mouseDown (const juce::MouseEvent&)
{
    // A press listener may delete the button; the SafePointer is then null and the press is not
    // recorded.
    const juce::Component::SafePointer<WexBut> self (this);
    listeners.call ([this] (WexButListener& l) { l.wexButEvent (WexButPressed, id); });

    if (self == nullptr)
        return;

    pressed = true;
    repaint();
}

void WexBut::mouseUp (const juce::MouseEvent& e)
{
    if (! pressed)
        return;

    pressed = false;
    repaint();

    if (releasedInside (*this, e))
    {
        // The change message arrives later on the message thread, while the release listeners run
        // now; both happen only for a release inside.
        sendChangeMessage();
        listeners.call ([this] (WexButListener& l) { l.wexButEvent (WexButReleased, id); });
    }
}

//==============================================================================
LibBut::LibBut (const juce::String& captionText, int buttonId, float captionSize)
    : caption (captionText), id (buttonId), fontSize (captionSize),
      bodyImage (SkinArt::load ("lib_button_body_png")),
      endImage (SkinArt::load ("lib_button_end_png"))
{
    // This size holds only until setPosition gives the fixed 100 x 34.
    setSize (60, 40);
}

LibBut::~LibBut() = default;

void LibBut::setPosition (int x, int y)
{
    setBounds (x, y, 100, 34);
    repaint();
}

void LibBut::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    // Centres the 24-high strip: a height of 34 gives y0 = 5.
    const int y0 = (H - 24) / 2;

    g.setColour (juce::Colour (0xff000000));

    if (bodyImage.isValid())
        g.drawImage (bodyImage, 0, y0, 100, 24, 0, 0, bodyImage.getWidth(), bodyImage.getHeight());

    if (endImage.isValid())
        g.drawImage (endImage, W - 5, y0, 5, 24, 0, 0, endImage.getWidth(), endImage.getHeight());

    if (caption.isNotEmpty())
    {
        g.setColour (juce::Colour (0xfff7f7f7));
        g.setFont (MorvikFonts::arial (fontSize));
        // Ellipsis is allowed here, so a long caption ends in dots instead of being cut.
        g.drawText (caption, 0, 0, W, H, juce::Justification::centred, true);
    }
}

void LibBut::mouseEnter (const juce::MouseEvent&)
{
    listeners.call ([this] (LibButListener& l) { l.libButEntered (this, id); });
}

void LibBut::mouseExit (const juce::MouseEvent&)
{
    listeners.call ([this] (LibButListener& l) { l.libButExited (this, id); });
}

// There is no mouseUp: the press alone reports the click, even if the pointer then leaves.
void LibBut::mouseDown (const juce::MouseEvent&)
{
    listeners.call ([this] (LibButListener& l) { l.libButClicked (this, id); });
}
