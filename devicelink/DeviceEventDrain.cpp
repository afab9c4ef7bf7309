/*
 * Delivers device codes to a window on the message thread. stateChanged either posts an
 * asynchronous update or, on a thread that may not wake windows, sets an atomic flag that a 15 ms
 * timer checks. Both paths end in handleAsyncUpdate, which takes the queued codes and passes each
 * to dispatchDeviceEvent in posting order.
 */
#include "DeviceEventDrain.h"

DeviceEventDrain::DeviceEventDrain (MidiCntrState& d)
    : device (d)
{
}

DeviceEventDrain::~DeviceEventDrain()
{
    detachFromDevice();
}

void DeviceEventDrain::attachToDevice()
{
    device.addStateListener (this);
    triggerAsyncUpdate();
    poll.startTimer (pollIntervalMs);
}

void DeviceEventDrain::detachFromDevice()
{
    device.removeStateListener (this); // no stateChanged call runs once this returns
    poll.stopTimer();
    cancelPendingUpdate();
}

void DeviceEventDrain::stateChanged()
{
    if (MidiCntrState::mayWakeWindowsFromThisThread())
        triggerAsyncUpdate();
    else
        postedQuietly.store (true, std::memory_order_release);
}

void DeviceEventDrain::pollQuietPosts()
{
    if (postedQuietly.exchange (false, std::memory_order_acquire))
        handleAsyncUpdate();
}

void DeviceEventDrain::handleAsyncUpdate()
{
    device.takeEvents (drained);

    for (const int code : drained)
        dispatchDeviceEvent (code);

    // Cleared after dispatch while keeping its capacity, so later drains reuse the same storage.
    drained.clear();
}
