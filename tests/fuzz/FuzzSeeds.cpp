// Writes the seed inputs of every fuzz corpus from our own writers. Not a test: run it by hand
// after a format changes,
//   morvik_tests --gtest_also_run_disabled_tests --gtest_filter=FuzzSeeds.*
// and commit what changed under tests/fuzz/corpus. Inputs that once crashed are kept apart
// (named crash-*) and never rewritten.
#include "core/DSI_Program.h"
#include "core/PluginProcessor.h"
#include "core/ProgramRecord.h"
#include "librarian/LibraryStore.h"
#include "support/DeviceTestSupport.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

using devtest::Bytes;

namespace
{
// Seeds land in the folder the corpus replay reads for the same target name.
juce::File corpus (const char* target) { return juce::File (MORVIK_FUZZ_CORPUS_DIR).getChildFile (target); }

void seed (const char* target, const char* name, const Bytes& bytes)
{
    // The seed- prefix keeps written files apart from others in the folder; a second run replaces
    // each seed of the same name.
    devtest::writeFile (corpus (target).getChildFile (juce::String ("seed-") + name), bytes);
}

Bytes operator+ (Bytes a, const Bytes& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// Most significant byte first: 8 becomes 00 00 00 08.
Bytes bigEndian (uint32_t v) { return { (uint8_t) (v >> 24), (uint8_t) (v >> 16), (uint8_t) (v >> 8), (uint8_t) v }; }

// Least significant byte first, eight bytes: 300 becomes 2C 01 followed by six zeros.
Bytes littleEndian64 (uint64_t v)
{
    Bytes b;

    for (int i = 0; i < 8; ++i)
        b.push_back ((uint8_t) (v >> (8 * i)));

    return b;
}

// The default program as packDsiData lays it out; programDump treats its first four bytes as a
// header.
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
    // Bank and program go in bytes 4 and 5 of a six-byte header that replaces the edit buffer's
    // four, so this dump is two bytes longer.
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
    // Chunk layout: the state, eight zero bytes, the tree, the tree's size as eight little-endian
    // bytes, then the block's name.
    const auto chunk = bankState + Bytes (8, 0) + Bytes (t, t + tree.getDataSize())
                     + littleEndian64 (tree.getDataSize()) + devtest::bytesOf ("JUCEPrivateData");

    Bytes bank (160, 0);
    auto put = [&bank] (size_t at, const Bytes& v) { std::copy (v.begin(), v.end(), bank.begin() + (long) at); };
    put (0, devtest::bytesOf ("CcnK"));
    // Counts the bytes after the first eight: the remaining 152 of the header plus the chunk.
    put (4, bigEndian ((uint32_t) (152 + chunk.size())));
    put (8, devtest::bytesOf ("FBCh"));
    put (12, bigEndian (2));
    put (16, bigEndian (pluginCode));
    put (20, bigEndian (0x10402));
    // The chunk's own size sits in the header's last four bytes, right before the chunk.
    put (156, bigEndian ((uint32_t) chunk.size()));

    // The outer header is 16 bytes, the tag and three big-endian words, which is why the
    // chunk-bank seeds drop the first 16 bytes.
    return devtest::bytesOf ("VstW") + bigEndian (8) + bigEndian (1) + bigEndian (0) + bank + chunk;
}

// A 4096-byte program record under its own name and category.
Bytes seedRecord (const char* name, int category)
{
    DSI_Program p;
    p.initDefault();
    p.setName (name);
    Bytes r (p.data.begin(), p.data.end());
    // Only the category byte is changed after the name; the record is as long as the program's
    // data.
    r[ProgramRecord::categoryOffset] = (uint8_t) category;
    return r;
}

Bytes libraryImage (const std::vector<Bytes>& records, bool withTail = true)
{
    // Head marker, the records back to back, then the tail marker unless withTail is false, which
    // the truncated-image seeds use.
    auto image = devtest::bytesOf (LibraryStore::headMarker);

    for (const auto& r : records)
        image = image + r;

    return withTail ? image + devtest::bytesOf (LibraryStore::tailMarker) : image;
}

// Host MIDI input: a chunk header, then its position byte (host events) and bytes.
Bytes hostEvent (int position, const Bytes& message)
{
    // The first byte holds the message length minus one and the second the position: a three-byte
    // note on at position 10 gives 02 0A.
    return Bytes { (uint8_t) (message.size() - 1), (uint8_t) position } + message;
}

Bytes hostEventOutside (int8_t offset, const Bytes& message)
{
    // Flag 0x40 marks an event outside the block, its offset stored as a signed byte, so -3 is
    // written as FD.
    return Bytes { (uint8_t) (0x40 | (message.size() - 1)), (uint8_t) offset } + message;
}

// Flag 0x80 marks bytes that come from the synthesizer rather than the host.
Bytes fromSynth (const Bytes& message) { return Bytes { (uint8_t) (0x80 | (message.size() - 1)) } + message; }
// A 0xC0 chunk followed by a block size code.
Bytes processBlock (int nextSizeCode) { return Bytes { 0xC0, (uint8_t) nextSizeCode }; }
}

