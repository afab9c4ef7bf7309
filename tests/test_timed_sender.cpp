/*
 * Drives TimedMidiSender on its own thread and checks its behaviour. Messages are queued with a
 * due time, measured against a clock the tests move by hand. A send callback records what leaves
 * and the clock value at that moment. Because delivery happens on the sender's thread, each test
 * starts it with start(), moves the clock, and then polls the record under a mutex. The checks
 * cover due-time order, the short-message capacity, SysEx pieces and tickets, blocks, and what
 * clear() throws away.
 */
#include <gtest/gtest.h>
#include "platform/TimedMidiSender.h"
#include "support/AllocationCounter.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct TimedSenderThreads : ::testing::Test
{
    // This is atomic because the sender thread reads it through the clock callback while the test
    // writes it. It starts at 1000, so any due time below that is already late.
    std::atomic<double> now { 1000.0 };
    std::mutex mutex;
    std::vector<std::string> delivered; // "byte@clock"

    // The last argument is the short-message capacity. After four short messages are queued, a
    // fifth is refused while the thread is stopped.
    TimedMidiSender sender {
        [this] (const uint8_t* bytes, int)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            // Records the first data byte in decimal together with the clock at send time, so a
            // stamp equal to the moved clock shows the message did not leave early.
            delivered.push_back (std::to_string (bytes[1]) + "@" + std::to_string ((int) now.load()));
        },
        [this] { return now.load(); },
        4
    };

    std::vector<std::string> waitFor (size_t n)
    {
        // Polls up to 400 times at 5 ms, about two seconds in all, and returns a copy taken under
        // the lock. On timeout it returns whatever has arrived, so the comparison fails instead of
        // the test hanging.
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
        // A controller message whose data byte carries the value, so the record shows which
        // message left.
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

    // While the clock stays at 1000, only the late message may leave; the others wait for the
    // clock to move.
    EXPECT_EQ (waitFor (1), (std::vector<std::string> { "0@1000" }));

    // Moving the clock to 1015 releases the message due at 1010 but not those due at 1020, and its
    // stamp reads 1015.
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
        // Counts heap allocations only inside this scope, which wraps three short queue calls.
        devtest::ScopedAllocationCount counter;
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE (queueCc (i, 5000.0));
        allocations = counter.count();
    }
    EXPECT_EQ (allocations, 0);

    EXPECT_TRUE (queueCc (3, 5000.0));
    EXPECT_FALSE (queueCc (9, 5000.0));              // full: the thread is not running
    EXPECT_TRUE (sender.queue (request, 7, 4000.0)); // a SysEx never meets the full queue
    // A zero length is refused.
    EXPECT_FALSE (sender.queue (request, 0, 0.0));

    sender.start();
    now = 6000.0;
    // The SysEx, due at 4000, leaves before the controllers due at 5000, which keep their queued
    // order. Its record shows the SysEx's second byte in decimal.
    EXPECT_EQ (waitFor (5), (std::vector<std::string> { "85@6000", "0@6000", "1@6000", "2@6000", "3@6000" }));

    // A cleared queue forgets its messages, long ones included.
    now = 1000.0;
    EXPECT_TRUE (sender.queue (request, 7, 7000.0));
    // clear() discards the SysEx due at 7000, and the controller queued after it still goes out at
    // 1000.
    sender.clear();
    EXPECT_TRUE (queueCc (7, 1000.0));
    EXPECT_EQ (waitFor (6).back(), "7@1000");
}

