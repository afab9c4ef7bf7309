// The three device files as the device link reads them at start-up: the first byte picks the
// settings, bank-data or ports file, the rest is its content; the other two are missing. A
// fuzzing run reads each input into one link through the start-up's readers, in their order
// (a whole start and shut-down per input, with its 2 MiB bank image, is too slow to fuzz); a
// corpus replay starts a link on each input.
#include "FuzzTarget.h"
#include "devicelink/MidiCntrState.h"
#include "support/DeviceTestSupport.h"

namespace
{
std::unique_ptr<MidiCntrState> startDeviceFilesLink()
{
    auto ports = std::make_shared<InMemoryMidiPorts>();
    ports->addInput ("Synth In");
    ports->addOutput ("Synth Out");
    return std::make_unique<MidiCntrState> (ports, std::make_shared<SteppedMillisecondClock> (5000.0));
}

#if MORVIK_FUZZ_TARGET_MAIN
void readDeviceFilesAgain (MidiCntrState& link)
{
    link.readSettingsFile();
    link.parseBankData (link.readBankDataFile());
    link.portsFileFields.clear(); // as at start-up: the defaults until the file says otherwise
    link.loadSavePortsFile (0);
    link.restoreLatencySettings();
}
#endif
}

MORVIK_FUZZ_TARGET (device_files)
{
    if (size == 0)
        return 0;

    MORVIK_FUZZ_ONCE devtest::ScopedSettingsFolder folder;
    const char* names[] = { "TAKE5_plugst.dat", "TAKE5_data.dat", "Take5plports.dat" };

    for (auto* name : names)
        folder.file (name).deleteFile();

   #if MORVIK_FUZZ_TARGET_MAIN
    // Built once, before any input's file, and never shut down: nothing is written at exit.
    static auto* link = startDeviceFilesLink().release();
    folder.file (names[data[0] % 3]).replaceWithData (data + 1, size - 1);
    readDeviceFilesAgain (*link);
   #else
    folder.file (names[data[0] % 3]).replaceWithData (data + 1, size - 1);
    auto started = startDeviceFilesLink();
    auto* link = started.get();
   #endif

    for (int b = 0; b < MidiCntrState::deviceBankCount; ++b)
        fuzz::require (link->getBank (b) != nullptr && link->getBank (b)->getNumPrograms() == MidiCntrState::programsPerBank,
                       "device banks hold 16 programs");

    fuzz::require (link->midiChannel.load() >= 1 && link->midiChannel.load() <= 16, "the channel is 1-16");

    for (int code = 0; code < 8; ++code)
        fuzz::require (link->latencyDelay (code) >= 0 && link->latencyDelay (code) <= maxLatencyDelayMs,
                       "latency delays stay in the panel's range");

    return 0;
}
