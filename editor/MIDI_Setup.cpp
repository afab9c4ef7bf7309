/*
 * Runs the MIDI setup page drawn over the dimmed editor. It paints the port boxes, the help text
 * and the key diagram on opaque grounds, and it reports each user choice to its listeners as a
 * code and a value. The build variant decides whether the clock box, the thru boxes and the
 * latency panel exist. The GLOBALS button swaps the help text and the key diagram for a globals
 * panel, whose close request is put off through the timer. A scan box can be started over the
 * page; finished scans go to retiredScans rather than being deleted inside their own callback.
 */
#include "MIDI_Setup.h"
#include "MIDI_Sync.h"
#include "MIDI_scan.h"
#include "devicelink/DeviceMenus.h"
#include "devicelink/MidiCntrState.h"
#include "panel/Indicators.h"
#include "panel/MsgCont.h"
#include "panel/VyrBut.h"
#include "platform/Fonts.h"

namespace
{
constexpr juce::uint32 textColour = 0xfff3f3f3;

struct KeyCap { const char* letter; bool upper; int x; const char* caption; };
constexpr KeyCap keyCaps[] = {
    { "Z", false, 2, "C" },    { "S", true, 17, "C#" },   { "X", false, 33, "D" },   { "D", true, 48, "D#" },
    { "C", false, 64, "E" },   { "V", false, 95, "F" },   { "G", true, 110, "F#" },  { "B", false, 126, "G" },
    { "H", true, 141, "G#" },  { "N", false, 157, "A" },  { "J", true, 172, "A#" },  { "M", false, 188, "B" },
    { "U", true, 252, "Vel-" }, { "I", true, 283, "Vel+" }, { "O", true, 314, "Oct-" }, { "P", true, 345, "Oct+" },
};
// Ties the table to the header's count, which keyCapBounds and drawKeyAssignment use as their
// range and loop limit.
static_assert (std::size (keyCaps) == MIDI_Setup::keyCapCount);

constexpr int keyDiagramWidth = 378, keyDiagramHeight = 110;

// The computer-key diagram as a child of its own, so that hiding it clears it from the screen.
class KeyDiagram : public juce::Component
{
public:
    // Takes no clicks, so presses at its place reach the page's own mouseDown.
    explicit KeyDiagram (const MIDI_Setup& p) : page (p)
    {
        setInterceptsMouseClicks (false, false);
    }

    void paint (juce::Graphics& g) override
    {
        // drawKeyAssignment draws in page coordinates, so the graphics are shifted back by the
        // diagram's own position.
        g.addTransform (juce::AffineTransform::translation ((float) -MIDI_Setup::kx, (float) -MIDI_Setup::ky));
        page.drawKeyAssignment (g);
    }

private:
    const MIDI_Setup& page;
};
}

juce::Rectangle<int> MIDI_Setup::keyCapBounds (int index)
{
    if (! juce::isPositiveAndBelow (index, keyCapCount))
        return {};

    const auto& key = keyCaps[index];
    // Sharps and the Vel and Oct caps go on the upper row and the other notes on the lower row.
    // Example: index 1, S, gives {kx + 17, ky + 42, 30, 32}. An index out of range gives an empty
    // rectangle.
    return { kx + key.x, ky + (key.upper ? 42 : 75), 30, 32 };
}

