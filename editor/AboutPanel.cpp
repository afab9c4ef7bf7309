/*
 * Shows a dimmed overlay with a background picture, a version line and an emblem. These are drawn
 * in a fixed 600-by-480 content space that fitToEditor scales down and places for the editor's
 * size. The constructor loads both pictures and, for a positive time, starts a close timer. A
 * click or the timer only sends the change message, so the owner must listen for it and remove the
 * panel.
 */
#include "AboutPanel.h"
#include "panel/BringToFront.h"
#include "panel/SkinArt.h"

AboutPanel::AboutPanel (const juce::String& versionText, int autoCloseMs)
    : version (versionText)
{
    backgroundPicture = SkinArt::load ("about_background_png");
    emblemPicture = SkinArt::load ("about_emblem_png");
    setWantsKeyboardFocus (true);

    if (autoCloseMs > 0)
    {
        autoCloseRunning = true;
        startTimer (juce::jmax (1, autoCloseMs));
    }
}

AboutPanel::~AboutPanel()
{
    stopTimer();
}

void AboutPanel::fitToEditor (int w, int h)
{
    // Shrunk to fit a small editor, so the version line and the emblem stay inside.
    contentScale = juce::jmin (1.0f, (float) w / (float) contentWidth, (float) h / (float) drawnHeight);
    const int drawnW = (int) ((float) contentWidth * contentScale), drawnH = (int) ((float) drawnHeight * contentScale);
    contentX = (w - drawnW) / 2;
    // The content is centred across and set a third of the way down the free height, clamped so
    // the drawn part stays inside: for 400 by 300 the scale is min(1, 0.667, 0.625) = 0.625 and
    // the drawn box 375 by 300, so contentX is 12 and contentY is clamped from 4 to 0.
    contentY = juce::jlimit (0, juce::jmax (0, h - drawnH), (h - (int) ((float) contentHeight * contentScale)) / 3);
    setBounds (0, 0, w, h);
    bringToFront (*this);
}

juce::Rectangle<int> AboutPanel::contentArea() const
{
    return { contentX, contentY, (int) ((float) contentWidth * contentScale), (int) ((float) drawnHeight * contentScale) };
}

juce::String AboutPanel::versionLine() const
{
    return "Version " + version + " " + " - March 28, 2025";
}

void AboutPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x66000000));

    // From here on everything draws in unscaled content coordinates, so cx and cy stay zero.
    g.addTransform (juce::AffineTransform::scale (contentScale).translated ((float) contentX, (float) contentY));
    const int cx = 0, cy = 0;

    if (backgroundPicture.isValid())
        g.drawImageAt (backgroundPicture, cx, cy);

    g.setColour (juce::Colour (0xffffffff));
    g.setFont (juce::Font ("Arial", 15.0f, juce::Font::plain));
    g.drawText (versionLine(), cx + 420, cy + 340, 300, 30, juce::Justification::centredLeft, true);

    if (emblemPicture.isValid())
        g.drawImage (emblemPicture, cx + 400, cy + 390, 194, 81, 0, 0, emblemPicture.getWidth(), emblemPicture.getHeight());
}

void AboutPanel::mouseDown (const juce::MouseEvent&)
{
    sendChangeMessage();
}

void AboutPanel::timerCallback()
{
    // The timer is stopped before the message is sent, so the close request goes out once.
    autoCloseRunning = false;
    stopTimer();
    sendChangeMessage();
}
