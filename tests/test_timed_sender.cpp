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

TEST_F (TimedSenderThreads, QueueingAllocatesNothingAndRefusesWhatItCannotHold)
{
    const uint8_t sysex[5] = { 0xF0, 1, 2, 3, 0xF7 };
    int allocations = 0;
    {
        devtest::ScopedAllocationCount counter;
        EXPECT_FALSE (sender.queue (sysex, 5, 0.0));
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE (queueCc (i, 5000.0));
        EXPECT_FALSE (queueCc (9, 5000.0)); // full: the thread is not running
        allocations = counter.count();
    }
    EXPECT_EQ (allocations, 0);

    sender.clear();
    sender.start();
    now = 6000.0;
    EXPECT_TRUE (queueCc (7, 6000.0));
    EXPECT_EQ (waitFor (1), (std::vector<std::string> { "7@6000" }));
}
