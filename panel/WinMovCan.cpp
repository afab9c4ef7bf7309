#include "panel/WinMovCan.h"
#include "panel/SkinArt.h"

WinMovCan::WinMovCan()
{
    buttonImage = SkinArt::load ("window_buttons_png");
    setSize (17, 30);
}

WinMovCan::~WinMovCan() = default;

void WinMovCan::sendCode (int code)
{
    listeners.call ([this, code] (winToolListener& l) { l.windowToolCode (this, code); });
}

void WinMovCan::paint (juce::Graphics& g)
{
    // Only the close symbol of the strip; the lower rows stay empty.
    if (buttonImage.isValid())
        g.drawImage (buttonImage, 0, 0, 17, 15, 36, 0, 17, 15);
}

void WinMovCan::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
}

void WinMovCan::mouseUp (const juce::MouseEvent&)
{
    if (! std::exchange (pressed, false))
        return;

    // The owner may close the window in its call: nothing of this object is used after it.
    sendCode (WindowToolClose);
}
