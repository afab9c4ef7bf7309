/*
 * Provides the device-link test harness. ScopedSettingsFolder points MORVIK_SETTINGS_DIR at a
 * fresh, randomly named folder, then restores the variable and deletes the folder. DeviceRig owns
 * such a folder, in-memory ports, a stepped clock starting at 5000 and the MidiCntrState built on
 * them. The free helpers turn memory blocks, strings, files and banks into byte vectors, write
 * byte vectors to files and render bytes as spaced hex.
 */
#include "DeviceTestSupport.h"

#include "core/FactoryImage.h"

#include <cstdlib>

namespace devtest
{
ScopedSettingsFolder::ScopedSettingsFolder()
{
    if (const char* old = std::getenv ("MORVIK_SETTINGS_DIR"))
    {
        previous = old;
        hadPrevious = true;
    }

    // When a settings folder is already set, the new one is made inside it; otherwise it goes into
    // the system temp directory.
    const auto base = hadPrevious ? juce::File (previous) : juce::File::getSpecialLocation (juce::File::tempDirectory);
    // A random 64-bit hex suffix keeps successive or concurrent rigs from sharing a folder.
    dir = base.getChildFile ("device-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    dir.createDirectory();
    setenv ("MORVIK_SETTINGS_DIR", dir.getFullPathName().toRawUTF8(), 1);
}

ScopedSettingsFolder::~ScopedSettingsFolder()
{
    // The variable is restored before the folder is deleted.
    if (hadPrevious)
        setenv ("MORVIK_SETTINGS_DIR", previous.toRawUTF8(), 1);
    else
        unsetenv ("MORVIK_SETTINGS_DIR");

    dir.deleteRecursively();
}

DeviceRig::DeviceRig() = default;

DeviceRig::~DeviceRig()
{
    device.reset(); // writes its files while the folder still exists
}

MidiCntrState& DeviceRig::start()
{
    // The earlier device is destroyed before the new one is built, so two devices never exist at
    // once over the same ports and folder.
    device.reset();
    device = std::make_unique<MidiCntrState> (ports, clock);
    return *device;
}

Bytes bytesOf (const juce::MemoryBlock& block)
{
    auto* p = static_cast<const uint8_t*> (block.getData());
    return Bytes (p, p + block.getSize());
}

Bytes bytesOf (const std::string& text)
{
    return Bytes (text.begin(), text.end());
}

Bytes readFile (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return bytesOf (block);
}

void writeFile (const juce::File& file, const Bytes& bytes)
{
    file.getParentDirectory().createDirectory();

    // Empty input is written as delete-then-create, so the result is a zero-length file that
    // exists, whatever replaceWithData does with zero bytes.
    if (bytes.empty())
    {
        file.deleteFile();
        file.create();
        return;
    }

    file.replaceWithData (bytes.data(), bytes.size());
}

Bytes portsFile (const std::string& input, const std::string& output, const std::string& third, const std::string& chunk)
{
    // Each field is followed by its own terminator byte, so empty fields still leave their
    // terminators in place.
    return bytesOf (input + "\x0f" + output + "\x10" + third + "\x11" + chunk + "\x12");
}

std::string hex (const Bytes& bytes)
{
    std::string s;
    static const char* digits = "0123456789ABCDEF";

    for (auto b : bytes)
    {
        if (! s.empty())
            s += ' ';

        // High nibble first, then low; for example, bytes {0xF0, 0x01} give "F0 01".
        s += digits[b >> 4];
        s += digits[b & 15];
    }

    return s;
}

Bytes factoryBank (int n)
{
    // Copies bankBytes bytes from factory bank n; n is passed straight through, unchecked.
    auto* p = reinterpret_cast<const uint8_t*> (FactoryImage::bankData (n));
    return Bytes (p, p + FactoryImage::bankBytes);
}

Bytes bankBytes (const Bank_Program& bank)
{
    auto* p = reinterpret_cast<const uint8_t*> (bank.data.getRawDataPointer());
    return Bytes (p, p + bank.data.size());
}
}
