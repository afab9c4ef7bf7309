// The two roads of a parameter: host to device (setParameter) and device to host
// (deviceParameterChanged), and the host change gestures that frame them.
#include "core/PluginProcessor.h"
#include "core/DeviceParameterIndex.h"
#include "core/ProgramRecord.h"

#include <cmath>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
constexpr int mappedHostCount = 862;
constexpr int gestureEndMs = 200;

// BANK spans all 32 device banks, so that a host writing back the value it read keeps a
// factory bank 16-31 selected.
constexpr float bankSteps = 31.0f;

// Nearest integer, ties to even, of a product formed in single precision.
int nearest (float x, float scale)
{
    return (int) std::nearbyint ((double) (x * scale));
}

float clampNormalised (double x)
{
    return (float) juce::jlimit (0.0, 1.0, x);
}
}

//==============================================================================
void MorvikAudioProcessor::setParameter (int hostIndex, float value)
{
    using namespace DeviceParameter;

    if (! std::isfinite (value))
        return; // NaN and infinities change nothing

    const float x = clampNormalised (value);

    if (juce::isPositiveAndBelow (hostIndex, mappedHostCount))
    {
        const int d = parameterMap.hostToDevice[(size_t) hostIndex];
        const int v = nearest (x, d == bank ? bankSteps : table.getMaximum (d));

        if (isProgramByte (d))
        {
            // A velocity cell's flag bit is no change: the host's echo of 228 must not become 100.
            if (v != ProgramRecord::hostValueOf (d, device.getEditBufferValue (d)))
                setDeviceParameter (d, v);
        }
        else if (d == bank)
        {
            if (v != device.currentBank.load())
                setDeviceParameter (d, v);
        }
        else if (d == program)
        {
            if (v != device.currentProgram.load())
                setDeviceParameter (d, v);
        }
        else if (d == sequencerPlay || d == sequencerRecord || d == volume)
        {
            setDeviceParameter (d, v);
        }

        return;
    }

    if (juce::isPositiveAndBelow (hostIndex, numHostParameters))
    {
        const int v = nearest (x, hostIndex == pitchBend ? 16383.0f : 127.0f);
        auto& stored = controllerValues[(size_t) hostIndex];

        if (v == stored.load (std::memory_order_relaxed))
            return;

        stored.store (v, std::memory_order_relaxed);
        device.sendControllerValue (hostIndex, v);
    }
}

void MorvikAudioProcessor::setDeviceParameter (int d, int v)
{
    using namespace DeviceParameter;

    if (isProgramByte (d) || d == sequencerPlay || d == sequencerRecord || d == volume)
    {
        device.setEditBufferValue (d, v);
        device.sendParameterWithLatency (d, v);
        device.postEvent (EventParameterChanged + d);
    }
    else if (d == bank || d == program)
    {
        // Only banks and slots that exist are selected.
        if (! juce::isPositiveAndBelow (v, d == bank ? MidiCntrState::deviceBankCount : MidiCntrState::programsPerBank))
            return;

        device.setEditBufferValue (d, v);
        device.selectProgram (device.currentBank.load(), device.currentProgram.load(), true, false);
    }
}

//==============================================================================
void MorvikAudioProcessor::deviceParameterChanged (int d, int v)
{
    using namespace DeviceParameter;

    if (isProgramByte (d))
    {
        const int h = parameterMap.deviceToHost[(size_t) d];
        const float maximum = table.getMaximum (d);

        if (h < 0 || maximum <= 0.0f)
        {
            // No host parameter carries this byte: store and send it without the host.
            if (v != device.getEditBufferValue (d))
                setDeviceParameter (d, v);

            return;
        }

        setHostFromDevice (d, (double) ((float) ProgramRecord::hostValueOf (d, v) / maximum), false);
        return;
    }

    if (d == bank || d == program)
    {
        setHostParameterNow (parameterMap.deviceToHost[(size_t) d], (double) ((float) v / (d == bank ? bankSteps : 15.0f)));
        return;
    }

    if (d == sequencerPlay || d == sequencerRecord)
    {
        setHostParameterNow (parameterMap.deviceToHost[(size_t) d], (double) v);
        return;
    }

    if (d == volume)
    {
        setHostParameterNow (parameterMap.deviceToHost[(size_t) d], v / 127.0);
        return;
    }

    if (d >= firstController && d < numHostParameters)
    {
        // Stored first, so the host's call back into setParameter sends nothing back.
        controllerValues[(size_t) d].store (v, std::memory_order_relaxed);
        setHostParameterNow (d, d == pitchBend ? (double) ((float) v / 16383.0f) : (double) ((float) v / 127.0f));
    }
}

void MorvikAudioProcessor::setHostFromDevice (int deviceIndex, double normalised, bool endNow)
{
    const int h = parameterMap.deviceToHost[(size_t) juce::jlimit (0, ParameterTableSize - 1, deviceIndex)];

    if (h < 0)
        return;

    if (endNow)
    {
        setHostParameterNow (h, normalised);
        return;
    }

    beginParameterGesture (h);
    setParameterNotifyingHost (h, clampNormalised (normalised));
    pendingGestureEnds.add ((juce::uint16) h);
    startTimer (gestureEndMs);
}

void MorvikAudioProcessor::setHostParameterNow (int hostIndex, double normalised)
{
    if (! juce::isPositiveAndBelow (hostIndex, numHostParameters))
        return;

    beginParameterGesture (hostIndex);
    setParameterNotifyingHost (hostIndex, clampNormalised (normalised));
    endParameterGesture (hostIndex);
}

void MorvikAudioProcessor::flushPendingChanges()
{
    // Taken in one step; pairs queued while these are dispatched wait for the next broadcast.
    std::vector<int> indices, values;
    device.takeParameterChanges (indices, values);

    for (size_t i = 0; i < indices.size(); ++i)
        deviceParameterChanged (indices[i], values[i]);
}

void MorvikAudioProcessor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    flushPendingChanges();
}

void MorvikAudioProcessor::seqPolyParameterChanged (int d, int v, bool tellHost, bool postEvent)
{
    // Track 5's bytes from 862 on: the host's parameters of these indexes are the controllers,
    // so the byte is stored and sent without the host.
    if (ProgramRecord::isSequenceByte (d) && ! DeviceParameter::isProgramByte (d))
        device.setSequenceByte (d, v);
    else if (tellHost)
        deviceParameterChanged (d, v);
    else
        device.setEditBufferValue (d, v);

    device.sendParameterNow (d, v);

    if (postEvent)
        device.postEvent (EventParameterChanged + d);
}

//==============================================================================
void MorvikAudioProcessor::beginParameterGesture (int h)
{
    if (! juce::isPositiveAndBelow (h, ParameterTableSize) || gestureOpen[(size_t) h] != 0)
        return;

    gestureOpen[(size_t) h] = 1;

    if (h < numHostParameters)
        beginParameterChangeGesture (h);
}

void MorvikAudioProcessor::endParameterGesture (int h)
{
    if (! juce::isPositiveAndBelow (h, ParameterTableSize) || gestureOpen[(size_t) h] == 0)
        return;

    gestureOpen[(size_t) h] = 0;

    if (h < numHostParameters)
        endParameterChangeGesture (h);
}

void MorvikAudioProcessor::timerCallback()
{
    for (auto h : pendingGestureEnds)
        endParameterGesture (h);

    pendingGestureEnds.clearQuick();
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
