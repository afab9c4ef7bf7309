/*
 * Builds the library manager's content component and the desktop window that holds it. The
 * component owns two tabs that switch between a preset bank page and a library page; each page is
 * created on first use, and the page not shown is hidden with parkHidden. The DONE buttons of both
 * pages, the PRESET BANK tab's DONE id and Escape all close through the title strip. A press in
 * the top strip, reported either by the component's own mouse events or by the key player, lets a
 * drag move the owning window by the pointer's offset from the press. Lib_Manager_Win takes the
 * content as owned, shows no title bar and sets ownerWindow so that moveWindow can reach it.
 */
#include "Lib_Manager_Win.h"
#include "librarian/LibraryStyle.h"
#include "core/PluginProcessor.h"
#include "librarian/LibClass.h"
#include "librarian/Plugin_Bank.h"
#include "panel/KeyPlayClass.h"
#include "panel/VyrBut.h"
#include "panel/WinMovCan.h"
#include "platform/DisplayArea.h"

Lib_Manager_Comp::Lib_Manager_Comp (MorvikAudioProcessor* p) : processor (p)
{
    tabs[0] = std::make_unique<LibBut> ("PRESET BANK", PresetBankPresets, 12.0f);
    tabs[1] = std::make_unique<LibBut> ("LIBRARY", PresetBankLibrary, 12.0f);

    for (auto& tab : tabs)
    {
        addAndMakeVisible (*tab);
        tab->addListener (this);
    }

    titleStrip = std::make_unique<WinMovCan>();
    addAndMakeVisible (*titleStrip);

    setSize (500, 620);

    // The window always opens on PRESET BANK.
    auto& first = *tabs[0];
    // This sends a click on PRESET BANK to the tab's listeners, which include this component, so
    // showPresetBankTab builds the first page. statusLabel is still null at this point, and
    // resized checks for that.
    first.listeners.call ([&first] (LibButListener& l) { l.libButClicked (&first, PresetBankPresets); });

    keyPlayer = std::make_unique<KeyPlayClass> (p->getDeviceLink(), panelId);
    keyPlayer->setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    addAndMakeVisible (*keyPlayer);
    keyPlayer->addListener (this);
    keyPlayer->backgroundColour = juce::Colour (0x000a0a0a);
    keyPlayer->textColour = juce::Colour (0xffffffff);
    keyPlayer->setBounds (100, 4, 200, 20);

    statusLabel = makeLibraryStatusLabel();
    addAndMakeVisible (*statusLabel);
    resized();
}

Lib_Manager_Comp::~Lib_Manager_Comp()
{
    // The pages' overlays and choosers go before the widgets they report to.
    libraryPage.reset();
    presetBankPage.reset();
}

bool Lib_Manager_Comp::isPresetBankPageVisible() const noexcept
{
    return presetBankPage != nullptr && presetBankPage->isVisible();
}

void Lib_Manager_Comp::showPresetBankTab()
{
    // A parked page keeps its state, and resized lays out only visible pages, so it stays
    // off-screen until its tab is chosen again.
    if (libraryPage != nullptr)
        parkHidden (*libraryPage);

    pageName = "PRESET BANK";

    if (presetBankPage == nullptr)
    {
        presetBankPage = std::make_unique<Plugin_Bank> (processor);
        addAndMakeVisible (*presetBankPage);
        presetBankPage->getButton (PresetBankDone).addListener (this);
    }

    // A negative current program is clamped to row 0.
    presetBankPage->list->showRow (processor != nullptr ? juce::jmax (0, processor->getCurrentProgram()) : 0);
    presetBankPage->setVisible (true);
    resized();
    repaint();
}

void Lib_Manager_Comp::showLibraryTab()
{
    if (presetBankPage != nullptr)
        parkHidden (*presetBankPage);

    pageName = "LIBRARY";

    if (libraryPage == nullptr)
    {
        libraryPage = std::make_unique<LibClass> (processor);
        addAndMakeVisible (*libraryPage);
        libraryPage->getButton (LibButtonDone).addListener (this);
        // Read once per window, at the first LIBRARY.
        libraryPage->loadDefaultLibrary();
    }

    libraryPage->setVisible (true);
    resized();
    repaint();
}

void Lib_Manager_Comp::close()
{
    titleStrip->sendCode (122);
}

