// The device menus: channel, category and list popups, their look, and the channel choice.
#include "support/GuiKit.h"
#include "support/DeviceTestSupport.h"
#include "core/ValueTexts.h"
#include "devicelink/DeviceMenus.h"
#include "panel/ParDes.h"

namespace
{
// Returns the events the device has queued since the last take and leaves none behind, so each
// check sees only what the step before it posted.
std::vector<int> drain (MidiCntrState& device)
{
    std::vector<int> events;
    device.takeEvents (events);
    return events;
}
}

class DeviceMenusTest : public gui::GuiTest {};

TEST_F (DeviceMenusTest, ChannelAndCategoryMenuItems)
{
    gui::MenuRecorder menus;
    juce::Component anchor;

    // The channel menu offers ids 1 to 16, one per channel, all enabled and none ticked.
    showMenu (DeviceMenus::buildMidiChannelMenu(), {}, nullptr);
    auto entries = menus.entries();
    ASSERT_EQ (entries.size(), 16u);

    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ (entries[(size_t) i].id, i + 1);
        EXPECT_EQ (entries[(size_t) i].text, "Channel " + juce::String (i + 1));
        EXPECT_TRUE (entries[(size_t) i].enabled);
        EXPECT_FALSE (entries[(size_t) i].ticked);
    }

    int chosen = -1;
    // Category ids are the index plus 1, which leaves 0 free to report a dismissed menu, as the
    // end of the test shows.
    showCategoryPopup (&anchor, [&] (int id) { chosen = id; });
    EXPECT_EQ (menus.target(), &anchor);
    entries = menus.entries();
    ASSERT_EQ (entries.size(), 26u);

    for (int c = 0; c < 26; ++c)
    {
        EXPECT_EQ (entries[(size_t) c].id, c + 1);
        EXPECT_EQ (entries[(size_t) c].text, categoryName (c));
    }

    EXPECT_EQ (entries.front().text, "- Not Assigned -");
    EXPECT_EQ (entries.back().text, "Arpeggiator");

    // Arpeggiator is the 26th entry, so its id is 26.
    menus.chooseText ("Arpeggiator");
    EXPECT_EQ (chosen, 26);
    showCategoryPopup (&anchor, [&] (int id) { chosen = id; });
    // Dismissing the menu still calls back, with 0.
    menus.dismiss();
    EXPECT_EQ (chosen, 0);
}

// A text with an id of 0 or with no id at all stands for a separator.
TEST_F (DeviceMenusTest, ListMenuItemsAndSeparators)
{
    gui::MenuRecorder menus;
    ParDes list;
    // itemIds is shorter than itemTexts: A gets 21, B gets 0 and C gets none, so B and C both
    // become separators.
    list.itemTexts = { "A", "B", "C" };
    list.itemIds = { 21, 0 };

    int chosen = -1;
    showListPopup (list, nullptr, [&] (int id) { chosen = id; });
    // With no anchor passed, the menu has no target component.
    EXPECT_EQ (menus.target(), nullptr);

    const auto entries = menus.entries();
    ASSERT_EQ (entries.size(), 3u);
    EXPECT_EQ (entries[0].id, 21);
    EXPECT_EQ (entries[0].text, "A");
    EXPECT_FALSE (entries[0].separator);
    EXPECT_TRUE (entries[1].separator);
    EXPECT_TRUE (entries[2].separator);

    menus.choose (21);
    EXPECT_EQ (chosen, 21);

    ParDes save;
    save.addItem (21, "Save Preset");
    // An id of -1 with empty text also becomes a separator, and itemIds lists only the two entries
    // that can be chosen.
    save.addItem (-1, "");
    save.addItem (20, "Save Preset Bank as");
    showListPopup (save, nullptr, [&] (int id) { chosen = id; });
    EXPECT_EQ (menus.itemIds(), (std::vector<int> { 21, 20 }));
    EXPECT_TRUE (menus.entries()[1].separator);
    menus.dismiss();
    EXPECT_EQ (chosen, 0);
}

