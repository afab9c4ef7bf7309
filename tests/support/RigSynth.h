#pragma once

// The simulated synthesizer beside a window on a processor rig: it answers from its own thread,
// so a test waits for it and then lets the message thread deliver what the answers posted.
#include "GuiKit.h"
#include "ProcessorRig.h"
#include "SimulatedSynth.h"

#include <memory>

namespace devtest
{
// On the rig's ports, its programs filled from the seed.
inline std::unique_ptr<SimulatedSynth> startRigSynth (ProcessorRig& rig, uint32_t programSeed)
{
    auto synth = std::make_unique<SimulatedSynth> (rig.ports, rigOutput, rigInput);
    synth->fillPrograms (programSeed);
    return synth;
}

inline void settle (SimulatedSynth& synth)
{
    ASSERT_TRUE (synth.waitUntilIdle());
    gui::deliverPendingMessages();
}

// The window goes first and its last messages are delivered while the synthesizer still answers.
template <typename Window>
void closeWindowThenSynth (std::unique_ptr<Window>& window, std::unique_ptr<SimulatedSynth>& synth)
{
    window.reset();
    gui::deliverPendingMessages();
    synth.reset();
}
}
