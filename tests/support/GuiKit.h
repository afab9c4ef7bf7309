#pragma once

#include <utility>

// Headless GUI test kit: JUCE runs without a display (see TestMain.cpp), components are
// painted into images, mouse and wheel events are built and handed straight to a component,
// posted messages and timer ticks are delivered on demand, and popup menus are recorded
// instead of shown.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "platform/Fonts.h"
#include "platform/MenuPresenter.h"
#include "platform/FileChooserPresenter.h"
#include <functional>
#include <vector>

namespace gui
{
// Fixture base for drawn components: the embedded fonts are the default look-and-feel and
// nothing posted by one test reaches the next.
class GuiTest : public ::testing::Test
{
protected:
    void TearDown() override;

    ScopedDefaultFonts fonts;
};

//==============================================================================
// Painting

// The whole component (with its children) painted into a new ARGB image of its size.
juce::Image paintToImage (juce::Component& component, juce::Colour background = juce::Colours::transparentBlack);

// Writes the image as a PNG of that name beside the test program, for a look by eye.
void writePicture (const juce::Image& image, const juce::String& name);

// An image of the given size painted by a callback.
juce::Image paintWith (int width, int height, const std::function<void (juce::Graphics&)>& paint,
                       juce::Colour background = juce::Colours::transparentBlack);

// Pixels that count as ink: by default anything not fully transparent.
using InkTest = std::function<bool (juce::Colour)>;
bool anyAlpha (juce::Colour c);

int countInk (const juce::Image& image, const InkTest& isInk = anyAlpha);
int countInk (const juce::Image& image, juce::Rectangle<int> area, const InkTest& isInk = anyAlpha);

// Smallest rectangle holding all ink; empty when there is none.
juce::Rectangle<int> inkBounds (const juce::Image& image, const InkTest& isInk = anyAlpha);

//==============================================================================
// Mouse

// A mouse event for a component, positions in its own coordinates.
juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers,
                             juce::Point<float> downPosition, int clicks = 1, bool dragged = false);

// Drives one component's mouse callbacks the way the framework would call them: a press, drags
// relative to it, a release, wheel turns.
class Mouse
{
public:
    explicit Mouse (juce::Component& target) : component (target) {}

    void press (float x, float y, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
    void drag (float x, float y);
    void release (float x, float y);
    void click (float x, float y, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
    void doubleClick (float x, float y);
    void move (float x, float y);
    void wheel (float x, float y, float deltaY, float deltaX = 0.0f);

    static juce::ModifierKeys left()   { return juce::ModifierKeys::leftButtonModifier; }
    static juce::ModifierKeys right()  { return juce::ModifierKeys::rightButtonModifier; }

private:
    juce::Component& component;
    juce::Point<float> downAt;
    juce::ModifierKeys held;
    bool dragged = false;
};

//==============================================================================
// Messages and timers

// Delivers everything already posted to the message queue (async updates, change messages,
// callAsync); returns how many messages ran.
int deliverPendingMessages();

// Counts the change messages a broadcaster sends to it.
struct ChangeCounter : juce::ChangeListener
{
    explicit ChangeCounter (juce::ChangeBroadcaster& b) : broadcaster (b) { broadcaster.addChangeListener (this); }
    ~ChangeCounter() override { broadcaster.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    // Delivers what is pending and returns how many callbacks ran since the last call.
    int take()
    {
        deliverPendingMessages();
        return std::exchange (count, 0);
    }

    juce::ChangeBroadcaster& broadcaster;
    int count = 0;
};

// Delivers one broadcaster's pending change message now.
void deliverChangeMessage (juce::ChangeBroadcaster& broadcaster);

// One tick of a timer, now, whether or not it runs.
void tick (juce::Timer& timer);

// Every running timer whose time has come.
void fireDueTimers();

//==============================================================================
// Popup menus: installed for its lifetime, it records each menu and chooses for the user.
class MenuRecorder : public MenuPresenter
{
public:
    MenuRecorder();

    struct Entry
    {
        int id = 0;
        juce::String text;
        bool enabled = false, ticked = false, separator = false, header = false;
        int depth = 0; // 0 top level, 1 inside a submenu, ...
    };

    void present (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                  std::function<void (int)> onChosen) override;

    int shownCount() const noexcept              { return (int) shown.size(); }
    bool isOpen() const noexcept                 { return ! shown.empty() && ! shown.back().answered; }

    // Entries of the last menu shown, submenus flattened depth first.
    std::vector<Entry> entries() const;
    // Ids and texts of the last menu's items, in order (no separators or headers).
    std::vector<int> itemIds() const;
    juce::StringArray itemTexts() const;
    juce::Component* target() const;

    // Answers the open menu; each returns false when no menu is open (or no item has the text).
    bool choose (int id);
    bool chooseText (const juce::String& text);
    bool dismiss() { return choose (0); }

private:
    struct Shown
    {
        juce::PopupMenu menu;
        juce::Component* target = nullptr;
        std::function<void (int)> callback;
        bool answered = false;
    };

    std::vector<Shown> shown;
    MenuPresenter::ScopedInstall install;
};

//==============================================================================
// File choosers: installed for its lifetime, it records each request and answers for the user.
class FileChooserRecorder : public FileChooserPresenter
{
public:
    FileChooserRecorder();

    void present (const Request& request, std::function<void (const juce::File&)> onDone) override;

    int shownCount() const noexcept   { return (int) shown.size(); }
    bool isOpen() const noexcept      { return ! shown.empty() && ! shown.back().answered; }
    const Request& last() const       { return shown.back().request; }

    // Answers the open chooser; false when none is open.
    bool choose (const juce::File& file);
    bool cancel()                     { return choose (juce::File()); }

private:
    struct Shown
    {
        Request request;
        std::function<void (const juce::File&)> callback;
        bool answered = false;
    };

    std::vector<Shown> shown;
    FileChooserPresenter::ScopedInstall install;
};
}
