#pragma once

#include <juce_events/juce_events.h>
#include <array>
#include <atomic>
#include <functional>

// Keeps the host's view of the mapped host parameters (0..861) current after a whole program
// replaced the edit buffer (a program or state chosen by the host, a program or edit buffer
// received from the synthesizer, BANK or PROGRAM automation). Such a load may happen on any
// thread; a message-thread timer notices it by the device link's load counter and lets the
// owner announce each value the host does not know yet.
class HostValueRefresh : private juce::Timer
{
public:
    static constexpr int parameterCount = 862;
    static constexpr int periodMs = 40;

    HostValueRefresh (const std::atomic<juce::uint32>& loadCounter, std::function<void()> onLoad);
    ~HostValueRefresh() override;

    // The host set this value, or was told it. Any thread; allocates nothing.
    void noteHostValue (int hostIndex, float value) noexcept;

    // True when the host knows another value than this one, which it is now taken to know.
    bool takeChange (int hostIndex, float value) noexcept;

    // Message thread: starts watching from the current count.
    void start();

    // Message thread: calls onLoad when a load was counted since the last check.
    void check();

private:
    void timerCallback() override { check(); }

    std::array<std::atomic<float>, parameterCount> known;
    const std::atomic<juce::uint32>& loads;
    juce::uint32 seen = 0;
    std::function<void()> onLoad;
};
