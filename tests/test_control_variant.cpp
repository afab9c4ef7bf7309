// The control build: a processor without host synchronisation, a device link that sends
// everything at once and gives the host nothing, and wheels that leave the host alone.
#include "support/GuiKit.h"
#include "support/PlayingHead.h"
#include "support/ProcessorRig.h"
#include "support/SimulatedSynth.h"
#include "core/DeviceParameterIndex.h"
#include "panel/KeyBrd.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

using namespace devtest;
using Strings = std::vector<std::string>;

namespace
{
constexpr double clockNow = 5000.0; // the rig's stepped clock never moves here

juce::MidiBuffer hostEvents()
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 3);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 20), 10);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 32, 4), 11);
    midi.addEvent (juce::MidiMessage::programChange (1, 9), 12);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 13);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 100);
    return midi;
}

Strings positions (const juce::MidiBuffer& midi)
{
    Strings out;
    for (const auto meta : midi)
        out.push_back (hex (Bytes (meta.data, meta.data + meta.numBytes)) + "@" + std::to_string (meta.samplePosition));
    return out;
}

std::string nrpnHex (int status, int nrpn, int value)
{
    return hex ({ (uint8_t) status, 99, (uint8_t) (nrpn / 128) }) + "|" + hex ({ (uint8_t) status, 98, (uint8_t) (nrpn % 128) })
         + "|" + hex ({ (uint8_t) status, 6, (uint8_t) (value / 128) }) + "|" + hex ({ (uint8_t) status, 38, (uint8_t) (value % 128) });
}

class ControlRig
{
public:
    ControlRig() : rig (BuildVariant::control) { rig.events(); }

    // What reached the output since the last call, joined by "|"; every message must have
    // been due at once (the clock's time), else its due time is appended.
    std::string sent()
    {
        std::string out;
        for (const auto& e : rig.ports->sentMessages (rigOutput))
        {
            out += (out.empty() ? "" : "|") + hex (e.bytes);
            if (e.timeMs != clockNow)
                out += "@" + std::to_string (e.timeMs);
        }
        rig.ports->clearOutputLog (rigOutput);
        return out;
    }

    std::vector<std::pair<int, int>> pairs()
    {
        std::vector<int> indices, values;
        link.takeParameterChanges (indices, values);
        std::vector<std::pair<int, int>> out;
        for (size_t i = 0; i < indices.size(); ++i)
            out.emplace_back (indices[i], values[i]);
        return out;
    }

    ProcessorRig rig;
    MorvikAudioProcessor& p = *rig.processor;
    MidiCntrState& link = p.getDeviceLink();
};

struct ControlVariantProcessor : ::testing::Test, ControlRig {};
struct ControlVariantSend : ::testing::Test, ControlRig {};
struct ControlVariantSelect : ::testing::Test, ControlRig {};
}

//==============================================================================
TEST_F (ControlVariantProcessor, PrepareToPlayStoresWholeHertzAndTheRateCode)
{
    struct Case { double rate; double stored; int code; };

    for (const auto& c : { Case { 44100.0, 44100.0, 0 }, Case { 22050.0, 22050.0, 0 }, Case { 50000.0, 50000.0, 0 },
                           Case { 48000.0, 48000.0, 1 }, Case { 96000.7, 96000.0, 3 }, Case { 192000.0, 192000.0, 5 } })
    {
        p.setLatencySamples (64);
        {
            const juce::ScopedLock sl (link.deviceLock);
            link.deviceNoteQueue.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1), 7);
        }

        p.prepareToPlay (c.rate, 333);
        EXPECT_EQ (link.sampleRate.load(), c.stored) << c.rate;
        EXPECT_EQ (link.sampleRateCode.load(), c.code) << c.rate;
        EXPECT_EQ (link.blockSize.load(), 333);
        EXPECT_EQ (p.getLatencySamples(), 0);
        EXPECT_TRUE (link.deviceNoteQueue.isEmpty());
    }

    // A host's nonsense rate is no whole number of hertz; the code falls back to 0.
    p.prepareToPlay (std::nan (""), 64);
    EXPECT_EQ (link.sampleRateCode.load(), 0);

    {
        const juce::ScopedLock sl (link.deviceLock);
        link.deviceNoteQueue.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1), 7);
    }
    p.releaseResources();
    EXPECT_TRUE (link.deviceNoteQueue.isEmpty());
}

