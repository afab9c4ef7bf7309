/*
 * A headless GUI test kit. Components and callbacks are painted into cleared ARGB images, and ink
 * helpers count or bound the pixels a predicate accepts. Mouse builds framework-style MouseEvents
 * and calls one component's handlers directly, remembering the press position and buttons between
 * calls. Posted messages, change messages and timers run only when a test asks. MenuRecorder and
 * FileChooserRecorder install themselves as presenters for their lifetime and keep every request
 * with its callback. A test then answers the latest request, which runs that callback
 * synchronously.
 */
#include "GuiKit.h"

namespace juce
{
// The framework's own one-message dispatch (it backs runDispatchLoopUntil, which is compiled
// out with modal loops).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace gui
{
// Draining the queue here runs anything the test posted while its fixture still exists, instead of
// during the next test.
void GuiTest::TearDown()
{
    deliverPendingMessages();
}

juce::Image paintWith (int width, int height, const std::function<void (juce::Graphics&)>& paint, juce::Colour background)
{
    // Each side is at least 1, so a zero-size component still gives a valid image; the image
    // starts cleared, so unpainted pixels are transparent.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);
    juce::Graphics g (image);

    // A transparent background is skipped, leaving the cleared pixels untouched.
    if (! background.isTransparent())
        g.fillAll (background);

    paint (g);
    return image;
}

void writePicture (const juce::Image& image, const juce::String& name)
{
    const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile (name);
    // Deleting first matters because FileOutputStream appends to an existing file.
    file.deleteFile();
    juce::FileOutputStream out (file);
    // On failure, ASSERT_TRUE returns from this function, so nothing is written.
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

juce::Image paintToImage (juce::Component& component, juce::Colour background)
{
    // The true argument ignores the component's own alpha level, so a faded component still paints
    // at full opacity.
    return paintWith (component.getWidth(), component.getHeight(),
                      [&component] (juce::Graphics& g) { component.paintEntireComponent (g, true); }, background);
}

bool anyAlpha (juce::Colour c)
{
    return c.getAlpha() > 0;
}

int countInk (const juce::Image& image, juce::Rectangle<int> area, const InkTest& isInk)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    // The area is clipped to the image, so an area partly outside reads only real pixels, and one
    // wholly outside gives 0.
    area = area.getIntersection (image.getBounds());
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (isInk (pixels.getPixelColour (x, y)))
                ++count;

    return count;
}

int countInk (const juce::Image& image, const InkTest& isInk)
{
    return countInk (image, image.getBounds(), isInk);
}

juce::Rectangle<int> inkBounds (const juce::Image& image, const InkTest& isInk)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    // Bounds start inverted; x1 staying -1 means no ink was found.
    int x0 = image.getWidth(), y0 = image.getHeight(), x1 = -1, y1 = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (isInk (pixels.getPixelColour (x, y)))
            {
                x0 = juce::jmin (x0, x); y0 = juce::jmin (y0, y);
                x1 = juce::jmax (x1, x); y1 = juce::jmax (y1, y);
            }

    // For ink only at (3,5) and (6,7), the result is x 3, y 5, width 4, height 3.
    return x1 < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

//==============================================================================
juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers,
                             juce::Point<float> downPosition, int clicks, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    // The component is both event component and originator, so positions are in its own
    // coordinates.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now,
                             downPosition, now, clicks, dragged);
}

void Mouse::press (float x, float y, juce::ModifierKeys buttons)
{
    // The press position and buttons are kept for the drags and release that follow.
    downAt = { x, y };
    held = buttons;
    dragged = false;
    component.mouseDown (mouseEvent (component, downAt, held, downAt));
}

void Mouse::drag (float x, float y)
{
    // Once set, dragged stays true until the next press, so the release reports the drag.
    dragged = true;
    component.mouseDrag (mouseEvent (component, { x, y }, held, downAt, 1, true));
}

void Mouse::release (float x, float y)
{
    // The release event carries the buttons that were down, as the framework's does.
    component.mouseUp (mouseEvent (component, { x, y }, held, downAt, 1, dragged));
    // Buttons are cleared after the event, so a drag without a new press carries none.
    held = {};
}

void Mouse::click (float x, float y, juce::ModifierKeys buttons)
{
    press (x, y, buttons);
    release (x, y);
}

void Mouse::doubleClick (float x, float y)
{
    // A full press and release come first, then the double-click callback with a click count of 2
    // and the left button.
    click (x, y);
    component.mouseDoubleClick (mouseEvent (component, { x, y }, left(), { x, y }, 2));
}

