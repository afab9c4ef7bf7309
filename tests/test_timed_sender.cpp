#include <gtest/gtest.h>
#include "platform/TimedMidiSender.h"
#include "support/AllocationCounter.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct TimedSenderThreads : ::testing::Test
{
    std::atomic<double> now { 1000.0 };
    std::mutex mutex;
    std::vector<std::string> delivered; // "byte@clock"

    TimedMidiSender sender {
        [this] (const uint8_t* bytes, int)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            delivered.push_back (std::to_string (bytes[1]) + "@" + std::to_string ((int) now.load()));
        },
        [this] { return now.load(); },
        4
    };

    std::vector<std::string> waitFor (size_t n)
    {
        for (int i = 0; i < 400; ++i)
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                if (delivered.size() >= n)
                    return delivered;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }

        const std::lock_guard<std::mutex> lock (mutex);
        return delivered;
    }

    bool queueCc (int value, double due)
    {
        const uint8_t cc[3] = { 0xB0, (uint8_t) value, 0 };
        return sender.queue (cc, 3, due);
    }
};
}

TEST_F (TimedSenderThreads, SendsInDueOrderAndNotBeforeTheirTime)
{
    sender.start();
    ASSERT_TRUE (queueCc (2, 1020.0));
    ASSERT_TRUE (queueCc (1, 1010.0));
    ASSERT_TRUE (queueCc (3, 1020.0)); // same time as 2: queued order kept
    ASSERT_TRUE (queueCc (0, 990.0));  // already due

    EXPECT_EQ (waitFor (1), (std::vector<std::string> { "0@1000" }));

    now = 1015.0;
    EXPECT_EQ (waitFor (2), (std::vector<std::string> { "0@1000", "1@1015" }));

    now = 1020.0;
    EXPECT_EQ (waitFor (4), (std::vector<std::string> { "0@1000", "1@1015", "2@1020", "3@1020" }));
}

TEST_F (TimedSenderThreads, ShortMessagesQueueWithoutAllocatingAndSysExTakesItsPlaceInTime)
{
    const uint8_t request[7] = { 0xF0, 0x55, 0x35, 0x05, 3, 7, 0xF7 };
    int allocations = 0;
    {
        devtest::ScopedAllocationCount counter;
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE (queueCc (i, 5000.0));
        allocations = counter.count();
    }
    EXPECT_EQ (allocations, 0);

    EXPECT_TRUE (sender.queue (request, 7, 4000.0)); // due before the controllers
    EXPECT_FALSE (queueCc (9, 5000.0));              // full: the thread is not running
    EXPECT_FALSE (sender.queue (request, 0, 0.0));

    sender.start();
    now = 6000.0;
    EXPECT_EQ (waitFor (4), (std::vector<std::string> { "85@6000", "0@6000", "1@6000", "2@6000" }));

    // A cleared queue forgets its messages, long ones included.
    now = 1000.0;
    EXPECT_TRUE (sender.queue (request, 7, 7000.0));
    sender.clear();
    EXPECT_TRUE (queueCc (7, 1000.0));
    EXPECT_EQ (waitFor (5).back(), "7@1000");
}
