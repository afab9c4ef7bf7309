// What the synthesizer sends, handed to the device link's input callback message by message:
// NRPN decoding, short messages, selections, device notes and the SysEx kinds.
#include "support/DeviceTestSupport.h"

#include <gtest/gtest.h>

using namespace devtest;
using Pairs = std::vector<std::pair<int, int>>;

namespace
{
// A device link started with one output port named in its ports file, so each input can be checked
// against the host queue, the event queue and what went out to the synthesizer.
struct InRig : DeviceRig
{
    InRig()
    {
        ports->addOutput ("Synth Out");
        writeFile (settings.file ("Take5plports.dat"), portsFile ("NONE", "Synth Out", "NONE", "0"));
        start();
        // Whatever start sent is cleared, so nothingSent sees only what the test's input causes.
        ports->clearOutputLog ("Synth Out");
    }

    // Calls the input callback directly with no source device, as an input port would.
    void in (const juce::MidiMessage& m) { device->handleIncomingMidiMessage (nullptr, m); }
    void in (const Bytes& b) { in (juce::MidiMessage (b.data(), (int) b.size())); }
    void cc (int controller, int value, int channel = 1) { in (juce::MidiMessage::controllerEvent (channel, controller, value)); }

    // takeParameterChanges fills parallel index and value lists; they are zipped into pairs in
    // queue order.
    Pairs pairs()
    {
        std::vector<int> i, v;
        device->takeParameterChanges (i, v);
        Pairs result;

        for (size_t k = 0; k < i.size(); ++k)
            result.emplace_back (i[k], v[k]);

        return result;
    }

    // Drains the queued event codes, so a later call sees only newer events.
    std::vector<int> events()
    {
        std::vector<int> codes;
        device->takeEvents (codes);
        return codes;
    }

    bool nothingSent() const { return ports->sentMessages ("Synth Out").empty(); }
    Bytes editBuffer() const { return bytesOf (device->copyEditBuffer()); }
};

// The four header bytes, then the payload, then F7; an empty payload gives a 5-byte message.
Bytes globalDump (std::initializer_list<int> payload)
{
    Bytes b { 0xF0, 0x01, 0x35, 0x0F };

    for (int v : payload)
        b.push_back ((uint8_t) v);

    b.push_back (0xF7);
    return b;
}
}

// The number is 99·128 + 98 and the value is 6·128 + 38, and only controller 38 completes one. For
// example, 99=0, 98=29 is number 29, and 6=2, 38=44 is 2·128 + 44 = 300, queued at index 27.
// Number 32·128 + 102 = 4198 queues index 1002, with any non-zero value reduced to 1. Numbers
// 1000, 1025, 129 and 600 queue nothing.
TEST (MidiIn, NrpnAssembly)
{
    // Each row runs on a fresh link, so the receive state starts empty.
    const struct { const char* what; std::vector<std::pair<int, int>> controllers; Pairs expected; } cases[] = {
        { "oscillator 1 octave", { { 99, 0 }, { 98, 8 }, { 6, 0 }, { 38, 64 } }, { { 0, 64 } } },
        { "38 alone repeats number and MSB", { { 99, 0 }, { 98, 8 }, { 6, 0 }, { 38, 64 }, { 38, 65 } }, { { 0, 64 }, { 0, 65 } } },
        { "14-bit value", { { 99, 0 }, { 98, 29 }, { 6, 2 }, { 38, 44 } }, { { 27, 300 } } },
        { "NRPN 0 is tempo", { { 99, 0 }, { 98, 0 }, { 6, 0 }, { 38, 120 } }, { { 173, 120 } } },
        { "sequencer play on", { { 99, 32 }, { 98, 102 }, { 6, 0 }, { 38, 1 } }, { { 1002, 1 } } },
        { "sequencer play, any non-zero", { { 99, 32 }, { 98, 102 }, { 6, 1 }, { 38, 0 } }, { { 1002, 1 } } },
        { "sequencer record off", { { 99, 32 }, { 98, 103 }, { 6, 0 }, { 38, 0 } }, { { 1003, 0 } } },
        { "number 1000 ignored", { { 99, 7 }, { 98, 104 }, { 6, 0 }, { 38, 1 } }, {} },
        { "global number ignored", { { 99, 8 }, { 98, 1 }, { 6, 0 }, { 38, 1 } }, {} },
        { "number without parameter", { { 99, 1 }, { 98, 1 }, { 6, 0 }, { 38, 1 } }, {} },
        { "sequencer parameter ignored", { { 99, 4 }, { 98, 88 }, { 6, 0 }, { 38, 1 } }, {} },
        { "no number yet", { { 6, 0 }, { 38, 5 } }, {} },
        { "only the MSB of a number", { { 99, 0 }, { 6, 0 }, { 38, 5 } }, {} },
        { "6, 98 and 99 complete nothing", { { 99, 0 }, { 98, 8 }, { 6, 3 } }, {} },
        { "controller 32 is not NRPN", { { 99, 0 }, { 98, 8 }, { 6, 0 }, { 32, 3 } }, {} },
    };

    for (auto& c : cases)
    {
        InRig rig;

        for (auto [controller, value] : c.controllers)
            rig.cc (controller, value, 9); // the channel is not examined

        EXPECT_EQ (rig.pairs(), c.expected) << c.what;
    }
}

