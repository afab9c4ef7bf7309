// Writes the seed inputs of every fuzz corpus from our own writers. Not a test: run it by hand
// after a format changes,
//   morvik_tests --gtest_also_run_disabled_tests --gtest_filter=FuzzSeeds.*
// and commit what changed under tests/fuzz/corpus. Inputs that once crashed are kept apart
// (named crash-*) and never rewritten.
#include "core/DSI_Program.h"
#include "core/PluginProcessor.h"
#include "support/DeviceTestSupport.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

using devtest::Bytes;

namespace
{
juce::File corpus (const char* target) { return juce::File (MORVIK_FUZZ_CORPUS_DIR).getChildFile (target); }

void seed (const char* target, const char* name, const Bytes& bytes)
{
    devtest::writeFile (corpus (target).getChildFile (juce::String ("seed-") + name), bytes);
}

Bytes operator+ (Bytes a, const Bytes& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

Bytes bigEndian (uint32_t v) { return { (uint8_t) (v >> 24), (uint8_t) (v >> 16), (uint8_t) (v >> 8), (uint8_t) v }; }

Bytes littleEndian64 (uint64_t v)
{
    Bytes b;

    for (int i = 0; i < 8; ++i)
        b.push_back ((uint8_t) (v >> (8 * i)));

    return b;
}

Bytes editBufferDump()
{
    DSI_Program p;
    p.initDefault();
    const auto packed = DSI_Program::packDsiData (p.data);
    return Bytes (packed.begin(), packed.end());
}

Bytes programDump (int bank, int program)
{
    const auto e = editBufferDump();
    Bytes d { 0xF0, 0x01, 0x35, 0x02, (uint8_t) bank, (uint8_t) program };
    return d + Bytes (e.begin() + 4, e.end());
}

// What the framework's VST3 wrapper writes around a bank state: "VstW" header, chunk bank,
// the state, then its private block.
Bytes hostState (const Bytes& bankState, uint32_t pluginCode)
{
    juce::MemoryOutputStream tree;
    juce::ValueTree privateData ("JUCEPrivateData");
    privateData.setProperty ("Bypass", false, nullptr);
    privateData.writeToStream (tree);

    const auto* t = static_cast<const uint8_t*> (tree.getData());
    const auto chunk = bankState + Bytes (8, 0) + Bytes (t, t + tree.getDataSize())
                     + littleEndian64 (tree.getDataSize()) + devtest::bytesOf ("JUCEPrivateData");

    Bytes bank (160, 0);
    auto put = [&bank] (size_t at, const Bytes& v) { std::copy (v.begin(), v.end(), bank.begin() + (long) at); };
    put (0, devtest::bytesOf ("CcnK"));
    put (4, bigEndian ((uint32_t) (152 + chunk.size())));
    put (8, devtest::bytesOf ("FBCh"));
    put (12, bigEndian (2));
    put (16, bigEndian (pluginCode));
    put (20, bigEndian (0x10402));
    put (156, bigEndian ((uint32_t) chunk.size()));

    return devtest::bytesOf ("VstW") + bigEndian (8) + bigEndian (1) + bigEndian (0) + bank + chunk;
}
}

TEST (FuzzSeeds, DISABLED_WriteCorpusSeeds)
{
    devtest::ScopedSettingsFolder folder;
    MorvikAudioProcessor processor;
    processor.setCurrentProgram (9);

    juce::MemoryBlock bankState, programState;
    processor.getStateInformation (bankState);
    processor.getCurrentProgramStateInformation (programState);

    const auto e = editBufferDump();
    const auto p = programDump (3, 7);
    const Bytes global { 0xF0, 0x01, 0x35, 0x0F, 0x00, 0x00, 0x05, 0x01, 0x00, 0xF7 };
    const Bytes nrpn { 0xB0, 99, 0, 98, 29, 6, 2, 38, 44, 0xB0, 32, 2, 0xC0, 5, 0x90, 60, 100, 0x80, 60, 0, 0xE0, 0, 64 };

    seed ("dump", "edit-buffer", e);
    seed ("dump", "program", p);
    seed ("dump", "record", Bytes (4096, 0x41));
    seed ("dump", "two-programs", p + p);
    seed ("dump", "short", Bytes (e.begin(), e.begin() + 100));

    seed ("midi_in", "program-dump", Bytes { 63 } + p);
    seed ("midi_in", "edit-buffer-and-global", Bytes { 7 } + e + global);
    seed ("midi_in", "nrpn-cc-notes", Bytes { 2 } + nrpn);
    seed ("midi_in", "unterminated-dump", Bytes { 0 } + Bytes (p.begin(), p.end() - 1) + nrpn);
    seed ("midi_in", "bad-bank", Bytes { 31 } + programDump (40, 20));

    seed ("sysex_file", "bank", p + programDump (3, 8) + Bytes { 0x00, 0x01 } + programDump (3, 9));
    seed ("sysex_file", "one-edit-buffer", e);
    seed ("sysex_file", "ten-bytes", Bytes { 0xF0, 0x01, 0x35, 0x02, 0, 0, 0, 0, 0, 0xF7 });

    seed ("preset_file", "bank", Bytes { 0 } + devtest::bytesOf (bankState));
    seed ("preset_file", "program", Bytes { 1 } + devtest::bytesOf (programState));
    seed ("preset_file", "short-bank", Bytes { 0 } + Bytes (bankState.begin(), bankState.begin() + 5000));

    Bytes settings (400, 0);
    settings[0] = settings[1] = settings[2] = 0xFF;
    settings[3] = 100;
    settings[6] = 3;
    settings[222] = 100;
    seed ("device_files", "settings", Bytes { 0 } + settings);
    seed ("device_files", "short-bank-data", Bytes { 1 } + devtest::bytesOf ("TAKE5   Data>") + Bytes (4096, 7));
    seed ("device_files", "ports", Bytes { 2 } + devtest::portsFile ("Synth In", "Synth Out", "NONE", "256"));

    const auto state = hostState (devtest::bytesOf (bankState), 0x54354964);
    seed ("host_state", "instrument-state", state);
    seed ("host_state", "chunk-bank", Bytes (state.begin() + 16, state.end()));
    seed ("host_state", "short", Bytes (state.begin(), state.begin() + 200));
}
