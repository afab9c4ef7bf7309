// Bytes off the wire from the synthesizer into the control build's device link: its own road
// for notes, wheels and controllers, and the dumps every build takes.
#include "FuzzMidiInLink.h"

MORVIK_FUZZ_TARGET (control_midi_in)
{
    MORVIK_FUZZ_ONCE fuzz::MidiInLink rig (BuildVariant::control);
    auto& link = *rig.link;
    rig.endPreviousInput();
    const int bankBefore = link.currentBank.load(), programBefore = link.currentProgram.load();

    rig.sendInPieces (data, size);
    rig.requireParametersAndBanksHold();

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
    return 0;
}
