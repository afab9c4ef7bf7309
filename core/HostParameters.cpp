/*
 * Translates between the host's flat parameter list and the device index space, and answers the
 * host's index-based queries for names, normalised values and display text. Host indexes 0..861 go
 * through a fixed map that initParameterMaps builds, and it must run before any lookup. From 862
 * up to numHostParameters, a host index equals the device index of a controller, key pressure,
 * pitch bend or channel pressure, and its value is read from controllerValues. Program bytes are
 * scaled by their table maximum, and pseudo parameters by their own ranges.
 */
#include "core/PluginProcessor.h"
#include "core/DeviceParameterIndex.h"
#include "core/ProgramRecord.h"
#include "core/ValueTexts.h"

// These override AudioProcessor's index-based parameter calls, which JUCE marks deprecated.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// Host indexes below this go through the map; from here on a host index is its own device index.
constexpr int mappedHostCount = 862;
constexpr int noHost = -1;

// Device index of host indexes 0..135.
constexpr int firstHostBlock[136] = {
    1000, 1001, 1004, 34, 1002, 1003, 218, 173, 222, 23, 24, 25, 26, 177, 31, 27, 29, 30, 44, 43,
    45, 46, 48, 47, 49, 50, 51, 54, 56, 57, 58, 59, 60, 0, 1, 2, 3, 6, 7, 12,
    10, 11, 8, 9, 19, 20, 100, 107, 89, 92, 95, 98, 178, 83, 86, 90, 93, 96, 99, 179,
    84, 87, 63, 65, 67, 69, 71, 75, 64, 66, 68, 70, 72, 76, 223, 219, 220, 221, 109, 125,
    157, 110, 126, 158, 111, 127, 159, 112, 128, 160, 113, 129, 161, 114, 130, 162, 115, 131, 163, 116,
    132, 164, 117, 133, 165, 118, 134, 166, 119, 135, 167, 120, 136, 168, 121, 137, 169, 122, 138, 170,
    123, 139, 171, 124, 140, 172, 35, 174, 175, 36, 37, 228, 229, 230, 21, 22
};

// Device index of host indexes 857..861.
constexpr int lastHostBlock[5] = { 77, 78, 181, 182, 73 };

// Host indexes 0..135 come from the table, 136 gives 231, and 137..216 give 233..312. Indexes
// 217..856 form the sequencer grid of 64 steps with 10 cells each: even cells are notes from 313
// and odd cells are velocities from 377, with each track 128 bytes further on. Example: h = 230 is
// cell 13, which is step 1, track 1, velocity, giving 377 + 128 + 1 = 506.
int deviceForHost (int h)
{
    if (h < 136)  return firstHostBlock[h];
    if (h == 136) return 231;
    if (h < 217)  return h + 96;

    if (h < 857)
    {
        const int cell = h - 217;       // 10 cells per step: note and velocity of 5 tracks
        const int s = cell / 10;
        const int t = (cell % 10) / 2;
        return (cell % 2 == 0 ? 313 : 377) + 128 * t + s;
    }

    return lastHostBlock[h - 857];
}

juce::String controllerName (int hostIndex)
{
    if (hostIndex == DeviceParameter::volumeController) return "VOLUME";
    if (hostIndex == DeviceParameter::modWheel)         return "MOD WHEEL";
    if (hostIndex <= DeviceParameter::lastController)   return "CC# " + juce::String (hostIndex - DeviceParameter::firstController);
    if (hostIndex <= DeviceParameter::lastKeyPressure)  return "AT# " + juce::String (hostIndex - DeviceParameter::firstKeyPressure);
    if (hostIndex == DeviceParameter::pitchBend)        return "PITCHBEND";
    return "CHANNELPRESS";
}
}

