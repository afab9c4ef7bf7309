#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// Popup menus are built first and then handed to the current presenter, which shows them
// asynchronously and reports the chosen id (0 when dismissed). The framework presenter shows
// them with showMenuAsync; tests install one that records the menu and chooses for the user.
class MenuPresenter
{
public:
    virtual ~MenuPresenter() = default;

    virtual void present (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                          std::function<void (int chosenId)> onChosen) = 0;

    // The presenter in use: an installed one, else the framework one. Message thread only.
    static MenuPresenter& current();

    // Installs a presenter until the returned object goes; nested installs restore in order.
    class ScopedInstall
    {
    public:
        explicit ScopedInstall (MenuPresenter& presenter);
        ~ScopedInstall();

    private:
        MenuPresenter* previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedInstall)
    };
};

// Shows a built menu through the current presenter.
void showMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void (int chosenId)> onChosen);