TEST (MidiIn, NrpnGoesToTheHostNotToTheEditBufferOrBack)
{
    InRig rig;
    const auto before = rig.editBuffer();

    // Equal to the edit buffer or not: the input thread only queues the pair.
    for (int value : { (int) before[0], (int) before[0] + 1 })
    {
        // Sends 99=0, 98=8, 6=0, 38=value: number 8, queued at index 0.
        for (int c : { 99, 98, 6, 38 })
            rig.cc (c, c == 98 ? 8 : (c == 38 ? value : 0));

        EXPECT_EQ (rig.pairs(), (Pairs { { 0, value } }));
    }

    // After both values the buffer is unchanged, and neither produced an event or an outgoing
    // message.
    EXPECT_EQ (rig.editBuffer(), before);
    EXPECT_TRUE (rig.events().empty());
    EXPECT_TRUE (rig.nothingSent());
}

TEST (MidiIn, ShortMessagesBecomePairs)
{
    // Controller n queues index 862 + n (7 → 869, 127 → 989). Key pressure on note n queues 990 +
    // n where it is taken (9 → 999, 127 → 1117), while notes 10, 12 and 14 queue nothing. Only the
    // mod wheel and pitch bend also raise an event, and the bend's event carries the top 7 bits of
    // its 14-bit value.
    const struct { const char* what; juce::MidiMessage message; Pairs pairs; std::vector<int> events; } cases[] = {
        { "volume controller", juce::MidiMessage::controllerEvent (1, 7, 99), { { 869, 99 } }, {} },
        { "CC 0", juce::MidiMessage::controllerEvent (1, 0, 1), { { 862, 1 } }, {} },
        { "CC 127", juce::MidiMessage::controllerEvent (1, 127, 5), { { 989, 5 } }, {} },
        { "mod wheel", juce::MidiMessage::controllerEvent (4, 1, 64), { { 863, 64 } }, { DeviceEventCode::midiLike (0xB0, 1, 1, 64) } },
        { "key pressure, note 9", juce::MidiMessage::aftertouchChange (1, 9, 30), { { 999, 30 } }, {} },
        { "key pressure, note 10", juce::MidiMessage::aftertouchChange (1, 10, 30), {}, {} },
        { "key pressure, note 12", juce::MidiMessage::aftertouchChange (1, 12, 30), {}, {} },
        { "key pressure, note 14", juce::MidiMessage::aftertouchChange (1, 14, 30), {}, {} },
        { "key pressure, note 15", juce::MidiMessage::aftertouchChange (1, 15, 30), { { 1005, 30 } }, {} },
        { "key pressure, note 127", juce::MidiMessage::aftertouchChange (1, 127, 1), { { 1117, 1 } }, {} },
        { "channel pressure", juce::MidiMessage::channelPressureChange (1, 77), { { 1119, 77 } }, {} },
        { "pitch bend", juce::MidiMessage::pitchWheel (1, 0x2345), { { 1118, 0x2345 } }, { DeviceEventCode::midiLike (0xE0, 1, 0, 0x2345 >> 7) } },
        { "active sensing", juce::MidiMessage (0xFE), {}, {} },
        { "clock outside SysEx", juce::MidiMessage::midiClock(), {}, {} },
        { "song position", juce::MidiMessage::songPositionPointer (5), {}, {} },
    };

    // A fresh link for each row, so nothing from an earlier row is drained here.
    for (auto& c : cases)
    {
        InRig rig;
        rig.in (c.message);
        EXPECT_EQ (rig.pairs(), c.pairs) << c.what;
        EXPECT_EQ (rig.events(), c.events) << c.what;
        EXPECT_TRUE (rig.nothingSent()) << c.what;
    }
}

