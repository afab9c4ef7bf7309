// Every reader of a file from outside refuses what is not a regular file, at once: a FIFO in
// place of the file must not hold the reader (or the host, at start-up) until someone writes.
#include "support/ProcessorRig.h"
#include "support/FileTestSupport.h"
#include "core/DSI_Program.h"
#include "devicelink/DeviceFiles.h"
#include "librarian/FileMan.h"
#include "librarian/LibraryStore.h"
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace devtest;

namespace
{
// Frees a reader blocked on the FIFO once the deadline has passed, by opening it as a writer
// for a moment (the reader then reads an end of file), and tells that it had to.
class FifoWatchdog
{
public:
    FifoWatchdog (const juce::File& fifo, std::chrono::milliseconds deadline)
        : thread ([this, path = fifo.getFullPathName().toStdString(), deadline]
          {
              const auto end = std::chrono::steady_clock::now() + deadline;

              while (! done && std::chrono::steady_clock::now() < end)
                  std::this_thread::sleep_for (std::chrono::milliseconds (5));

              while (! done)
              {
                  hung = true;
                  const int fd = ::open (path.c_str(), O_RDWR | O_NONBLOCK);
                  std::this_thread::sleep_for (std::chrono::milliseconds (20));

                  if (fd >= 0)
                      ::close (fd);
              }
          })
    {
    }

    // True when the reader had to be freed.
    bool finish()
    {
        done = true;
        thread.join();
        return hung;
    }

private:
    std::atomic<bool> done { false }, hung { false };
    std::thread thread;
};

bool isFifo (const juce::File& file)
{
    struct stat info;
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode);
}
}

TEST (FileReadersThreads, FifoInPlaceOfAnyFileIsRefusedAtOnce)
{
    ProcessorRig rig;
    auto& processor = *rig.processor;
    filetest::TempFolder folder ("readers");
    std::unique_ptr<DeviceRig> device; // for the start-up readers, in a folder of its own

    // The start-up readers: the link starts on defaults, and closing leaves the FIFO alone.
    auto startUp = [&device] (std::function<bool (MidiCntrState&)> onDefaults)
    {
        auto& d = device->start();
        const bool fell = onDefaults (d);
        device->stop();
        return fell;
    };

    auto inDevice = [&device] (const char* name)
    {
        device = std::make_unique<DeviceRig>();
        return device->settings.file (name);
    };

    const struct { const char* what; std::function<juce::File()> place; std::function<bool()> refuses; } readers[] = {
        { "default library", [] { return defaultLibraryPath(); },
          [] { LibraryStore store; return store.loadDefaultLibrary() != FileRefusal::none; } },
        { "library import", [&] { return folder.file ("import.take5_lib"); },
          [&] { LibraryStore store; return store.importLibraryFile (folder.file ("import.take5_lib")) == FileRefusal::unreadable; } },
        { "bank import", [&] { return folder.file ("bank.syx"); },
          [&] { DSI_Program dumps; FileRefusal why; return ! FileMan::readProgramBankSysex (folder.file ("bank.syx"), dumps, why) && why == FileRefusal::unreadable; } },
        { "preset bank", [&] { return folder.file ("bank.fxb"); },
          [&] { return ! processor.loadBankStateFile (folder.file ("bank.fxb").getFullPathName()); } },
        { "preset program", [&] { return folder.file ("program.fxp"); },
          [&] { return ! processor.loadProgramStateFile (folder.file ("program.fxp").getFullPathName()); } },
        { "settings at start-up", [&] { return inDevice ("TAKE5_plugst.dat"); },
          [&] { return startUp ([] (MidiCntrState& d) { return d.getSettingsByte (222) == 100 && d.getSettingsInt (28) == 1000; }); } },
        { "bank data at start-up", [&] { return inDevice ("TAKE5_data.dat"); },
          [&] { return startUp ([] (MidiCntrState& d) { return bankBytes (*d.banks[7]) == factoryBank (7); }); } },
        { "ports at start-up", [&] { return inDevice ("Take5plports.dat"); },
          [&] { return startUp ([] (MidiCntrState& d) { return d.portsFileFields[0] == "NONE"; }); } },
    };

    for (const auto& r : readers)
    {
        const auto fifo = r.place();
        fifo.getParentDirectory().createDirectory();
        ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0) << r.what;

        FifoWatchdog watchdog (fifo, std::chrono::milliseconds (5000));
        const bool refused = r.refuses();
        EXPECT_FALSE (watchdog.finish()) << r.what << ": blocked on the FIFO";
        EXPECT_TRUE (refused) << r.what;
        EXPECT_TRUE (isFifo (fifo)) << r.what << ": replaced";

        fifo.deleteFile();
        device.reset();
    }
}

// The shared reader takes regular files (through a link too) and names what it refuses.
TEST (FileReaders, OnlyRegularFilesAreRead)
{
    filetest::TempFolder folder ("regular");
    const auto file = folder.write ("plain.bin", "abcdef", 6);
    const auto link = folder.file ("link.bin");
    ASSERT_TRUE (file.createSymbolicLink (link, true));
    ASSERT_EQ (::mkfifo (folder.file ("fifo").getFullPathName().toRawUTF8(), 0644), 0);
    const auto toDevice = folder.file ("zero");
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (toDevice, true));

    const struct { juce::File file; juce::int64 limit; FileReadResult result; size_t size; } cases[] = {
        { file, 6, FileReadResult::ok, 6 },
        { link, 100, FileReadResult::ok, 6 },
        { file, 5, FileReadResult::tooLarge, 0 },
        { folder.file ("fifo"), 100, FileReadResult::notRegular, 0 },
        { toDevice, 100, FileReadResult::notRegular, 0 },
        { folder.folder, 100, FileReadResult::notRegular, 0 },
        { folder.file ("missing"), 100, FileReadResult::missing, 0 },
        { juce::File(), 100, FileReadResult::missing, 0 },
    };

    for (const auto& c : cases)
    {
        FileReadResult result;
        const auto bytes = readFileUpTo (c.file, c.limit, &result);
        EXPECT_EQ (result, c.result) << c.file.getFullPathName();
        EXPECT_EQ (bytes.getSize(), c.size) << c.file.getFullPathName();
    }
}