void Mouse::move (float x, float y)
{
    // Moves and wheel turns carry no buttons and a click count of 0.
    component.mouseMove (mouseEvent (component, { x, y }, {}, { x, y }, 0));
}

void Mouse::wheel (float x, float y, float deltaY, float deltaX)
{
    juce::MouseWheelDetails details;
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    // All flags false describe a plain stepped wheel turn.
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    component.mouseWheelMove (mouseEvent (component, { x, y }, {}, { x, y }, 0), details);
}

//==============================================================================
int deliverPendingMessages()
{
    // Passing true makes each dispatch return at once when nothing is queued, which ends the loop
    // instead of blocking.
    int delivered = 0;

    // Bounded, so a message that reposts itself cannot hang a test.
    while (delivered < 10000 && juce::dispatchNextMessageOnSystemQueue (true))
        ++delivered;

    return delivered;
}

void deliverChangeMessage (juce::ChangeBroadcaster& broadcaster)
{
    // Delivers this broadcaster's pending change synchronously, without running other queued
    // messages.
    broadcaster.dispatchPendingMessages();
}

void tick (juce::Timer& timer)
{
    // Calls the callback directly, whether or not the timer was started.
    timer.timerCallback();
}

void fireDueTimers()
{
    juce::Timer::callPendingTimersSynchronously();
}

//==============================================================================
MenuRecorder::MenuRecorder() : install (*this) {}

void MenuRecorder::present (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void (int)> onChosen)
{
    // A new entry starts unanswered, so isOpen is true until choose or dismiss.
    shown.push_back ({ menu, options.getTargetComponent(), std::move (onChosen), false });
}

namespace
{
// Depth first: each item is followed at once by its submenu's items, one level deeper.
void flatten (const juce::PopupMenu& menu, int depth, std::vector<MenuRecorder::Entry>& out)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        MenuRecorder::Entry e;
        e.id = item.itemID;
        e.text = item.text;
        e.enabled = item.isEnabled;
        e.ticked = item.isTicked;
        e.separator = item.isSeparator;
        e.header = item.isSectionHeader;
        e.depth = depth;
        out.push_back (e);

        if (item.subMenu != nullptr)
            flatten (*item.subMenu, depth + 1, out);
    }
}

std::vector<int> allIds (const std::vector<MenuRecorder::Entry>& entries)
{
    std::vector<int> ids;
    for (const auto& e : entries)
        if (! e.separator && ! e.header && e.id != 0)
            ids.push_back (e.id);
    return ids;
}
}

std::vector<MenuRecorder::Entry> MenuRecorder::entries() const
{
    std::vector<Entry> out;

    // Only the last menu shown is flattened; earlier ones stay recorded but are not listed.
    if (! shown.empty())
        flatten (shown.back().menu, 0, out);

    return out;
}

std::vector<int> MenuRecorder::itemIds() const
{
    return allIds (entries());
}

juce::StringArray MenuRecorder::itemTexts() const
{
    juce::StringArray texts;
    for (const auto& e : entries())
        if (! e.separator && ! e.header && e.id != 0)
            texts.add (e.text);
    return texts;
}

juce::Component* MenuRecorder::target() const
{
    return shown.empty() ? nullptr : shown.back().target;
}

bool MenuRecorder::choose (int id)
{
    if (! isOpen())
        return false;

    auto& last = shown.back();
    // Marked answered before the callback runs, so isOpen is false inside it; dismiss passes 0 to
    // the callback.
    last.answered = true;

    // The callback may show the next menu, so take it out first.
    auto callback = std::move (last.callback);

    if (callback)
        callback (id);

    return true;
}

bool MenuRecorder::chooseText (const juce::String& text)
{
    // The first matching entry wins, whether on the top level or in a submenu.
    for (const auto& e : entries())
        if (! e.separator && ! e.header && e.text == text)
            return choose (e.id);

    return false;
}

//==============================================================================
FileChooserRecorder::FileChooserRecorder() : install (*this) {}

void FileChooserRecorder::present (const Request& request, std::function<void (const juce::File&)> onDone)
{
    shown.push_back ({ request, std::move (onDone), false });
}

bool FileChooserRecorder::choose (const juce::File& file)
{
    if (! isOpen())
        return false;

    auto& lastShown = shown.back();
    // Marked answered before the callback runs; cancel passes an empty File.
    lastShown.answered = true;

    // The callback may show the next chooser, so take it out first.
    auto callback = std::move (lastShown.callback);

    if (callback)
        callback (file);

    return true;
}
}
