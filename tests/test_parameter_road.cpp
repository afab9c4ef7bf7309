#include <gtest/gtest.h>
#include "support/ProcessorRig.h"
#include "core/DeviceParameterIndex.h"
#include "core/FactoryImage.h"
#include "core/ProgramRecord.h"

#include <algorithm>
#include <limits>
#include <map>
#include <thread>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

using namespace devtest;

namespace
{
struct ParameterRoad : ::testing::Test
{
    ProcessorRig rig;
    MorvikAudioProcessor& p = *rig.processor;
    MidiCntrState& link = p.getDeviceLink();

    void SetUp() override
    {
        rig.sent();
        rig.events();
    }
};
}

TEST_F (ParameterRoad, HostValuesBecomeDeviceValuesTiesToEven)
{
    struct Case { int host; float x; int device; int expected; };

    for (const auto& c : { Case { 15, 0.5f, 27, 512 }, Case { 15, 1.0f, 27, 1023 }, Case { 15, 1.7f, 27, 1023 },
                           Case { 15, -0.5f, 27, 0 }, Case { 9, 0.5f, 23, 64 }, Case { 35, 0.5f, 2, 700 },
                           Case { 0, 0.3f, 1000, 9 }, Case { 0, 0.4f, 1000, 12 }, Case { 1, 1.0f, 1001, 15 } })
    {
        p.setParameter (c.host, c.x);
        const int got = c.device == 1000 ? link.currentBank.load()
                      : c.device == 1001 ? link.currentProgram.load()
                                         : link.getEditBufferValue (c.device);
        EXPECT_EQ (got, c.expected) << "host " << c.host << " x " << c.x;
    }
}

TEST_F (ParameterRoad, ProgramBytesChangeOnlyWhenDifferent)
{
    p.setParameter (15, 0.5f);
    EXPECT_EQ (rig.events(), (std::vector<int> { EventParameterChanged + 27 }));

    p.setParameter (15, 0.5f);
    EXPECT_TRUE (rig.events().empty());

    // Volume, sequencer play and record are always set and announced.
    p.setParameter (2, 0.5f);
    p.setParameter (2, 0.5f);
    EXPECT_EQ (rig.events(), (std::vector<int> { EventParameterChanged + 1004, EventParameterChanged + 1004 }));
    EXPECT_EQ (link.volume.load(), 64);

    // Sequencer cells beyond the program bytes are inert on the host side.
    p.setParameter (595, 1.0f);
    EXPECT_TRUE (rig.events().empty());
}

TEST_F (ParameterRoad, ControllersSendOnlyChangesOnTheSynthChannel)
{
    p.setParameter (863, 64.0f / 127.0f);
    EXPECT_EQ (rig.sent(), (std::vector<std::string> { "B0 01 40" }));
    EXPECT_EQ (rig.events(), (std::vector<int> { (0xB0 << 20) + 128 + 64 }));
    EXPECT_FLOAT_EQ (p.getParameter (863), 64.0f / 127.0f);

    p.setParameter (863, 64.0f / 127.0f);
    EXPECT_TRUE (rig.sent().empty());

    p.setParameter (1118, 1.0f);
    EXPECT_EQ (rig.sent(), (std::vector<std::string> { "E0 7F 7F" }));
    EXPECT_EQ (rig.events(), (std::vector<int> { (0xE0 << 20) + 127 }));
}

TEST_F (ParameterRoad, ABurstOfKnobChangesIsOneGestureEndedByTheTimer)
{
    for (int v = 100; v < 110; ++v)
        p.deviceParameterChanged (27, v);

    EXPECT_EQ (rig.host.count ('b'), 1);
    EXPECT_EQ (rig.host.count ('v'), 10);
    EXPECT_EQ (rig.host.count ('e'), 0);
    EXPECT_EQ (rig.host.calls.front().index, 15);
    EXPECT_FLOAT_EQ (rig.host.calls.back().value, 109.0f / 1023.0f);
    EXPECT_EQ (link.getEditBufferValue (27), 109);
    EXPECT_EQ (rig.events().size(), 10u);

    p.timerCallback();
    EXPECT_EQ (rig.host.count ('e'), 1);
    EXPECT_EQ (rig.host.calls.back().kind, 'e');

    p.timerCallback();
    EXPECT_EQ (rig.host.count ('e'), 1);
}

TEST_F (ParameterRoad, PseudoParametersAndControllersAreGesturesOfTheirOwn)
{
    p.deviceParameterChanged (1004, 90);
    ASSERT_EQ (rig.host.calls.size(), 3u);
    EXPECT_EQ (rig.host.calls[0].kind, 'b');
    EXPECT_EQ (rig.host.calls[1].index, 2);
    EXPECT_FLOAT_EQ (rig.host.calls[1].value, 90.0f / 127.0f);
    EXPECT_EQ (rig.host.calls[2].kind, 'e');
    EXPECT_EQ (link.volume.load(), 90);

    // A controller from the synthesizer reaches the host and is not sent back.
    rig.host.calls.clear();
    rig.sent();
    p.deviceParameterChanged (867, 5);
    EXPECT_EQ (rig.host.count ('b'), 1);
    EXPECT_EQ (rig.host.count ('e'), 1);
    EXPECT_FLOAT_EQ (p.getParameter (867), 5.0f / 127.0f);
    EXPECT_TRUE (rig.sent().empty());

    // 1000..1004 are taken as the pseudo parameters before the controller range.
    p.deviceParameterChanged (1003, 1);
    EXPECT_EQ (link.sequencerRecord.load(), 1);
    EXPECT_EQ (p.getParameter (1003), 0.0f);
}

