// Everything the device link sends to the synthesizer: NRPN with running status, volume,
// notes, wheels, dump requests, program selection and the latency settings.
#include "MidiCntrState.h"
#include "core/DeviceParameterIndex.h"

namespace
{
constexpr uint8_t manufacturerId = 0x01;
constexpr uint8_t deviceId = 0x35;

int channelNibble (int channel) noexcept { return juce::jlimit (0, 15, channel - 1); }

void addController (juce::MidiBuffer& buffer, int statusByte, int controller, int value)
{
    const uint8_t bytes[3] = { (uint8_t) statusByte, (uint8_t) (controller & 0x7F), (uint8_t) (value & 0x7F) };
    buffer.addEvent (bytes, 3, 0);
}

// Latency settings in the settings block: a marker, six delays, the preset and a seventh entry.
constexpr int latencyMarkerOffset = 68;
constexpr int latencyMarker = 333;
constexpr int firstDelayOffset = 172;
constexpr int latencyPresetOffset = 196;
constexpr int seventhDelayOffset = 200;
constexpr int defaultLatencyPreset = 402;
}

//==============================================================================
void MidiCntrState::initNrpnTables()
{
    nrpnTable.fill();
}

double MidiCntrState::nextNrpnDue (int delayMs)
{
    const double due = delayMs >= 1 ? clock->getMillisecondCounterHiRes() + delayMs
                                     : (double) clock->getMillisecondCounter();

    // Nor before a program selection or dump queued earlier: the value is meant for what follows it.
    return juce::jmax (due, lastNrpnDueMs, ports->lastOrderedDue());
}

void MidiCntrState::sendParameter (int parameterIndex, int value, int delayMs, double rate)
{
    if (! isOutputOpen())
        return;

    // The control build sends everything at once: it has no delay.
    if (isControlBuild())
        delayMs = 0;

    if (parameterIndex == DeviceParameter::volume)
    {
        sendVolume (parameterIndex, value, delayMs, rate);
        return;
    }

    const int n = nrpnTable.nrpnOf (parameterIndex);

    if (n < 0)
        return;

    const int status = 0xB0 | channelNibble (midiChannel.load());
    const int nMsb = n / 128, nLsb = n % 128;
    const int vMsb = value / 128, vLsb = value % 128;
    const int delay = juce::jmax (0, delayMs);

    const juce::ScopedLock sl (nrpnSendLock);

    // Twice at most: when the output changed between reading its generation and queueing, the
    // block is sent again complete to the new one.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        const auto generation = ports->getOutputGeneration();
        const double due = nextNrpnDue (delay);
        nrpnSendBuffer.clear();

        // A block that leaves at another delay than the last one, or on an output that may not
        // have received the last one, sends the number again.
        if (parameterIndex != lastNrpnParameter.load() || delay != lastNrpnDelay.load()
             || generation != lastNrpnGeneration)
        {
            addController (nrpnSendBuffer, status, 99, nMsb);
            addController (nrpnSendBuffer, status, 98, nLsb);
            addController (nrpnSendBuffer, status, 6, vMsb);
            addController (nrpnSendBuffer, status, 38, vLsb);
        }
        else if (vMsb != lastDataMsb.load())
        {
            addController (nrpnSendBuffer, status, 6, vMsb);
            addController (nrpnSendBuffer, status, 38, vLsb);
        }
        else if (vLsb != lastDataLsb.load())
        {
            addController (nrpnSendBuffer, status, 38, vLsb);
        }
        else
        {
            return;
        }

        if (ports->sendBlockIfCurrent (nrpnSendBuffer, due, generation))
        {
            lastNrpnParameter = parameterIndex;
            lastNrpnDelay = delay;
            lastDataMsb = vMsb;
            lastDataLsb = vLsb;
            lastNrpnGeneration = generation;
            lastNrpnDueMs = due;
            return;
        }

        lastNrpnParameter = -1;
    }
}

void MidiCntrState::sendParameterWithLatency (int parameterIndex, int value)
{
    if (isControlBuild())
    {
        sendParameter (parameterIndex, value, 0, 0.0); // no latency to look up
        return;
    }

    sendParameter (parameterIndex, value, latencyDelay (sampleRateCode.load()), sampleRate.load());
}

