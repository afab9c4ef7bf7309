#include "DeviceMenus.h"
#include "core/ValueTexts.h"
#include "devicelink/DeviceEvent.h"
#include "devicelink/MidiCntrState.h"
#include "panel/ParDes.h"
#include "platform/Fonts.h"
#include "platform/MenuPresenter.h"

namespace
{
constexpr int settingsMidiChannelByte = 6;

// V2 with the popup-menu colours; its texts use the embedded faces like everything else.
struct MidiMenuLookAndFeel final : juce::LookAndFeel_V2
{
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override
    {
        if (MorvikFonts::isMappedName (font.getTypefaceName()))
            if (auto face = MorvikFonts::sans (font.isBold()))
                return face;

        return juce::LookAndFeel_V2::getTypefaceForFont (font);
    }
};

// The look of the menus shown here. One for the process, gone at the framework's shut-down:
// it must outlive every menu window and every copy of a menu that refers to it, and a menu
// may still be open when the editor that showed it closes.
struct SharedMenuLook : juce::DeletedAtShutdown
{
    ~SharedMenuLook() override { clearSingletonInstance(); }

    std::unique_ptr<juce::LookAndFeel_V2> look = makeMidiMenuLookAndFeel();

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (SharedMenuLook)
};

JUCE_IMPLEMENT_SINGLETON (SharedMenuLook)
}

std::unique_ptr<juce::LookAndFeel_V2> makeMidiMenuLookAndFeel()
{
    auto look = std::make_unique<MidiMenuLookAndFeel>();
    const auto colours = makePopupMenuLookAndFeel();

    for (auto id : { juce::PopupMenu::backgroundColourId, juce::PopupMenu::textColourId,
                     juce::PopupMenu::headerTextColourId, juce::PopupMenu::highlightedBackgroundColourId,
                     juce::PopupMenu::highlightedTextColourId })
        look->setColour (id, colours->findColour (id));

    return look;
}

namespace DeviceMenus
{
juce::PopupMenu buildMidiChannelMenu()
{
    juce::PopupMenu menu;

    for (int channel = 1; channel <= 16; ++channel)
        menu.addItem (channel, "Channel " + juce::String (channel), true, false);

    return menu;
}

juce::PopupMenu buildCategoryMenu()
{
    juce::PopupMenu menu;

    for (int category = 0; category < 26; ++category)
        menu.addItem (category + 1, categoryName (category), true, false);

    return menu;
}

void show (juce::PopupMenu menu, juce::Component* attachTo, std::function<void (int)> onChosen)
{
    menu.setLookAndFeel (SharedMenuLook::getInstance()->look.get());

    auto options = juce::PopupMenu::Options();

    if (attachTo != nullptr)
        options = options.withTargetComponent (attachTo);

    const juce::Component::SafePointer<juce::Component> window (attachTo != nullptr ? attachTo->getTopLevelComponent() : nullptr);

    showMenu (menu, options, [onChosen = std::move (onChosen), window] (int chosen)
    {
        if (onChosen)
            onChosen (chosen);

        // The menu's window goes after this returns. A modal dialog opened by the choice (a file
        // chooser) keeps the window below from repainting what the menu uncovers: repaint it then.
        juce::MessageManager::callAsync ([window] { if (window != nullptr) window->repaint(); });
    });
}
}

//==============================================================================
// A channel above 0 that is not the current one becomes the MIDI channel and settings byte 6,
// and posts one EventMidiChannelChanged. Nothing goes to the synthesizer; the settings file is
// written with the next settings save.
bool MidiCntrState::applyMidiChannelChoice (int chosenId)
{
    if (chosenId <= 0 || chosenId > 16 || chosenId == midiChannel.load())
        return false;

    midiChannel = chosenId;
    setSettingsByte (settingsMidiChannelByte, chosenId);
    postEvent (EventMidiChannelChanged);
    return true;
}

// A choice that arrives after the component the menu was shown at has gone is ignored: the
// editor it belonged to has closed.
void MidiCntrState::chooseMidiChannel (juce::Component* attachTo, std::function<void (bool)> afterChoice)
{
    const bool attached = attachTo != nullptr;
    const juce::Component::SafePointer<juce::Component> anchor (attachTo);

    DeviceMenus::show (DeviceMenus::buildMidiChannelMenu(), attachTo,
                       [this, attached, anchor, afterChoice = std::move (afterChoice)] (int chosen)
    {
        if (attached && anchor == nullptr)
            return;

        const bool changed = applyMidiChannelChoice (chosen);

        if (afterChoice)
            afterChoice (changed);
    });
}

//==============================================================================
void showCategoryPopup (juce::Component* attachTo, std::function<void (int)> onChosen)
{
    DeviceMenus::show (DeviceMenus::buildCategoryMenu(), attachTo, std::move (onChosen));
}

void showListPopup (const ParDes& items, juce::Component* attachTo, std::function<void (int)> onChosen)
{
    DeviceMenus::show (items.buildMenu(), attachTo, std::move (onChosen));
}
