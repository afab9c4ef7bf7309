#pragma once

// Helpers for tests of the device link: a private settings folder, in-memory ports, a stepped
// clock and byte helpers.
#include "devicelink/MidiCntrState.h"
#include "platform/InMemoryMidiPorts.h"
#include "platform/MillisecondClock.h"

#include <juce_core/juce_core.h>
#include <memory>
#include <string>
#include <vector>

namespace devtest
{
using Bytes = std::vector<uint8_t>;

// Points MORVIK_SETTINGS_DIR at a fresh folder for the object's lifetime, then restores it.
class ScopedSettingsFolder
{
public:
    ScopedSettingsFolder();
    ~ScopedSettingsFolder();

    const juce::File& folder() const noexcept { return dir; }
    juce::File file (const char* name) const { return dir.getChildFile (name); }

private:
    juce::File dir;
    juce::String previous;
    bool hadPrevious = false;
};

// A device link on in-memory ports and a stepped clock, in its own settings folder.
struct DeviceRig
{
    DeviceRig();
    ~DeviceRig();

    // Builds the device link (start-up); stop() destroys it (shut-down).
    MidiCntrState& start();
    void stop() { device.reset(); }

    ScopedSettingsFolder settings;
    std::shared_ptr<InMemoryMidiPorts> ports = std::make_shared<InMemoryMidiPorts>();
    std::shared_ptr<SteppedMillisecondClock> clock = std::make_shared<SteppedMillisecondClock> (5000.0);
    std::unique_ptr<MidiCntrState> device;
};

Bytes bytesOf (const juce::MemoryBlock& block);
Bytes bytesOf (const std::string& text);
Bytes readFile (const juce::File& file);
void writeFile (const juce::File& file, const Bytes& bytes);

// A ports file: four fields, each followed by its terminator.
Bytes portsFile (const std::string& input, const std::string& output, const std::string& third, const std::string& chunk);

std::string hex (const Bytes& bytes);

// The bytes of a bank of programs: one of the built-in factory banks, or a bank in memory.
Bytes factoryBank (int n);
Bytes bankBytes (const Bank_Program& bank);
}
