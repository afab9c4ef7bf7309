// The editor through the VST3 interfaces, headless: a second edit controller is connected to
// the hosted component, asked for its view (which builds the plug-in's editor), measured and
// released. No window is attached, so no display is needed.
#include <gtest/gtest.h>
#include "HostedController.h"

#include <chrono>
#include <thread>

namespace
{
// Waits for the plug-in's own message thread to have delivered the zoom broadcast.
Steinberg::ViewRect settledSize (Steinberg::IPlugView& view, int expectedHeight)
{
    Steinberg::ViewRect r {};

    for (int i = 0; i < 300; ++i)
    {
        view.getSize (&r);

        if (r.getHeight() == expectedHeight)
            break;

        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    return r;
}

class HostedEditor : public ::testing::TestWithParam<const char*> {};
}

TEST_P (HostedEditor, CreatedHeadlessAtTheExpectedSizeAndDestroyedCleanly)
{
    hostedtest::HostedController hosted;
    ASSERT_TRUE (hosted.open (GetParam()));
    auto* controller = hosted.controller;

    // A fresh settings folder: the stored size is unset, so the shell opens at the display's
    // start width (1000 without a display) and at once at the panel's height at scale 1 (540)
    // plus the 20 pixels below it. The first view runs the splash; both are destroyed with
    // whatever they have open.
    for (int round = 0; round < 2; ++round)
    {
        auto* view = controller->createView (Steinberg::Vst::ViewType::kEditor);
        ASSERT_NE (view, nullptr) << "round " << round; // a second view exists only if the first editor is gone

        const auto r = settledSize (*view, 560);
        EXPECT_EQ (r.getWidth(), 1000);
        EXPECT_EQ (r.getHeight(), 560);
        // The host may resize the width, 454 to 2760 at the panel's height, and the content follows.
        EXPECT_EQ (view->canResize(), Steinberg::kResultTrue);

        for (auto [asked, width] : { std::pair { 3000, 2760 }, { 300, 454 }, { 1600, 1600 } })
        {
            Steinberg::ViewRect check (0, 0, asked, 900);
            ASSERT_EQ (view->checkSizeConstraint (&check), Steinberg::kResultTrue);
            EXPECT_EQ (check.getWidth(), width) << asked;
            EXPECT_EQ (check.getHeight(), 560) << asked;
        }

        if (round == 0) // the width would be kept for the next view
        {
            view->release();
            continue;
        }

        Steinberg::ViewRect wide (0, 0, 1600, 560);
        EXPECT_EQ (view->onSize (&wide), Steinberg::kResultTrue);
        std::this_thread::sleep_for (std::chrono::milliseconds (100)); // what the content posts meanwhile
        const auto resized = settledSize (*view, 560);
        EXPECT_EQ (resized.getWidth(), 1600);
        EXPECT_EQ (resized.getHeight(), 560);

        // The width is kept in the shared settings: the other bundle opens at 1000 again.
        Steinberg::ViewRect back (0, 0, 1000, 560);
        view->onSize (&back);

        view->release();
    }
}

INSTANTIATE_TEST_SUITE_P (Bundles, HostedEditor, ::testing::Values ("Morvik Instrument", "Morvik Control"),
                          [] (const auto& p) { return juce::String (p.param).removeCharacters (" ").toStdString(); });
