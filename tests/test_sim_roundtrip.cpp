// Round trips between the device link and the simulated synthesizer: requests and dumps, bank
// receives driven from the MIDI input thread, parameter sends and what the synthesizer sends.
#include "support/SimulatedSynth.h"

#include <gtest/gtest.h>

using namespace devtest;
using Pairs = std::vector<std::pair<int, int>>;

namespace
{
// True only when at least one event thread was recorded and none of them is the calling test
// thread; an empty list fails, so a test that recorded no events cannot pass this check.
bool allOffThisThread (const std::vector<std::thread::id>& threads)
{
    for (auto id : threads)
        if (id == std::this_thread::get_id())
            return false;

    return ! threads.empty();
}

// Sets the job and the running flag before the receive starts, so the receive begins as part of a
// running transfer numbered job.
void startReceive (MidiCntrState& link, int job, int bank)
{
    link.transferJob = job;
    link.transferRunning = true;
    link.startBankReceive (job, bank);
}
}

TEST (SimRoundTripThreads, ProgramDumpRequestStoresSlotAndEditBuffer)
{
    SynthRig rig;
    auto& link = rig.link();
    // A snapshot of the neighbouring slot, which shows that the dump wrote only slot 7.
    const auto neighbour = rig.bankProgram (3, 6);
    // The slot must differ before the request; otherwise the equality checked afterwards would
    // prove nothing.
    ASSERT_NE (rig.bankProgram (3, 7), rig.synth->program (3, 7));

    link.requestDump (5, 3, 7);
    ASSERT_TRUE (rig.synth->waitUntilIdle());

    EXPECT_EQ (rig.bankProgram (3, 7), rig.synth->program (3, 7));
    EXPECT_EQ (rig.editBuffer(), rig.synth->program (3, 7));
    EXPECT_EQ (rig.bankProgram (3, 6), neighbour);
    EXPECT_EQ (link.currentBank.load(), 3);
    EXPECT_EQ (link.currentProgram.load(), 7);
    // A program dump stores into the bank first and then loads the edit buffer, so the events
    // arrive in that order.
    EXPECT_EQ (rig.events(), (std::vector<int> { EventBankChanged, EventEditBufferLoaded }));
    EXPECT_TRUE (rig.pairs().empty()) << "a dump does not move the host parameters";
    EXPECT_TRUE (allOffThisThread (rig.eventThreads.threads()));
}

TEST (SimRoundTripThreads, EditBufferRequestReplacesOnlyTheEditBuffer)
{
    SynthRig rig;
    auto& link = rig.link();
    rig.synth->setEditBuffer (rig.synth->program (9, 9));
    // The bank image is taken before the request so that it can be compared whole afterwards: an
    // edit-buffer dump must leave every bank byte and the current bank and program (0, 0) as they
    // were.
    const auto banks = bytesOf (link.buildBankDataImage());

    link.requestEditBuffer();
    ASSERT_TRUE (rig.synth->waitUntilIdle());

    EXPECT_EQ (rig.editBuffer(), rig.synth->program (9, 9));
    EXPECT_EQ (bytesOf (link.buildBankDataImage()), banks);
    EXPECT_EQ (link.currentBank.load(), 0);
    EXPECT_EQ (link.currentProgram.load(), 0);
    EXPECT_EQ (rig.events(), std::vector<int> { EventEditBufferLoaded });
}

TEST (SimRoundTripThreads, GlobalDumpSetsChannelAndOnline)
{
    SynthRig rig;
    auto& link = rig.link();
    rig.synth->setGlobal (0, 13);
    // Global 2 carries the MIDI channel. Globals 0 and 17 get other values so that the
    // byte-for-byte payload comparison below is not satisfied by zeros alone.
    rig.synth->setGlobal (2, 7);
    rig.synth->setGlobal (17, 4);

    link.requestGlobalParameters();
    ASSERT_TRUE (rig.synth->waitUntilIdle());

    EXPECT_EQ (link.midiChannel.load(), 7);
    // The received channel is mirrored into settings byte 6.
    EXPECT_EQ (link.getSettingsByte (6), 7);
    EXPECT_TRUE (link.globalsReceived.load());
    EXPECT_EQ (rig.events(), (std::vector<int> { EventDeviceOffline, EventMidiChannelChanged, EventDeviceOnline }));

    const auto synthGlobals = rig.synth->globals();

    // Compares every payload byte the synthesizer reports in globalPayloadSize, not a fixed count.
    for (int i = 0; i < rig.synth->globalPayloadSize.load(); ++i)
        EXPECT_EQ (link.globals[(size_t) i].load(), synthGlobals[(size_t) i]) << i;

    // From now on the link talks on the synthesizer's channel, and is heard.
    link.sendParameterNow (27, 300);
    // The value 300 goes out as 44 + 256 × 1, low byte at index 27 and high byte at 28. It lands
    // only if the link now sends on channel 7.
    EXPECT_EQ (rig.synth->editBuffer()[27], 44);
    EXPECT_EQ (rig.synth->editBuffer()[28], 1);
}