MIDI_Setup::MIDI_Setup (MidiCntrState& d, BuildVariant v)
    : device (d), variant (v)
{
    createGlobalSettingsNote();

    sysExSizeLabel = std::make_unique<VyrLabel>();
    // Without ports, the label starts at choice 0.
    const int chunkChoice = device.ports != nullptr ? device.ports->sysExChunkChoice.load() : 0;
    sysExSizeLabel->setup (chunkLabelText (chunkChoice), "Arial", 12.0f);
    sysExSizeLabel->setBackground (0xff000000, 0xff9f9f9f);
    sysExSizeLabel->setBounds (160, py + 132, 100, 16);
    sysExSizeLabel->addChangeListener (this);
    addAndMakeVisible (*sysExSizeLabel);

    okButton = std::make_unique<VyrBut> ("OK", okId);
    addAndMakeVisible (*okButton);
    okButton->setup (px + 646, py + ph - 30, 70, 18, false);
    okButton->addListener (this);

    // Shown: it is the only way to the synthesizer's globals from here.
    globalsButton = std::make_unique<VyrBut> ("GLOBALS", globalsId);
    addAndMakeVisible (*globalsButton);
    globalsButton->setup (px + 646, py + ph - 60, 70, 18, false);
    globalsButton->addListener (this);

    statusLabel = std::make_unique<VyrLabel>();
    statusLabel->setup ("------", "Arial", 13.0f);
    addAndMakeVisible (*statusLabel);

    // Every box is added hidden and shown only when asked. This way the program-change box exists
    // for layout and callbacks without ever appearing.
    auto makeBox = [this] (const char* caption, float captionSize, bool shown)
    {
        auto box = std::make_unique<Check_But>();
        box->setup (caption, 0, 300, 0, captionSize);
        box->addChangeListener (this);
        addChildComponent (*box);
        box->setVisible (shown);
        return box;
    };

    // Only the instrument build gets a clock box. Elsewhere clockBox stays null, which the later
    // code checks.
    if (isInstrument())
        clockBox = makeBox ("Clock ON/OFF", 14.0f, true);

    // Nothing acts on its code: it stays hidden.
    programChangeBox = makeBox ("Control Program Change with Automation", 13.0f, false);

    if (isInstrument())
    {
        thruHostToOutBox = makeBox ("THRU: Host -> MIDI Out Port", 13.0f, true);
        thruInToHostBox = makeBox ("THRU: MIDI In Port -> Host", 13.0f, true);
    }

    playNotesBox = makeBox ("Play Notes Using Computer Keys", 14.0f, true);
    // The box is checked only when the stored byte is exactly 1.
    playNotesBox->setChecked (device.getSettingsByte (computerKeysByte) == 1);

    keyDiagram = std::make_unique<KeyDiagram> (*this);
    keyDiagram->setBounds (kx, ky, keyDiagramWidth, keyDiagramHeight);
    addAndMakeVisible (*keyDiagram);

    // Runs after every control exists, since it places them all and, in the instrument build,
    // creates the latency panel.
    layoutControls();
    setSize (pw, ph);
}

MIDI_Setup::~MIDI_Setup()
{
    // Stops the timer and retires any scan before the listeners are removed, so that no callback
    // reaches a half-destroyed page.
    prepareToClose();

    if (globalsPanel != nullptr)
    {
        globalsPanel->removeListener (this);
        globalsPanel.reset();
    }

    for (auto* b : { clockBox.get(), programChangeBox.get(), thruHostToOutBox.get(), thruInToHostBox.get(), playNotesBox.get() })
        if (b != nullptr)
            b->removeChangeListener (this);

    sysExSizeLabel->removeChangeListener (this);
}

void MIDI_Setup::fitToEditor (int width, int height)
{
    // A narrow or short editor shows the whole page smaller rather than cut off.
    const float scale = juce::jmin (1.0f, (float) width / (float) contentWidth, (float) height / (float) contentHeight);

    // Example: a 600-pixel-wide editor at scale 0.75 gets bounds 800 wide, which the transform
    // shrinks back to 600, so the page fills the editor exactly. A zero-size editor gives scale 0
    // and takes the unscaled branch.
    if (scale < 1.0f && scale > 0.0f)
    {
        setTransform (juce::AffineTransform::scale (scale));
        setBounds (0, 0, (int) std::ceil ((float) width / scale), (int) std::ceil ((float) height / scale));
    }
    else
    {
        setTransform ({});
        setBounds (0, 0, width, height);
    }
}

void MIDI_Setup::prepareToClose()
{
    // The menu callbacks read this flag and ignore answers that arrive after it is set.
    closing = true;
    stopTimer();

    // The scan is detached and its timer stopped before it is handed on, so it can no longer call
    // back.
    if (scan != nullptr)
    {
        scan->removeChangeListener (this);
        scan->stopTimer();
        retiredScans.retire (std::move (scan));
    }
}

void MIDI_Setup::createGlobalSettingsNote()
{
    globalSettingsNote = std::make_unique<juce::Label> ("glbLabel");
    globalSettingsNote->setText (juce::String ("TAKE 5 Global Settings should be set manually as follows:") + "\n\n"
                                     + "MIDI Channel = ALL\n"
                                     + "Param Xmit = NRPN\n"
                                     + "Param Rcv = NRPN\n"
                                     + "MIDI Control = ON\n"
                                     + "MIDI SysEx = USB or MIDI depending on connection\n"
                                     + "MIDI Out = USB or MIDI depending on connection",
                                 juce::dontSendNotification);
    globalSettingsNote->setFont (MorvikFonts::arial (14.0f));
    globalSettingsNote->setJustificationType (juce::Justification::centredLeft);
    globalSettingsNote->setColour (juce::Label::textColourId, juce::Colours::white);
    globalSettingsNote->setEditable (false);
    addAndMakeVisible (*globalSettingsNote);
}

