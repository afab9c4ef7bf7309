// Bad input from the wire, sent by the simulated synthesizer through the input's byte
// concatenator: wrong dump sizes and bytes, broken and interrupted SysEx, lost replies.
#include "support/SimulatedSynth.h"

#include <gtest/gtest.h>
#include <functional>

using namespace devtest;

// A dump is taken only at exactly its length from F0 to F7: the format has no checksum, so a
// stray or lost byte would store a shifted program.
TEST (SimFaultsThreads, DumpsOfAnyOtherLengthStoreNothing)
{
    struct Case { const char* what; bool programDump; int sizeDelta, strayAt; bool accepted; };
    const Case cases[] = {
        { "program dump of 4694", true, -1, -1, false },
        { "program dump of 4695", true, 0, -1, true },
        { "program dump of 4696", true, 1, -1, false },
        { "program dump of 4700", true, 5, -1, false },
        { "program dump with a stray byte at 1000", true, 0, 1000, false },
        { "edit-buffer dump of 4692", false, -1, -1, false },
        { "edit-buffer dump of 4693", false, 0, -1, true },
        { "edit-buffer dump of 4694", false, 1, -1, false },
        { "edit-buffer dump with a stray byte at 2000", false, 0, 2000, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SynthRig rig;
        auto& synth = *rig.synth;
        synth.setEditBuffer (synth.program (2, 4));
        synth.dumpSizeDelta = c.sizeDelta;
        synth.strayByteAt = c.strayAt;
        const auto banks = bytesOf (rig.link().buildBankDataImage());
        const auto edit = rig.editBuffer();

        if (c.programDump)
            synth.sendProgramDump (2, 4);
        else
            synth.sendEditBufferDump();

        ASSERT_TRUE (synth.waitUntilIdle());
        EXPECT_EQ (rig.editBuffer(), c.accepted ? synth.program (2, 4) : edit);

        if (c.programDump && c.accepted)
        {
            EXPECT_EQ (rig.bankProgram (2, 4), synth.program (2, 4));
            EXPECT_EQ (rig.events(), (std::vector<int> { EventBankChanged, EventEditBufferLoaded }));
        }
        else
        {
            EXPECT_EQ (bytesOf (rig.link().buildBankDataImage()), banks);
            EXPECT_EQ (rig.events(), c.accepted ? std::vector<int> { EventEditBufferLoaded } : std::vector<int> {});
        }
    }
}

TEST (SimFaultsThreads, DumpsThatSelectNothing)
{
    const struct { const char* what; std::function<void (SimulatedSynth&)> fault; } cases[] = {
        { "wrong device byte", [] (SimulatedSynth& s) { s.deviceByte = 0x36; } },
        { "bank 32", [] (SimulatedSynth& s) { s.bankByteOverride = 32; } },
        { "bank 127", [] (SimulatedSynth& s) { s.bankByteOverride = 127; } },
        { "program 16", [] (SimulatedSynth& s) { s.programByteOverride = 16; } },
        { "program 127", [] (SimulatedSynth& s) { s.programByteOverride = 127; } },
    };

    for (auto& c : cases)
    {
        SynthRig rig;
        auto& link = rig.link();
        c.fault (*rig.synth);
        const auto banks = bytesOf (link.buildBankDataImage());
        const auto edit = rig.editBuffer();

        link.requestDump (5, 1, 1);
        link.requestEditBuffer();
        ASSERT_TRUE (rig.synth->waitUntilIdle()) << c.what;
        link.requestGlobalParameters(); // posts from this thread: only after the replies above
        ASSERT_TRUE (rig.synth->waitUntilIdle()) << c.what;

        const bool deviceByteWrong = rig.synth->deviceByte.load() != 0x35;
        EXPECT_EQ (bytesOf (link.buildBankDataImage()), banks) << c.what;
        EXPECT_EQ (link.currentBank.load(), 0) << c.what;
        EXPECT_EQ (link.currentProgram.load(), 0) << c.what;

        // Only the bank and program bytes are wrong in the other cases: those dumps still count.
        if (deviceByteWrong)
        {
            EXPECT_EQ (rig.editBuffer(), edit) << c.what;
            EXPECT_EQ (rig.events(), std::vector<int> { EventDeviceOffline }) << c.what;
            EXPECT_FALSE (link.globalsReceived.load()) << c.what;
        }
        else
        {
            EXPECT_EQ (rig.editBuffer(), rig.synth->editBuffer()) << c.what;
            EXPECT_EQ (rig.events(), (std::vector<int> { EventEditBufferLoaded, EventDeviceOffline, EventDeviceOnline })) << c.what;
        }

        EXPECT_TRUE (rig.pairs().empty()) << c.what;
    }

    // During a bank receive a dump for a bank that does not exist stores nothing and ends the chain.
    SynthRig rig;
    auto& link = rig.link();
    rig.synth->bankByteOverride = 40;
    const auto banks = bytesOf (link.buildBankDataImage());
    link.transferJob = 7;
    link.transferRunning = true;
    link.startBankReceive (7, 30);
    ASSERT_TRUE (rig.synth->waitUntilIdle());
    EXPECT_EQ (bytesOf (link.buildBankDataImage()), banks);
    EXPECT_TRUE (rig.events().empty());
    EXPECT_EQ (rig.synth->requestCount(), 1);
}

TEST (SimFaultsThreads, InterruptedAndBrokenSysExStillDeliverTheDump)
{
    const struct { const char* what; std::function<void (SimulatedSynth&)> fault; } cases[] = {
        { "unterminated SysEx, then a new F0", [] (SimulatedSynth& s) { s.unterminatedBeforeDump = true; } },
        { "real-time bytes inside the SysEx", [] (SimulatedSynth& s) { s.realTimeInsideSysEx = true; } },
        { "byte by byte", [] (SimulatedSynth& s) { s.chunkSize = 1; } },
        { "whole dumps", [] (SimulatedSynth& s) { s.chunkSize = 8192; } },
        { "everything at once", [] (SimulatedSynth& s) { s.unterminatedBeforeDump = true; s.realTimeInsideSysEx = true; s.chunkSize = 7; } },
    };

    for (auto& c : cases)
    {
        SynthRig rig;
        auto& link = rig.link();
        c.fault (*rig.synth);

        link.requestDump (5, 4, 9);
        ASSERT_TRUE (rig.synth->waitUntilIdle()) << c.what;

        EXPECT_EQ (rig.bankProgram (4, 9), rig.synth->program (4, 9)) << c.what;
        EXPECT_EQ (rig.editBuffer(), rig.synth->program (4, 9)) << c.what;
        EXPECT_EQ (rig.events(), (std::vector<int> { EventBankChanged, EventEditBufferLoaded })) << c.what;
        EXPECT_TRUE (rig.pairs().empty()) << c.what;
        EXPECT_TRUE (link.sysexBuffer.isEmpty()) << c.what;
    }
}

TEST (SimFaultsThreads, UnterminatedSysExFollowedByOtherMessages)
{
    SynthRig rig;
    auto& synth = *rig.synth;

    // A dump cut off by a controller, then notes and a complete global dump.
    auto dump = synth.buildProgramDump (1, 1);
    dump.resize (2000);
    dump.insert (dump.end(), { 0xB0, 7, 55, 0x90, 60, 100 });
    synth.sendRaw (dump);
    synth.setGlobal (2, 3);
    synth.sendGlobalDump();
    ASSERT_TRUE (synth.waitUntilIdle());

    EXPECT_NE (rig.bankProgram (1, 1), synth.program (1, 1));
    EXPECT_EQ (rig.pairs(), (std::vector<std::pair<int, int>> { { 869, 55 } }));
    EXPECT_EQ (rig.link().midiChannel.load(), 3);
    EXPECT_EQ (rig.events(), (std::vector<int> { EventMidiChannelChanged, EventDeviceOnline }));
}

TEST (SimFaultsThreads, NewStartInsideAPieceOfTheWire)
{
    SynthRig rig;
    auto& link = rig.link();
    auto& synth = *rig.synth;

    // A broken start with the next dump right behind it in the same piece: the framework hands
    // over the new dump's first piece without F7 and drops the rest, so that dump is lost.
    auto broken = synth.buildProgramDump (6, 6);
    broken.resize (1000);
    auto run = broken;
    const auto dump = synth.buildProgramDump (6, 6);
    run.insert (run.end(), dump.begin(), dump.end());
    synth.sendRaw (run);
    ASSERT_TRUE (synth.waitUntilIdle());

    EXPECT_NE (rig.bankProgram (6, 6), synth.program (6, 6));
    EXPECT_TRUE (rig.events().empty());
    EXPECT_FALSE (link.sysexBuffer.isEmpty()) << "the head waits";

    // The next dump flushes the waiting head (too short, dropped) and arrives whole.
    link.requestDump (5, 6, 6);
    ASSERT_TRUE (synth.waitUntilIdle());
    EXPECT_EQ (rig.bankProgram (6, 6), synth.program (6, 6));
    EXPECT_EQ (rig.events(), (std::vector<int> { EventBankChanged, EventEditBufferLoaded }));
    EXPECT_TRUE (link.sysexBuffer.isEmpty());
}

TEST (SimFaultsThreads, ALostReplyStopsTheReceiveUntilItIsAskedAgain)
{
    SynthRig rig;
    auto& link = rig.link();
    auto& synth = *rig.synth;
    synth.dropReplies = 1;

    link.transferJob = 0;
    link.transferRunning = true;
    link.startBankReceive (0, 2);
    ASSERT_TRUE (synth.waitUntilIdle());
    EXPECT_TRUE (rig.events().empty());
    EXPECT_EQ (synth.requestCount(), 1);

    // The user starts it again: the whole bank arrives.
    link.requestDump (5, 2, 0);
    ASSERT_TRUE (synth.waitUntilIdle());

    for (int slot = 0; slot < 16; ++slot)
        EXPECT_EQ (rig.bankProgram (2, slot), synth.program (2, slot)) << slot;

    const auto events = rig.events();
    ASSERT_EQ (events.size(), 18u);
    EXPECT_EQ (events.back(), EventBankReceiveDone);
}
