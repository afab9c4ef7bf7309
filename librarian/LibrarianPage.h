#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "panel/WidgetListeners.h"
#include <functional>
#include <memory>
#include <vector>

class LibBut;
class TextInputCont;

// Hides a component that is kept for later and moves it out of the way.
void parkHidden (juce::Component& component);

// What the librarian's two pages share: their buttons made from a table, the hovered button's
// help text on the status line, and the overlay that asks their questions, among them whether
// to replace an existing file.
class LibrarianPage : public juce::Component,
                      public LibButListener,
                      public textmsgListener
{
public:
    struct ButtonSpec
    {
        int id;
        const char* caption;
        const char* helpText;
    };

    // The overlay's kind for "Replace <file>?".
    static constexpr int replaceFileKind = 2048;

    ~LibrarianPage() override;

    // LibButListener: the hover text.
    void libButEntered (LibBut* button, int id) override;
    void libButExited (LibBut* button, int id) override;

    std::vector<std::unique_ptr<LibBut>> buttons;   // in the table's order; DONE is the last
    std::unique_ptr<juce::Label> statusLabel;
    std::unique_ptr<TextInputCont> overlay;          // made at the first question

protected:
    LibrarianPage();

    template <size_t N>
    void makeButtons (const ButtonSpec (&specs)[N])
    {
        makeButtons (specs, N);
    }

    // The button with this id; the last (DONE) for an id the page does not have.
    LibBut& findButton (int id) const;
    // Touches the button only when its visibility changes.
    void showButton (int id, bool visible);
    void showStatus (const juce::String& text);

    // The overlay over the whole page and in front, with or without its text field; the caller
    // fills it with show().
    TextInputCont& coverWithOverlay (bool withText);

    // Asks whether to replace the file; `answer` hears the reply once, through answerReplace.
    void askReplace (const juce::File& file, std::function<void (bool)> answer);
    // False when the overlay's reply was not to the replace question.
    bool answerReplace (int kind, bool replace);

private:
    void makeButtons (const ButtonSpec* specs, size_t count);

    std::function<void (bool)> pendingReplace;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibrarianPage)
};
