/*
 * Shows and edits the latency delay that the device link adds for the host's sample rate.
 * RateSlider turns arrow presses and drags into a millisecond value and broadcasts each user
 * change. MIDI_Sync listens to the slider and its labels, keeps one delay per sample-rate code in
 * `delays`, and rebroadcasts so that its owner can read `presetCode` and `delays`. setState loads
 * a state without any broadcast.
 */
#include "MIDI_Sync.h"
#include "devicelink/DeviceMenus.h"
#include "panel/SkinArt.h"
#include "platform/Fonts.h"

namespace
{
constexpr juce::uint32 labelFill = 0xff282828, labelBorder = 0xff575757, textColour = 0xfff3f3f3;
}

juce::String sampleRateCodeText (int code)
{
    static const char* const texts[] = { "44100 Hz", "48000 Hz", "88200 Hz", "96000 Hz", "176400 Hz", "192000 Hz" };
    // Codes outside 0 to 5, including negative ones, give an empty string rather than reading past
    // the table.
    return juce::isPositiveAndBelow (code, 6) ? juce::String (texts[code]) : juce::String();
}

juce::String latencyPresetName (int code)
{
    static const char* const names[] = { "USER", "SMALL", "MEDIUM", "LARGE" };
    // The code is shifted by 400 to index the table, so 402 gives "MEDIUM".
    return code >= 400 && code <= 403 ? juce::String (names[code - 400]) : juce::String();
}

//==============================================================================
RateSlider::RateSlider()
    : faceImage (SkinArt::load ("rate_slider_face_png")),
      pressedImage (SkinArt::load ("rate_slider_pressed_png"))
{
    setSize (200, 18);
}

RateSlider::~RateSlider()
{
    stopTimer();
}

void RateSlider::setValue (int milliseconds)
{
    // Clamped to 0 to 1000, so a drag left of the track or a held left arrow at 0 stays at 0.
    value = (float) juce::jlimit (0, (int) maximum, milliseconds);
    repaint();
}

void RateSlider::setValueAndNotify (int milliseconds)
{
    setValue (milliseconds);
    sendChangeMessage();
}

void RateSlider::mouseDown (const juce::MouseEvent& e)
{
    leftHeld = rightHeld = dragging = false;
    const float x = e.position.x;

    // Left of x = 18 is the left arrow and right of x = 182 is the right arrow. Anything between
    // only starts a drag, so a click on the track that does not move sets no value.
    if (x < (float) arrowWidth)
    {
        leftHeld = true;
        step = -1;
        // No step happens on the press itself; the first 1 ms step comes after 100 ms, then one
        // follows every 100 ms until mouseUp.
        startTimer (stepMs);
    }
    else if (x > (float) (arrowWidth + trackWidth))
    {
        rightHeld = true;
        step = 1;
        startTimer (stepMs);
    }
    else
    {
        dragging = true;
    }

    repaint();
}

void RateSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    // (x - 18) / 0.164, worked out as a ratio so that the track's right end gives exactly 1000.
    const double ms = ((double) e.position.x - arrowWidth) * (double) maximum / (double) trackWidth;
    // For example, a pointer at x = 100 gives (100 - 18) * 1000 / 164 = 500 ms.
    setValueAndNotify ((int) ms);
}

void RateSlider::mouseUp (const juce::MouseEvent&)
{
    leftHeld = rightHeld = false;
    dragging = false;
    stopTimer();
    repaint();
}

void RateSlider::timerCallback()
{
    // Each tick broadcasts, even when the clamp leaves the value unchanged at 0 or 1000.
    setValueAndNotify ((int) value + step);
}

void RateSlider::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffffffff));

    if (faceImage.isValid())
        g.drawImage (faceImage, 0, 0, 200, 18, 0, 0, 200, 18);

    if (pressedImage.isValid())
    {
        if (leftHeld)
            g.drawImage (pressedImage, 0, 0, arrowWidth, 18, 0, 0, arrowWidth, 18);

        if (rightHeld)
            g.drawImage (pressedImage, 182, 0, arrowWidth, 18, 182, 0, arrowWidth, 18);
    }

    // The black cover hides the part of the track right of the value. At 500 ms, p = 82, so x =
    // 100 to 182 is covered.
    const int p = (int) (value * (float) trackWidth / maximum);
    g.setColour (juce::Colours::black);
    g.fillRect (arrowWidth + p, 1, trackWidth - p, 16);

    g.setColour (juce::Colour (0xfffff2ff));
    g.setFont (MorvikFonts::arial (13.0f));
    g.drawText (juce::String ((int) value) + " ms", 28, 0, 140, 18, juce::Justification::centred, false);
}

