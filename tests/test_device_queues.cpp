// Handover of the event queue and the (parameter, value) queue between threads.
#include "support/DeviceTestSupport.h"
#include "devicelink/DeviceEventDrain.h"
#include "devicelink/PairQueue.h"

#include <gtest/gtest.h>
#include <atomic>
#include <map>
#include <thread>

using namespace devtest;

namespace
{
// Records every drained code in arrival order. It detaches in its own destructor, so the base
// class is never left attached while this object is being destroyed.
struct RecordingWindow : DeviceEventDrain
{
    explicit RecordingWindow (MidiCntrState& d) : DeviceEventDrain (d) {}
    ~RecordingWindow() override { detachFromDevice(); }

    void dispatchDeviceEvent (int code) override { received.push_back (code); }

    std::vector<int> received;
};

// Processor-like listener: takes every queued pair when the change message arrives.
struct PairTaker : juce::ChangeListener
{
    // Registers in its constructor and unregisters in its destructor, so the listener is
    // registered exactly as long as the object lives.
    explicit PairTaker (MidiCntrState& d) : device (d) { device.addChangeListener (this); }
    ~PairTaker() override { device.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        std::vector<int> indices, values;
        // The two vectors come back with equal length, and entry i of each together form one pair.
        device.takeParameterChanges (indices, values);

        for (size_t i = 0; i < indices.size(); ++i)
        {
            pairs.emplace_back (indices[i], values[i]);

            // Lets a test act in the middle of a dispatch, right after each pair is recorded.
            if (onPair)
                onPair();
        }
    }

    MidiCntrState& device;
    std::vector<std::pair<int, int>> pairs;
    std::function<void()> onPair;
};

// The code is deterministic, so the drain side can recompute what position i must hold. For
// example, i = 194 gives EventProgramReceived + 194, and i = 5 gives EventParameterChanged + 5.
int codeFor (int i)
{
    // Mostly parameter refreshes, now and then a status code with the count in it.
    return i % 97 == 0 ? EventProgramReceived + (i & 0xFFFF) : EventParameterChanged + (i % 862);
}
}

TEST (DeviceEventQueueThreads, ProducerThreadPostingWhileTheWindowDrainsLosesNothing)
{
    DeviceRig rig;
    auto& d = rig.start();
    RecordingWindow window (d);
    window.attachToDevice();

    constexpr int total = 200000;
    std::atomic<bool> done { false };

    std::thread producer ([&]
    {
        for (int i = 0; i < total; ++i)
        {
            // Stay below the bound, so that every code must arrive.
            while (d.getPendingEventCount() > 4000)
                std::this_thread::yield();

            d.postEvent (codeFor (i));
        }

        done = true;
    });

    // The loop drains until the producer has finished and the queue is empty; the drain after join
    // catches anything that arrived after the last check.
    while (! done.load() || d.getPendingEventCount() > 0)
        window.drainNow();

    producer.join();
    window.drainNow();

    ASSERT_EQ (window.received.size(), (size_t) total);

    for (int i = 0; i < total; ++i)
        ASSERT_EQ (window.received[(size_t) i], codeFor (i)) << "at " << i;
}

TEST (DeviceEventQueueThreads, CodesWaitForTheNextWindowAndStayBoundedWithoutOne)
{
    DeviceRig rig;
    auto& d = rig.start();

    {
        RecordingWindow first (d);
        first.attachToDevice();
        d.postEvent (EventDeviceOffline);
        first.drainNow();
        EXPECT_EQ (first.received, std::vector<int> { EventDeviceOffline });
    }

    // No window: nothing drains and nothing is called.
    for (int i = 0; i < 50000; ++i)
        d.postEvent (EventParameterChanged + (i % 862));

    d.postEvent (EventBankChanged);
    d.postEvent (EventDeviceOnline);

    // The 50000 refreshes exceed the bound, yet the test expects the first refresh to be kept, the
    // dropped refreshes to appear as one EventEditBufferLoaded, and both status codes to stay last
    // and in order.
    EXPECT_LE (d.getPendingEventCount(), 8192);

    RecordingWindow second (d);
    second.attachToDevice();
    second.drainNow();

    const auto& got = second.received;
    ASSERT_GE (got.size(), 3u);
    EXPECT_EQ (got[0], EventParameterChanged);
    EXPECT_NE (std::find (got.begin(), got.end(), EventEditBufferLoaded), got.end()) << "dropped refreshes become one full refresh";
    EXPECT_EQ (got[got.size() - 2], EventBankChanged);
    EXPECT_EQ (got.back(), EventDeviceOnline);
    EXPECT_EQ (d.getPendingEventCount(), 0);
}

