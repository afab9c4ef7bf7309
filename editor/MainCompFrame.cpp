// Start-up, layout, geometry bookkeeping, zoom and the keyboard strip.
#include "MainComp.h"
#include "AboutPanel.h"
#include "AppBar.h"
#include "BankComp.h"
#include "ContainerClass.h"
#include "EditorPanel.h"
#include "HorScrollClass.h"
#include "MIDI_Setup.h"
#include "PluginEditor.h"
#include "core/PluginProcessor.h"
#include "devicelink/DeviceFiles.h"
#include "librarian/LibraryStore.h"
#include "panel/BringToFront.h"
#include "panel/Indicators.h"
#include "panel/KeyBrd.h"
#include "panel/KeyPlayClass.h"
#include "panel/MsgCont.h"
#include "platform/DisplayArea.h"

using Shell = MorvikAudioProcessorEditor;

// A stored size is replaced only when either side is below 100; then each side outside its own
// range gets a default sized by the display. On a 1920x1080 area, w=50 and h=50 give h=712 (1080
// is above 712) and w=1000 (1920 is not above 2760), before the shell's limits clamp both.
juce::Point<int> MainComp::startSize (int w, int h, int displayWidth, int displayHeight) noexcept
{
    if (w < 100 || h < 100)
    {
        if (! (h >= 299 && h < displayHeight))
            h = displayHeight > 712 ? 712 : 700;

        if (! (w >= 455 && w < displayWidth))
            w = displayWidth > 2760 ? 2760 : 1000;
    }

    return { juce::jlimit (Shell::minimumWidth, Shell::maximumWidth, w),
             juce::jlimit (Shell::minimumHeight, Shell::maximumHeight, h) };
}

// Slots 20 and 24 are where resized() stores the window's width and height; the display area is
// the one startUp() measures.
juce::Point<int> MainComp::startSize (const MidiCntrState& state) noexcept
{
    return startSize (state.getSettingsInt (20), state.getSettingsInt (24),
                      state.displayArea.getWidth(), state.displayArea.getHeight());
}

int MainComp::startPanelHeight (int stored) noexcept
{
    // Anything below 24, such as an unset 0, gives the default panel height of 540.
    return stored < 24 ? 540 : stored;
}

float MainComp::scaleForHeight (int height) noexcept
{
    // Height less 38 is clamped to 220..540 and divided by 502, capped at 1: height 400 gives
    // 362/502, about 0.72; 540 or more gives 1.0; the floor is 220/502, about 0.44.
    return juce::jmin (1.0f, (float) juce::jlimit (220, 540, height - 38) / 502.0f);
}

void MainComp::startUp()
{
    attachToDevice();

    device.displayArea = DisplayArea::usableAreaAt (getScreenPosition());
    device.setScreenSize (device.displayArea.getWidth(), device.displayArea.getHeight());

    device.skinImages.loadSkinImages();
    device.skinImages.loadPanelImage();

    // A transfer left over from a closed editor has no window to report to.
    device.endBankReceive();
    device.transferRunning = false;
    device.transferTimerRunning = false;

    createBankView();
    createEditorPanel();

    keyboard = std::make_unique<KeyBrd> (device);
    addAndMakeVisible (*keyboard);
    keyboard->addChangeListener (this);
    keyboard->keyPlayer->addListener (this);
    keyboard->setAlwaysOnTop (true);

    device.keyboardLayoutFactor = 1.0f;
    const int storedTop = device.getSettingsInt (48), storedHeight = device.getSettingsInt (56);
    // Slots 48 and 56 are the keyboard top and height that resized() stored; they count only when
    // the top is above 24 and the height lies within hiddenKeyboardHeight..2*keyboardStripHeight,
    // otherwise defaults are used.
    const bool useStored = storedTop > 24 && storedHeight >= hiddenKeyboardHeight && storedHeight <= keyboardStripHeight * 2;
    keyboard->setLayout (1.0f, 0, device.getEditorHeight() + 18,
                         useStored ? getWidth() : device.getEditorWidth(),
                         useStored ? storedHeight : keyboardStripHeight);

    const auto size = startSize (device);
    setSize (size.x, size.y);

    // Shown once per device state: the flag stays set for later start-ups.
    if (! device.splashShown)
    {
        toggleAboutPanel (splashMs);
        device.splashShown = true;
    }

    editorPanel->refreshFromProgram();
    layoutPanels();

    device.requestGlobalParameters();

    // What the last editors could not tell, in one notice: a transfer closing the editor stopped,
    // a damaged settings or bank-data file set aside (by any instance), a library write that
    // failed after an editor closed in a process that then ended.
    juce::StringArray untold;
    // Each notice is taken and cleared, so it shows once; the empty ones are dropped and the rest
    // share one box.
    untold.add (std::exchange (device.stoppedTransferNotice, {}));
    untold.add (takeSetAsideNotice());
    untold.add (takeLostLibraryNotice());
    untold.removeEmptyStrings();

    if (! untold.isEmpty())
        showMessage (untold.joinIntoString ("\n\n"));
}

void MainComp::createEditorPanel()
{
    editorPanel = std::make_unique<EditorPanel> (processor);
    addChildComponent (*editorPanel);
    editorPanel->addChangeListener (this);
    editorPanel->getZoomHandle().addChangeListener (this);
    editorPanel->getBankDisplay().addChangeListener (this);

    auto& bar = editorPanel->getMenuBar();
    bar.addChangeListener (this);
    bar.toolButton->addChangeListener (this);

    for (auto* b : bar.commandButtons)
        b->addListener (this);

    editorPanel->setBounds (0, 0, getWidth(), startPanelHeight (device.getSettingsInt (40)));
    editorPanel->setVisible (true);
}