void Lib_Manager_Comp::libButClicked (LibBut*, int id)
{
    if (id == PresetBankDone)
        close();
    else if (id == PresetBankLibrary)
        showLibraryTab();
    else if (id == PresetBankPresets)
        showPresetBankTab();
}

void Lib_Manager_Comp::libButEntered (LibBut* button, int)
{
    if (button != nullptr && statusLabel != nullptr)
        statusLabel->setText (button->helpText, juce::dontSendNotification);
}

void Lib_Manager_Comp::libButExited (LibBut*, int)
{
    if (statusLabel != nullptr)
        statusLabel->setText ({}, juce::dontSendNotification);
}

// Only Escape is consumed; returning false leaves every other key to the caller.
bool Lib_Manager_Comp::keyCommand (int, int keyCode, bool, bool, bool, bool)
{
    if (keyCode != KeyCommandCodes::keyEscape)
        return false;

    close();
    return true;
}

void Lib_Manager_Comp::handleMouseDown (int x, int y)
{
    // The whole key player strip drags the window.
    press = { x, y };
    dragging = true;
}

void Lib_Manager_Comp::handleMouseDrag (int x, int y)
{
    current = { x, y };
    moveWindow();
}

void Lib_Manager_Comp::handleMouseUp (int, int) {}

void Lib_Manager_Comp::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (e.y <= 21 ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
}

void Lib_Manager_Comp::mouseDown (const juce::MouseEvent& e)
{
    press = e.getPosition();
    // Only a press in the top 20 pixels arms dragging; the key player's press always arms it.
    dragging = e.y < 20;
}

void Lib_Manager_Comp::mouseDrag (const juce::MouseEvent& e)
{
    current = e.getPosition();
    moveWindow();
}

// For example, a press at (50, 10) and a drag to (70, 15) move the window 20 pixels right and 5
// down, keeping its size.
void Lib_Manager_Comp::moveWindow()
{
    if (! dragging || ownerWindow == nullptr)
        return;

    const auto b = ownerWindow->getBounds();
    ownerWindow->setBounds (b.getX() + current.x - press.x, b.getY() + current.y - press.y, b.getWidth(), b.getHeight());
}

void Lib_Manager_Comp::paint (juce::Graphics& g)
{
    const int w = getWidth();
    g.fillAll (juce::Colour (0xff373535));
    g.setColour (juce::Colour (0xff0a0a0a));
    g.fillRect (0, 4, w, 20);
    g.setColour (juce::Colour (0xffede9e9));
    g.setFont (juce::Font (15.0f));
    g.drawText ("TAKE 5 : " + pageName, 0, 4, w, 20, juce::Justification::centred, true);
}

void Lib_Manager_Comp::resized()
{
    const int w = getWidth(), h = getHeight();
    titleStrip->setBounds (w - 20, 6, 18, 22);

    // With the default 500 by 620 size, the visible page gets (0, 50, 500, 528), leaving the
    // bottom 42 pixels for the status line at y 590.
    for (juce::Component* page : { static_cast<juce::Component*> (libraryPage.get()), static_cast<juce::Component*> (presetBankPage.get()) })
        if (page != nullptr && page->isVisible())
            page->setBounds (0, 50, w, h - 92);

    tabs[0]->setBounds (20, 22, 100, 34);
    tabs[1]->setBounds (130, 22, 100, 34);

    if (statusLabel != nullptr)
        statusLabel->setBounds (w - 400, h - 30, 400, 24);
}

//==============================================================================
Lib_Manager_Win::Lib_Manager_Win (MorvikAudioProcessor* p)
    : juce::DocumentWindow ({}, juce::Colour (0xff000000), 0, false)
{
    setTitleBarHeight (0);
    // The window deletes the content it owns; content is only a typed pointer to it.
    content = new Lib_Manager_Comp (p);
    setContentOwned (content, true);
    content->ownerWindow = this;
    DisplayArea::addToDesktopIfAvailable (*this);
}

Lib_Manager_Win::~Lib_Manager_Win()
{
    // The content goes first, while the window it refers to through ownerWindow still exists.
    clearContentComponent();
}

void Lib_Manager_Win::paint (juce::Graphics& g)
{
    // The window is opaque, so the one-pixel frame the content leaves is painted here.
    if (auto* c = getContentComponent())
        g.excludeClipRegion (c->getBounds());

    g.fillAll (getBackgroundColour());
}
