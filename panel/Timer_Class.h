#pragma once

#include <juce_events/juce_events.h>
#include "panel/WidgetListeners.h"
#include <memory>
#include <vector>

// A framework timer that carries a code and hands it to its listeners at each tick. One-shot
// unless `repeat` is set: a one-shot stops itself before it calls anyone.
class Timer_Class : public juce::Timer
{
public:
    Timer_Class (int intervalMs, int code, bool start);
    ~Timer_Class() override;

    void addListener (Timer_Listener* listener)     { listeners.add (listener); }
    void removeListener (Timer_Listener* listener);

    // Starts (or restarts) with intervalMs, at least 1 ms.
    void start();

    void timerCallback() override;

    WidgetListeners<Timer_Listener> listeners;
    bool repeat = false;
    int intervalMs = 0;
    int code = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Timer_Class)
};

// Holds a window's one-shot timers. Each is deleted after it has fired, on the next turn of the
// message loop rather than inside its own tick; whatever is left goes with the holder, so none
// is leaked when the window closes before its timer fires.
class OneShotTimers : private Timer_Listener
{
public:
    OneShotTimers() = default;
    ~OneShotTimers() override;

    // Starts a one-shot that tells target `code` after intervalMs. The timer stays owned here.
    Timer_Class* start (int intervalMs, int code, Timer_Listener* target);

    // Timers not yet deleted (running, or fired and waiting for deletion).
    int count() const noexcept { return (int) timers.size(); }

    // The first running timer with that code, or null.
    Timer_Class* findRunning (int code) const noexcept
    {
        for (auto& t : timers)
            if (t->code == code && t->isTimerRunning())
                return t.get();
        return nullptr;
    }

    void deleteFinished();

private:
    void timerFired (Timer_Class* timer, int code) override;

    std::vector<std::unique_ptr<Timer_Class>> timers;
    std::vector<Timer_Class*> finished;
    bool posted = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (OneShotTimers)
    JUCE_DECLARE_NON_COPYABLE (OneShotTimers)
};
