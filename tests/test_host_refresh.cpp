// After a whole program replaced the edit buffer, the host learns every value that changed:
// once each, without a gesture, without a send to the synthesizer, on the message thread.
#include "support/ProcessorRig.h"
#include "support/SimulatedSynth.h"

#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace devtest;

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
constexpr int mapped = HostValueRefresh::parameterCount;

// What a host shows: the values it read at the start, then every value it is told or sets.
struct HostView : juce::AudioProcessorListener
{
    explicit HostView (MorvikAudioProcessor& p) : processor (p)
    {
        for (int h = 0; h < mapped; ++h)
            shown[(size_t) h] = p.getParameter (h);

        p.addListener (this);
    }

    ~HostView() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        told.push_back (index);
        threads.push_back (std::this_thread::get_id());

        if (index < mapped)
            shown[(size_t) index] = value;
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestures; }

    void hostSets (int index, float value)
    {
        processor.setParameter (index, value);
        shown[(size_t) index] = value;
    }

    // Indexes whose shown value is not the processor's.
    std::vector<int> stale() const
    {
        std::vector<int> out;
        for (int h = 0; h < mapped; ++h)
            if (shown[(size_t) h] != processor.getParameter (h))
                out.push_back (h);
        return out;
    }

    std::vector<int> takeTold()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        threads.clear();
        return std::exchange (told, {});
    }

    MorvikAudioProcessor& processor;
    std::array<float, mapped> shown {};
    std::mutex mutex;
    std::vector<int> told;
    std::vector<std::thread::id> threads;
    int gestures = 0;
};

// One tick of the refresh timer, on this (the message) thread.
void letTheTimerRun (MorvikAudioProcessor& p)
{
    p.hostRefresh.check();
}

std::vector<int> changedBetween (const std::array<float, mapped>& before, MorvikAudioProcessor& p)
{
    std::vector<int> out;
    for (int h = 0; h < mapped; ++h)
        if (before[(size_t) h] != p.getParameter (h))
            out.push_back (h);
    return out;
}

std::array<float, mapped> valuesOf (MorvikAudioProcessor& p)
{
    std::array<float, mapped> v {};
    for (int h = 0; h < mapped; ++h)
        v[(size_t) h] = p.getParameter (h);
    return v;
}

juce::MemoryBlock bankStateWithProgram (int index)
{
    MorvikAudioProcessor other;
    other.setCurrentProgram (index);
    juce::MemoryBlock state;
    other.getStateInformation (state);
    return state;
}

juce::MemoryBlock programStateOf (int index)
{
    MorvikAudioProcessor other;
    other.setCurrentProgram (index);
    juce::MemoryBlock state;
    other.getCurrentProgramStateInformation (state);
    return state;
}

struct Load
{
    const char* name;
    std::function<void (MorvikAudioProcessor&)> run;
};
}

// Every road that replaces the whole edit buffer on the message thread.
TEST (HostRefresh, EachChangedValueIsAnnouncedOnceWithoutGestureOrSend)
{
    const auto bankState = bankStateWithProgram (9);
    const auto programState = programStateOf (17);

    const std::vector<Load> loads {
        { "program chosen by the host", [] (MorvikAudioProcessor& p) { p.setCurrentProgram (5); } },
        { "bank state restored", [&] (MorvikAudioProcessor& p) { p.setStateInformation (bankState.getData(), (int) bankState.getSize()); } },
        { "program state restored", [&] (MorvikAudioProcessor& p) { p.setCurrentProgramStateInformation (programState.getData(), (int) programState.getSize()); } },
        { "edit buffer received", [] (MorvikAudioProcessor& p)
          {
              auto program = p.getDeviceLink().getProgramBank().getProgramBytes (40);
              p.getDeviceLink().storeReceivedProgram (false, 0, 0, program);
          } },
    };

    for (const auto& load : loads)
    {
        SCOPED_TRACE (load.name);
        ProcessorRig rig;
        auto& p = *rig.processor;
        HostView host (p);
        rig.sent();
        const auto before = valuesOf (p);

        load.run (p);
        const auto changed = changedBetween (before, p);
        ASSERT_GT (changed.size(), 3u);
        EXPECT_TRUE (host.takeTold().empty()) << "told before the message loop ran";

        letTheTimerRun (p);
        auto told = host.takeTold();
        std::sort (told.begin(), told.end());
        EXPECT_EQ (told, changed);
        EXPECT_TRUE (host.stale().empty());
        EXPECT_EQ (host.gestures, 0);
        EXPECT_TRUE (rig.sent().empty());

        letTheTimerRun (p);
        EXPECT_TRUE (host.takeTold().empty()) << "told twice";
    }
}

// The host's own automation is what it shows: a load that brings back the value it showed
// before the automation still tells it, and the host's echo of an announced value sends nothing.
TEST (HostRefresh, FollowsWhatTheHostSetItself)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    p.setCurrentProgram (3);
    HostView host (p);
    letTheTimerRun (p);
    host.takeTold();

    const float cutoff = p.getParameter (15);
    host.hostSets (15, cutoff > 0.5f ? 0.1f : 0.9f);
    ASSERT_NE (p.getParameter (15), cutoff);
    rig.sent();

    p.setCurrentProgram (3); // the stored program again: CUTOFF goes back
    letTheTimerRun (p);
    EXPECT_EQ (host.takeTold(), std::vector<int> { 15 });
    EXPECT_TRUE (host.stale().empty());

    p.setParameter (15, host.shown[15]); // the host echoes what it was told
    EXPECT_TRUE (rig.sent().empty());
}

// A program dump from the synthesizer (MIDI input thread) and BANK automation (audio thread)
// load programs off the message thread; the host hears of it from the message thread only.
TEST (HostRefreshThreads, LoadsOffTheMessageThreadAreAnnouncedFromIt)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    SimulatedSynth synth (rig.ports, rigOutput, rigInput);
    synth.fillPrograms (7);
    HostView host (p);
    const auto messageThread = std::this_thread::get_id();

    auto expectAnnouncedHere = [&] (const char* what)
    {
        SCOPED_TRACE (what);
        EXPECT_TRUE (host.takeTold().empty()) << "told off the message thread";
        letTheTimerRun (p);

        {
            const std::lock_guard<std::mutex> lock (host.mutex);
            EXPECT_GT (host.told.size(), 3u);
            for (auto id : host.threads)
                EXPECT_EQ (id, messageThread);
        }

        host.takeTold();
        EXPECT_TRUE (host.stale().empty());
        EXPECT_EQ (host.gestures, 0);
    };

    synth.sendProgramDump (2, 6);
    ASSERT_TRUE (synth.waitUntilIdle());
    expectAnnouncedHere ("program dump received");

    std::thread audio ([&] { host.hostSets (0, 6.0f / 31.0f); }); // BANK to 6
    audio.join();
    ASSERT_EQ (p.getDeviceLink().currentBank.load(), 6);
    expectAnnouncedHere ("bank automated");
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
