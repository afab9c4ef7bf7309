// The default library written on its own thread when the library closes, against the message
// thread's next loads.
#include <gtest/gtest.h>
#include "librarian/LibraryStore.h"
#include "librarian/VyrFile.h"
#include "platform/SettingsFolder.h"
#include "support/FileTestSupport.h"
#include <atomic>
#include <thread>

namespace
{
juce::MemoryBlock writerThreadsRecords (int count, int firstSeed)
{
    // Sized once: growing it record by record is quadratic under the address sanitizer.
    juce::MemoryBlock block ((size_t) count * LibraryStore::recordSize);
    for (int i = 0; i < count; ++i)
    {
        const auto r = filetest::makeRecord (firstSeed + i);
        block.copyFrom (r.getData(), i * LibraryStore::recordSize, r.getSize());
    }
    return block;
}

void writerThreadsClean()
{
    LibraryStore::waitForBackgroundSaves();
    for (const auto& f : getSettingsFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "*default_Lib*"))
        f.deleteRecursively();
}
}

// Each round a library closes (its write handed to the writer thread) while the message thread
// at once opens the next one: the load waits for the write and gets every record; a close by a
// library that loaded before the other's write sets that write aside.
TEST (DefaultLibraryWriterThreads, LoadsWaitForTheWriteOfAClosedLibrary)
{
    writerThreadsClean();
    constexpr int count = 600;

    for (int round = 0; round < 4; ++round)
    {
        auto first = std::make_unique<VyrFile>();
        auto second = std::make_unique<VyrFile>();
        ASSERT_EQ (first->loadDefaultLibrary(), FileRefusal::none);
        ASSERT_EQ (second->loadDefaultLibrary(), FileRefusal::none);
        const int before = first->store.getNumRecords();

        first->store.parseRecords (writerThreadsRecords (count, 1000 * round + 1), 0);
        ASSERT_EQ (first->commitImport (true), FileRefusal::none);
        second->addProgram ("Second " + juce::String (round), filetest::makeRecord (50000 + round));

        // Closing hands the whole library over: nothing of it stays with the page.
        first.reset();

        LibraryStore reopened;
        ASSERT_EQ (reopened.loadDefaultLibrary(), FileRefusal::none);
        EXPECT_EQ (reopened.getNumRecords(), before + count) << "round " << round;
        EXPECT_FALSE (reopened.wasDefaultDamaged());

        second.reset();
        LibraryStore::waitForBackgroundSaves();
        const auto aside = getSettingsFolder().getChildFile ("default_Lib-" + juce::String (round + 1) + ".take5_lib");
        EXPECT_EQ (aside.getSize(), 26 + (juce::int64) (before + count) * LibraryStore::recordSize) << "round " << round;
        EXPECT_EQ (defaultLibraryPath().getSize(), 26 + (juce::int64) (before + 1) * LibraryStore::recordSize);
    }

    writerThreadsClean();
}

// Several libraries closed at once from threads of their own: every write lands, none is lost.
TEST (DefaultLibraryWriterThreads, ClosesFromSeveralThreadsAllLand)
{
    writerThreadsClean();
    constexpr int libraries = 4;
    std::vector<std::unique_ptr<LibraryStore>> stores;

    for (int i = 0; i < libraries; ++i)
    {
        stores.push_back (std::make_unique<LibraryStore>());
        stores.back()->loadDefaultLibrary();
        stores.back()->addProgram ("Lib " + juce::String (i), filetest::makeRecord (700 + i));
    }

    std::vector<std::thread> threads;
    for (auto& s : stores)
        threads.emplace_back ([&s] { s->saveDefaultLibraryInBackground(); });
    for (auto& t : threads)
        t.join();

    LibraryStore::waitForBackgroundSaves();
    const auto files = getSettingsFolder().findChildFiles (juce::File::findFiles, false, "default_Lib*.take5_lib");
    EXPECT_EQ (files.size(), libraries); // the last one written, the others set aside
    writerThreadsClean();
}

// Threads loading, adding, deleting and saving the default library at once, while closes hand
// writes to the writer thread: no load finds the file missing or empty, and libraries that hold
// all the file held set nothing aside.
TEST (DefaultLibraryWriterThreads, LoadsBesideConflictingSavesAreNeverEmpty)
{
    writerThreadsClean();
    {
        LibraryStore base;
        base.loadDefaultLibrary();
        base.parseRecords (writerThreadsRecords (16, 900), 0);
        ASSERT_EQ (base.commitImport (false), FileRefusal::none);
        ASSERT_TRUE (base.saveDefaultLibrary());
    }

    std::atomic<int> empty { 0 }, unsaved { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < 3; ++t)
    {
        threads.emplace_back ([t, &empty, &unsaved]
        {
            for (int round = 0; round < 12; ++round)
            {
                LibraryStore store;
                store.loadDefaultLibrary();
                empty += store.getNumRecords() < 16 ? 1 : 0;
                store.addProgram ("T", filetest::makeRecord (60000 + t * 100 + round));
                store.removeSelectedRecord (store.getNumRecords() - 1);

                if (round % 3 == 2)
                    store.saveDefaultLibraryInBackground();
                else
                    unsaved += store.saveDefaultLibrary() ? 0 : 1;
            }
        });
    }

    for (auto& t : threads)
        t.join();

    LibraryStore::waitForBackgroundSaves();
    EXPECT_EQ (empty.load(), 0);
    EXPECT_EQ (unsaved.load(), 0);
    EXPECT_TRUE (getSettingsFolder().findChildFiles (juce::File::findFiles, false, "default_Lib-*").isEmpty());
    LibraryStore check;
    check.loadDefaultLibrary();
    EXPECT_EQ (check.getNumRecords(), 16);
    writerThreadsClean();
}
