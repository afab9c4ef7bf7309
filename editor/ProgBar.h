#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class VyrBut;

// "USER 1" … "USER G", "FACTORY 1" … "FACTORY G" for banks 0-31; empty otherwise.
juce::String bankLongName (int bank);

// The progress overlay of a bank transfer: it covers the editor, names the bank and program
// being handled, shows a bar of 16 steps and offers CANCEL (999).
class ProgBar : public juce::Component
{
public:
    static constexpr int boxW = 400, boxH = 40, troughW = 384, barH = 24, maximum = 16;
    static constexpr int cancelId = 999;

    ProgBar (int width, int height);
    ~ProgBar() override;

    void setProgress (int bank, int program);
    void paint (juce::Graphics&) override;

    int getValue() const noexcept { return value; }

    const int boxX, boxY;
    std::unique_ptr<juce::TextButton> trough, bar;
    std::unique_ptr<juce::Label> label;
    std::unique_ptr<VyrBut> cancelButton;

private:
    int value = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgBar)
};
