#pragma once

#include <juce_core/juce_core.h>
#include <atomic>
#include <memory>

// The millisecond time that MIDI sends and note stamps are based on.
class MillisecondClock
{
public:
    virtual ~MillisecondClock() = default;
    virtual juce::uint32 getMillisecondCounter() = 0;
    virtual double getMillisecondCounterHiRes() = 0;
};

// The framework's counters.
class SystemMillisecondClock final : public MillisecondClock
{
public:
    juce::uint32 getMillisecondCounter() override { return juce::Time::getMillisecondCounter(); }
    double getMillisecondCounterHiRes() override { return juce::Time::getMillisecondCounterHiRes(); }
};

// A clock that only moves when told to; both counters read the same time.
class SteppedMillisecondClock final : public MillisecondClock
{
public:
    explicit SteppedMillisecondClock (double startMs = 1000.0) : now (startMs) {}

    juce::uint32 getMillisecondCounter() override { return (juce::uint32) now.load(); }
    double getMillisecondCounterHiRes() override { return now.load(); }

    void set (double ms) noexcept { now = ms; }
    void advance (double ms) noexcept { now = now.load() + ms; }

private:
    std::atomic<double> now;
};

// The clock new device links use; the system clock unless replaced (nullptr restores it).
std::shared_ptr<MillisecondClock> getDefaultMillisecondClock();
void setDefaultMillisecondClock (std::shared_ptr<MillisecondClock> clock);
