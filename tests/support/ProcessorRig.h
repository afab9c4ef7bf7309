#pragma once

// A processor on in-memory MIDI ports, in its own settings folder, with its output (and
// input) opened at start-up from a ports file, plus a recorder of what the host is told.
#include "core/PluginProcessor.h"
#include "support/DeviceTestSupport.h"

#include <set>
#include <vector>

namespace devtest
{
constexpr const char* rigOutput = "TAKE 5 OUT";
constexpr const char* rigInput = "TAKE 5 IN";

// Records the host notifications of a processor, in order.
struct HostRecorder : juce::AudioProcessorListener
{
    struct Call { char kind; int index; float value; }; // 'b' begin, 'e' end, 'v' value

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { calls.push_back ({ 'v', index, value }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { calls.push_back ({ 'b', index, 0 }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { calls.push_back ({ 'e', index, 0 }); }

    int count (char kind) const;
    // The indexes the host was told as a change inside a gesture. The refresh that follows a
    // program load announces values without one, whenever its 40 ms timer happens to run.
    std::set<int> toldInGestures() const;
    std::vector<Call> calls;
};

struct ProcessorRig
{
    explicit ProcessorRig (BuildVariant variant = BuildVariant::instrument);
    ~ProcessorRig();

    // Channel messages sent to the synthesizer since the last call, as hex strings.
    std::vector<std::string> sent();
    std::vector<int> events();

    ScopedSettingsFolder settings;
    std::shared_ptr<InMemoryMidiPorts> ports = std::make_shared<InMemoryMidiPorts>();
    std::shared_ptr<SteppedMillisecondClock> clock = std::make_shared<SteppedMillisecondClock> (5000.0);
    std::unique_ptr<MorvikAudioProcessor> processor;
    HostRecorder host;
};
}