TEST (SimRoundTripThreads, BankReceiveRunsOnTheInputThread)
{
    SynthRig rig;
    auto& link = rig.link();
    const auto editBefore = rig.editBuffer();
    const auto bank4 = rig.bankProgram (4, 15), bank6 = rig.bankProgram (6, 0);

    // Job 0 receives the single bank 5: one request per slot gives 16 requests. The edit buffer
    // and currentBank are expected to stay untouched.
    startReceive (link, 0, 5);
    ASSERT_TRUE (rig.synth->waitUntilIdle());

    for (int slot = 0; slot < 16; ++slot)
        EXPECT_EQ (rig.bankProgram (5, slot), rig.synth->program (5, slot)) << slot;

    EXPECT_EQ (rig.bankProgram (4, 15), bank4);
    EXPECT_EQ (rig.bankProgram (6, 0), bank6);
    EXPECT_EQ (rig.editBuffer(), editBefore);
    EXPECT_EQ (link.currentBank.load(), 0);
    EXPECT_EQ (rig.synth->requestCount(), 16);

    std::vector<int> expected;

    for (int slot = 0; slot < 16; ++slot)
        expected.push_back (EventProgramReceived + 5 * 256 + slot);

    expected.push_back (EventBankChanged);
    expected.push_back (EventBankReceiveDone);
    EXPECT_EQ (rig.events(), expected);
    EXPECT_TRUE (allOffThisThread (rig.eventThreads.threads()));
}

TEST (SimRoundTripThreads, AllBanksReceiveLeavesBanksIdenticalToTheSynthesizer)
{
    SynthRig rig;
    auto& link = rig.link();

    // Job 7 starting at bank 0 walks all 32 banks, which is 512 program requests. The longer idle
    // timeout allows for that.
    startReceive (link, 7, 0);
    ASSERT_TRUE (rig.synth->waitUntilIdle (120000));

    Bytes synthPrograms, linkPrograms;

    for (int bank = 0; bank < 32; ++bank)
    {
        for (int slot = 0; slot < 16; ++slot)
        {
            const auto s = rig.synth->program (bank, slot);
            const auto l = rig.bankProgram (bank, slot);
            synthPrograms.insert (synthPrograms.end(), s.begin(), s.end());
            linkPrograms.insert (linkPrograms.end(), l.begin(), l.end());
        }
    }

    // EXPECT_TRUE on == reports only false on failure, whereas EXPECT_EQ would print both 2 MB
    // buffers.
    EXPECT_TRUE (synthPrograms == linkPrograms);
    EXPECT_EQ (rig.synth->requestCount(), 512);
    // The receive leaves transferBank at the last bank walked.
    EXPECT_EQ (link.transferBank.load(), 31);

    const auto events = rig.events();
    // 512 program events plus one EventBankChanged and one EventBankReceiveDone at the end.
    ASSERT_EQ (events.size(), 514u);
    EXPECT_EQ (events[0], EventProgramReceived);
    EXPECT_EQ (events[16], EventProgramReceived + 256);
    EXPECT_EQ (events[511], EventProgramReceived + 31 * 256 + 15);
    EXPECT_EQ (events[512], EventBankChanged);
    EXPECT_EQ (events[513], EventBankReceiveDone);
    EXPECT_TRUE (allOffThisThread (rig.eventThreads.threads()));

    // The bank-data file written at shut-down carries the received programs.
    rig.synth.reset();
    rig.stop();
    const auto file = readFile (rig.settings.file ("TAKE5_data.dat"));
    // The file is a 13-byte head, 512 records of 4096 bytes and a 13-byte tail, which totals
    // 2097178 bytes.
    ASSERT_EQ (file.size(), 13u + 512u * 4096u + 13u);
    EXPECT_TRUE (Bytes (file.begin() + 13, file.end() - 13) == synthPrograms);
}

