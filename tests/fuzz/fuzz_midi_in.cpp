// Bytes off the wire from the synthesizer, through the in-memory input port into the device
// link: dumps, NRPN, controllers, selections and notes in any order and any state.
#include "FuzzMidiInLink.h"

MORVIK_FUZZ_TARGET (midi_in)
{
    MORVIK_FUZZ_ONCE fuzz::MidiInLink rig (BuildVariant::instrument);
    rig.endPreviousInput();
    rig.sendInPieces (data, size);
    rig.requireParametersAndBanksHold();
    return 0;
}