void MainComp::layoutPanels()
{
    const int w = getWidth(), h = getHeight();

    // The write dialog or the bank view in place of the editor panel, the keyboard strip below.
    if (! placeBankPanels())
    {
        // Only when neither took the space: the layout factor returns to 1 and the keyboard sits
        // right under the editor panel at full width and the default strip height.
        device.keyboardLayoutFactor = 1.0f;

        if (keyboard != nullptr)
            keyboard->setLayout (1.0f, 0, editorPanel->getBottom(), w, keyboardStripHeight);

        editorPanel->setBounds (editorPanel->getX(), editorPanel->getY(), w, editorPanel->getHeight());
    }

    if (aboutPanel != nullptr && aboutPanel->isVisible())
        aboutPanel->fitToEditor (w, h);

    if (midiSetup != nullptr)
        midiSetup->fitToEditor (w, h);

    if (messageBox != nullptr)
        messageBox->setBounds (0, 0, w, h);

    if (findBox != nullptr)
        findBox->setBounds (0, 0, w, h);
}

void MainComp::resized()
{
    // Until the editor is built, resizes are not stored, so construction does not overwrite the
    // saved geometry.
    if (! device.editorBuilt.load())
        return;

    // The size first: the keyboard strip takes its width from it in the layout.
    device.setSettingsInt (12, getX());
    device.setSettingsInt (16, getY());
    device.setSettingsInt (20, getWidth());
    device.setSettingsInt (24, getHeight());
    device.setSettingsInt (44, 0);

    layoutPanels();

    if (keyboard != nullptr)
    {
        // Read after the layout, so these are the keyboard's new top, width and height; startUp()
        // reads slots 48 and 56 back.
        device.setSettingsInt (48, keyboard->getY());
        device.setSettingsInt (52, keyboard->getWidth());
        device.setSettingsInt (56, keyboard->getHeight());
    }

    // Stored in thousandths: a factor of 1.0 becomes 1000.
    device.setSettingsInt (60, (int) (device.keyboardLayoutFactor.load() * 1000.0f));
}

void MainComp::applyZoom (int code, int height)
{
    editorPanel->closeSectionZoom();

    auto& strip = editorPanel->getScrollStrip();
    strip.position = 0;
    strip.positionChanged();

    const float s = scaleForHeight (height);
    const float panelHeight = panelHeightForScale (s);
    const int keys = device.keyboardShown && keyboard != nullptr ? keyboard->getHeight() : hiddenKeyboardHeight;
    // Keyboard height, or hiddenKeyboardHeight when hidden, plus the panel height for the scale.
    const int windowHeight = (int) ((float) keys + panelHeight);

    if (getHeight() != windowHeight)
        setSize (getWidth(), windowHeight);

    // zoomResizeOnly sets only the panel bounds, zoomRescale also the scale, zoomRescaleAndRepaint
    // uses setPanelSize() and broadcasts once more; other codes change only window, keyboard and
    // handle.
    if (code == zoomResizeOnly || code == zoomRescale)
    {
        editorPanel->setBounds (editorPanel->getX(), editorPanel->getY(), getWidth(), (int) panelHeight);

        if (code == zoomRescale)
            editorPanel->setScale (s);
    }
    else if (code == zoomRescaleAndRepaint)
    {
        editorPanel->setPanelSize (getWidth(), (int) panelHeight);
        editorPanel->setScale (s);
        sendChangeMessage();
    }

    if (keyboard != nullptr)
        keyboard->setTopLeftPosition (0, (int) ((float) editorPanel->getY() + panelHeight));

    auto& handle = editorPanel->getZoomHandle();
    handle.percent = (int) (s * 100.0f);
    handle.repaint();

    sendChangeMessage();
}

void MainComp::setSizeAndNotify (int w, int h)
{
    setSize (w, h);
    sendChangeMessage();
}

void MainComp::toggleKeyboard()
{
    // Refused while the bank view, write dialog or MIDI setup is open; the new height is the
    // panel's plus the keyboard's or hiddenKeyboardHeight.
    if (bankViewOpen || writeDialogOpen || midiSetupOpen || keyboard == nullptr)
        return;

    device.keyboardShown = ! device.keyboardShown;
    setSizeAndNotify (getWidth(), editorPanel->getHeight() + (device.keyboardShown ? keyboard->getHeight() : hiddenKeyboardHeight));
}

void MainComp::placeKeyboard()
{
    if (keyboard == nullptr)
        return;

    const int bottom = bankViewOpen && bankView != nullptr ? bankView->getBottom() : editorPanel->getBottom();

    // Snaps to the bottom when its top is lower than 140 scaled pixels above it: with bottom 600
    // and scale 1, a top of 500 moves to 600, a top of 400 stays.
    if ((float) keyboard->getY() > (float) bottom - 140.0f * keyboard->scale)
        keyboard->setTopLeftPosition (keyboard->getX(), bottom);

    bringToFront (*keyboard);
}

void MainComp::buildBackgroundImage (MidiCntrState& state, int w, int h)
{
    if (w <= 0 || h <= 0)
        return;

    // Scrolling asks at every step; a new image only when the size changes.
    auto& image = state.backgroundImage;

    if (image.isValid() && image.getWidth() == w && image.getHeight() == h)
        return;

    image = juce::Image (juce::Image::ARGB, w, h, true);
}
