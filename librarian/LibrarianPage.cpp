/*
 * Provides what the librarian pages share: buttons built from a spec table, help text on the
 * status line while the pointer is over a button, and a single overlay that is created once and
 * reused for every question. A replace-file question stores its caller's answer callback until
 * answerReplace consumes it, so that answer runs at most once.
 */
#include "LibrarianPage.h"
#include "panel/TextInputCont.h"
#include "panel/VyrBut.h"

// The component is hidden and also moved off-screen.
void parkHidden (juce::Component& component)
{
    component.setVisible (false);
    component.setBounds (-1000, -1000, 20, 20);
}

//==============================================================================
LibrarianPage::LibrarianPage() = default;
LibrarianPage::~LibrarianPage() = default;

void LibrarianPage::makeButtons (const ButtonSpec* specs, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        auto button = std::make_unique<LibBut> (specs[i].caption, specs[i].id, 12.0f);
        button->helpText = specs[i].helpText;
        addAndMakeVisible (*button);
        button->addListener (this);
        buttons.push_back (std::move (button));
    }
}

LibBut& LibrarianPage::findButton (int id) const
{
    for (const auto& b : buttons)
        if (b->id == id)
            return *b;

    // When no id matches, the last button created is returned.
    return *buttons.back();
}

void LibrarianPage::showButton (int id, bool visible)
{
    auto& button = findButton (id);

    if (button.isVisible() != visible)
        button.setVisible (visible);
}

void LibrarianPage::showStatus (const juce::String& text)
{
    statusLabel->setText (text, juce::dontSendNotification);
}

void LibrarianPage::libButEntered (LibBut* button, int)
{
    if (button != nullptr)
        showStatus (button->helpText);
}

void LibrarianPage::libButExited (LibBut*, int)
{
    showStatus ({});
}

//==============================================================================
TextInputCont& LibrarianPage::coverWithOverlay (bool withText)
{
    // The overlay starts hidden as a child, and the page listens for its answers.
    if (overlay == nullptr)
    {
        overlay = std::make_unique<TextInputCont>();
        addChildComponent (*overlay);
        overlay->addListener (this);
    }

    overlay->textEditor->setVisible (withText);
    overlay->setBounds (getLocalBounds());
    overlay->setVisible (true);
    // The overlay is raised above the buttons without taking keyboard focus.
    overlay->toFront (false);
    return *overlay;
}

void LibrarianPage::askReplace (const juce::File& file, std::function<void (bool)> answer)
{
    pendingReplace = std::move (answer);
    coverWithOverlay (false).show ("Replace " + file.getFileName() + "?", {}, "CANCEL", "OK", {}, -1, replaceFileKind, 0);
}

bool LibrarianPage::answerReplace (int kind, bool replace)
{
    if (kind != replaceFileKind)
        return false;

    // The callback is cleared before it runs, so a repeated answer does nothing, and a new
    // askReplace made inside the callback keeps its own callback.
    if (auto answer = std::exchange (pendingReplace, nullptr))
        answer (replace);

    return true;
}
