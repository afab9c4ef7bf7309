// A second process for the shared-files tests: one device link (one plug-in instance's files)
// in the settings folder named by MORVIK_SETTINGS_DIR. It starts, makes its changes, tells it
// is ready, waits for its go file and closes, which saves. Prints "closed" and exits 0, or
// exits 2 on bad arguments.
// Usage: morvik_device_instance <sync folder> <name> <bank> <slot> <seed> <settings byte> <value>
// (bank or settings byte -1: no such change)
#include "devicelink/MidiCntrState.h"
#include "platform/InMemoryMidiPorts.h"
#include <chrono>
#include <cstdio>
#include <thread>

int main (int argc, char** argv)
{
    if (argc != 8)
        return 2;

    const juce::File sync (juce::String::fromUTF8 (argv[1]));
    const auto name = juce::String::fromUTF8 (argv[2]);
    const int bank = juce::String (argv[3]).getIntValue();
    const int slot = juce::String (argv[4]).getIntValue();
    const int seed = juce::String (argv[5]).getIntValue();
    const int settingsByte = juce::String (argv[6]).getIntValue();
    const int value = juce::String (argv[7]).getIntValue();

    const juce::ScopedJuceInitialiser_GUI juce;

    {
        MidiCntrState device (std::make_shared<InMemoryMidiPorts>(), getDefaultMillisecondClock());

        if (MidiCntrState::isSlot (bank, slot))
        {
            juce::MemoryBlock program ((size_t) 4096, true);
            auto* bytes = static_cast<uint8_t*> (program.getData());

            for (int i = 0; i < 4096; ++i)
                bytes[i] = (uint8_t) ((i * 13 + seed * 101) & 0x7F);

            device.storeReceivedProgram (true, bank, slot, program);
        }

        if (settingsByte >= 0)
            device.setSettingsByte (settingsByte, value);

        sync.getChildFile ("ready-" + name).create();

        const auto go = sync.getChildFile ("go-" + name);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (30);

        while (! go.exists() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    std::printf ("closed\n");
    std::fflush (stdout);
    return 0;
}
