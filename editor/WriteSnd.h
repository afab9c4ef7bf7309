#pragma once

#include "panel/DeferredDelete.h"
#include "panel/WidgetListeners.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class MorvikAudioProcessor;
class LCD_Comp;
class VyrBut;
class VyrGrid;

// The rename box of the write dialog: a one-line editor of at most 16 characters with OK and
// Cancel. Its owner answers both buttons and reads the text.
class RenameCnt : public juce::Component
{
public:
    static constexpr int maxLength = 16;
    enum ButtonId { okId = 1111, cancelId = 1113 };

    RenameCnt (int x, int y, int width, const juce::String& text);
    ~RenameCnt() override;

    void paint (juce::Graphics&) override;
    void resized() override {}

    std::unique_ptr<VyrBut> okButton, cancelButton;
    std::unique_ptr<juce::TextEditor> editor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenameCnt)
};

// The write dialog: the target slot is picked with the bank buttons and the grid and shown on
// the display with the name and category the program will get. The main window answers WRITE
// and CANCEL and the display's clicks (rename box, category menu).
class WriteSnd : public juce::Component,
                 public juce::ChangeListener,
                 public vyrbutListener,
                 public GridListener,
                 public juce::ChangeBroadcaster
{
public:
    static constexpr juce::uint32 background = 0xff141414;

    WriteSnd (MorvikAudioProcessor* processor, int bank, int program, const juce::String& name, int category);
    ~WriteSnd() override;

    void layout (int top, int width, int height);
    // Whole 46-pixel rows below 20 pixels; never negative.
    static int gridHeightFor (int dialogHeight) noexcept;

    void buttonClicked (VyrBut* button, int id) override;
    void gridAction (VyrGrid* grid) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
    void paint (juce::Graphics&) override;
    void resized() override {}

    // Opens the rename box under the display with the name cut to 16 characters and trimmed;
    // an open box is replaced.
    void openRenameBox (const juce::String& text);
    void applyName (const juce::String& text);
    void closeRenameBox();

    VyrGrid& getGrid() const noexcept      { return *grid; }
    LCD_Comp& getLcd() const noexcept      { return *lcd; }
    VyrBut& getWriteButton() const noexcept  { return *writeButton; }
    VyrBut& getCancelButton() const noexcept { return *cancelButton; }
    RenameCnt* getRenameBox() const noexcept { return renameBox.get(); }

    MorvikAudioProcessor* processor = nullptr;
    juce::OwnedArray<VyrBut> bankButtons;
    std::unique_ptr<VyrBut> writeButton, cancelButton;
    std::unique_ptr<VyrGrid> grid;
    std::unique_ptr<LCD_Comp> lcd;
    std::unique_ptr<RenameCnt> renameBox;
    bool renameOpen = false;

private:
    // A rename box is closed from inside its own buttons.
    DeferredDelete retired;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WriteSnd)
};
