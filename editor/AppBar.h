#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class MidiCntrState;
class VyrBut;
class VyrLabel;

// The menu bar's tool button: three grey bars; any release after a press on it (wherever the
// pointer is by then) asks for the library window.
class AppSetBarBut : public juce::Component,
                     public juce::ChangeBroadcaster,
                     public juce::SettableTooltipClient
{
public:
    AppSetBarBut();
    ~AppSetBarBut() override;

    void paint (juce::Graphics&) override;
    void resized() override {}
    void mouseUp (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppSetBarBut)
};

// The 24-pixel bar at the top of the editor panel: tool button, eight command buttons, the
// MIDI channel label and five page buttons. It decides nothing itself: the main window answers
// the commands and the tool button, the editor panel the page buttons and the label.
class AppBar : public juce::Component,
               public juce::ChangeBroadcaster
{
public:
    enum Command
    {
        CmdReloadEditBuffer = 70, CmdRecv = 71, CmdEdit = 73, CmdFile = 75, CmdMidi = 77, CmdBanks = 99,
        CmdSend = 701, CmdSequencer = 761, CmdKeys = 967, CmdAbout = 968, CmdWrite = 969, CmdPageBase = 2000
    };

    struct ButtonSpec
    {
        const char* caption;
        int id, x;
        const char* tooltip;
    };

    static constexpr int commandCount = 8, pageCount = 5;
    static const ButtonSpec commandSpecs[commandCount];
    static const ButtonSpec pageSpecs[pageCount];

    AppBar (int height, MidiCntrState& state);
    ~AppBar() override;

    void paint (juce::Graphics&) override {}
    void resized() override {}

    bool isPageButton (const VyrBut* button) const noexcept;

    const int barHeight;
    MidiCntrState& midiState;
    std::unique_ptr<AppSetBarBut> toolButton;
    juce::OwnedArray<VyrBut> commandButtons;
    juce::OwnedArray<VyrBut> pageButtons;
    std::unique_ptr<VyrLabel> channelLabel;
    const int filePosition = 1, editPosition = 2, sendPosition = 4;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppBar)
};
