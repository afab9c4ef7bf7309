// The plug-in's view in a real window, as a host that forwards its keys uses it: the view is
// attached to an X window of the test's own and the keys arrive through its key calls.
#include <gtest/gtest.h>
#include "HostedController.h"
#include "support/RealWindow.h"

#include <chrono>
#include <thread>

namespace
{
// The view's key codes (the SDK's VirtualKeyCodes).
constexpr Steinberg::int16 hostedKeyF6 = 45, hostedKeyF9 = 48;

// Waits (the plug-in paints on its own message thread, slowly under sanitizers) until the
// picture has stayed the same for half a second.
std::vector<juce::uint32> hostedKeysSteadyPicture (unsigned long window, juce::Rectangle<int> area)
{
    auto& desk = realwin::Desk::get();
    auto last = desk.pixels (window, area);
    int same = 0;

    for (int i = 0; i < 400 && same < 10; ++i)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        auto now = desk.pixels (window, area);
        same = now == last ? same + 1 : 0;
        last = std::move (now);
    }

    return last;
}

// Polls the picture until it meets the check, or gives the last one after ten seconds.
template <typename Check>
std::vector<juce::uint32> hostedKeysPictureWhen (unsigned long window, juce::Rectangle<int> area, Check&& check)
{
    auto& desk = realwin::Desk::get();
    auto now = desk.pixels (window, area);

    for (int i = 0; i < 200 && ! check (now); ++i)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        now = desk.pixels (window, area);
    }

    return now;
}
}

TEST (RealWindowHostedView, F6ThroughTheKeyCallOpensTheBankViewUnusedKeysAreNotHandled)
{
    hostedtest::HostedController hosted;
    ASSERT_TRUE (hosted.open ("Morvik Instrument"));
    auto* controller = hosted.controller;

    auto& desk = realwin::Desk::get();
    const auto host = desk.createHostWindow (20, 20, 1100, 800);
    ASSERT_NE (host, 0u);

    auto* view = controller->createView (Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE (view, nullptr);
    ASSERT_EQ (view->attached ((void*) (juce::pointer_sized_uint) host, Steinberg::kPlatformTypeX11EmbedWindowID), Steinberg::kResultTrue);

    // The first view of the instance shows the splash for a second; the panel's top part is
    // what the bank view covers.
    std::this_thread::sleep_for (std::chrono::milliseconds (1300));
    const juce::Rectangle<int> panel (0, 30, 900, 400);
    const auto before = hostedKeysSteadyPicture (host, panel);

    EXPECT_EQ (view->onKeyDown (0, hostedKeyF6, 0), Steinberg::kResultTrue);
    view->onKeyUp (0, hostedKeyF6, 0);
    const auto open = hostedKeysPictureWhen (host, panel, [&] (const auto& p) { return realwin::shareDiffering (before, p) > 0.3; });
    EXPECT_GT (realwin::shareDiffering (before, open), 0.3);

    // Keys the editor does not use stay with the host.
    EXPECT_EQ (view->onKeyDown (0, hostedKeyF9, 0), Steinberg::kResultFalse);
    EXPECT_EQ (view->onKeyDown ('q', 0, 0), Steinberg::kResultFalse);
    EXPECT_EQ (view->onKeyDown (0, 128 + ('Q' - '0'), 0), Steinberg::kResultFalse); // a letter sent as a code

    EXPECT_EQ (view->onKeyDown (0, hostedKeyF6, 0), Steinberg::kResultTrue);
    const auto closed = hostedKeysPictureWhen (host, panel, [&] (const auto& p) { return realwin::shareDiffering (before, p) < 0.05; });
    EXPECT_LT (realwin::shareDiffering (before, closed), 0.05);

    view->removed();
    view->release();
    desk.destroyWindow (host);
}