TEST (MidiIn, SelectionsMadeOnTheSynthesizer)
{
    InRig rig;
    auto& d = *rig.device;

    // Program change: loads the stored copy, tells the host the program, sends nothing.
    rig.in (juce::MidiMessage::programChange (1, 5));
    // Program 5 of bank 0, the bank that is current at start.
    EXPECT_EQ (rig.editBuffer(), bytesOf (d.banks[0]->getProgramBytes (5)));
    EXPECT_EQ (rig.events(), std::vector<int> { EventEditBufferLoaded });
    EXPECT_EQ (rig.pairs(), (Pairs { { 1001, 5 } }));
    EXPECT_EQ (d.currentProgram.load(), 5);

    // The program that is already current selects nothing but is still reported.
    rig.in (juce::MidiMessage::programChange (1, 5));
    // Repeating the current program raises no load event.
    EXPECT_TRUE (rig.events().empty());
    EXPECT_EQ (rig.pairs(), (Pairs { { 1001, 5 } }));

    // Bank select: the same program in another bank; no pair.
    rig.in (juce::MidiMessage::controllerEvent (1, 32, 20));
    // Bank select keeps program 5 and switches to bank 20. Unlike a program change, it raises the
    // load event but queues no pair.
    EXPECT_EQ (rig.editBuffer(), bytesOf (d.banks[20]->getProgramBytes (5)));
    EXPECT_EQ (d.currentBank.load(), 20);
    EXPECT_EQ (rig.events(), std::vector<int> { EventEditBufferLoaded });
    EXPECT_TRUE (rig.pairs().empty());

    // Numbers outside the banks select, store and report nothing.
    const auto before = rig.editBuffer();
    // Banks 32 and 127 and programs 16 and 127 are rejected, leaving bank 20, program 5 and the
    // buffer untouched.
    rig.in (juce::MidiMessage::controllerEvent (1, 32, 32));
    rig.in (juce::MidiMessage::controllerEvent (1, 32, 127));
    rig.in (juce::MidiMessage::programChange (1, 16));
    rig.in (juce::MidiMessage::programChange (1, 127));
    EXPECT_EQ (d.currentBank.load(), 20);
    EXPECT_EQ (d.currentProgram.load(), 5);
    EXPECT_EQ (rig.editBuffer(), before);
    EXPECT_TRUE (rig.events().empty());
    EXPECT_TRUE (rig.pairs().empty());
    EXPECT_TRUE (rig.nothingSent());
}

TEST (MidiIn, DeviceNotesAreStampedAndAgeOut)
{
    InRig rig;
    auto& d = *rig.device;

    // Queue positions are stored relative to deviceNoteEpoch, so adding it back gives the clock
    // time each note was stamped with. The queue is read under deviceLock.
    auto queued = [&]
    {
        std::vector<std::pair<std::string, int>> notes;
        const juce::ScopedLock sl (d.deviceLock);

        for (const auto meta : d.deviceNoteQueue)
            notes.emplace_back (hex (Bytes (meta.data, meta.data + meta.numBytes)), (int) (d.deviceNoteEpoch + (juce::uint32) meta.samplePosition));

        return notes;
    };

    rig.clock->set (10000);
    rig.in (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    rig.clock->set (10400);
    rig.in (juce::MidiMessage::noteOff (1, 60, (juce::uint8) 0));
    // A note on with velocity 0 is queued as sent, not rewritten, and note offs are queued as
    // well.
    rig.in (Bytes { 0x90, 62, 0 }); // note on with velocity 0
    EXPECT_EQ (queued(), (std::vector<std::pair<std::string, int>> { { "90 3C 64", 10000 }, { "80 3C 00", 10400 }, { "90 3E 00", 10400 } }));

    // At 10501 the note stamped 10000 (501 old) is dropped, while those stamped 10400 (101 old)
    // stay. Notes never become host pairs.
    rig.clock->set (10501);
    rig.in (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 1));
    EXPECT_EQ (queued(), (std::vector<std::pair<std::string, int>> { { "80 3C 00", 10400 }, { "90 3E 00", 10400 }, { "90 40 01", 10501 } }));
    EXPECT_TRUE (rig.pairs().empty());
}