TEST (FuzzSeeds, DISABLED_WriteCorpusSeeds)
{
    devtest::ScopedSettingsFolder folder;
    MorvikAudioProcessor processor;
    // The program state saved below is that of the program selected here.
    processor.setCurrentProgram (9);

    juce::MemoryBlock bankState, programState;
    processor.getStateInformation (bankState);
    processor.getCurrentProgramStateInformation (programState);

    const auto e = editBufferDump();
    const auto p = programDump (3, 7);
    const Bytes global { 0xF0, 0x01, 0x35, 0x0F, 0x00, 0x00, 0x05, 0x01, 0x00, 0xF7 };
    // Standard controller traffic: NRPN select with controllers 99 and 98, data entry with 6 and
    // 38, then bank select LSB, program change, a note on and off, and centred pitch bend.
    const Bytes nrpn { 0xB0, 99, 0, 98, 29, 6, 2, 38, 44, 0xB0, 32, 2, 0xC0, 5, 0x90, 60, 100, 0x80, 60, 0, 0xE0, 0, 64 };
    auto stray = p; // a stray data byte inside: one byte too long
    stray.insert (stray.begin() + 1000, 0x33);

    seed ("dump", "edit-buffer", e);
    seed ("dump", "program", p);
    seed ("dump", "record", Bytes (4096, 0x41));
    seed ("dump", "two-programs", p + p);
    seed ("dump", "short", Bytes (e.begin(), e.begin() + 100));
    seed ("dump", "stray-byte", stray);

    // midi_in reads its first byte as the piece length, 1 + byte % 64: 63 sends 64-byte pieces, 7
    // eight-byte, 2 three-byte, 0 single bytes and 31 thirty-two-byte.
    seed ("midi_in", "program-dump", Bytes { 63 } + p);
    seed ("midi_in", "edit-buffer-and-global", Bytes { 7 } + e + global);
    seed ("midi_in", "nrpn-cc-notes", Bytes { 2 } + nrpn);
    // The dump loses its final byte and the controller messages follow directly.
    seed ("midi_in", "unterminated-dump", Bytes { 0 } + Bytes (p.begin(), p.end() - 1) + nrpn);
    seed ("midi_in", "bad-bank", Bytes { 31 } + programDump (40, 20));
    seed ("midi_in", "stray-byte-dump", Bytes { 63 } + stray);

    seed ("sysex_file", "bank", p + programDump (3, 8) + Bytes { 0x00, 0x01 } + programDump (3, 9));
    seed ("sysex_file", "one-edit-buffer", e);
    seed ("sysex_file", "stray-then-whole", stray + p);
    seed ("sysex_file", "ten-bytes", Bytes { 0xF0, 0x01, 0x35, 0x02, 0, 0, 0, 0, 0, 0xF7 });

    // A leading 0 marks the bank state and 1 the program state.
    seed ("preset_file", "bank", Bytes { 0 } + devtest::bytesOf (bankState));
    seed ("preset_file", "program", Bytes { 1 } + devtest::bytesOf (programState));
    seed ("preset_file", "short-bank", Bytes { 0 } + Bytes (bankState.begin(), bankState.begin() + 5000));

    Bytes settings (400, 0);
    settings[0] = settings[1] = settings[2] = 0xFF;
    settings[3] = 100;
    settings[6] = 3;
    settings[222] = 100;
    // device_files picks its file from the first byte modulo 3: 0 settings, 1 bank data, 2 ports.
    seed ("device_files", "settings", Bytes { 0 } + settings);
    seed ("device_files", "short-bank-data", Bytes { 1 } + devtest::bytesOf ("TAKE5   Data>") + Bytes (4096, 7));
    seed ("device_files", "ports", Bytes { 2 } + devtest::portsFile ("Synth In", "Synth Out", "NONE", "256"));

    // Three distinct records; a reappears later to give libraries duplicates.
    const auto a = seedRecord ("Warm Pad", 3), b = seedRecord ("Bright Lead", 7), c = seedRecord ("Sub Bass", 1);
    const auto bankFile = p + programDump (3, 8);
    const Bytes foreign = devtest::bytesOf ("RIFF$WAVEfmt ") + Bytes (300, 0x11);
    // The first byte picks the path, 0 for the import seeds and 1 for the default-library ones.
    seed ("library_file", "import-library", Bytes { 0 } + libraryImage ({ a, b, a, c }));
    seed ("library_file", "import-head-only", Bytes { 0 } + libraryImage ({}, false));
    const auto one = libraryImage ({ a });
    // One record's image cut 200 bytes short of its end.
    seed ("library_file", "import-partial-record", Bytes { 0 } + Bytes (one.begin(), one.end() - 200));
    seed ("library_file", "import-over-limit", Bytes { 0 } + libraryImage ({ a, b, c, seedRecord ("Four", 2), seedRecord ("Five", 2) }));
    seed ("library_file", "import-bank-file", Bytes { 0 } + bankFile);
    seed ("library_file", "import-foreign", Bytes { 0 } + foreign);
    seed ("library_file", "default-library", Bytes { 1 } + libraryImage ({ a, b, a }));
    seed ("library_file", "default-over-limit", Bytes { 1 } + libraryImage ({ a, b, c, a, b }));
    seed ("library_file", "default-short-head", Bytes { 1 } + devtest::bytesOf ("ZQ______Li"));
    seed ("library_file", "default-ragged-tail", Bytes { 1 } + libraryImage ({ c }, false) + Bytes (100, 0x7F));
    seed ("library_file", "default-foreign", Bytes { 1 } + foreign);
    seed ("library_file", "default-bank-file", Bytes { 1 } + bankFile);

    Bytes rawRecord (4096, 0x22);
    rawRecord.front() = 0xF0;
    rawRecord.back() = 0xF7;
    seed ("program_file", "edit-buffer", e);
    seed ("program_file", "program-dump", p);
    // Stray bytes before the dump and a lone SysEx start after it.
    seed ("program_file", "dump-after-bytes", Bytes { 0x00, 0x41, 0x7F } + p + Bytes { 0x12, 0xF0 });
    seed ("program_file", "raw-record", rawRecord);
    seed ("program_file", "unterminated", Bytes (p.begin(), p.end() - 1));
    seed ("program_file", "short-then-dump", global + p);
    seed ("program_file", "nine-bytes", Bytes (p.begin(), p.begin() + 9));
    seed ("program_file", "no-start", Bytes (p.begin() + 1, p.end()));

    // Flags: thru 1, clock 2, playing 4, looping 8, block size code in the high nibble.
    seed ("host_midi", "notes-selections-thru", Bytes { 0x07, 0x00, 0x01 }
                                                  + hostEvent (10, { 0x90, 60, 100 }) + hostEvent (20, { 0xB0, 32, 5 })
                                                  + hostEvent (30, { 0xC0, 7 }) + hostEvent (40, { 0xB0, 1, 64 })
                                                  + hostEvent (50, { 0xE0, 0, 64 }) + hostEvent (60, { 0x80, 60, 0 })
                                                  + processBlock (0) + fromSynth ({ 0x90, 64, 112 })
                                                  + fromSynth ({ 0x80, 64, 0 }) + processBlock (3));
    // Thru alone with block size code 0: NRPN controllers and a short SysEx.
    seed ("host_midi", "filtered-thru", Bytes { 0x01, 0x00, 0x00 } + hostEvent (0, { 0xB0, 99, 0 }) + hostEvent (1, { 0xB0, 98, 29 })
                                          + hostEvent (2, { 0xB0, 6, 2 }) + hostEvent (3, { 0xB0, 38, 44 })
                                          + hostEvent (4, { 0xF0, 0x01, 0x35, 0x06, 0xF7 }) + processBlock (0));
    // Thru and clock with size code 1; messages cut short or without a status byte.
    seed ("host_midi", "truncated-events", Bytes { 0x13, 0x00, 0x01 } + hostEvent (5, { 0x90 }) + hostEvent (6, { 0xB0, 32 })
                                             + hostEvent (7, { 0xF0, 0x01, 0x35 }) + hostEvent (8, { 0xFF, 0x7F })
                                             + hostEvent (9, { 0x3C, 0x64 }) + processBlock (2));
    // Size code 6; the two outside events carry offsets -3 and 40, with synthesizer bytes around
    // the blocks.
    seed ("host_midi", "outside-the-block", Bytes { 0x61, 0x00, 0x01 } + hostEventOutside (-3, { 0x90, 61, 90 })
                                              + hostEventOutside (40, { 0x80, 61, 0 }) + fromSynth ({ 0x90, 50, 1 })
                                              + processBlock (1) + fromSynth ({ 0x80, 50, 0 }) + processBlock (2));
    seed ("host_midi", "odd-transport", Bytes { 0x2F, 5 + 8 * 4, 5 } + hostEvent (0, { 0xC0, 3 }) + processBlock (4)
                                          + processBlock (1));
    seed ("host_midi", "far-position", Bytes { 0x06, 3 + 8 * 3, 2 } + processBlock (5) + processBlock (6));

    seed ("control_midi_in", "program-dump", Bytes { 63 } + p);
    seed ("control_midi_in", "notes-wheels-volume", Bytes { 3 } + Bytes { 0x90, 60, 100, 0x80, 60, 0, 0xB0, 1, 90, 0xB0, 7, 80,
                                                                           0xE0, 0, 100, 0xD0, 40, 0xA0, 60, 20 });
    // Six-byte pieces; bank select, program change, then the real-time start, clock and stop
    // messages.
    seed ("control_midi_in", "selections", Bytes { 5 } + Bytes { 0xB0, 32, 7, 0xC0, 9, 0xB0, 0, 1, 0xFA, 0xF8, 0xFC });
    seed ("control_midi_in", "nrpn", Bytes { 2 } + nrpn);
    seed ("control_midi_in", "unterminated-dump", Bytes { 0 } + Bytes (p.begin(), p.end() - 1) + nrpn);
    seed ("control_midi_in", "bad-bank", Bytes { 31 } + programDump (40, 20));

    {
        // In its own scope, so the control build's processor is gone before the instrument seeds
        // are written.
        MorvikAudioProcessor control (BuildVariant::control);
        juce::MemoryBlock controlState;
        control.getStateInformation (controlState);
        const auto hosted = hostState (devtest::bytesOf (controlState), 0x54356364);
        seed ("control_host_state", "control-state", hosted);
        // Dropping the first 16 bytes leaves the bank header and chunk without the outer header.
        seed ("control_host_state", "chunk-bank", Bytes (hosted.begin() + 16, hosted.end()));
        seed ("control_host_state", "short", Bytes (hosted.begin(), hosted.begin() + 200));
        seed ("control_host_state", "cut-payload", Bytes (hosted.begin(), hosted.end() - 40));
        // The instrument build's state wrapped with its own code, fed to the control reader.
        seed ("control_host_state", "instrument-state", hostState (devtest::bytesOf (bankState), 0x54354964));
        seed ("control_host_state", "payload-alone", devtest::bytesOf (controlState));
    }

    const auto state = hostState (devtest::bytesOf (bankState), 0x54354964);
    seed ("host_state", "instrument-state", state);
    seed ("host_state", "chunk-bank", Bytes (state.begin() + 16, state.end()));
    seed ("host_state", "short", Bytes (state.begin(), state.begin() + 200));
}
