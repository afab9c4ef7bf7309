/*
 * Shows the bank and program number, program name and category over a stretched LCD picture, with
 * every design coordinate multiplied by scale. Each setter stores its values, rebuilds numberText
 * when the bank or program changes, and repaints. A click either posts an event to the processor's
 * device link or sets clickCode and broadcasts a change, so listeners read clickCode in their
 * change callback.
 */
#include "LCD_Comp.h"
#include "ControlPainting.h"
#include "SkinArt.h"
#include "core/PluginProcessor.h"
#include "core/ValueTexts.h"
#include "devicelink/DeviceEvent.h"

LCD_Comp::LCD_Comp (MorvikAudioProcessor* p, bool isCommandMode)
    : processor (p), commandMode (isCommandMode)
{
    lcdImage = SkinArt::load ("lcd_png");
    setSize (238, 64);
}

LCD_Comp::~LCD_Comp() = default;

juce::String LCD_Comp::formatNumber (int bankNumber, int programNumber)
{
    // Programs are stored from 0 but shown from 1 with at least two digits: program 4 gives "05",
    // and program 99 gives "100".
    const int n = programNumber + 1;
    return formatBankShortName (bankNumber) + (n < 10 ? "0" : "") + juce::String (n);
}

void LCD_Comp::setPlacement (int x, int y, float s)
{
    // The design box is 238 x 64 at scale 1. At scale 1.5 and x 100, the bounds start at x 150 and
    // are 357 x 96.
    scale = s;
    setBounds ((int) ((float) x * s), (int) ((float) y * s), (int) (238.0f * s), (int) (64.0f * s));
    repaint();
}

void LCD_Comp::setProgram (int bankNumber, int programNumber)
{
    bank = bankNumber;
    program = programNumber;
    numberText = formatNumber (bank, program);
    repaint();
}

void LCD_Comp::setContent (int bankNumber, int programNumber, int categoryNumber, const juce::String& name,
                           const juce::String& category, const juce::String& t1, const juce::String& t2)
{
    bank = bankNumber;
    program = programNumber;
    numberText = formatNumber (bank, program);
    this->category = categoryNumber;
    nameText = name;
    categoryText = category;
    text1 = t1;
    text2 = t2;
    repaint();
}

void LCD_Comp::setName (const juce::String& name)
{
    nameText = name;
    repaint();
}

void LCD_Comp::mouseDown (const juce::MouseEvent& e)
{
    if (commandMode)
    {
        if (processor != nullptr)
            processor->device.postEvent (EventLcdClicked);
        return;
    }

    // Set before the broadcast so listeners can read it: 2 for a click left of design x 160, 3 for
    // one at or right of it.
    clickCode = (float) e.getPosition().x < 160.0f * scale ? 2 : 3;
    sendChangeMessage();
}

void LCD_Comp::paint (juce::Graphics& g)
{
    using ControlPainting::scaledBox;
    const float s = scale;

    g.fillAll (juce::Colour (0xff000000));

    if (lcdImage.isValid())
        g.drawImage (lcdImage, 0, 0, (int) (238.0f * s), (int) (64.0f * s), 0, 0, 238, 64);

    g.setColour (juce::Colour (0xffdddddd));
    ControlPainting::drawText (g, numberText, scaledBox (12, 9, 104, 14, s), 14.0f * s, juce::Justification (1), true);
    ControlPainting::drawText (g, nameText, scaledBox (12, 30, 170, 12, s), 18.0f * s, juce::Justification (1), true);
    ControlPainting::drawText (g, categoryText, scaledBox (20, 9, 208, 13, s), 12.0f * s, juce::Justification (2), true);
}