// Payload byte 2 is the channel: 0 is read as 1, 16 is taken, 20 is not, and settings byte 6
// mirrors the result. The channel-changed event comes only when the channel differs from the
// starting 1, and it comes before the online event that every dump here raises. byte0 is payload
// byte 0 as copied to globals[0], or 0 when the payload is empty.
TEST (MidiIn, GlobalDumps)
{
    const struct { const char* what; Bytes dump; int channel; std::vector<int> events; int byte0; } cases[] = {
        { "channel 5", globalDump ({ 3, 4, 5 }), 5, { EventMidiChannelChanged, EventDeviceOnline }, 3 },
        { "channel 0 means 1", globalDump ({ 3, 4, 0 }), 1, { EventDeviceOnline }, 3 },
        { "channel 16", globalDump ({ 3, 4, 16 }), 16, { EventMidiChannelChanged, EventDeviceOnline }, 3 },
        { "channel 20 is not taken", globalDump ({ 3, 4, 20 }), 1, { EventDeviceOnline }, 3 },
        { "payload without the channel", globalDump ({ 3, 4 }), 1, { EventDeviceOnline }, 3 },
        { "5 bytes copy nothing", globalDump ({}), 1, { EventDeviceOnline }, 0 },
    };

    for (auto& c : cases)
    {
        InRig rig;
        rig.in (c.dump);
        EXPECT_EQ (rig.device->midiChannel.load(), c.channel) << c.what;
        EXPECT_EQ (rig.device->getSettingsByte (6), c.channel) << c.what;
        EXPECT_EQ (rig.events(), c.events) << c.what;
        EXPECT_TRUE (rig.device->globalsReceived.load()) << c.what;
        EXPECT_EQ (rig.device->globals[0].load(), c.byte0) << c.what;
    }

    // A dump that does not carry the channel byte leaves the channel alone (the record's byte 2
    // is still the initial 0 here, which would otherwise mean channel 1).
    for (auto dump : { globalDump ({}), globalDump ({ 3, 4 }) })
    {
        // Channel 9, set beforehand, survives a dump too short to carry a channel, and no channel
        // event follows.
        InRig rig;
        rig.device->midiChannel = 9;
        rig.in (dump);
        EXPECT_EQ (rig.device->midiChannel.load(), 9) << hex (dump);
        EXPECT_EQ (rig.events(), std::vector<int> { EventDeviceOnline }) << hex (dump);
    }

    // A 4-byte fragment handed over by the partial-SysEx flush copies nothing either.
    InRig rig;
    rig.in (globalDump ({ 9, 9, 7 }));
    rig.events();
    // The header alone with no F7 stays buffered until the partial call hands it over.
    rig.in (Bytes { 0xF0, 0x01, 0x35, 0x0F });
    rig.device->handlePartialSysexMessage (nullptr, nullptr, 0, 0.0);
    EXPECT_EQ (rig.device->globals[0].load(), 9);
    EXPECT_EQ (rig.device->midiChannel.load(), 7);
    // The fragment still raises the online event, while globals[0] keeps 9 and the channel keeps 7
    // from the full dump.
    EXPECT_EQ (rig.events(), std::vector<int> { EventDeviceOnline });

    // Longer than 100 bytes: the record fills, the rest is ignored; a shorter one leaves the tail.
    Bytes longDump { 0xF0, 0x01, 0x35, 0x0F };

    // 150 payload bytes: byte 2 is channel 3 and the others are i % 100 + 1, so byte 99 holds 100.
    for (int i = 0; i < 150; ++i)
        longDump.push_back ((uint8_t) (i == 2 ? 3 : i % 100 + 1));

    longDump.push_back (0xF7);
    rig.in (longDump);
    EXPECT_EQ (rig.device->globals[99].load(), 100);
    // Four bytes overwrite globals 0 to 3. globals[4] keeps 5 (4 % 100 + 1) and globals[99] keeps
    // 100 from the long dump.
    rig.in (globalDump ({ 50, 50, 3, 50 }));
    EXPECT_EQ (rig.device->globals[3].load(), 50);
    EXPECT_EQ (rig.device->globals[4].load(), 5);
    EXPECT_EQ (rig.device->globals[99].load(), 100);
}