// Clock, thru and program selection from the host all asked for by the settings and the
// transport: nothing reaches the synthesizer, nothing reaches the host, the audio passes.
TEST_F (ControlVariantProcessor, NoClockNoThruAndNoMidiForTheHost)
{
    link.setSettingsByte (7, 1);  // clock on
    link.setSettingsByte (4, 1);  // thru host -> MIDI out
    link.setSettingsByte (10, 1); // thru MIDI in -> host
    rig.processor.reset();        // saves the settings file
    rig.processor = std::make_unique<MorvikAudioProcessor> (BuildVariant::control, rig.ports, rig.clock);
    auto& q = *rig.processor;
    auto& l = q.getDeviceLink();
    sent();

    EXPECT_TRUE (l.clockEnabled.load()); // kept for the settings file only
    EXPECT_FALSE (l.hostToMidiOutThru.load());
    EXPECT_FALSE (l.midiInToHostThru.load());
    EXPECT_EQ (q.clockSync, nullptr);

    PlayingHead head;
    q.setPlayHead (&head);
    q.setRateAndBufferSizeDetails (48000.0, 512);
    q.prepareToPlay (48000.0, 512);
    std::vector<int> discarded;
    l.takeEvents (discarded);
    const auto editBuffer = l.copyEditBuffer();

    juce::AudioBuffer<float> audio (2, 512);
    for (int block = 0; block < 8; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (audio.getWritePointer (ch), 0.25f * (float) (ch + 1), 512);

        auto midi = hostEvents();
        q.processBlock (audio, midi);
        head.beats += 0.5;

        EXPECT_TRUE (midi.isEmpty()) << block;
        EXPECT_EQ (audio.getSample (0, 511), 0.25f);
        EXPECT_EQ (audio.getSample (1, 0), 0.5f);
    }

    EXPECT_EQ (sent(), "");
    std::vector<int> events;
    l.takeEvents (events);
    EXPECT_TRUE (events.empty());
    EXPECT_EQ (l.currentBank.load(), 0);
    EXPECT_EQ (l.currentProgram.load(), 0);
    EXPECT_EQ (l.copyEditBuffer(), editBuffer);
    q.setPlayHead (nullptr);
}

// The device-input queue is stamped in milliseconds and spread over the block in proportion.
TEST_F (ControlVariantProcessor, QueuedDeviceMidiIsSpreadOverTheBlock)
{
    struct Case { std::vector<int> stamps; Strings expected; };

    const Case cases[] = {
        { { 0, 5, 10 }, { "90 3C 64@0", "90 3D 64@233", "90 3E 64@465" } },
        { { 40 }, { "90 3C 64@0" } },
        { {}, {} },
    };

    p.prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> audio (2, 512);

    for (const auto& c : cases)
    {
        {
            const juce::ScopedLock sl (link.deviceLock);
            int note = 60;
            for (int stamp : c.stamps)
                link.deviceNoteQueue.addEvent (juce::MidiMessage::noteOn (1, note++, (juce::uint8) 100), stamp);
        }

        auto midi = hostEvents();
        p.processBlock (audio, midi);
        EXPECT_EQ (positions (midi), c.expected) << c.stamps.size();
        EXPECT_TRUE (link.deviceNoteQueue.isEmpty());
    }
}

//==============================================================================
// Host automation with 50 ms latency delays set: every send of the control build leaves at once.
TEST_F (ControlVariantSend, HostParametersGoOutAtOnceWhateverTheLatency)
{
    link.storeLatencySettings (401, { 50, 50, 50, 50, 50, 50, 50 });
    p.prepareToPlay (48000.0, 512);
    const int cutoffNrpn = link.nrpnTable.nrpnOf (27);
    link.currentProgram = 7;
    rig.events();

    const auto editBufferBefore = link.copyEditBuffer();

    struct Case { int index, value; std::string sent; std::vector<int> events; std::function<bool()> stored; };
    const Case cases[] = {
        { 27, 300, nrpnHex (0xB0, cutoffNrpn, 300), { EventParameterChanged + 27 },
          [&] { return link.getEditBufferValue (27) == 300; } },
        { 1000, 3, "B0 20 03|C0 07", { EventEditBufferLoaded },
          [&] { return link.currentBank.load() == 3 && link.copyEditBuffer() == link.getBank (3)->getProgramBytes (7); } },
        { 1004, 100, "B0 07 64", { 0x100003EC }, [&] { return link.volume.load() == 100; } },
        { 1005, 1, "", {}, [&] { return link.copyEditBuffer() == link.getBank (3)->getProgramBytes (7); } }, // no such parameter
    };

    for (const auto& c : cases)
    {
        p.setDeviceParameter (c.index, c.value);
        EXPECT_EQ (sent(), c.sent) << c.index;
        EXPECT_EQ (rig.events(), c.events) << c.index;
        EXPECT_TRUE (c.stored()) << c.index;
    }

    EXPECT_NE (editBufferBefore, link.copyEditBuffer());
    EXPECT_TRUE (pairs().empty()); // the host chose the bank: it is not told back

    // The same settings in the instrument build do delay (what the table above rules out).
    ProcessorRig instrument;
    instrument.processor->getDeviceLink().storeLatencySettings (401, { 50, 50, 50, 50, 50, 50, 50 });
    instrument.processor->prepareToPlay (48000.0, 512);
    instrument.processor->setDeviceParameter (27, 300);
    const auto log = instrument.ports->sentMessages (rigOutput);
    ASSERT_FALSE (log.empty());
    EXPECT_EQ (log.back().timeMs, clockNow + 50.0);
}