void MIDI_Setup::layoutControls()
{
    statusLabel->setBounds (px, py + 6, 400, 14);
    // Starts at the bottom edge of the page's panel.
    globalSettingsNote->setBounds (20, py + ph, 360, 160);
    programChangeBox->setBounds (px + 354, py + 22, 300, 18);

    // The thru boxes exist only in the instrument build.
    if (thruInToHostBox != nullptr)
        thruInToHostBox->setBounds (px + 354, py + 52, 300, 18);

    if (thruHostToOutBox != nullptr)
        thruHostToOutBox->setBounds (px + 354, py + 82, 300, 18);

    // The control build has no thru boxes above it.
    playNotesBox->setBounds (px + 354, py + (isInstrument() ? 122 : 62), 300, 18);

    if (isInstrument())
    {
        latencyPanel = std::make_unique<MIDI_Sync>();
        // The latency panel is created here, not in the constructor, and only for the instrument
        // build.
        latencyPanel->setBounds (px + 320, py + 150, 310, 80);
        addAndMakeVisible (*latencyPanel);
    }

    if (clockBox != nullptr)
        clockBox->setBounds (px + 20, py + 190, 300, 18);

    okButton->setBounds (px + 646, py + ph - 30, 70, 18);
    globalsButton->setBounds (px + 646, py + ph - 60, 70, 18);
}

//==============================================================================
void MIDI_Setup::addListener (MIDI_SetupListener* listener)
{
    listeners.add (listener);
}

void MIDI_Setup::notifyListeners (int code, int value)
{
    // Each change reaches the listeners as a code naming the control and an int: a port index, a
    // box state of 0 or 1, or 0 for OK.
    listeners.call ([code, value] (MIDI_SetupListener& l) { l.midiSetupChanged (code, value); });
}

void MIDI_Setup::setPortLists (const juce::StringArray& inputs, const juce::StringArray& outputs)
{
    // Both lists start with NONE at index 0, so a port's index is one more than its place in the
    // given list.
    inputNames = juce::StringArray ("NONE");
    inputNames.addArray (inputs);
    outputNames = juce::StringArray ("NONE");
    outputNames.addArray (outputs);
}

//==============================================================================
void MIDI_Setup::paint (juce::Graphics& g)
{
    // Dims the whole editor with translucent black before the page's own grounds are drawn.
    g.fillAll (juce::Colour (0xaa000000));

    // Opaque, so no label of the dimmed front panel shows among the page's own texts; the
    // help text and the key diagram below the panel get a ground of their own.
    const juce::Rectangle<float> panel ((float) px, (float) py, (float) pw, (float) ph);
    const auto helpGround = helpFrame().toFloat();

    for (const auto& ground : { panel, helpGround })
    {
        // The globals panel takes the help text's place.
        if (globalsOpen && ground == helpGround)
            continue;

        g.setColour (juce::Colour (0xff15222a));
        g.fillRoundedRectangle (ground, 10.0f);
        g.setColour (juce::Colour (0xff457089));
        g.drawRoundedRectangle (ground, 10.0f, 3.0f);
    }

    g.setFont (MorvikFonts::arial (14.0f));
    g.setColour (juce::Colour (textColour));
    g.drawSingleLineText ("MIDI In Port", px + 20, py + 34);
    g.drawSingleLineText ("MIDI Out Port", px + 20, py + 84);
    g.drawSingleLineText ("SysEx Buffer Size:", px + 20, py + 144);

    g.setFont (MorvikFonts::arial (12.0f));
    g.setColour (juce::Colour (0xff888888));
    g.drawSingleLineText ("Change only if receiving causes an error (Receiving SysEx).", px + 20, py + 164);

    g.setFont (MorvikFonts::arial (14.0f));
    g.setColour (juce::Colour (textColour));

    // The page draws the captions itself, so a hidden or absent box leaves no text behind.
    for (auto* box : { clockBox.get(), thruInToHostBox.get(), thruHostToOutBox.get(), programChangeBox.get(), playNotesBox.get() })
        if (box != nullptr && box->isVisible())
            box->drawCaption (g);

    drawInputPortBox (g);
    drawOutputPortBox (g);
}