// Each message has another header, device byte or kind, or is too short for its kind. None raises
// an event, marks the globals received, changes the edit buffer or leaves bytes buffered.
TEST (MidiIn, OtherSysExHasNoEffect)
{
    const Bytes cases[] = {
        { 0xF0, 0x7E, 0x00, 0x06, 0x02, 0x01, 0x35, 0x01, 0xF7 }, // identity reply
        { 0xF0, 0x01, 0x36, 0x0F, 0x01, 0x02, 0x05, 0xF7 },       // another device
        { 0xF0, 0x01, 0x35, 0x0E, 0xF7 },                         // a request echoed back
        { 0xF0, 0x01, 0x35, 0x02, 0x00, 0x00, 0xF7 },             // a dump far too short
        { 0xF0, 0x01, 0xF7 },
        { 0xF0, 0xF7 },
    };

    for (auto& c : cases)
    {
        InRig rig;
        const auto before = rig.editBuffer();
        rig.in (c);
        EXPECT_TRUE (rig.events().empty()) << hex (c);
        EXPECT_FALSE (rig.device->globalsReceived.load()) << hex (c);
        EXPECT_EQ (rig.editBuffer(), before) << hex (c);
        EXPECT_TRUE (rig.device->sysexBuffer.isEmpty()) << hex (c);
    }
}

TEST (MidiIn, UnterminatedSysExWaitsForTheNextStartOrAPartialCall)
{
    InRig rig;
    auto& d = *rig.device;

    // Delivered without F7: kept; a clock byte is appended to it; nothing happens yet.
    rig.in (Bytes { 0xF0, 0x01, 0x35, 0x0F, 0x01, 0x02, 0x04 });
    // A clock byte that arrives while a SysEx is open is appended to it rather than dropped.
    rig.in (juce::MidiMessage::midiClock());
    EXPECT_EQ (hex (Bytes (d.sysexBuffer.begin(), d.sysexBuffer.end())), "F0 01 35 0F 01 02 04 F8");
    EXPECT_TRUE (rig.events().empty());

    // A new start replaces it.
    rig.in (globalDump ({ 1, 2, 6 }));
    // The new F0 drops the kept bytes, and the complete dump sets channel 6.
    EXPECT_EQ (d.midiChannel.load(), 6);
    EXPECT_TRUE (d.sysexBuffer.isEmpty());
    rig.events();

    // A fragment of a dump handed over by a partial call fails the size test.
    Bytes fragment { 0xF0, 0x01, 0x35, 0x02, 0x01, 0x01 };
    fragment.resize (3000, 0x11);
    // Bank 1's program 1 is read before and after, to show the oversized fragment wrote nothing
    // into the banks.
    const auto bank1 = bytesOf (d.banks[1]->getProgramBytes (1));
    rig.in (fragment);
    d.handlePartialSysexMessage (nullptr, nullptr, 0, 0.0);
    EXPECT_TRUE (d.sysexBuffer.isEmpty());
    EXPECT_EQ (bytesOf (d.banks[1]->getProgramBytes (1)), bank1);
    EXPECT_TRUE (rig.events().empty());

    // With nothing kept, clock bytes and partial calls are dropped.
    rig.in (juce::MidiMessage::midiClock());
    d.handlePartialSysexMessage (nullptr, nullptr, 0, 0.0);
    EXPECT_TRUE (d.sysexBuffer.isEmpty());
    EXPECT_TRUE (rig.events().empty());
}

// Trace: {1,2,3} at 0 gives 01 02 03, appending 9 gives 01 02 03 09, and 9 at index 1 gives 01 09
// 02 03 09. Counts of 0 and -4 insert nothing, and index 99, past the end, appends 01.
TEST (MidiIn, InsertBytes)
{
    juce::Array<juce::uint8> a;
    const juce::uint8 x[] = { 1, 2, 3 }, y[] = { 9 };
    insertBytes (a, 0, x, 3);
    insertBytes (a, a.size(), y, 1);
    insertBytes (a, 1, y, 1);
    insertBytes (a, 0, x, 0);
    insertBytes (a, 0, x, -4);
    insertBytes (a, 99, x, 1);
    EXPECT_EQ (hex (Bytes (a.begin(), a.end())), "01 09 02 03 09 01");
}