void MidiCntrState::sendParameterNow (int parameterIndex, int value)
{
    sendParameter (parameterIndex, value, 0, 0.0);
}

void MidiCntrState::sendVolume (int parameterIndex, int value, int delayMs, double rate)
{
    if (parameterIndex != DeviceParameter::volume || ! isOutputOpen())
        return;

    // The running state is left alone: CC 7 does not touch the selected NRPN.
    const juce::ScopedLock sl (nrpnSendLock);
    nrpnSendBuffer.clear();
    addController (nrpnSendBuffer, 0xB0 | channelNibble (midiChannel.load()), 7, value);

    if (delayMs >= 1 && ! isControlBuild())
        ports->sendBlockAtTime (nrpnSendBuffer, delayMs, rate);
    else
        ports->sendBlockNow (nrpnSendBuffer);
}

void MidiCntrState::sendNrpn (int nrpn, int value)
{
    if (! isOutputOpen())
        return;

    const int status = 0xB0 | channelNibble (midiChannel.load());

    const juce::ScopedLock sl (nrpnSendLock);
    nrpnSendBuffer.clear();
    addController (nrpnSendBuffer, status, 99, nrpn / 128);
    addController (nrpnSendBuffer, status, 98, nrpn % 128);
    addController (nrpnSendBuffer, status, 6, value / 128);
    addController (nrpnSendBuffer, status, 38, value % 128);

    // Not before a delayed parameter block still on its way, which would then land on this
    // number; and the synthesizer now has this number selected, not the last parameter's.
    const double due = nextNrpnDue (0);

    if (ports->sendBlockIfCurrent (nrpnSendBuffer, due, MIDI_PORTS_Control::anyGeneration))
        lastNrpnDueMs = due;

    lastNrpnParameter = -1;
}

void MidiCntrState::sendNrpnSelector (const uint8_t* bytes, int size)
{
    nrpnSendBuffer.clear();
    nrpnSendBuffer.addEvent (bytes, size, 0);
    const double due = nextNrpnDue (0);

    if (ports->sendBlockIfCurrent (nrpnSendBuffer, due, MIDI_PORTS_Control::anyGeneration))
        lastNrpnDueMs = due;

    lastNrpnParameter = -1;
}

//==============================================================================
void MidiCntrState::sendNoteOn (int channel, int note, int velocity)
{
    if (ports == nullptr || note < 0 || note > 127 || channel < 0 || channel > 16)
        return;

    ports->sendNoteOn (channel, note, velocity);
}

void MidiCntrState::sendNoteOff (int channel, int note)
{
    if (ports == nullptr || note < 0 || note > 127 || channel < 0 || channel > 16)
        return;

    ports->sendNoteOff (channel, note);
}

// The instrument build's wheels move host parameters 1118 and 863 as well; the control
// build's only play the synthesizer.
void MidiCntrState::sendPitchWheel (int channel, int value)
{
    if (! isControlBuild())
        queueParameterChange (DeviceParameter::pitchBend, value);

    if (ports != nullptr)
        ports->sendPitchBend (channel, value);
}

void MidiCntrState::sendModWheel (int channel, int value)
{
    if (! isControlBuild())
        queueParameterChange (DeviceParameter::modWheel, value);

    if (ports != nullptr)
        ports->sendControlChange (channel, 1, value);
}

void MidiCntrState::postModWheelEvent (int channel, int controller, int value)
{
    if (controller == 1 || isControlBuild())
        postEvent (DeviceEventCode::midiLike (0xB0, channel, 1, value));
}

//==============================================================================
void MidiCntrState::sendDeviceRequest (int kind, int bank, int program)
{
    if (! isOutputOpen())
        return;

    juce::MemoryBlock request;

    // Bank and program are masked so that they cannot end the message early.
    if (kind == 5)
    {
        const uint8_t bytes[] = { 0xF0, manufacturerId, deviceId, 0x05, (uint8_t) (bank & 0x7F), (uint8_t) (program & 0x7F), 0xF7 };
        request.append (bytes, sizeof (bytes));
    }
    else if (kind == 6 || kind == 14)
    {
        const uint8_t bytes[] = { 0xF0, manufacturerId, deviceId, (uint8_t) (kind == 6 ? 0x06 : 0x0E), 0xF7 };
        request.append (bytes, sizeof (bytes));
    }
    else
    {
        return;
    }

    ports->sendSysEx (std::move (request));
}