void MIDI_Setup::drawKeyAssignment (juce::Graphics& g) const
{
    g.setColour (juce::Colours::white);
    g.setFont (MorvikFonts::arial (14.0f));
    g.drawText ("Computer Key Assignment (Shift+):", kx + 2, ky, 300, 22, juce::Justification::centredLeft, false);

    for (int i = 0; i < keyCapCount; ++i)
    {
        const auto& key = keyCaps[i];
        const auto cap = keyCapBounds (i);
        g.setColour (juce::Colour (0xff7d7d7d));
        g.fillRect (cap);
        g.setColour (juce::Colours::white);
        g.drawRect (cap, 1);

        g.setFont (MorvikFonts::arial (12.0f));
        g.setColour (juce::Colours::black);
        g.drawText (key.letter, cap.getX(), cap.getY() + 2, cap.getWidth(), 12, juce::Justification::centred, false);
        g.setColour (juce::Colours::white);
        g.drawText (key.caption, cap.getX(), cap.getY() + 16, cap.getWidth(), 12, juce::Justification::centred, false);
    }
}

void MIDI_Setup::drawPortBox (juce::Graphics& g, int y, const juce::StringArray& names, int selected, bool open) const
{
    g.setColour (juce::Colour (0xff282626));
    g.fillRect (px + 20, y, 290, 24);
    g.setColour (juce::Colour (0xfffbffff));
    g.drawRect (px + 20, y, 290, 24, 1);

    g.setColour (juce::Colours::white);
    g.setFont (MorvikFonts::arial (14.0f));
    // An index beyond the list shows nothing; the name stops short of the lamp.
    g.drawText (names[selected], px + 24, y + 4, 262, 16, juce::Justification::centredLeft, true);

    const juce::Rectangle<float> lamp ((float) (px + 290), (float) (y + 8), 10.0f, 8.0f);
    // The lamp is red while the port is open.
    g.setColour (juce::Colour (open ? 0xffff0000 : 0xff432d24));
    g.fillRect (lamp);
    g.setColour (juce::Colour (open ? 0xff432d24 : 0xff000000));
    g.drawRoundedRectangle (lamp, 2.0f, 1.0f);
}

void MIDI_Setup::drawInputPortBox (juce::Graphics& g) const
{
    drawPortBox (g, py + 40, inputNames, selectedInput, inputOpen);
}

void MIDI_Setup::drawOutputPortBox (juce::Graphics& g) const
{
    drawPortBox (g, py + 90, outputNames, selectedOutput, outputOpen);
}

//==============================================================================
void MIDI_Setup::mouseDown (const juce::MouseEvent& e)
{
    const int x = e.x, y = e.y;

    // The hit areas match the boxes drawn at py + 40 and py + 90, each 290 wide and 24 high; the
    // edges themselves do not count.
    if (! (x > px + 20 && x < px + 310))
        return;

    if (y > py + 40 && y < py + 64)
        showPortMenu (SetupInputPort);
    else if (y > py + 90 && y < py + 114)
        showPortMenu (SetupOutputPort);
}

void MIDI_Setup::showPortMenu (int code)
{
    const auto& names = code == SetupInputPort ? inputNames : outputNames;

    // Fewer than two names means the list holds only NONE, so there is nothing to choose.
    if (names.size() < 2)
        return;

    juce::PopupMenu menu;

    // Ids start at 1 because a menu result of 0 means dismissed. The callback's r - 1 turns an id
    // back into a list index, where 0 is NONE.
    for (int i = 0; i < names.size(); ++i)
        menu.addItem (i + 1, names[i], true, false);

    DeviceMenus::show (menu, nullptr, [safe = juce::Component::SafePointer<MIDI_Setup> (this), code] (int r)
    {
        // Dropped when the page is gone or closing, or when the menu was dismissed.
        if (safe == nullptr || safe->closing || r < 1)
            return;

        (code == SetupInputPort ? safe->selectedInput : safe->selectedOutput) = r - 1;
        safe->notifyListeners (code, r - 1);
    });
}

