// The three device files read when the device link starts: the first byte picks the settings,
// bank-data or ports file, the rest is its content; the other two are missing.
#include "FuzzTarget.h"
#include "devicelink/MidiCntrState.h"
#include "support/DeviceTestSupport.h"

MORVIK_FUZZ_TARGET (device_files)
{
    if (size == 0)
        return 0;

    MORVIK_FUZZ_ONCE devtest::ScopedSettingsFolder folder;
    const char* names[] = { "TAKE5_plugst.dat", "TAKE5_data.dat", "Take5plports.dat" };

    for (auto* name : names)
        folder.file (name).deleteFile();

    folder.file (names[data[0] % 3]).replaceWithData (data + 1, size - 1);

    auto ports = std::make_shared<InMemoryMidiPorts>();
    ports->addInput ("Synth In");
    ports->addOutput ("Synth Out");
    MidiCntrState link (ports, std::make_shared<SteppedMillisecondClock> (5000.0));

    for (int b = 0; b < MidiCntrState::deviceBankCount; ++b)
        fuzz::require (link.getBank (b) != nullptr && link.getBank (b)->getNumPrograms() == MidiCntrState::programsPerBank,
                       "device banks hold 16 programs");

    fuzz::require (link.midiChannel.load() >= 1 && link.midiChannel.load() <= 16, "the channel is 1-16");

    for (int code = 0; code < 8; ++code)
        fuzz::require (link.latencyDelay (code) >= 0 && link.latencyDelay (code) <= maxLatencyDelayMs,
                       "latency delays stay in the panel's range");

    return 0;
}