SysExTicketPtr MidiCntrState::sendSysExDump (juce::MemoryBlock dump)
{
    if (! isOutputOpen() || ports == nullptr || dump.isEmpty())
        return nullptr;

    // One step with the parameter blocks, so that none being queued now is overtaken.
    const juce::ScopedLock sl (nrpnSendLock);
    return ports->sendSysEx (dump);
}

void MidiCntrState::requestGlobalParameters()
{
    globalsReceived = false;
    postEvent (EventDeviceOffline);
    sendDeviceRequest (14, 0, 0);
}

//==============================================================================
void MidiCntrState::selectProgram (int bank, int slot, bool send, bool notify)
{
    // Only the 32 banks of 16 programs exist; anything else selects, loads and sends nothing.
    if (! isSlot (bank, slot))
        return;

    currentBank = bank;
    currentProgram = slot;

    {
        const juce::ScopedLock sl (deviceLock);
        programBank->loadEditBufferFrom (*banks[bank], slot);
    }

    postEvent (EventEditBufferLoaded);
    sendBankAndProgram (midiChannel.load(), bank, slot, send, notify);
}

void MidiCntrState::sendBankAndProgram (int channel, int bank, int program, bool send, bool notify)
{
    if (notify)
    {
        currentProgram = program;
        currentBank = bank;
        queueParameterChange (DeviceParameter::bank, bank);
        queueParameterChange (DeviceParameter::program, program);
    }

    // Only the instrument build's device-message filter selects without sending. The selection
    // goes behind everything already queued (a delayed parameter block, a dump): the synthesizer
    // must have them before it switches programs.
    if ((send || isControlBuild()) && ports != nullptr)
    {
        const juce::ScopedLock sl (nrpnSendLock);
        ports->sendProgramSelection (channel, bank, program);
    }
}

//==============================================================================
int MidiCntrState::latencyDelay (int rateCode) const
{
    const juce::ScopedLock sl (deviceLock);
    return juce::isPositiveAndBelow (rateCode, latencyDelays.size()) ? latencyDelays.getUnchecked (rateCode) : 0;
}

void MidiCntrState::sendClockBlock (const juce::MidiBuffer& buffer, int rate)
{
    if (clockEnabled.load() && ports != nullptr)
        ports->sendBlockAtTime (buffer, latencyDelay (sampleRateCode.load()), (double) rate);
}

void MidiCntrState::storeLatencySettings (int preset, const juce::Array<int>& delays)
{
    latencyPreset = preset;

    {
        juce::Array<int> copy (delays);
        const juce::ScopedLock sl (deviceLock);
        latencyDelays.swapWith (copy);
    } // the old list is freed here, outside the lock

    settings.setInt (latencyMarkerOffset, latencyMarker);

    for (int c = 0; c < 6; ++c)
        settings.setInt (firstDelayOffset + 4 * c, delays[c]); // a missing entry reads 0

    settings.setInt (latencyPresetOffset, preset);
    settings.setInt (seventhDelayOffset, delays[6]);
}

void MidiCntrState::restoreLatencySettings()
{
    if (settings.getInt (latencyMarkerOffset) != latencyMarker)
    {
        settings.setInt (latencyMarkerOffset, latencyMarker);

        for (int c = 0; c < 6; ++c)
            settings.setInt (firstDelayOffset + 4 * c, 0);

        settings.setInt (latencyPresetOffset, defaultLatencyPreset);
        settings.setInt (seventhDelayOffset, 0);
    }

    latencyPreset = 0;

    juce::Array<int> restored;

    for (int c = 0; c < 6; ++c)
        restored.add (latencyDelayInRange (settings.getInt (firstDelayOffset + 4 * c)));

    restored.add (latencyDelayInRange (settings.getInt (seventhDelayOffset)));

    const juce::ScopedLock sl (deviceLock);
    latencyDelays.swapWith (restored);
}
