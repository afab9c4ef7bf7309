// A knob turned on the simulated synthesizer, through the device link's pair queue and the
// processor's road to the host and back.
#include "support/ProcessorRig.h"
#include "support/SimulatedSynth.h"

#include <gtest/gtest.h>

using namespace devtest;

TEST (SimProcessorThreads, AKnobTurnIsEchoedOnlyWhenItDiffersFromTheEditBuffer)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    auto& link = p.getDeviceLink();
    SimulatedSynth synth (rig.ports, rigOutput, rigInput);
    const int cutoff = link.getEditBufferValue (27);
    rig.sent();

    // Equal to the edit buffer: only the host parameter moves.
    synth.turnKnob (29, cutoff);
    ASSERT_TRUE (synth.waitUntilIdle());
    p.flushPendingChanges();
    EXPECT_EQ (rig.host.count ('v'), 1);
    EXPECT_EQ (link.getEditBufferValue (27), cutoff);
    EXPECT_TRUE (rig.sent().empty());

    // Different: written into the edit buffer by the host's call back, and sent back once.
    const int turned = cutoff == 300 ? 301 : 300;
    synth.turnKnob (29, turned);
    ASSERT_TRUE (synth.waitUntilIdle());
    p.flushPendingChanges();
    EXPECT_EQ (rig.host.count ('v'), 2);
    EXPECT_EQ (link.getEditBufferValue (27), turned);
    EXPECT_EQ (rig.sent().size(), 4u);
    EXPECT_EQ (synth.editBuffer()[27] + 256 * synth.editBuffer()[28], turned);
}