//==============================================================================
MIDI_Sync::MIDI_Sync()
{
    for (auto* label : { &presetLabel, &rateLabel })
    {
        label->setup ({}, "Arial", 12.0f);
        label->setBackground (labelFill, labelBorder);
        label->addChangeListener (this);
    }

    presetLabel.setBounds (216, 30, 60, 14);
    // Added hidden, so showPresetMenu is reached only if something else makes the label visible.
    addChildComponent (presetLabel); // no preset is offered yet

    rateLabel.setBounds (76, 30, 60, 14);
    addAndMakeVisible (rateLabel);

    delayLabel.setText ("Delay:", juce::dontSendNotification);
    delayLabel.setFont (MorvikFonts::arial (12.0f));
    delayLabel.setJustificationType (juce::Justification::centredLeft);
    delayLabel.setColour (juce::Label::textColourId, juce::Colour (textColour));
    delayLabel.setEditable (false);
    delayLabel.setBounds (26, 48, 150, 24);
    addAndMakeVisible (delayLabel);

    slider.setBounds (76, 50, 200, 18);
    slider.addChangeListener (this);
    addAndMakeVisible (slider);

    setSize (400, 200);
}

MIDI_Sync::~MIDI_Sync()
{
    slider.removeChangeListener (this);
    presetLabel.removeChangeListener (this);
    rateLabel.removeChangeListener (this);
}

void MIDI_Sync::setState (int preset, int sampleRateCode, const juce::Array<int>& delayList)
{
    presetCode = preset;
    rateCode = sampleRateCode;
    delays = delayList;
    rateLabel.setText (sampleRateCodeText (rateCode));
    // setValue does not broadcast, so loading a state does not echo back to the owner. A rate code
    // with no stored delay shows 0.
    slider.setValue (juce::isPositiveAndBelow (rateCode, delays.size()) ? delays.getUnchecked (rateCode) : 0);
}

void MIDI_Sync::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (textColour));
    g.setFont (MorvikFonts::arial (12.0f));
    g.drawSingleLineText ("Latency settings:", 20, 14);
    g.drawSingleLineText ("S.Rate: ", 30, 41);
}

void MIDI_Sync::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &presetLabel)
    {
        showPresetMenu();
        return;
    }

    if (source != &slider)
        return; // the sample-rate label only shows

    // The delay is stored at the current rate code's slot when one exists. Otherwise it is
    // appended to the end of the list.
    if (juce::isPositiveAndBelow (rateCode, delays.size()))
        delays.set (rateCode, slider.getValue());
    else
        delays.add (slider.getValue());

    sendChangeMessage();
}

void MIDI_Sync::showPresetMenu()
{
    juce::PopupMenu menu;

    for (int code = 400; code <= 403; ++code)
        menu.addItem (code, latencyPresetName (code), true, false);

    DeviceMenus::show (menu, &presetLabel, [safe = juce::Component::SafePointer<MIDI_Sync> (this)] (int chosen)
    {
        // The SafePointer drops an answer that arrives after the panel is gone. Only ids 400 to
        // 403 are applied, so any lower result changes nothing.
        if (safe != nullptr && chosen >= 400)
            safe->applyPreset (chosen);
    });
}

void MIDI_Sync::applyPreset (int code)
{
    // Only USER shows the slider and its label. The other presets hide them and keep the stored
    // delays.
    const bool user = code == 400;
    slider.setVisible (user);
    delayLabel.setVisible (user);

    if (user && juce::isPositiveAndBelow (rateCode, delays.size()))
        delays.set (rateCode, 0);

    presetLabel.setText (latencyPresetName (code));
    presetCode = code;
    sendChangeMessage();
}
