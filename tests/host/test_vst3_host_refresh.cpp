// A host that chooses a program through the VST3 program parameter reads the new program's
// values afterwards, without reopening anything.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include "core/PluginProcessor.h"

#include <chrono>
#include <thread>

namespace
{
// Each test object builds instances of one bundle, named by the test parameter.
class HostedBundleRefresh : public ::testing::TestWithParam<const char*>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> create()
    {
        juce::OwnedArray<juce::PluginDescription> found;
        const auto bundle = juce::File (MORVIK_VST3_DIR).getChildFile (juce::String (GetParam()) + ".vst3");
        format.findAllTypesForFile (found, bundle.getFullPathName());

        // An empty pointer, rather than a failure here, so the caller's ASSERT reports that the
        // bundle was not found.
        if (found.size() != 1)
            return {};

        juce::String error;
        return format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
    }

    juce::VST3PluginFormat format;
};

// getParameter(int) on the reference processor is deprecated in the framework.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

// Indexes whose hosted value differs from the reference's.
std::vector<int> differing (juce::AudioPluginInstance& hosted, MorvikAudioProcessor& reference)
{
    std::vector<int> out;
    const auto& params = hosted.getParameters();

    // Exact float comparison over the host-facing parameter range, so any drift counts as stale.
    for (int i = 0; i < MorvikAudioProcessor::numHostParameters; ++i)
        if (params[i]->getValue() != reference.getParameter (i))
            out.push_back (i);

    return out;
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

TEST_P (HostedBundleRefresh, AfterAProgramChangeTheHostReadsTheNewProgramsValues)
{
    auto instance = create();
    ASSERT_TRUE (instance != nullptr);
    ASSERT_GE (instance->getParameters().size(), MorvikAudioProcessor::numHostParameters);
    instance->prepareToPlay (48000.0, 512);

    for (int program : { 9, 40 })
    {
        SCOPED_TRACE (program);
        MorvikAudioProcessor reference;
        reference.setCurrentProgram (program);
        // The program's values must differ from the current ones; otherwise an unchanged instance
        // would pass.
        ASSERT_FALSE (differing (*instance, reference).empty()); // else the test shows nothing

        instance->setCurrentProgram (program);
        ASSERT_EQ (instance->getCurrentProgram(), program);

        // The plug-in tells the host from its own message thread; give it a moment.
        auto stale = differing (*instance, reference);

        // Re-checks every 10 ms, for up to 500 × 10 ms = 5 s.
        for (int wait = 0; wait < 500 && ! stale.empty(); ++wait)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
            stale = differing (*instance, reference);
        }

        // GoogleTest evaluates the streamed message only when the expectation fails, so
        // stale.front() is reached only when stale is non-empty.
        EXPECT_TRUE (stale.empty()) << stale.size() << " parameters keep the old value, the first " << stale.front();
    }

    instance->releaseResources();
}

// Spaces are removed because GoogleTest parameter names allow only letters, digits and
// underscores: "MorvikInstrument".
INSTANTIATE_TEST_SUITE_P (Bundles, HostedBundleRefresh,
                          ::testing::Values ("Morvik Instrument", "Morvik Control"),
                          [] (const auto& p) { return juce::String (p.param).removeCharacters (" ").toStdString(); });