// One run through the running NRPN state: unchanged bytes are not repeated, CC 7 leaves the
// state alone, and every message is due at once whatever delay the caller names.
TEST_F (ControlVariantSend, RunningStateDecidesWhatIsSent)
{
    const int n = link.nrpnTable.nrpnOf (27);

    struct Step { int channel, index, value; std::string sent; };
    const Step steps[] = {
        { 1, 27, 300, nrpnHex (0xB0, n, 300) },
        { 1, 27, 300, "" },
        { 1, 27, 301, "B0 26 2D" },
        { 1, 27, 429, "B0 06 03|B0 26 2D" },
        { 1, 1004, 200, "B0 07 48" },
        { 1, 27, 429, "" },     // the volume kept the running state
        { 16, 1004, 5, "BF 07 05" },
        { 16, 29, 1, nrpnHex (0xBF, link.nrpnTable.nrpnOf (29), 1) },
    };
    ASSERT_GE (link.nrpnTable.nrpnOf (29), 0);

    for (const auto& s : steps)
    {
        link.midiChannel = s.channel;
        link.sendParameter (s.index, s.value, 50, 48000.0);
        EXPECT_EQ (sent(), s.sent) << s.index << " " << s.value;
    }

    // The other entry points are the same send; the volume sender takes only 1004.
    link.midiChannel = 1;
    link.storeLatencySettings (401, { 50, 50, 50, 50, 50, 50, 50 });
    link.sendParameterWithLatency (27, 1);
    EXPECT_EQ (sent(), nrpnHex (0xB0, n, 1));
    link.sendParameterNow (27, 2);
    EXPECT_EQ (sent(), "B0 26 02");
    link.sendVolume (1004, 9, 50, 48000.0);
    link.sendVolume (27, 9, 0, 48000.0);
    EXPECT_EQ (sent(), "B0 07 09");
}

// A sequence edit reaches the host and the synthesizer; the synthesizer hears it once, at once.
TEST_F (ControlVariantSend, SequenceEditGoesOutOnceAndAtOnce)
{
    link.storeLatencySettings (401, { 50, 50, 50, 50, 50, 50, 50 });
    p.prepareToPlay (48000.0, 512);
    const int step = 300; // a step note of track 1
    const int value = link.getEditBufferValue (step) == 61 ? 62 : 61;
    sent();

    p.seqPolyParameterChanged (step, value, true, true);
    EXPECT_EQ (sent(), nrpnHex (0xB0, link.nrpnTable.nrpnOf (step), value));
    EXPECT_EQ (link.getEditBufferValue (step), value);
}