void MorvikAudioProcessor::initParameterMaps()
{
    // Device indexes that no host index reaches stay noHost, which the device-to-host road treats
    // as having no host parameter.
    parameterMap.deviceToHost.fill (noHost);

    for (int h = 0; h < mappedHostCount; ++h)
    {
        const int d = deviceForHost (h);
        parameterMap.hostToDevice[(size_t) h] = d;
        parameterMap.deviceToHost[(size_t) d] = h;
    }
}

const juce::String MorvikAudioProcessor::getParameterName (int hostIndex)
{
    if (juce::isPositiveAndBelow (hostIndex, mappedHostCount))
    {
        const auto d = (size_t) parameterMap.hostToDevice[(size_t) hostIndex];
        // An empty table name falls back to the table's label.
        return table.name[d].isNotEmpty() ? table.name[d] : table.getLabel ((int) d);
    }

    // Past the map the host index is the device index, so the name is built from its offset within
    // its block.
    if (juce::isPositiveAndBelow (hostIndex, numHostParameters))
        return controllerName (hostIndex);

    return {};
}

float MorvikAudioProcessor::getParameter (int hostIndex)
{
    // Bytes from dumps and files may lie above their parameter's maximum.
    return juce::jlimit (0.0f, 1.0f, readNormalisedParameter (hostIndex));
}

float MorvikAudioProcessor::readNormalisedParameter (int hostIndex)
{
    using namespace DeviceParameter;

    if (juce::isPositiveAndBelow (hostIndex, mappedHostCount))
    {
        const int d = parameterMap.hostToDevice[(size_t) hostIndex];

        if (isProgramByte (d))
        {
            const float maximum = table.getMaximum (d);
            // The stored byte passes through hostValueOf before scaling, and a zero maximum gives
            // 0 rather than a division by zero. Example: 64 with maximum 127 reads about 0.504.
            return maximum > 0.0f ? (float) ProgramRecord::hostValueOf (d, device.getEditBufferValue (d)) / maximum : 0.0f;
        }

        switch (d)
        {
            case bank:            return (float) device.currentBank.load() / 31.0f; // all 32 banks
            // Sixteen programs per bank, so 0..15 spans 0..1.
            case program:         return (float) device.currentProgram.load() / 15.0f;
            case sequencerPlay:   return (float) device.sequencerPlay.load();
            case sequencerRecord: return (float) device.sequencerRecord.load();
            case volume:          return (float) device.volume.load() / 127.0f;
            default:              return 0.0f;
        }
    }

    if (juce::isPositiveAndBelow (hostIndex, numHostParameters))
    {
        const float value = (float) controllerValues[(size_t) hostIndex].load (std::memory_order_relaxed);
        // Pitch bend has 14 bits, so 8192 reads about 0.5; every other controller has 7 bits.
        return hostIndex == pitchBend ? value / 16383.0f : value / 127.0f;
    }

    return 0.0f;
}

const juce::String MorvikAudioProcessor::getParameterText (int hostIndex)
{
    using namespace DeviceParameter;

    if (juce::isPositiveAndBelow (hostIndex, mappedHostCount))
    {
        const int d = parameterMap.hostToDevice[(size_t) hostIndex];

        if (isProgramByte (d))
            return formatParameterValue (table.displayType[(size_t) d], ProgramRecord::hostValueOf (d, device.getEditBufferValue (d)));

        switch (d)
        {
            case bank:            return formatBankName (device.currentBank.load(), false, false) + ": ";
            case program:         return device.formatProgramEntry (device.currentBank.load(), device.currentProgram.load());
            case sequencerPlay:   return formatParameterValue (12, device.sequencerPlay.load());
            case sequencerRecord: return formatParameterValue (12, device.sequencerRecord.load());
            case volume:          return juce::String (device.volume.load());
            default:              return {};
        }
    }

    // Controllers show their raw integer, not the normalised value.
    if (juce::isPositiveAndBelow (hostIndex, numHostParameters))
        return juce::String (controllerValues[(size_t) hostIndex].load (std::memory_order_relaxed));

    return {};
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