// A block goes into the queue whole or not at all; a SysEx's ticket follows it: dropped while it
// waits, sent once its last piece is out, dropped with a cleared queue.
TEST_F (TimedSenderThreads, BlocksAreAllOrNothingAndTicketsTellWhatLeft)
{
    // Two of the four slots are now taken, so a block of three cannot fit.
    ASSERT_TRUE (queueCc (1, 1000.0));
    ASSERT_TRUE (queueCc (2, 1000.0));

    juce::MidiBuffer two, three;
    for (int i = 0; i < 3; ++i)
    {
        three.addEvent (juce::MidiMessage::controllerEvent (1, 30 + i, 0), 0);
        if (i < 2)
            two.addEvent (juce::MidiMessage::controllerEvent (1, 20 + i, 0), 0);
    }
    EXPECT_FALSE (sender.queueBlock (three, 1000.0, 1000.0)); // two slots are left
    EXPECT_TRUE (sender.queueBlock (two, 1000.0, 1000.0));

    const uint8_t dump[8] = { 0xF0, 0x77, 1, 2, 3, 4, 5, 0xF7 };
    auto dropped = std::make_shared<SysExTicket>(), sent = std::make_shared<SysExTicket>(), cleared = std::make_shared<SysExTicket>();
    // The fourth argument splits the eight-byte dump into four-byte pieces that are delivered
    // separately. The records 119 and 4 are the second bytes of the two pieces.
    ASSERT_TRUE (sender.queue (dump, 8, 1000.0, 4, dropped));
    ASSERT_TRUE (sender.queue (dump, 8, 1000.0, 4, sent));
    // Dropping the dump while it still waits succeeds, so only one dump's pieces appear below.
    EXPECT_TRUE (dropped->drop());

    sender.start();
    EXPECT_EQ (waitFor (6), (std::vector<std::string> { "1@1000", "2@1000", "20@1000", "21@1000", "119@1000", "4@1000" }));
    for (int i = 0; i < 200 && ! sent->isFinished(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    // The ticket becomes sent only once its last piece is out, so the loop above polls
    // isFinished() for up to about 400 ms.
    EXPECT_EQ (sent->state(), SysExTicket::sent);
    EXPECT_EQ (dropped->state(), SysExTicket::dropped);
    // A ticket that has already been sent can no longer be dropped.
    EXPECT_FALSE (sent->drop());

    auto tiny = std::make_shared<SysExTicket>();
    const uint8_t shortest[3] = { 0xF0, 0x66, 0xF7 };
    // With a piece size of zero, the three-byte SysEx goes out as one message.
    ASSERT_TRUE (sender.queue (shortest, 3, 1000.0, 0, tiny));
    EXPECT_EQ (waitFor (7).back(), "102@1000");
    for (int i = 0; i < 200 && ! tiny->isFinished(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    EXPECT_EQ (tiny->state(), SysExTicket::sent) << "a SysEx of three bytes";

    // This dump is due at 9000 while the clock reads 1000, so it is still waiting when clear()
    // runs, and clear() marks its ticket dropped.
    ASSERT_TRUE (sender.queue (dump, 8, 9000.0, 0, cleared));
    sender.clear();
    for (int i = 0; i < 200 && ! cleared->isFinished(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    EXPECT_EQ (cleared->state(), SysExTicket::dropped);
}

// While a long SysEx goes out, a message due before the next queued one is taken in time and
// leaves between the two.
TEST (TimedSenderOrderThreads, AMessageQueuedDuringALongSysExLeavesBeforeALaterOne)
{
    std::atomic<double> now { 1000.0 };
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    std::vector<int> order; // first data byte of each message

    // This sender gets no capacity argument. Its callback runs on the sender thread and, for the
    // first dump, blocks until the test sets open, which holds the thread mid-send.
    TimedMidiSender sender (
        [&] (const uint8_t* bytes, int)
        {
            std::unique_lock<std::mutex> lock (mutex);
            order.push_back (bytes[1]);
            if (bytes[1] == 0x11)
                released.wait (lock, [&] { return open; }); // the first dump holds the wire
        },
        [&] { return now.load(); });

    const uint8_t first[6] = { 0xF0, 0x11, 0, 0, 0, 0xF7 }, later[6] = { 0xF0, 0x22, 0, 0, 0, 0xF7 };
    const uint8_t cc[3] = { 0xB0, 0x33, 0 };
    ASSERT_TRUE (sender.queue (first, 6, 1000.0));
    ASSERT_TRUE (sender.queue (later, 6, 1005.0));
    sender.start();

    // Waits until the first dump's byte has been pushed, which means the sender thread is now
    // blocked inside the callback.
    for (int i = 0; i < 400; ++i)
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            if (! order.empty())
                break;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    now = 1010.0;
    // Queued while the thread is held, with a due time of 1001 that falls between the two dumps'
    // due times. The clock already stands past all three.
    ASSERT_TRUE (sender.queue (cc, 3, 1001.0));
    {
        const std::lock_guard<std::mutex> lock (mutex);
        open = true;
    }
    released.notify_all();

    for (int i = 0; i < 400; ++i)
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            if (order.size() >= 3)
                break;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    const std::lock_guard<std::mutex> lock (mutex);
    // The controller, due before the later dump, leaves between the two dumps.
    EXPECT_EQ (order, (std::vector<int> { 0x11, 0x33, 0x22 }));
}
