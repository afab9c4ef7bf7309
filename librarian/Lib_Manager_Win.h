#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class MorvikAudioProcessor;
class KeyPlayClass;
class WinMovCan;
class Lib_Manager_Win;

// The library manager's content. For now only its frame: the title strip that sends the window
// codes, its key player (panel id 110) and its window. The library and preset bank pages come
// with the librarian.
class Lib_Manager_Comp : public juce::Component
{
public:
    static constexpr int panelId = 110;

    explicit Lib_Manager_Comp (MorvikAudioProcessor* processor);
    ~Lib_Manager_Comp() override;

    // The preset bank page is not built yet, so it is never the visible page.
    bool isPresetBankPageVisible() const noexcept { return false; }

    void paint (juce::Graphics&) override;
    void resized() override;

    MorvikAudioProcessor* processor = nullptr;
    std::unique_ptr<KeyPlayClass> keyPlayer;
    std::unique_ptr<WinMovCan> titleStrip;
    Lib_Manager_Win* ownerWindow = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lib_Manager_Comp)
};

// The library manager's window on the desktop: no title bar, 1000 x 620, centred. Made on first
// use, hidden when closed, deleted with the main window.
class Lib_Manager_Win : public juce::DocumentWindow
{
public:
    explicit Lib_Manager_Win (MorvikAudioProcessor* processor);
    ~Lib_Manager_Win() override;

    void closeButtonPressed() override { setVisible (false); }

    Lib_Manager_Comp* content = nullptr; // owned as the content

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lib_Manager_Win)
};
