// Bytes off the wire from the synthesizer, through the in-memory input port into the device
// link: dumps, NRPN, controllers, selections and notes in any order and any state.
#include "FuzzTarget.h"
#include "devicelink/MidiCntrState.h"
#include "support/DeviceTestSupport.h"

namespace
{
struct Link
{
    Link()
    {
        devtest::writeFile (folder.file ("Take5plports.dat"), devtest::portsFile ("Synth In", "Synth Out", "NONE", "0"));
        ports->addInput ("Synth In");
        ports->addOutput ("Synth Out");
        ports->setOutputLogging ("Synth Out", false);
        link = std::make_unique<MidiCntrState> (ports, clock);
    }

    devtest::ScopedSettingsFolder folder;
    std::shared_ptr<InMemoryMidiPorts> ports = std::make_shared<InMemoryMidiPorts>();
    std::shared_ptr<SteppedMillisecondClock> clock = std::make_shared<SteppedMillisecondClock> (5000.0);
    std::unique_ptr<MidiCntrState> link;
};
}

MORVIK_FUZZ_TARGET (midi_in)
{
    // A fuzzing run keeps one link (starting one per input is slow); an unfinished SysEx of the
    // previous input is ended first, and a second passes, so its device notes are old.
    MORVIK_FUZZ_ONCE Link rig;
    rig.clock->advance (1000.0);
    const uint8_t endOfSysex = 0xF7;
    fuzz::require (rig.ports->sendBytesToInput ("Synth In", &endOfSysex, 1), "the input is open");

    // In pieces, as a driver hands them over: the first byte sets the piece length.
    const size_t piece = size > 0 ? 1 + data[0] % 64 : 1;

    for (size_t i = size > 0 ? 1 : 0; i < size; i += piece)
        rig.ports->sendBytesToInput ("Synth In", data + i, (int) std::min (piece, size - i));

    auto& link = *rig.link;
    std::vector<int> events, indices, values;
    link.takeEvents (events);
    link.takeParameterChanges (indices, values);

    for (size_t k = 0; k < indices.size(); ++k)
        fuzz::require (indices[k] >= 0 && indices[k] < 1200, "pairs name a parameter");

    for (int b = 0; b < MidiCntrState::deviceBankCount; ++b)
        fuzz::require (link.getBank (b)->getNumPrograms() == MidiCntrState::programsPerBank, "device banks hold 16 programs");

    fuzz::require (link.getProgramBank().getNumPrograms() == MidiCntrState::programBankSize, "the Program Bank holds 128");
    return 0;
}
