// A second process for the default-library tests: loads the default library of the settings
// folder named by MORVIK_SETTINGS_DIR, adds one program, tells it is ready, waits for the go file
// and saves. Prints "saved" or "failed" and exits 0, or exits 2 on bad arguments.
// Usage: morvik_library_saver <sync folder> <name> <seed>
#include "librarian/LibraryStore.h"
#include <chrono>
#include <cstdio>
#include <thread>

int main (int argc, char** argv)
{
    if (argc != 4)
        return 2;

    const juce::File sync (juce::String::fromUTF8 (argv[1]));
    const auto name = juce::String::fromUTF8 (argv[2]);
    const int seed = juce::String (argv[3]).getIntValue();

    juce::MemoryBlock program ((size_t) LibraryStore::recordSize, true);
    auto* bytes = static_cast<uint8_t*> (program.getData());

    for (int i = 0; i < LibraryStore::recordSize; ++i)
        bytes[i] = (uint8_t) ((i * 13 + seed * 101) & 0x7F);

    LibraryStore store;

    if (store.loadDefaultLibrary() != FileRefusal::none)
    {
        std::printf ("failed\n");
        return 0;
    }

    store.addProgram (name, program);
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
