// Bytes off the wire from the synthesizer, through the in-memory input port into a fresh device
// link: dumps, NRPN, controllers, selections and notes in any order and any state.
#include "FuzzTarget.h"
#include "devicelink/MidiCntrState.h"
#include "support/DeviceTestSupport.h"

MORVIK_FUZZ_TARGET (midi_in)
{
    MORVIK_FUZZ_ONCE devtest::ScopedSettingsFolder folder;
    devtest::writeFile (folder.file ("Take5plports.dat"), devtest::portsFile ("Synth In", "Synth Out", "NONE", "0"));

    auto ports = std::make_shared<InMemoryMidiPorts>();
    ports->addInput ("Synth In");
    ports->addOutput ("Synth Out");
    ports->setOutputLogging ("Synth Out", false);
    MidiCntrState link (ports, std::make_shared<SteppedMillisecondClock> (5000.0));

    // In pieces, as a driver hands them over: the first byte sets the piece length.
    const size_t piece = size > 0 ? 1 + data[0] % 64 : 1;

    for (size_t i = size > 0 ? 1 : 0; i < size; i += piece)
        fuzz::require (ports->sendBytesToInput ("Synth In", data + i, (int) std::min (piece, size - i)),
                       "the input is open");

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
