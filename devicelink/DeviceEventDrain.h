#pragma once

#include "MidiCntrState.h"

#include <juce_events/juce_events.h>
#include <vector>

// The main window's side of the event queue. stateChanged (any thread, under deviceLock)
// only triggers an asynchronous update; the update takes every queued code in one step and
// dispatches them in the order posted, on the message thread, after the lock is released.
// A derived window calls detachFromDevice() first thing in its destructor.
class DeviceEventDrain : public stateListener,
                         private juce::AsyncUpdater
{
public:
    explicit DeviceEventDrain (MidiCntrState& device);
    ~DeviceEventDrain() override;

    // Registers with the device link (if not yet registered) and schedules a drain, so codes
    // posted while no window existed are taken by the first drain.
    void attachToDevice();
    void detachFromDevice();

    // Drains at once (message thread). The posted update stays pending, so posts meanwhile do not
    // queue one more message each; when it arrives it finds the queue empty.
    void drainNow() { handleAsyncUpdate(); }

    void stateChanged() override { triggerAsyncUpdate(); }

protected:
    virtual void dispatchDeviceEvent (int code) = 0;

private:
    void handleAsyncUpdate() override;

    MidiCntrState& device;
    std::vector<int> drained;

    JUCE_DECLARE_NON_COPYABLE (DeviceEventDrain)
};