TEST (DevicePairQueueThreads, ProducerThreadQueueingWhileTheMessageThreadTakesLosesNothing)
{
    DeviceRig rig;
    auto& d = rig.start();
    PairTaker taker (d);

    constexpr int total = 200000;
    std::atomic<bool> done { false };

    std::thread producer ([&]
    {
        for (int i = 0; i < total; ++i)
        {
            while (d.getPendingParameterCount() > 2000)
                std::this_thread::yield();

            d.queueParameterChange (i % 1120, i);
        }

        done = true;
    });

    while (! done.load() || d.getPendingParameterCount() > 0)
    {
        d.dispatchPendingMessages();
        // Pairs are also taken when no change message has been delivered, and the final check
        // still expects every pair exactly once and in order.
        taker.changeListenerCallback (&d); // also when the change message has not been seen yet
    }

    producer.join();

    ASSERT_EQ (taker.pairs.size(), (size_t) total);

    for (int i = 0; i < total; ++i)
        ASSERT_EQ (taker.pairs[(size_t) i], std::make_pair (i % 1120, i)) << "at " << i;
}

TEST (DevicePairQueueThreads, PairQueuedDuringDispatchWaitsForTheNextChangeMessage)
{
    DeviceRig rig;
    auto& d = rig.start();
    PairTaker taker (d);
    bool queuedMore = false;

    taker.onPair = [&]
    {
        if (! queuedMore)
        {
            queuedMore = true;
            // Joining means the pair is queued before this callback returns. The first dispatch
            // must still take only one pair, and the second pair arrives with the next dispatch.
            std::thread ([&] { d.queueParameterChange (1118, 8192); }).join();
        }
    };

    d.queueParameterChange (863, 64);
    d.dispatchPendingMessages();
    ASSERT_EQ (taker.pairs.size(), 1u);

    d.dispatchPendingMessages();
    EXPECT_EQ (taker.pairs, (std::vector<std::pair<int, int>> { { 863, 64 }, { 1118, 8192 } }));
}

TEST (DevicePairQueueThreads, FullQueueKeepsTheNewestValueOfEveryParameter)
{
    // The index range is 0 to 1199, as the check below shows: pushes of 1200 and -1 must not
    // appear.
    PairQueue queue (4096, 1200);

    for (int i = 0; i < 1000000; ++i)
        queue.push (i % 1200, i);

    queue.push (1200, 1);
    queue.push (-1, 1);
    EXPECT_LE (queue.size(), queue.capacity());

    std::vector<int> indices, values;
    queue.takeAll (indices, values);

    std::map<int, int> last;

    for (size_t i = 0; i < indices.size(); ++i)
    {
        ASSERT_TRUE (indices[i] >= 0 && indices[i] < 1200);
        last[indices[i]] = values[i];
    }

    ASSERT_EQ (last.size(), 1200u);

    for (auto [index, value] : last)
        EXPECT_EQ (value, 999999 - (999999 - index) % 1200) << index;

    // Each parameter's values keep their order.
    std::map<int, int> previous;

    for (size_t i = 0; i < indices.size(); ++i)
    {
        auto it = previous.find (indices[i]);
        // Within each index the values must strictly rise, so keeping the newest value never
        // reorders one parameter's history.
        ASSERT_TRUE (it == previous.end() || it->second < values[i]) << "at " << i;
        previous[indices[i]] = values[i];
    }

    EXPECT_TRUE (queue.isEmpty());
}
