/*
 * Keeps one process-wide default clock, created as a system clock on first request, with access to
 * it serialised by a mutex.
 */
#include "MillisecondClock.h"

#include <mutex>

namespace
{
std::mutex defaultClockMutex;
std::shared_ptr<MillisecondClock> defaultClock;
}

std::shared_ptr<MillisecondClock> getDefaultMillisecondClock()
{
    const std::lock_guard<std::mutex> lock (defaultClockMutex);

    // A reset to nullptr makes the next request build a new system clock.
    if (defaultClock == nullptr)
        defaultClock = std::make_shared<SystemMillisecondClock>();

    return defaultClock;
}

void setDefaultMillisecondClock (std::shared_ptr<MillisecondClock> clock)
{
    const std::lock_guard<std::mutex> lock (defaultClockMutex);
    defaultClock = std::move (clock);
}