//==============================================================================
TEST_F (ControlVariantSelect, AlwaysSendsBankAndProgramAndRefusesWhatDoesNotExist)
{
    struct Case { int bank, slot; bool notify; std::string sent; std::vector<std::pair<int, int>> pairs; };
    const Case cases[] = {
        { 5, 3, true, "B0 20 05|C0 03", { { 1000, 5 }, { 1001, 3 } } },
        { 6, 2, false, "B0 20 06|C0 02", {} },
    };

    for (const auto& c : cases)
    {
        link.selectProgram (c.bank, c.slot, false, c.notify); // the send flag means nothing here
        EXPECT_EQ (sent(), c.sent) << c.bank;
        EXPECT_EQ (pairs(), c.pairs) << c.bank;
        EXPECT_EQ (rig.events(), (std::vector<int> { EventEditBufferLoaded }));
        EXPECT_EQ (link.copyEditBuffer(), link.getBank (c.bank)->getProgramBytes (c.slot));
        EXPECT_EQ (link.currentBank.load(), c.bank);
        EXPECT_EQ (link.currentProgram.load(), c.slot);
    }

    const auto editBuffer = link.copyEditBuffer();

    for (auto [bank, slot] : { std::pair { 32, 0 }, { 0, 16 }, { -1, 3 }, { 3, -1 } })
    {
        link.selectProgram (bank, slot, true, true);
        EXPECT_EQ (sent(), "") << bank << " " << slot;
        EXPECT_TRUE (pairs().empty());
        EXPECT_TRUE (rig.events().empty());
        EXPECT_EQ (link.currentBank.load(), 6);
        EXPECT_EQ (link.currentProgram.load(), 2);
        EXPECT_EQ (link.copyEditBuffer(), editBuffer);
    }

    // Without an output the selection still loads and tells the host.
    link.selectOutputPort (0);
    link.selectProgram (1, 1, true, true);
    EXPECT_EQ (sent(), "");
    EXPECT_EQ (pairs(), (std::vector<std::pair<int, int>> { { 1000, 1 }, { 1001, 1 } }));
    EXPECT_EQ (link.copyEditBuffer(), link.getBank (1)->getProgramBytes (1));
}

//==============================================================================
namespace
{
// Counts the repaints of the component it is attached to.
struct RepaintCounter : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++count; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++count; return true; }
    void releaseResources() override {}
    int count = 0;
};

struct ControlVariantWheels : gui::GuiTest, ControlRig
{
    void SetUp() override
    {
        strip = std::make_unique<KeyBrd> (link);
        strip->setVisible (true);
        sent();
        pairs();
    }

    void TearDown() override
    {
        strip.reset();
        gui::GuiTest::TearDown();
    }

    std::unique_ptr<KeyBrd> strip;
};
}

TEST_F (ControlVariantWheels, WheelsPlayTheSynthesizerButLeaveTheHostAlone)
{
    auto& mod = *strip->modWheel;
    mod.setValue (10, false);
    gui::Mouse mouse (mod);
    mouse.press (10, 60);
    mouse.drag (10, 59);
    mouse.release (10, 59);
    EXPECT_EQ (mod.value, 11.0f);
    EXPECT_EQ (sent(), "B0 01 0B");

    auto& pitch = *strip->pitchWheel;
    pitch.setValue (100, true);
    EXPECT_EQ (sent(), "E0 00 64"); // 100 x 128
    pitch.setValue (200, true);
    EXPECT_EQ (pitch.value, 127.0f);
    EXPECT_EQ (sent(), "E0 00 7F");

    // Nothing for host parameters 863 and 1118, even after a flush.
    EXPECT_TRUE (pairs().empty());
    p.flushPendingChanges();
    EXPECT_TRUE (rig.host.calls.empty());

    auto* repaints = new RepaintCounter(); // owned by the wheel
    pitch.setCachedComponentImage (repaints);
    repaints->count = 0;
    pitch.setValue (127, true);
    EXPECT_EQ (repaints->count, 0);
    EXPECT_EQ (sent(), "");
    pitch.setValue (126, true);
    EXPECT_EQ (repaints->count, 1);
    EXPECT_EQ (sent(), "E0 00 7E");
}

//==============================================================================
namespace
{
// The synthesizer sends from its own thread: a Threads suite.
struct ControlVariantInboundThreads : ::testing::Test, ControlRig
{
    ControlVariantInboundThreads() { synth.fillPrograms (7); sent(); }
    SimulatedSynth synth { rig.ports, rigOutput, rigInput };
};
}

