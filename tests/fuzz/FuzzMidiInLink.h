#pragma once

// A device link of either build on in-memory ports, its input and output open from the ports
// file, fed bytes the way a driver hands them over: the inbound-MIDI entry points share it.
#include "FuzzTarget.h"
#include "devicelink/MidiCntrState.h"
#include "support/DeviceTestSupport.h"

#include <algorithm>
#include <vector>

namespace fuzz
{
struct MidiInLink
{
    explicit MidiInLink (BuildVariant variant)
    {
        devtest::writeFile (folder.file ("Take5plports.dat"), devtest::portsFile ("Synth In", "Synth Out", "NONE", "0"));
        ports->addInput ("Synth In");
        ports->addOutput ("Synth Out");
        ports->setOutputLogging ("Synth Out", false);
        link = std::make_unique<MidiCntrState> (variant, ports, clock);
    }

    // A fuzzing run keeps one link (starting one per input is slow): an unfinished SysEx of the
    // previous input is ended first, and a second passes, so its device notes are old.
    void endPreviousInput()
    {
        clock->advance (1000.0);
        const uint8_t endOfSysex = 0xF7;
        require (ports->sendBytesToInput ("Synth In", &endOfSysex, 1), "the input is open");
    }

    // In pieces, as a driver hands them over: the first byte sets the piece length.
    void sendInPieces (const uint8_t* data, size_t size)
    {
        const size_t piece = size > 0 ? 1 + data[0] % 64 : 1;

        for (size_t i = size > 0 ? 1 : 0; i < size; i += piece)
            ports->sendBytesToInput ("Synth In", data + i, (int) std::min (piece, size - i));
    }

    // What holds after any input, in either build.
    void requireParametersAndBanksHold()
    {
        std::vector<int> events, indices, values;
        link->takeEvents (events);
        link->takeParameterChanges (indices, values);

        for (size_t k = 0; k < indices.size(); ++k)
            require (indices[k] >= 0 && indices[k] < 1200, "pairs name a parameter");

        for (int b = 0; b < MidiCntrState::deviceBankCount; ++b)
            require (link->getBank (b)->getNumPrograms() == MidiCntrState::programsPerBank, "device banks hold 16 programs");

        require (link->getProgramBank().getNumPrograms() == MidiCntrState::programBankSize, "the Program Bank holds 128");
    }

    devtest::ScopedSettingsFolder folder;
    std::shared_ptr<InMemoryMidiPorts> ports = std::make_shared<InMemoryMidiPorts>();
    std::shared_ptr<SteppedMillisecondClock> clock = std::make_shared<SteppedMillisecondClock> (5000.0);
    std::unique_ptr<MidiCntrState> link;
};
}
