#pragma once

#include "panel/WidgetListeners.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class MorvikAudioProcessor;
class SwitchLED;
class VyrBut;
class VyrGrid;

// The bank view: 32 bank buttons, 26 category buttons, the program grid, the FILE, MIDI and
// PRESETS buttons, the "Use Loaded Data" switch and OK. It only lists a category itself; for
// everything else it stores a code and sends its change message, and the main window acts.
// The main window also answers the grid (as its GridListener) and OK (as its vyrbutListener).
class BankComp : public juce::Component,
                 public juce::ChangeListener,
                 public vyrbutListener,
                 public juce::ChangeBroadcaster
{
public:
    enum BankCompCode { codeBank = 200, codePresets = 201, codeUseLoadedData = 206, codeFile = 890, codeMidi = 891 };

    static constexpr int bankCount = 32, categoryCount = 26;
    static constexpr int rowHeight = 46;
    static constexpr juce::uint32 background = 0xff141414;

    explicit BankComp (MorvikAudioProcessor* processor);
    ~BankComp() override;

    // Places every child for a view of that height and takes (0, top, width, height).
    void layout (int top, int width, int height);
    // Whole 46-pixel rows below the 60 pixels of buttons; never negative.
    static int gridHeightFor (int viewHeight) noexcept;

    static juce::String bankCaption (int bank);
    static juce::String categoryCaption (int category);
    static juce::Point<int> bankButtonPosition (int bank) noexcept;
    static juce::Point<int> categoryButtonPosition (int category) noexcept;

    void buttonClicked (VyrBut* button, int id) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics&) override;
    void resized() override {}
    bool keyPressed (const juce::KeyPress&) override { return false; } // the window's key table decides

    VyrGrid& getGrid() const noexcept          { return *grid; }
    VyrBut& getOkButton() const noexcept       { return *okButton; }
    SwitchLED& getUseLoadedData() const noexcept { return *useLoadedData; }

    MorvikAudioProcessor* processor = nullptr;
    juce::OwnedArray<VyrBut> bankButtons, categoryButtons;
    std::unique_ptr<VyrBut> fileButton, midiButton, presetsButton, okButton;
    std::unique_ptr<SwitchLED> useLoadedData;
    std::unique_ptr<VyrGrid> grid;
    juce::Image logo;
    int code = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BankComp)
};

// The program grid set up the way the bank view and the write dialog show it.
void setUpProgramGrid (VyrGrid& grid);
// Refills a program grid; the banks are read under the device lock, since the MIDI thread
// stores received programs into them.
void refillProgramGrid (VyrGrid& grid, int mode, int arg);
