#include "OneItemMenu.h"
#include "core/ValueTexts.h"
#include "platform/MenuPresenter.h"

void askWithMenu (juce::Component& owner, const juce::String& text, std::function<void()> onYes)
{
    juce::PopupMenu menu;
    menu.addItem (1, text, true, false);

    std::shared_ptr<juce::LookAndFeel> look (makePopupMenuLookAndFeel());
    menu.setLookAndFeel (look.get());

    showMenu (menu, juce::PopupMenu::Options().withTargetComponent (&owner),
              [safe = juce::Component::SafePointer<juce::Component> (&owner), look, onYes = std::move (onYes)] (int id)
              {
                  if (safe != nullptr && id == 1 && onYes)
                      onYes();

                  // The closing menu may still refer to it: let it go on the next turn.
                  juce::MessageManager::callAsync ([look] {});
              });
}
