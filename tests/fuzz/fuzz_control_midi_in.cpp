// Bytes off the wire from the synthesizer into the control build's device link: its own road
// for notes, wheels and controllers, and the dumps every build takes.
#include "FuzzTarget.h"
#include "devicelink/MidiCntrState.h"
#include "support/DeviceTestSupport.h"

#include <algorithm>

namespace
{
struct ControlMidiFuzzLink
{
    ControlMidiFuzzLink()
    {
        devtest::writeFile (folder.file ("Take5plports.dat"), devtest::portsFile ("Synth In", "Synth Out", "NONE", "0"));
        ports->addInput ("Synth In");
        ports->addOutput ("Synth Out");
        ports->setOutputLogging ("Synth Out", false);
        link = std::make_unique<MidiCntrState> (BuildVariant::control, ports, clock);
    }

    devtest::ScopedSettingsFolder folder;
    std::shared_ptr<InMemoryMidiPorts> ports = std::make_shared<InMemoryMidiPorts>();
    std::shared_ptr<SteppedMillisecondClock> clock = std::make_shared<SteppedMillisecondClock> (5000.0);
    std::unique_ptr<MidiCntrState> link;
};
}

MORVIK_FUZZ_TARGET (control_midi_in)
{
    MORVIK_FUZZ_ONCE ControlMidiFuzzLink rig;
    auto& link = *rig.link;
    rig.clock->advance (1000.0);
    const uint8_t endOfSysex = 0xF7;
    fuzz::require (rig.ports->sendBytesToInput ("Synth In", &endOfSysex, 1), "the input is open");

    const int bankBefore = link.currentBank.load(), programBefore = link.currentProgram.load();

    // In pieces, as a driver hands them over: the first byte sets the piece length.
    const size_t piece = size > 0 ? 1 + data[0] % 64 : 1;

    for (size_t i = size > 0 ? 1 : 0; i < size; i += piece)
        rig.ports->sendBytesToInput ("Synth In", data + i, (int) std::min (piece, size - i));

    std::vector<int> events, indices, values;
    link.takeEvents (events);
    link.takeParameterChanges (indices, values);

    for (size_t k = 0; k < indices.size(); ++k)
        fuzz::require (indices[k] >= 0 && indices[k] < 1200, "pairs name a parameter");

    // Program changes and bank select change nothing here; only a dump selects its slot.
    if (std::find (data + (size > 0 ? 1 : 0), data + size, (uint8_t) 0xF0) == data + size)
        fuzz::require (link.currentBank.load() == bankBefore && link.currentProgram.load() == programBefore,
                       "without a dump the selected slot stays");

    fuzz::require (juce::isPositiveAndBelow (link.currentBank.load(), MidiCntrState::deviceBankCount), "the bank stays a bank");
    fuzz::require (juce::isPositiveAndBelow (link.currentProgram.load(), MidiCntrState::programsPerBank), "the program stays a slot");

    // The control build hands the host nothing of the synthesizer's notes.
    juce::MidiBuffer hostMidi;
    link.writeDeviceMidiToHostBuffer (hostMidi, 256);

    fuzz::require (hostMidi.isEmpty(), "the synthesizer's notes move only the window");

    for (int b = 0; b < MidiCntrState::deviceBankCount; ++b)
        fuzz::require (link.getBank (b)->getNumPrograms() == MidiCntrState::programsPerBank, "device banks hold 16 programs");

    fuzz::require (link.getProgramBank().getNumPrograms() == MidiCntrState::programBankSize, "the Program Bank holds 128");
    return 0;
}