TEST_F (ParameterRoad, ValuesFromTheDeviceAreClampedForTheHost)
{
    p.deviceParameterChanged (23, 255); // above OSC 1 LEVEL's maximum
    EXPECT_LE (rig.host.calls[1].value, 1.0f);
}

TEST_F (ParameterRoad, SequenceEditsTellTheHostAndStoreTheByte)
{
    p.seqPolyParameterChanged (231, 20, true, false);
    EXPECT_EQ (link.getEditBufferValue (231), 20);
    EXPECT_FLOAT_EQ (p.getParameter (136), 20.0f / 64.0f);
    EXPECT_EQ (rig.events(), (std::vector<int> { EventParameterChanged + 231 }));

    p.seqPolyParameterChanged (232, 1, false, true);
    EXPECT_EQ (link.getEditBufferValue (232), 1);
    EXPECT_EQ (rig.events(), (std::vector<int> { EventParameterChanged + 232 }));
}

TEST_F (ParameterRoad, QueuedPairsAreFlushedInOrder)
{
    link.queueParameterChange (23, 10);
    link.queueParameterChange (24, 11);
    link.queueParameterChange (23, 12);
    p.flushPendingChanges();

    EXPECT_EQ (link.getEditBufferValue (23), 12);
    EXPECT_EQ (link.getEditBufferValue (24), 11);
    EXPECT_EQ (link.getPendingParameterCount(), 0);

    std::vector<int> hostOrder;
    for (const auto& c : rig.host.calls)
        if (c.kind == 'v')
            hostOrder.push_back (c.index);
    EXPECT_EQ (hostOrder, (std::vector<int> { 9, 10, 9 }));
}