void MIDI_Setup::chooseSysExBufferSize()
{
    juce::PopupMenu menu;
    menu.addItem (1, "256", true, false);
    menu.addItem (2, "SySex Size", true, false);

    DeviceMenus::show (menu, sysExSizeLabel.get(), [safe = juce::Component::SafePointer<MIDI_Setup> (this)] (int r)
    {
        if (safe == nullptr || safe->closing || safe->device.ports == nullptr)
            return;

        auto& choice = safe->device.ports->sysExChunkChoice;

        // A dismissed menu keeps the old choice but still rewrites the label from it. Example:
        // picking the second item stores choice 1.
        if (r >= 1)
            choice = r - 1;

        safe->sysExSizeLabel->setText (chunkLabelText (choice.load()));
    });
}

void MIDI_Setup::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == sysExSizeLabel.get())
    {
        chooseSysExBufferSize();
        return;
    }

    if (scan != nullptr && source == scan.get())
    {
        // Done, warned and clicked, or dismissed: it goes after this turn.
        scan->removeChangeListener (this);
        retiredScans.retire (std::move (scan));
        return;
    }

    // A check box reports 1 when checked, else 0.
    auto stateOf = [] (const Check_But* b) { return b->isChecked ? 1 : 0; };

    if (clockBox != nullptr && source == clockBox.get())
        notifyListeners (SetupClock, stateOf (clockBox.get()));
    else if (source == programChangeBox.get())
        notifyListeners (SetupProgramChangeAutomation, stateOf (programChangeBox.get()));
    else if (thruHostToOutBox != nullptr && source == thruHostToOutBox.get())
        notifyListeners (SetupThruHostToOut, stateOf (thruHostToOutBox.get()));
    else if (thruInToHostBox != nullptr && source == thruInToHostBox.get())
        notifyListeners (SetupThruInToHost, stateOf (thruInToHostBox.get()));
    else if (source == playNotesBox.get())
        device.setSettingsByte (computerKeysByte, stateOf (playNotesBox.get()));
}

void MIDI_Setup::buttonClicked (VyrBut* button, int)
{
    if (button == okButton.get())
    {
        // The listener may delete this page: nothing of it is touched afterwards.
        notifyListeners (SetupOk, 0);
        return;
    }

    if (button != globalsButton.get())
        return;

    // A second press on GLOBALS closes the panel it opened.
    if (globalsOpen)
    {
        closeGlobals();
        return;
    }

    globalsOpen = true;
    globalSettingsNote->setVisible (false);
    // Hidden, not only left out of paint: what the screen still holds of it goes too.
    keyDiagram->setVisible (false);
    repaint();
    // A new panel is created on every opening and deleted on closing, with this page registered as
    // its listener.
    globalsPanel = std::make_unique<Global_Container> (&device);
    addAndMakeVisible (*globalsPanel);
    // Below the page's panel when the editor is tall enough, else higher up: always inside.
    const int globalsHeight = juce::jmin (400, getHeight());
    // Example: an editor 300 high gives a panel 300 high at y max(0, min(py + ph + 15, -5)) = 0.
    globalsPanel->setBounds (px, juce::jmax (0, juce::jmin (py + ph + 15, getHeight() - globalsHeight - 5)), pw, globalsHeight);
    globalsPanel->addListener (this);
    globalsPanel->toFront (false);
}

void MIDI_Setup::globalAction (int code, int)
{
    // Never deleted from inside its own mouse handler: a moment later.
    if (code == GlobalsCloseCode)
        startTimer (100);
}

void MIDI_Setup::timerCallback()
{
    stopTimer();
    closeGlobals();
}

void MIDI_Setup::closeGlobals()
{
    // Also works with no panel open; either way the help text and the key diagram come back.
    globalsOpen = false;

    if (globalsPanel != nullptr)
    {
        globalsPanel->removeListener (this);
        globalsPanel.reset();
    }

    globalSettingsNote->setVisible (true);
    keyDiagram->setVisible (true);
    repaint();
}

//==============================================================================
void MIDI_Setup::startScan()
{
    // Any running scan is detached and retired first, so only one scan at a time sends changes to
    // this page.
    if (scan != nullptr)
    {
        scan->removeChangeListener (this);
        scan->stopTimer();
        retiredScans.retire (std::move (scan));
    }

    scan = std::make_unique<MIDI_scan> (device);
    addChildComponent (*scan);
    scan->addChangeListener (this);
    // The panel's width: the box lies over the page's OK and GLOBALS, so one OK shows at a time.
    scan->start (px + 10, py + ph - 10 - MIDI_scan::notConnectedHeight, pw - 20);
    scan->toFront (false);
}
