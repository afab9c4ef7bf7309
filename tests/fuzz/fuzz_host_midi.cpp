// The host's side of block processing in the instrument build: MIDI events of any bytes at
// any sample position, any block size and sample rate, a transport at any position, and the
// synthesizer's notes on their way to the host.
//
// Input: three bytes of set-up (flags, tempo, rate), then chunks; a chunk's first byte h gives
// its kind (h >> 6) and length 1 + (h & 63):
//   0  a host event at a position inside the block (next byte), the chunk's bytes its data
//   1  a host event at a position outside the block (next byte, signed)
//   2  the chunk's bytes from the synthesizer, a millisecond per byte later
//   3  process the block; the next byte picks the next block's size
#include "FuzzTarget.h"
#include "core/PluginProcessor.h"
#include "support/DeviceTestSupport.h"

#include <cmath>
#include <limits>

namespace
{
constexpr const char* hostMidiFuzzIn = "Synth In";
constexpr const char* hostMidiFuzzOut = "Synth Out";
constexpr int hostMidiFuzzMaxBlock = 4096;

// A transport as a host reports it: the tempo and position come from the input.
struct HostMidiFuzzHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        info.setIsLooping (looping);
        info.setLoopPoints (juce::AudioPlayHead::LoopPoints { 0.0, 4.0 });
        return info;
    }

    double bpm = 120.0, ppq = 0.0;
    bool playing = false, looping = false;
};

struct HostMidiFuzzRig
{
    HostMidiFuzzRig()
    {
        ports->addInput (hostMidiFuzzIn);
        ports->addOutput (hostMidiFuzzOut);
        ports->setOutputLogging (hostMidiFuzzOut, false);
        devtest::writeFile (folder.file ("Take5plports.dat"), devtest::portsFile (hostMidiFuzzIn, hostMidiFuzzOut, "NONE", "0"));
        processor = std::make_unique<MorvikAudioProcessor> (BuildVariant::instrument, ports, clock);
        processor->setPlayHead (&head);
        fuzz::require (processor->getDeviceLink().isOutputOpen(), "the output is open");
    }

    ~HostMidiFuzzRig() { processor.reset(); }

    devtest::ScopedSettingsFolder folder;
    std::shared_ptr<InMemoryMidiPorts> ports = std::make_shared<InMemoryMidiPorts>();
    std::shared_ptr<SteppedMillisecondClock> clock = std::make_shared<SteppedMillisecondClock> (5000.0);
    HostMidiFuzzHead head;
    std::unique_ptr<MorvikAudioProcessor> processor;
    juce::AudioBuffer<float> audio { 2, hostMidiFuzzMaxBlock };
    juce::MidiBuffer midi;
};

int hostMidiFuzzBlockSize (uint8_t code)
{
    const int sizes[] = { 512, 0, 1, 64, 441, 2048, hostMidiFuzzMaxBlock, 7 };
    return sizes[code % 8];
}

void hostMidiFuzzProcess (HostMidiFuzzRig& rig, int samples)
{
    auto& p = *rig.processor;
    rig.audio.setSize (2, samples, false, false, true);
    rig.audio.clear();
    p.processBlock (rig.audio, rig.midi);

    for (const auto meta : rig.midi)
    {
        fuzz::require (meta.samplePosition >= 0 && meta.samplePosition < juce::jmax (1, samples), "host events lie inside the block");
        fuzz::require (meta.numBytes > 0 && meta.data[0] >= 0x80, "the host gets whole messages");
    }

    auto& link = p.getDeviceLink();
    fuzz::require (juce::isPositiveAndBelow (link.currentBank.load(), MidiCntrState::deviceBankCount), "the bank stays a bank");
    fuzz::require (juce::isPositiveAndBelow (link.currentProgram.load(), MidiCntrState::programsPerBank), "the program stays a slot");

    rig.midi.clear();
    rig.head.ppq += samples / 1000.0;
    rig.clock->advance (10.0);
}
}

MORVIK_FUZZ_TARGET (host_midi)
{
    if (size < 3)
        return 0;

    MORVIK_FUZZ_ONCE HostMidiFuzzRig rig;
    auto& p = *rig.processor;
    auto& link = p.getDeviceLink();

    const double tempos[] = { 120.0, 0.0, -60.0, 1.0e9, 1.0e-300, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(), 300.0 };
    const double positions[] = { 0.0, 3.99, -8.0, 1.0e12, 1.0e300, std::numeric_limits<double>::quiet_NaN(),
                                 -std::numeric_limits<double>::infinity(), 17.25 };
    const double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0, 176400.0, 0.0,
                             std::numeric_limits<double>::quiet_NaN(), 1.0e12 };

    link.hostToMidiOutThru = (data[0] & 1) != 0;
    link.clockEnabled = (data[0] & 2) != 0;
    rig.head.playing = (data[0] & 4) != 0;
    rig.head.looping = (data[0] & 8) != 0;
    rig.head.bpm = tempos[data[1] % 8];
    rig.head.ppq = positions[data[1] / 8 % 8];

    int samples = hostMidiFuzzBlockSize (data[0] >> 4);
    const double rate = rates[data[2] % 8];
    p.setRateAndBufferSizeDetails (rate, hostMidiFuzzMaxBlock);
    p.prepareToPlay (rate, hostMidiFuzzMaxBlock);

    for (size_t i = 3; i < size;)
    {
        const int kind = data[i] >> 6;
        const size_t length = 1 + (data[i] & 63);
        ++i;

        if (kind == 3)
        {
            hostMidiFuzzProcess (rig, samples);
            samples = i < size ? hostMidiFuzzBlockSize (data[i++]) : samples;
            continue;
        }

        if (kind == 2)
        {
            const auto n = std::min (length, size - i);
            rig.ports->sendBytesToInput (hostMidiFuzzIn, data + i, (int) n);
            rig.clock->advance ((double) n);
            i += n;
            continue;
        }

        if (i >= size)
            break;

        const int at = kind == 0 ? (samples > 0 ? data[i] * samples / 256 : 0)
                                 : (int) (int8_t) data[i] * 64 + (data[i] & 0x80 ? -1 : samples);
        ++i;
        const auto n = std::min (length, size - i);

        if (n > 0)
            rig.midi.addEvent (data + i, (int) n, at);

        i += n;
    }

    hostMidiFuzzProcess (rig, samples);

    // An unfinished SysEx from the synthesizer is not carried into the next input.
    const uint8_t endOfSysex = 0xF7;
    rig.ports->sendBytesToInput (hostMidiFuzzIn, &endOfSysex, 1);
    p.releaseResources();
    return 0;
}
