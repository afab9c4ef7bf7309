#pragma once

#include "MidiCntrState.h"

#include <juce_events/juce_events.h>
#include <atomic>
#include <vector>

// The main window's side of the event queue. stateChanged (any thread, under deviceLock)
// only triggers an asynchronous update; the update takes every queued code in one step and
// dispatches them in the order posted, on the message thread, after the lock is released.
// Posting a message allocates in the framework's queue, so a thread that must not allocate
// (the host's audio thread) only raises a flag, which a message-thread poll picks up.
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

    void stateChanged() override;

    static constexpr int pollIntervalMs = 15;

protected:
    virtual void dispatchDeviceEvent (int code) = 0;

private:
    void handleAsyncUpdate() override;
    void pollQuietPosts();

    // A member, so a derived window keeps its own juce::Timer base.
    struct Poll : juce::Timer
    {
        explicit Poll (DeviceEventDrain& d) : drain (d) {}
        void timerCallback() override { drain.pollQuietPosts(); }
        DeviceEventDrain& drain;
    };

    MidiCntrState& device;
    std::atomic<bool> postedQuietly { false };
    Poll poll { *this };
    std::vector<int> drained;

    JUCE_DECLARE_NON_COPYABLE (DeviceEventDrain)
};
