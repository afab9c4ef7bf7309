// A second process for the default-library tests, working on the default library of the
// settings folder named by MORVIK_SETTINGS_DIR. Exits 2 on bad arguments.
//
// morvik_library_saver <sync folder> <name> <seed>
//     Loads, adds one program, tells it is ready, waits for the go file and saves. Prints
//     "saved" or "failed".
// morvik_library_saver cycle <rounds> <seed> <keep>
//     Each round loads, adds a program of its own, deletes it again unless keep is 1, and
//     saves. Prints "loads <n> empty <n> refused <n> unsaved <n>".
// morvik_library_saver churn <sync folder>
//     Two libraries loaded at once take turns adding a program and saving, so every save finds
//     a file it did not load; tells it is ready after the loads and runs until killed.
// morvik_library_saver lose <seed>
//     Loads, adds a program and closes as the library page does, with no file of this process
//     allowed past 8 KiB, so the write fails and the process ends with it unwritten.
#include "librarian/LibraryStore.h"
#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <thread>

namespace
{
juce::MemoryBlock makeProgram (int seed)
{
    juce::MemoryBlock program ((size_t) LibraryStore::recordSize, true);
    auto* bytes = static_cast<uint8_t*> (program.getData());

    for (int i = 0; i < LibraryStore::recordSize; ++i)
        bytes[i] = (uint8_t) ((i * 13 + seed * 101) & 0x7F);

    std::memcpy (bytes, &seed, sizeof (seed));
    return program;
}

int saveAtOnce (const juce::File& sync, const juce::String& name, int seed)
{
    LibraryStore store;

    if (store.loadDefaultLibrary() != FileRefusal::none)
    {
        std::printf ("failed\n");
        return 0;
    }

    store.addProgram (name, makeProgram (seed));
    sync.getChildFile ("ready-" + name).create();

    // Spin on the go file, so both processes save within microseconds of each other.
    const auto go = sync.getChildFile ("go");
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (30);

    while (! go.exists() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();

    const bool saved = store.saveDefaultLibrary();
    std::printf (saved ? "saved\n" : "failed\n");
    std::fflush (stdout);
    return 0;
}

int cycle (int rounds, int seed, bool keep)
{
    int empty = 0, refused = 0, unsaved = 0;

    for (int round = 0; round < rounds; ++round)
    {
        LibraryStore store;

        if (store.loadDefaultLibrary() != FileRefusal::none)
            ++refused;

        if (store.getNumRecords() == 0)
            ++empty;

        const auto name = "P" + juce::String (seed) + "-" + juce::String (round);
        store.addProgram (name, makeProgram (seed * 1000 + round));

        if (! keep)
            store.removeSelectedRecord (store.getNumRecords() - 1);

        if (! store.saveDefaultLibrary())
            ++unsaved;
    }

    std::printf ("loads %d empty %d refused %d unsaved %d\n", rounds, empty, refused, unsaved);
    std::fflush (stdout);
    return 0;
}

int churn (const juce::File& sync)
{
    LibraryStore a, b;
    a.loadDefaultLibrary();
    b.loadDefaultLibrary();
    sync.getChildFile ("ready").create();

    for (int i = 0;; ++i)
    {
        auto& store = (i & 1) != 0 ? b : a;
        store.addProgram ("Churn " + juce::String (i), makeProgram (500000 + i));
        store.saveDefaultLibrary();
    }
}

int lose (int seed)
{
    LibraryStore store;
    store.loadDefaultLibrary();
    store.addProgram ("Lost", makeProgram (seed));

    std::signal (SIGXFSZ, SIG_IGN);
    rlimit capped {};
    getrlimit (RLIMIT_FSIZE, &capped);
    capped.rlim_cur = 8192;
    setrlimit (RLIMIT_FSIZE, &capped);

    store.saveDefaultLibraryInBackground();
    LibraryStore::waitForBackgroundSaves();
    std::printf ("closed\n");
    std::fflush (stdout);
    return 0;
}
}

int main (int argc, char** argv)
{
    const auto arg = [argc, argv] (int i) { return i < argc ? juce::String::fromUTF8 (argv[i]) : juce::String(); };

    if (argc == 5 && arg (1) == "cycle")
        return cycle (arg (2).getIntValue(), arg (3).getIntValue(), arg (4) == "1");

    if (argc == 3 && arg (1) == "churn")
        return churn (juce::File (arg (2)));

    if (argc == 3 && arg (1) == "lose")
        return lose (arg (2).getIntValue());

    if (argc == 4)
        return saveAtOnce (juce::File (arg (1)), arg (2), arg (3).getIntValue());

    return 2;
}
