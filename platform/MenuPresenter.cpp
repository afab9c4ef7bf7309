/*
 * Routes every popup menu through one replaceable presenter. By default a function-local framework
 * presenter is used; ScopedInstall pushes another presenter, remembering the previous one and
 * restoring it when it goes out of scope.
 */
#include "MenuPresenter.h"

namespace
{
struct FrameworkPresenter final : MenuPresenter
{
    void present (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                  std::function<void (int)> onChosen) override
    {
        // The menu arrives as a const reference, so a copy is made to be shown.
        juce::PopupMenu shown (menu);
        shown.showMenuAsync (options, [onChosen = std::move (onChosen)] (int result)
        {
            // An empty callback simply ignores the result.
            if (onChosen)
                onChosen (result);
        });
    }
};

// Not owned: the ScopedInstall that set it must outlive its use.
MenuPresenter* installed = nullptr;
}

MenuPresenter& MenuPresenter::current()
{
    static FrameworkPresenter framework;
    return installed != nullptr ? *installed : framework;
}

MenuPresenter::ScopedInstall::ScopedInstall (MenuPresenter& presenter) : previous (installed)
{
    installed = &presenter;
}

MenuPresenter::ScopedInstall::~ScopedInstall()
{
    // Restoring the saved pointer, rather than clearing it, keeps nested installs correct when
    // they end in reverse order.
    installed = previous;
}

void showMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void (int)> onChosen)
{
    MenuPresenter::current().present (menu, options, std::move (onChosen));
}
