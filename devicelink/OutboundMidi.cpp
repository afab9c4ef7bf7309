#include "MidiCntrState.h"

void MidiCntrState::initNrpnTables() {}
void MidiCntrState::sendParameter (int, int, int, double) {}
void MidiCntrState::sendParameterWithLatency (int, int) {}
void MidiCntrState::sendParameterNow (int, int) {}
void MidiCntrState::sendVolume (int, int, int, double) {}
void MidiCntrState::sendNrpn (int, int) {}
void MidiCntrState::sendNoteOn (int, int, int) {}
void MidiCntrState::sendNoteOff (int, int) {}
void MidiCntrState::sendPitchWheel (int, int) {}
void MidiCntrState::sendModWheel (int, int) {}
void MidiCntrState::sendDeviceRequest (int, int, int) {}
void MidiCntrState::requestGlobalParameters() {}
void MidiCntrState::selectProgram (int, int, bool, bool) {}
int MidiCntrState::latencyDelay (int) const { return 0; }
void MidiCntrState::sendClockBlock (const juce::MidiBuffer&, int) {}
void MidiCntrState::storeLatencySettings (int, const juce::Array<int>&) {}
void MidiCntrState::restoreLatencySettings() {}
