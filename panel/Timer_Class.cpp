#include "panel/Timer_Class.h"

#include <algorithm>

Timer_Class::Timer_Class (int interval, int timerCode, bool startNow)
    : intervalMs (interval), code (timerCode)
{
    if (startNow)
        start();
}

Timer_Class::~Timer_Class()
{
    stopTimer();
}

void Timer_Class::removeListener (Timer_Listener* listener)
{
    const juce::ScopedLock sl (listeners.listenerLock);
    // The array gives back storage itself once it is less than half used; keep room for 8.
    listeners.listeners.removeFirstMatchingValue (listener);
    listeners.listeners.ensureStorageAllocated (8);
}

void Timer_Class::start()
{
    startTimer (juce::jmax (1, intervalMs));
}

void Timer_Class::timerCallback()
{
    if (! repeat)
        stopTimer();

    // The last listener may delete this timer: nothing of it is read after that call.
    const int tickCode = code;

    for (int i = listeners.size(); --i >= 0;)
    {
        auto* listener = listeners.listeners[i];

        if (i == 0)
        {
            if (listener != nullptr)
                listener->timerFired (this, tickCode);
            return;
        }

        if (listener != nullptr)
            listener->timerFired (this, tickCode);
    }
}

//==============================================================================
OneShotTimers::~OneShotTimers()
{
    for (auto& t : timers)
        t->stopTimer();
}

Timer_Class* OneShotTimers::start (int intervalMs, int code, Timer_Listener* target)
{
    auto timer = std::make_unique<Timer_Class> (intervalMs, code, false);
    // Added first, so told last: the target has had its call when the timer is retired.
    timer->addListener (this);
    timer->addListener (target);
    timer->start();

    timers.push_back (std::move (timer));
    return timers.back().get();
}

void OneShotTimers::timerFired (Timer_Class* timer, int)
{
    if (timer->repeat)
        return;

    timer->removeListener (this);
    finished.push_back (timer);

    if (! posted)
    {
        posted = true;
        juce::MessageManager::callAsync ([guard = juce::WeakReference<OneShotTimers> (this)]
        {
            if (auto* self = guard.get())
                self->deleteFinished();
        });
    }
}

void OneShotTimers::deleteFinished()
{
    posted = false;
    auto done = std::move (finished);
    finished.clear();

    timers.erase (std::remove_if (timers.begin(), timers.end(), [&done] (const std::unique_ptr<Timer_Class>& t)
                                  { return std::find (done.begin(), done.end(), t.get()) != done.end(); }),
                  timers.end());
}
