#include "core/HostValueRefresh.h"
#include "core/PluginProcessor.h"

HostValueRefresh::HostValueRefresh (const std::atomic<juce::uint32>& loadCounter, std::function<void()> callback)
    : loads (loadCounter), onLoad (std::move (callback))
{
    for (auto& v : known)
        v.store (-1.0f, std::memory_order_relaxed); // nothing known until start
}

HostValueRefresh::~HostValueRefresh()
{
    stopTimer();
}

void HostValueRefresh::noteHostValue (int hostIndex, float value) noexcept
{
    if (juce::isPositiveAndBelow (hostIndex, parameterCount))
        known[(size_t) hostIndex].store (value, std::memory_order_relaxed);
}

bool HostValueRefresh::takeChange (int hostIndex, float value) noexcept
{
    if (! juce::isPositiveAndBelow (hostIndex, parameterCount))
        return false;

    return known[(size_t) hostIndex].exchange (value, std::memory_order_relaxed) != value;
}

void HostValueRefresh::start()
{
    seen = loads.load (std::memory_order_acquire);
    startTimer (periodMs);
}

void HostValueRefresh::check()
{
    // Read before the values, so a load that lands meanwhile is seen at the next tick.
    const auto now = loads.load (std::memory_order_acquire);

    if (now == seen)
        return;

    seen = now;

    if (onLoad != nullptr)
        onLoad();
}

//==============================================================================
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

void MorvikAudioProcessor::announceChangedHostValues()
{
    // Values only, without a gesture: the host follows a load, nobody is editing. Nothing is
    // sent to the synthesizer; the host's echo finds the value already in place.
    for (int h = 0; h < HostValueRefresh::parameterCount; ++h)
    {
        const float value = getParameter (h);

        if (hostRefresh.takeChange (h, value))
            sendParamChangeMessageToListeners (h, value);
    }
}

void MorvikAudioProcessor::startHostRefresh()
{
    for (int h = 0; h < HostValueRefresh::parameterCount; ++h)
        hostRefresh.noteHostValue (h, getParameter (h));

    hostRefresh.start();
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
