/*
 * Waits on a timer for the synthesizer's global-parameter answer and then shows what it found in a
 * box over the settings page. start places the box and begins ticking. timerCallback either finds
 * `globalsReceived` set and runs checkGlobalSettings, or counts ticks until the attempts run out
 * and shows the not-connected notice. A broadcast tells the owner to let the scan go: when the
 * settings all match, or on any click.
 */
#include "MIDI_scan.h"
#include "devicelink/MidiCntrState.h"
#include "panel/VyrBut.h"
#include "platform/Fonts.h"

namespace
{
const char* const notConnectedTitle = "NOT CONNECTED!";
const char* const notConnectedLines[] = { "- Check USB/MIDI cables.",
                                          "- TAKE 5 global setting: SYSEX send/receive should be set to ON." };
const char* const warningTitle = "TAKE 5 Global settings should be set MANUALLY as follows:";

// Each entry pairs an index into the device's globals with the value that byte must hold and the
// line shown when it does not.
struct Requirement { int byte; int value; const char* line; };
constexpr Requirement requirements[] = {
    { 7, 1, "- MIDI Controller Send/Receive = ON" },
    { 6, 2, "- Parameter send = NRPN" },
    { 5, 2, "- Parameter Receive = ALL" },
};

void roundedBox (juce::Graphics& g, float x, float y, float w, float h)
{
    // Opaque: the page's controls below must not show through the box's text.
    g.setColour (juce::Colour (0xff15222a));
    g.fillRoundedRectangle (x, y, w, h, 10.0f);
    g.setColour (juce::Colour (0xddffffff));
    g.drawRoundedRectangle (x, y, w, h, 10.0f, 3.0f);
}
}

MIDI_scan::MIDI_scan (MidiCntrState& d, int attemptCount, int ticks)
    : device (d), attempts (attemptCount), ticksPerAttempt (ticks)
{
    dismissButton = std::make_unique<VyrBut> ("OK", 1111);
    dismissButton->setup (0, 0, 70, 18, false);
    dismissButton->addListener (this);
    addChildComponent (*dismissButton);
}

MIDI_scan::~MIDI_scan()
{
    stopTimer();
}

int MIDI_scan::neededWidth()
{
    // Each width adds the x offset its line is drawn at in paint (10, 30, 100 or 120), so the box
    // fits the widest one plus a 20-pixel margin.
    int widest = 10 + MorvikFonts::arial (17.0f, juce::Font::bold).getStringWidth (notConnectedTitle);

    for (auto* line : notConnectedLines)
        widest = juce::jmax (widest, 30 + MorvikFonts::arial (15.0f).getStringWidth (line));

    widest = juce::jmax (widest, 100 + MorvikFonts::arial (14.0f).getStringWidth (warningTitle));

    for (auto& r : requirements)
        widest = juce::jmax (widest, 120 + MorvikFonts::arial (14.0f).getStringWidth (r.line));

    return widest + 20;
}

void MIDI_scan::start (int x, int y, int width)
{
    boxX = x;
    boxY = y;
    boxWidth = width;
    scanning = true;
    notConnected = false;
    attemptCounter = tickCounter = 0;
    // The button is placed for the taller not-connected box while the component is only 34 high,
    // and it stays hidden until the scan gives up.
    dismissButton->setBounds (boxWidth - 86, notConnectedHeight - 28, 70, 18);
    setBounds (boxX, boxY, boxWidth, scanningHeight);
    setVisible (true);
    startTimer (tickMs);
}

void MIDI_scan::timerCallback()
{
    if (device.globalsReceived.load())
    {
        stopTimer();
        scanning = false; // the answer is in: nothing is drawn as still waiting
        checkGlobalSettings();
        repaint();
    }
    else if (attemptCounter < attempts)
    {
        // The timer only counts time; nothing is re-sent here. With the defaults, one attempt
        // lasts 11 ticks. The 5 attempts end after 55 ticks, and the 56th tick, about 5.6 s after
        // start, shows the notice.
        if (tickCounter < ticksPerAttempt)
            ++tickCounter;
        else
        {
            tickCounter = 0;
            ++attemptCounter;
        }
    }
    else
    {
        stopTimer();
        dismissButton->setVisible (true);
        scanning = false;
        notConnected = true;
        setBounds (boxX, boxY, boxWidth, boxHeight);
        repaint();
    }
}

void MIDI_scan::checkGlobalSettings()
{
    controllerSettingWrong = parameterSendWrong = parameterReceiveWrong = false;
    warningLines.clear();
    bool* wrong[] = { &controllerSettingWrong, &parameterSendWrong, &parameterReceiveWrong };

    // The `wrong` flags follow the order of `requirements`, so index i sets the flag for entry i.
    for (size_t i = 0; i < std::size (requirements); ++i)
    {
        const auto& r = requirements[i];

        if ((int) device.globals[(size_t) r.byte].load() != r.value)
        {
            *wrong[i] = true;
            warningLines.add (r.line);
        }
    }

    if (! warningLines.isEmpty())
    {
        // For example, two wrong settings give 50 + 40 = 90 pixels. The last line's baseline is at
        // 70.
        boxHeight = 50 + 20 * warningLines.size();
        setBounds (boxX, boxY, boxWidth, boxHeight);
    }
    else
    {
        // Everything matches, so the owner is told at once and no warning is ever shown.
        stopTimer();
        sendChangeMessage();
    }
}

void MIDI_scan::mouseDown (const juce::MouseEvent&)
{
    // A click anywhere on the box ends the scan, even while it is still waiting.
    finish();
}

void MIDI_scan::buttonClicked (VyrBut*, int)
{
    finish();
}

void MIDI_scan::finish()
{
    stopTimer();
    sendChangeMessage();
}

void MIDI_scan::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();

    if (scanning)
    {
        roundedBox (g, 1.0f, 1.0f, w - 2.0f, 30.0f);
        roundedBox (g, 1.0f, 1.0f, w - 2.0f, h - 2.0f);
        g.setColour (juce::Colours::white);
        g.setFont (MorvikFonts::arial (17.0f, juce::Font::bold));
        g.drawSingleLineText ("Scanning...", 10, 30);
    }

    if (notConnected)
    {
        roundedBox (g, 1.0f, 1.0f, w - 2.0f, h - 2.0f);
        g.setColour (juce::Colours::white);
        g.setFont (MorvikFonts::arial (17.0f, juce::Font::bold));
        g.drawSingleLineText (notConnectedTitle, 10, 30);
        g.setFont (MorvikFonts::arial (15.0f));
        g.drawSingleLineText (notConnectedLines[0], 30, 55);
        g.drawSingleLineText (notConnectedLines[1], 30, 75);
    }
    else if (! warningLines.isEmpty())
    {
        roundedBox (g, 1.0f, 1.0f, w - 2.0f, h - 2.0f);
        g.setColour (juce::Colours::white);
        g.setFont (MorvikFonts::arial (17.0f, juce::Font::bold));
        g.drawSingleLineText ("WARNING!", 10, 30);
        g.setFont (MorvikFonts::arial (14.0f));
        g.drawSingleLineText (warningTitle, 100, 30);

        for (int i = 0; i < warningLines.size(); ++i)
            g.drawSingleLineText (warningLines[i], 120, 50 + 20 * i);
    }
}