TEST (SimRoundTripThreads, KnobTurnsReachTheRightParameterWhateverWasSentBetween)
{
    SynthRig rig;
    auto& link = rig.link();
    auto& synth = *rig.synth;

    // Reads a 16-bit value from the synthesizer's edit buffer as e[p] + 256 × e[p + 2]; for 300,
    // that means e[2] is 44 and e[4] is 1.
    auto edit16 = [&] (int p) { const auto e = synth.editBuffer(); return e[(size_t) p] + 256 * e[(size_t) p + 2]; };

    link.sendParameterNow (2, 300);
    EXPECT_EQ (edit16 (2), 300);

    // Selecting a global by NRPN must not change where the next program parameter lands: the
    // parameter 2 sends that follow are each expected to reach index 2.
    link.sendNrpn (1025, 12); // a global parameter selects another number on the synthesizer
    EXPECT_EQ (synth.globals()[0], 12);
    link.sendParameterNow (2, 301);
    EXPECT_EQ (edit16 (2), 301);
    EXPECT_EQ (synth.globals()[0], 12);

    // Host controller n maps to parameter index 862 + n. CCs 99, 98, 6 and 38 are the MIDI NRPN
    // select and data-entry controllers, so each is followed by a parameter send that must still
    // reach index 2.
    link.sendControllerValue (862 + 99, 3); // host CC 99
    link.sendParameterNow (2, 302);
    EXPECT_EQ (edit16 (2), 302);

    link.sendControllerValue (862 + 38, 9); // host CC 38: the synthesizer takes it as data
    link.sendParameterNow (2, 303);
    EXPECT_EQ (edit16 (2), 303);

    link.sendControllerValue (862 + 6, 1); // host CC 6
    link.sendParameterNow (2, 304);
    EXPECT_EQ (edit16 (2), 304);

    link.sendControllerValue (862 + 98, 1); // host CC 98
    link.sendParameterNow (2, 305);
    EXPECT_EQ (edit16 (2), 305);

    // What a stale running state would do: a bare data byte after the global NRPN lands on it.
    link.sendNrpn (1025, 12);
    // A raw CC 38 sent past the link carries no NRPN select of its own. The synthesizer applies it
    // to the global still selected, so globals[0] becomes 45 and the program value stays at 305.
    link.ports->sendControlChange (1, 38, 45);
    EXPECT_EQ (synth.globals()[0], 45);
    EXPECT_EQ (edit16 (2), 305);

    // Indices 1004 and 1002 reach the synthesizer's volume and sequencer play rather than its edit
    // buffer.
    link.sendParameterNow (1004, 90);
    EXPECT_EQ (synth.volume(), 90);
    link.sendParameterNow (1002, 1);
    EXPECT_EQ (synth.sequencerPlay(), 1);
}

TEST (SimRoundTripThreads, SelectProgramIsFollowedByTheSynthesizer)
{
    SynthRig rig;
    rig.link().selectProgram (3, 5, true, true);
    EXPECT_EQ (rig.synth->selectedBank(), 3);
    EXPECT_EQ (rig.synth->selectedProgram(), 5);
    // The synthesizer loads its own program 3/5, and the link loads its stored copy of the same
    // slot.
    EXPECT_EQ (rig.synth->editBuffer(), rig.synth->program (3, 5));
    EXPECT_EQ (rig.editBuffer(), rig.bankProgram (3, 5));
}

TEST (SimRoundTripThreads, WhatTheSynthesizerSendsBecomesPairsAndSelections)
{
    SynthRig rig;
    auto& link = rig.link();
    auto& synth = *rig.synth;
    const auto editBefore = rig.editBuffer();

    synth.turnKnob (29, 300);       // cutoff
    synth.turnKnob (29, 300);       // the same value again is still reported
    synth.turnKnob (4198, 1);       // sequencer play
    synth.turnKnob (1025, 3);       // a global: not a parameter of the program
    synth.turnKnob (600, 3);        // a sequencer byte: not reported
    synth.sendController (7, 80);
    synth.sendController (1, 64);
    synth.sendPolyPressure (60, 20);
    synth.sendPolyPressure (12, 20); // would collide with the program index
    synth.sendChannelPressure (33);
    synth.sendPitchBend (16383);
    synth.sendNoteOn (60, 100);
    synth.sendNoteOff (60);
    ASSERT_TRUE (synth.waitUntilIdle());

    // Knob 29 arrives as parameter 27, and a repeated value is reported again. Knob 4198 arrives
    // as 1002, CC 7 as 869 (862 + 7), CC 1 as 863 and channel pressure as 1119. Pitch bend keeps
    // its full 14-bit value at 1118. Knobs 1025 and 600 and poly pressure on note 12 give no pair.
    EXPECT_EQ (rig.pairs(), (Pairs { { 27, 300 }, { 27, 300 }, { 1002, 1 }, { 869, 80 }, { 863, 64 }, { 1050, 20 }, { 1119, 33 }, { 1118, 16383 } }));
    EXPECT_EQ (rig.editBuffer(), editBefore) << "the host side writes the edit buffer, not the input thread";
    EXPECT_EQ (rig.events(), (std::vector<int> { DeviceEventCode::midiLike (0xB0, 1, 1, 64), DeviceEventCode::midiLike (0xE0, 1, 0, 127) }));

    {
        const juce::ScopedLock sl (link.deviceLock);
        // Both the note-on and the note-off go to the device note queue instead of the pair list.
        EXPECT_EQ (link.deviceNoteQueue.getNumEvents(), 2);
    }

    // Bank and program chosen on the synthesizer: the stored copy is loaded, nothing is sent back.
    synth.sendBankAndProgram (9, 4);
    ASSERT_TRUE (synth.waitUntilIdle());
    EXPECT_EQ (link.currentBank.load(), 9);
    EXPECT_EQ (link.currentProgram.load(), 4);
    EXPECT_EQ (rig.editBuffer(), rig.bankProgram (9, 4));
    // The selection reaches the host as parameter 1001 set to the program number.
    EXPECT_EQ (rig.pairs(), (Pairs { { 1001, 4 } }));
    EXPECT_EQ (rig.events(), (std::vector<int> { EventEditBufferLoaded, EventEditBufferLoaded }));
    EXPECT_TRUE (rig.sent().empty());
}
