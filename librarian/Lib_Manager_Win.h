#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "panel/WidgetListeners.h"
#include <array>
#include <memory>

class MorvikAudioProcessor;
class KeyPlayClass;
class WinMovCan;
class LibBut;
class LibClass;
class Plugin_Bank;
class Lib_Manager_Win;

// The library manager's content: the title area with its two tabs (PRESET BANK, LIBRARY), the
// close box, the key player (panel id 110), the status line and the two pages. Each page is made
// on first use and kept; the hidden one is parked off-screen and keeps its state.
class Lib_Manager_Comp : public juce::Component,
                         public LibButListener,
                         public KeyPlayListener,
                         public juce::ChangeBroadcaster
{
public:
    static constexpr int panelId = 110;

    explicit Lib_Manager_Comp (MorvikAudioProcessor* processor);
    ~Lib_Manager_Comp() override;

    void showPresetBankTab();
    void showLibraryTab();

    bool isPresetBankPageVisible() const noexcept;
    Plugin_Bank* getPresetBankPage() const noexcept  { return presetBankPage.get(); }
    LibClass* getLibraryPage() const noexcept        { return libraryPage.get(); }
    WinMovCan* getTitleStrip() const noexcept        { return titleStrip.get(); }
    KeyPlayClass* getKeyPlayer() const noexcept      { return keyPlayer.get(); }
    LibBut& getTab (int index) const                 { return *tabs[(size_t) (index != 0)]; }
    const juce::String& getPageName() const noexcept { return pageName; }
    juce::Label& getStatusLabel() const noexcept     { return *statusLabel; }

    // LibButListener: the tabs and both pages' DONE buttons.
    void libButClicked (LibBut* button, int id) override;
    void libButEntered (LibBut* button, int id) override;
    void libButExited (LibBut* button, int id) override;

    // KeyPlayListener
    bool keyCommand (int panelId, int keyCode, bool shift, bool alt, bool ctrl, bool ctrlAgain) override;
    void handleMouseDown (int x, int y) override;
    void handleMouseDrag (int x, int y) override;
    void handleMouseUp (int x, int y) override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    MorvikAudioProcessor* const processor;
    Lib_Manager_Win* ownerWindow = nullptr;

private:
    void close();
    void moveWindow();

    std::array<std::unique_ptr<LibBut>, 2> tabs;   // PRESET BANK (1218), LIBRARY (1217)
    std::unique_ptr<WinMovCan> titleStrip;
    std::unique_ptr<Plugin_Bank> presetBankPage;
    std::unique_ptr<LibClass> libraryPage;
    std::unique_ptr<KeyPlayClass> keyPlayer;
    std::unique_ptr<juce::Label> statusLabel;
    juce::String pageName;
    bool dragging = false;
    juce::Point<int> current, press;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lib_Manager_Comp)
};

// The library manager's window on the desktop: no title bar, sized to its content. Made on first
// use, hidden when closed, deleted with the main window.
class Lib_Manager_Win : public juce::DocumentWindow
{
public:
    explicit Lib_Manager_Win (MorvikAudioProcessor* processor);
    ~Lib_Manager_Win() override;

    void closeButtonPressed() override { setVisible (false); }
    // Only the frame around the content: no border art, no title bar.
    void paint (juce::Graphics&) override;

    Lib_Manager_Comp* content = nullptr; // owned as the content

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lib_Manager_Win)
};