TEST_F (ParameterRoad, DestructionEndsOpenGestures)
{
    p.deviceParameterChanged (27, 5);
    EXPECT_EQ (rig.host.count ('e'), 0);

    auto recorder = &rig.host;
    rig.processor.reset(); // listener still registered: it hears the end
    EXPECT_EQ (recorder->count ('e'), 1);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

// The factory programs are what banks 0-15 and 16-31 start from and what the host reads:
// every value of every table entry lies inside the entry's range, in all 256 programs.
TEST (ParameterRoadFactory, EveryProgramValueInsideItsTableRange)
{
    ProcessorRig rig;
    const auto& table = rig.processor->table;
    const uint8_t* records = FactoryImage::data() + FactoryImage::markerLength;
    std::map<int, int> outside; // entry -> programs

    for (int n = 0; n < FactoryImage::programCount; ++n)
        for (int d = 0; d <= DeviceParameter::lastProgramByte; ++d)
        {
            if (table.name[(size_t) d].isEmpty() && table.getLabel (d).isEmpty())
                continue; // no entry: high bytes of 16-bit values, unused bytes

            const int v = ProgramRecord::readValue (records + n * 4096, d);

            if (v < table.minimum[(size_t) d] || (float) v > table.getMaximum (d))
                ++outside[d];
        }

    EXPECT_TRUE (outside.empty()) << ::testing::PrintToString (outside);
}

// Every bank 0-31 stays selected on both roads: the panel or the synthesizer selecting it and
// the host echoing it, and the host selecting it; a host writing back what it read changes
// nothing and sends nothing.
TEST_F (ParameterRoad, BankHoldsEveryDeviceBankOnBothRoads)
{
    for (int bank : { 0, 15, 16, 31 })
    {
        // Device to host: the panel selects, the host is told and calls back.
        link.selectProgram (bank == 0 ? 1 : 0, 0, false, false);
        rig.sent();
        link.selectProgram (bank, 3, true, true);
        EXPECT_EQ (rig.sent(), (std::vector<std::string> { hex ({ 0xB0, 0x20, (uint8_t) bank }), "C0 03" })) << bank;
        p.flushPendingChanges();
        EXPECT_EQ (link.currentBank.load(), bank);
        EXPECT_EQ (link.currentProgram.load(), 3);
        EXPECT_TRUE (rig.sent().empty()) << bank << ": the host's call back sends nothing";

        // The host writes back the values it read.
        p.setParameter (0, p.getParameter (0));
        p.setParameter (1, p.getParameter (1));
        EXPECT_EQ (link.currentBank.load(), bank);
        EXPECT_EQ (link.currentProgram.load(), 3);
        EXPECT_TRUE (rig.sent().empty()) << bank;

        // Host to device: from another bank, the host selects this one.
        link.selectProgram (bank == 0 ? 1 : 0, 3, false, false);
        const auto expected = link.getBank (bank)->getProgramBytes (3);
        p.setParameter (0, (float) bank / 31.0f);
        EXPECT_EQ (link.currentBank.load(), bank);
        EXPECT_EQ (link.copyEditBuffer(), expected) << bank;
        EXPECT_EQ (rig.sent(), (std::vector<std::string> { hex ({ 0xB0, 0x20, (uint8_t) bank }), "C0 03" })) << bank;
        rig.events();
    }
}

// NaN and infinities from a host change nothing, send nothing and announce nothing.
TEST_F (ParameterRoad, NonFiniteHostValuesChangeNothing)
{
    p.setParameter (15, 0.25f);
    p.setParameter (863, 0.5f);
    p.setParameter (0, 3.0f / 31.0f);
    rig.sent();
    rig.events();

    const auto editBuffer = link.copyEditBuffer();
    const float before[] = { p.getParameter (15), p.getParameter (863), p.getParameter (0), p.getParameter (2), p.getParameter (1118) };

    for (float x : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
    {
        for (int h : { 15, 863, 0, 1, 2, 4, 1118 })
            p.setParameter (h, x);

        EXPECT_TRUE (rig.sent().empty()) << x;
        EXPECT_TRUE (rig.events().empty()) << x;
        EXPECT_EQ (link.copyEditBuffer(), editBuffer) << x;
        const float after[] = { p.getParameter (15), p.getParameter (863), p.getParameter (0), p.getParameter (2), p.getParameter (1118) };
        EXPECT_TRUE (std::equal (std::begin (before), std::end (before), std::begin (after))) << x;
    }
}

// Automation on the audio thread, dumps and program changes on the MIDI input thread and panel
// edits on the message thread all write the edit buffer at once: every 16-bit value read
// anywhere is one that was written whole, and nothing races (run under ThreadSanitizer).
TEST (ParameterRoadThreads, EditBufferTakesAutomationDumpsAndPanelEditsAtOnce)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    auto& link = p.getDeviceLink();
    rig.ports->setOutputLogging (rigOutput, false);
    p.setRateAndBufferSizeDetails (48000.0, 128);
    p.prepareToPlay (48000.0, 128);

    // CUTOFF (27 with 28) and OSC 1 PITCH (2 with 4) alternate between 255 and 256, whose low
    // and high bytes differ both: a torn value reads 0 or 511.
    const auto whole = [] (int v) { return v == 255 || v == 256; };
    constexpr int rounds = 400;
    std::atomic<int> torn { 0 };
    std::atomic<bool> running { true };

    juce::MemoryBlock dumps[2];
    for (int i = 0; i < 2; ++i)
    {
        dumps[i] = link.copyEditBuffer();
        auto* bytes = static_cast<uint8_t*> (dumps[i].getData());
        ProgramRecord::writeValue (bytes, 27, 255 + i);
        ProgramRecord::writeValue (bytes, 2, 255 + i);
    }

    // Program changes load bank 0's programs, which hold the same two values.
    for (int slot = 0; slot < 16; ++slot)
        link.getBank (0)->setProgramFromBlock (slot, dumps[slot % 2]);

    link.selectProgram (0, 0, false, false);

    std::thread audioThread ([&]
    {
        juce::AudioBuffer<float> audio (2, 128);
        juce::MidiBuffer midi;

        for (int i = 0; i < rounds; ++i)
        {
            p.setParameter (15, (float) (255 + i % 2) / 1023.0f);
            p.setParameter (35, (float) (255 + (i + 1) % 2) / p.table.getMaximum (2));
            p.processBlock (audio, midi);

            if (! whole (link.getEditBufferValue (27)))
                ++torn;
        }
    });

    std::thread midiIn ([&]
    {
        for (int i = 0; i < rounds; ++i)
        {
            link.storeReceivedProgram (false, 0, 0, dumps[i % 2]);
            link.handleIncomingMidiMessage (nullptr, juce::MidiMessage::programChange (1, i % 16));
        }
    });

    std::thread reader ([&]
    {
        while (running.load())
        {
            const auto copy = link.copyEditBuffer();
            auto* bytes = static_cast<const uint8_t*> (copy.getData());

            if (! whole (link.getEditBufferValue (2)) || ! whole (ProgramRecord::readValue (bytes, 27))
                 || ! whole (ProgramRecord::readValue (bytes, 2)))
                ++torn;

            (void) p.getParameter (15);
        }
    });

    // The panel, on this (message) thread.
    for (int i = 0; i < rounds; ++i)
    {
        p.deviceParameterChanged (27, 255 + i % 2);
        p.deviceParameterChanged (2, 256 - i % 2);
        (void) link.getProgramBank().getEditBufferName();
    }

    audioThread.join();
    midiIn.join();
    running = false;
    reader.join();
    p.timerCallback();

    EXPECT_EQ (torn.load(), 0);
}
