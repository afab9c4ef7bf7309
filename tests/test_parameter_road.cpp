#include <gtest/gtest.h>
#include "support/ProcessorRig.h"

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
                           Case { 0, 0.3f, 1000, 4 }, Case { 0, 0.4f, 1000, 6 }, Case { 1, 1.0f, 1001, 15 } })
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
