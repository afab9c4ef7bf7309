// A host builds edit controllers on its own thread while the plug-in tells the host about a
// program it just loaded (on the plug-in's message thread, at its next 40 ms tick).
#include "host/HostedController.h"
#include "core/PluginProcessor.h"

#include <chrono>
#include <thread>

namespace
{
class HostedControllerThreads : public ::testing::TestWithParam<const char*> {};

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

std::vector<float> valuesOf (int program)
{
    MorvikAudioProcessor reference;
    reference.setCurrentProgram (program);
    std::vector<float> values;

    for (int i = 0; i < MorvikAudioProcessor::numHostParameters; ++i)
        values.push_back (reference.getParameter (i));

    return values;
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

TEST_P (HostedControllerThreads, ConnectWhileTheHostIsToldOfALoad)
{
    hostedtest::HostedController hosted;
    ASSERT_TRUE (hosted.open (GetParam()));
    auto* componentPoint = hostedtest::query<Steinberg::Vst::IConnectionPoint> (hosted.component);
    ASSERT_NE (componentPoint, nullptr);

    const int programs[] = { 9, 40 };
    const std::vector<float> values[] = { valuesOf (programs[0]), valuesOf (programs[1]) };
    const auto& hostParams = hosted.instance->getParameters();

    // The first and last values the host is told when the edit buffer goes from one to the other.
    int first = -1, last = -1;

    for (int i = 0; i < MorvikAudioProcessor::numHostParameters; ++i)
    {
        if (values[0][(size_t) i] != values[1][(size_t) i])
        {
            if (first < 0)
                first = i;

            last = i;
        }
    }

    ASSERT_GE (first, 0);
    ASSERT_GT (last, first + 100);

    const auto waitFor = [&] (int index, float value)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (5);

        while (hostParams[index]->getValue() != value)
            if (std::chrono::steady_clock::now() > end)
                return false;

        return true;
    };

    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE (round);
        const auto p = (size_t) round % 2;
        auto* controller = hosted.newController();
        ASSERT_NE (controller, nullptr);
        auto* point = hostedtest::query<Steinberg::Vst::IConnectionPoint> (controller);
        ASSERT_NE (point, nullptr);

        // The telling has begun once the host holds its first new value: connect in the middle of it.
        hosted.instance->setCurrentProgram (programs[p]);
        ASSERT_TRUE (waitFor (first, values[p][(size_t) first]));
        EXPECT_EQ (point->connect (componentPoint), Steinberg::kResultTrue);
        ASSERT_TRUE (waitFor (last, values[p][(size_t) last]));

        point->disconnect (componentPoint);
        EXPECT_EQ (controller->terminate(), Steinberg::kResultOk);
        point->release();
        controller->release();
    }

    componentPoint->release();
}

INSTANTIATE_TEST_SUITE_P (Bundles, HostedControllerThreads,
                          ::testing::Values ("Morvik Instrument", "Morvik Control"),
                          [] (const auto& p) { return juce::String (p.param).removeCharacters (" ").toStdString(); });