TEST_F (DeviceMenusTest, MenuColoursAndFonts)
{
    const auto look = makeMidiMenuLookAndFeel();
    ASSERT_NE (look, nullptr);

    // Black background, white text and header text, and a grey highlight with white text.
    const std::pair<int, juce::uint32> colours[] = {
        { juce::PopupMenu::backgroundColourId, 0xff000000 },
        { juce::PopupMenu::textColourId, 0xffffffff },
        { juce::PopupMenu::headerTextColourId, 0xffffffff },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff808080 },
        { juce::PopupMenu::highlightedTextColourId, 0xffffffff } };

    for (const auto& [id, argb] : colours)
        EXPECT_EQ (look->findColour (id), juce::Colour (argb)) << std::hex << id;

    // Menu texts use the embedded faces like every other text.
    EXPECT_EQ (look->getTypefaceForFont (juce::Font ("Arial", 14.0f, juce::Font::plain)), MorvikFonts::sans (false));
    // The bold flag of the requested font picks the bold embedded face; the plain request gets the
    // plain one.
    EXPECT_EQ (look->getTypefaceForFont (juce::Font ("Arial", 14.0f, juce::Font::bold)), MorvikFonts::sans (true));
}

// A choice equal to the current channel posts nothing; another one becomes the channel and
// settings byte 6 and posts one event, and the settings file stays as it was.
TEST_F (DeviceMenusTest, ChannelChoice)
{
    devtest::DeviceRig rig;
    auto& device = rig.start();
    const auto settingsFile = rig.settings.file ("TAKE5_plugst.dat");
    const auto fileBefore = devtest::readFile (settingsFile);

    // Channel and byte 6 start out equal, and any events from this setup are drained before the
    // menu opens.
    device.midiChannel = 5;
    device.setSettingsByte (6, 5);
    drain (device);

    gui::MenuRecorder menus;
    juce::Component label;
    juce::StringArray after;
    // Each choice opens the menu on the label, checks its 16 items and picks an id. The callback
    // records whether the channel changed.
    const auto choose = [&] (int id)
    {
        device.chooseMidiChannel (&label, [&] (bool changed) { after.add (changed ? "changed" : "same"); });
        EXPECT_EQ (menus.target(), &label);
        EXPECT_EQ (menus.itemIds().size(), 16u);
        menus.choose (id);
    };

    choose (5);
    EXPECT_EQ (device.midiChannel.load(), 5);
    EXPECT_TRUE (drain (device).empty());

    // Id 0 names no channel: channel 5 stays, nothing is posted, and the callback still runs with
    // false.
    choose (0);
    EXPECT_EQ (device.midiChannel.load(), 5);
    EXPECT_TRUE (drain (device).empty());

    choose (6);
    EXPECT_EQ (device.midiChannel.load(), 6);
    EXPECT_EQ (device.getSettingsByte (6), 6);
    EXPECT_EQ (drain (device), (std::vector<int> { EventMidiChannelChanged }));
    // The callback runs once for each choice, whether or not the channel changed.
    EXPECT_EQ (after, juce::StringArray ({ "same", "same", "changed" }));

    // The choice changes only memory; the settings file on disk is left as it was.
    EXPECT_EQ (devtest::readFile (settingsFile), fileBefore);
}

// The editor closed while its channel menu was open: the late choice changes nothing.
TEST_F (DeviceMenusTest, ChannelChoiceAfterTheEditorWentIsIgnored)
{
    devtest::DeviceRig rig;
    auto& device = rig.start();
    device.midiChannel = 1;
    drain (device);

    gui::MenuRecorder menus;
    auto label = std::make_unique<juce::Component>();
    bool called = false;
    device.chooseMidiChannel (label.get(), [&] (bool) { called = true; });
    // The label is destroyed while the menu is still open.
    label.reset();

    menus.choose (9);
    EXPECT_EQ (device.midiChannel.load(), 1);
    EXPECT_TRUE (drain (device).empty());
    // Once the label is gone, the channel, the event queue and the callback are all left
    // untouched.
    EXPECT_FALSE (called);
}