// What the synthesizer sends: events for the window, pairs for the host only from NRPN and
// CC 7, never anything for the host's MIDI, and nothing sent back.
TEST_F (ControlVariantInboundThreads, EachMessageKindHasItsOneEffect)
{
    using Pairs = std::vector<std::pair<int, int>>;
    const int cutoffNrpn = link.nrpnTable.nrpnOf (27);

    struct Case
    {
        const char* what;
        std::function<void()> send;
        std::vector<int> events;
        Pairs pairs;
    };

    const Case cases[] = {
        { "note on", [&] { synth.sendNoteOn (60, 100); }, { DeviceEventCode::midiLike (0x90, 1, 60, 100) }, {} },
        { "note off", [&] { synth.sendNoteOff (60); }, { DeviceEventCode::midiLike (0x80, 1, 60, 0) }, {} },
        { "note on, velocity 0", [&] { synth.sendNoteOn (61, 0); }, { DeviceEventCode::midiLike (0x80, 1, 61, 0) }, {} },
        { "CC 1", [&] { synth.sendController (1, 33); }, { DeviceEventCode::midiLike (0xB0, 1, 1, 33) }, {} },
        { "CC 7", [&] { synth.sendController (7, 90); }, {}, { { 1004, 90 } } },
        { "NRPN", [&] { synth.turnKnob (cutoffNrpn, 301); }, {}, { { 27, 301 } } },
        { "CC 74", [&] { synth.sendController (74, 5); }, {}, {} },
        { "CC 32", [&] { synth.sendController (32, 4); }, {}, {} },
        { "program change", [&] { synth.sendProgramChange (9); }, {}, {} },
        { "bank and program", [&] { synth.sendBankAndProgram (2, 3); }, {}, {} },
        { "poly pressure", [&] { synth.sendPolyPressure (60, 20); }, {}, {} },
        { "channel pressure", [&] { synth.sendChannelPressure (20); }, {}, {} },
        { "real-time", [&] { synth.sendRaw ({ 0xF8, 0xFA, 0xF8, 0xFC, 0xFE }); }, {}, {} },
        { "pitch bend on channel 3", [&] { synth.sendRaw ({ 0xE2, 0x00, 100 }); }, { DeviceEventCode::midiLike (0xE0, 3, 0, 100) }, {} },
    };

    const auto editBuffer = link.copyEditBuffer();

    for (const auto& c : cases)
    {
        c.send();
        ASSERT_TRUE (synth.waitUntilIdle());
        EXPECT_EQ (rig.events(), c.events) << c.what;
        EXPECT_EQ (pairs(), c.pairs) << c.what;
        EXPECT_TRUE (link.deviceNoteQueue.isEmpty()) << c.what;
        EXPECT_EQ (sent(), "") << c.what;
    }

    EXPECT_EQ (link.currentBank.load(), 0);
    EXPECT_EQ (link.currentProgram.load(), 0);
    EXPECT_EQ (link.copyEditBuffer(), editBuffer);

    // An edit-buffer dump is still loaded.
    synth.sendEditBufferDump();
    ASSERT_TRUE (synth.waitUntilIdle());
    EXPECT_EQ (rig.events(), (std::vector<int> { EventEditBufferLoaded }));
    EXPECT_EQ (bytesOf (link.copyEditBuffer()), synth.editBuffer());
}

//==============================================================================
// The synthesizer streams notes, controllers and real-time bytes from its own thread while
// the host's audio thread runs blocks full of host MIDI: every host buffer comes back empty.
TEST (ControlVariantThreads, StreamingSynthesizerNeverReachesTheHost)
{
    ProcessorRig rig (BuildVariant::control);
    auto& p = *rig.processor;
    SimulatedSynth synth (rig.ports, rigOutput, rigInput);
    rig.ports->setOutputLogging (rigOutput, false);
    p.setRateAndBufferSizeDetails (48000.0, 256);
    p.prepareToPlay (48000.0, 256);

    std::atomic<bool> done { false };
    std::atomic<int> nonEmpty { 0 }, blocks { 0 };

    std::thread audio ([&]
    {
        PlayingHead head;
        p.setPlayHead (&head);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.ensureSize (1024);

        while (! done.load() || blocks.load() < 200)
        {
            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, blocks.load() % 128), 64);
            p.processBlock (buffer, midi);
            p.setParameter (15, (float) (blocks.load() % 100) / 100.0f);
            nonEmpty += midi.isEmpty() ? 0 : 1;
            head.beats += 0.01;
            ++blocks;
        }

        p.setPlayHead (nullptr);
    });

    for (int i = 0; i < 300; ++i)
    {
        synth.sendNoteOn (48 + i % 24, 100);
        synth.sendController (1, i % 128);
        synth.sendController (7, i % 128);
        synth.sendRaw ({ 0xF8 });
        synth.sendPitchBend (i * 50);
        synth.sendNoteOff (48 + i % 24);
    }

    ASSERT_TRUE (synth.waitUntilIdle());
    done = true;
    audio.join();

    EXPECT_EQ (nonEmpty.load(), 0);
    EXPECT_GE (blocks.load(), 200);
    EXPECT_TRUE (rig.processor->getDeviceLink().deviceNoteQueue.isEmpty());
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
