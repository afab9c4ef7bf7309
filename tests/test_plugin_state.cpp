/*
 * Tests the processor's two saved forms, the whole bank state and the current program state,
 * through the get and set calls on MorvikAudioProcessor. The bank state is a 24-byte head, 128
 * program records of 4096 bytes, the edit buffer and one byte for the current program; the program
 * state is a 28-byte head and one record. Loading a good block replaces the stored data and queues
 * one EventEditBufferLoaded, while blocks of the wrong size or a null pointer change nothing. The
 * last test saves and loads the same forms as files.
 */
#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "core/PluginState.h"
#include "core/ProgramRecord.h"

namespace
{
struct PluginStateTest : ::testing::Test
{
    // Each test gets its own processor; link refers into it, so it must be declared after it.
    MorvikAudioProcessor processor;
    MidiCntrState& link = processor.getDeviceLink();

    juce::MemoryBlock bankState()
    {
        juce::MemoryBlock m;
        processor.getStateInformation (m);
        return m;
    }

    // Takes the events queued on the link so far and returns them, leaving the queue empty.
    std::vector<int> drain()
    {
        std::vector<int> events;
        link.takeEvents (events);
        return events;
    }
};

// No bounds check; callers check the block's size first, as the layout test does with ASSERT_EQ.
const uint8_t* at (const juce::MemoryBlock& m, int offset)
{
    return static_cast<const uint8_t*> (m.getData()) + offset;
}
}

TEST_F (PluginStateTest, FreshBankStateLayout)
{
    const auto m = bankState();
    // 24 + 128 × 4096 = 524312 for the head and the slots; adding 4096 for the edit buffer gives
    // 528408, plus one byte for the current program.
    ASSERT_EQ (m.getSize(), 528409u);
    EXPECT_EQ (std::memcmp (m.getData(), "takeMorvikBankVersion100", 24), 0);
    // Slot 5 starts at 24 + 5 × 4096 = 20504.
    EXPECT_EQ (std::memcmp (at (m, 24 + 5 * 4096), link.getProgramBank().getProgramBytes (5).getData(), 4096), 0);
    EXPECT_EQ (std::memcmp (at (m, 524312), link.copyEditBuffer().getData(), 4096), 0);
    EXPECT_EQ (*at (m, 528408), 0);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    // Saving never overwrites a stored slot with the edit buffer.
    EXPECT_EQ (std::memcmp (at (m, 24), link.getProgramBank().getProgramBytes (0).getData(), 4096), 0);
}

TEST_F (PluginStateTest, CurrentBlockHoldsTheEditBufferAndRoundTripsThroughAnotherInstance)
{
    processor.setCurrentProgram (5);
    link.setEditBufferValue (27, 300);               // an edit the user hears
    link.getProgramBank().setProgramName (9, "Kept Nine");

    const auto saved = bankState();
    // The last byte holds the current program.
    EXPECT_EQ (*at (saved, 528408), 5);
    EXPECT_EQ (ProgramRecord::readValue (at (saved, 524312), 27), 300);

    MorvikAudioProcessor other;
    other.setStateInformation (saved.getData(), (int) saved.getSize());

    auto& otherLink = other.getDeviceLink();
    EXPECT_EQ (other.getCurrentProgram(), 5);
    EXPECT_EQ (other.getProgramName (9), "Kept Nine");
    EXPECT_EQ (otherLink.copyEditBuffer(), link.copyEditBuffer());
    EXPECT_EQ (otherLink.getProgramBank().data, link.getProgramBank().data);

    std::vector<int> events;
    otherLink.takeEvents (events);
    // A restore queues exactly one event, the edit buffer load.
    EXPECT_EQ (events, (std::vector<int> { EventEditBufferLoaded }));

    // A second save right after the restore gives the same bytes.
    juce::MemoryBlock again;
    other.getStateInformation (again);
    EXPECT_EQ (again, saved);
}

TEST_F (PluginStateTest, ForeignHeaderIsReadTheSameWay)
{
    auto saved = bankState();
    // Only the 24-byte head is overwritten, yet the restore still replaces the renamed program 0,
    // so the head's text does not decide whether a block loads.
    std::memset (saved.getData(), 'x', 24);
    processor.getDeviceLink().getProgramBank().setProgramName (0, "Changed");
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_NE (processor.getProgramName (0), "Changed");
}

TEST_F (PluginStateTest, ShortEmptyOrGarbageBlocksChangeNothing)
{
    processor.setCurrentProgram (7);
    drain();
    const auto before = bankState();
    const auto editBefore = link.copyEditBuffer();

    juce::MemoryBlock garbage (600000);
    juce::Random rng (7);
    rng.fillBitsRandomly (garbage.getData(), garbage.getSize());

    // The sanitizer build checks that none of these reads past the block's end.
    auto exactly = [&] (int size)
    {
        // Copies the first size bytes into an allocation of exactly that size (at least one byte,
        // so the pointer is never null), so any read past size leaves the allocation.
        juce::HeapBlock<char> exact ((size_t) juce::jmax (1, size));
        std::memcpy (exact.get(), garbage.getData(), (size_t) size);
        return exact;
    };

    // Each size falls short of 528409; 4124 is a whole program state, which the bank loader must
    // refuse too.
    for (const int size : { 0, 1, 23, 4123, 4124, 524311, 528408 })
        processor.setStateInformation (exactly (size).get(), size);

    // Each size is below the 4124 bytes of a program state.
    for (const int size : { 0, 1, 27, 4123 })
        processor.setCurrentProgramStateInformation (exactly (size).get(), size);

    // A null pointer is refused even with the correct size.
    processor.setStateInformation (nullptr, 528409);
    processor.setCurrentProgramStateInformation (nullptr, 4124);

    EXPECT_EQ (bankState(), before);
    EXPECT_EQ (link.copyEditBuffer(), editBefore);
    EXPECT_EQ (processor.getCurrentProgram(), 7);
    EXPECT_TRUE (drain().empty());
}

TEST_F (PluginStateTest, ProgramStateRoundTripAndApply)
{
    processor.setCurrentProgram (3);
    link.setEditBufferValue (23, 99);
    drain();

    juce::MemoryBlock state;
    processor.getCurrentProgramStateInformation (state);
    // A 28-byte head plus one 4096-byte record.
    ASSERT_EQ (state.getSize(), 4124u);
    EXPECT_EQ (std::memcmp (state.getData(), "takeMorvikSettingsVersion100", 28), 0);
    EXPECT_EQ (link.getProgramBank().getProgramBytes (3), link.copyEditBuffer()); // the edit was stored

    processor.setCurrentProgramStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (link.getEditBufferValue (23), 99);
    EXPECT_EQ (drain(), (std::vector<int> { EventEditBufferLoaded }));

    // A program state built around another record replaces the current slot and the edit buffer.
    auto record = makeDefaultProgramBlock();
    juce::MemoryBlock applied;
    // Wraps a bare record in the program state head.
    MorvikAudioProcessor::makeProgramState (static_cast<const char*> (record.getData()), applied);
    processor.setCurrentProgramStateInformation (applied.getData(), (int) applied.getSize());
    EXPECT_EQ (link.getProgramBank().getProgramBytes (3), record);
    EXPECT_EQ (link.copyEditBuffer(), record);
    EXPECT_EQ (processor.getCurrentProgram(), 3);
}

TEST_F (PluginStateTest, StateFiles)
{
    auto dir = juce::File::createTempFile ("state");
    // None of the folders in this path exist yet; saving creates them.
    auto nested = dir.getChildFile ("missing/folder/bank.fxb");

    processor.getDeviceLink().getProgramBank().setProgramName (4, "On Disk");
    processor.saveBankStateFile (nested.getFullPathName());
    ASSERT_TRUE (nested.existsAsFile());
    EXPECT_EQ (nested.getSize(), 528409);

    processor.saveBankStateFile (nested.getFullPathName()); // replaces it whole
    EXPECT_EQ (nested.getSize(), 528409);

    MorvikAudioProcessor other;
    EXPECT_TRUE (other.loadBankStateFile (nested.getFullPathName()));
    EXPECT_EQ (other.getProgramName (4), "On Disk");

    // An empty path, a missing file and a folder all fail to load.
    EXPECT_FALSE (other.loadBankStateFile (""));
    EXPECT_FALSE (other.loadBankStateFile (dir.getChildFile ("none.fxb").getFullPathName()));
    EXPECT_FALSE (other.loadBankStateFile (nested.getParentDirectory().getFullPathName()));

    processor.saveProgramStateFile ("");
    processor.saveProgramStateFile (nested.getParentDirectory().getFullPathName());
    auto fxp = dir.getChildFile ("one.fxp");
    processor.saveProgramStateFile (fxp.getFullPathName());
    EXPECT_EQ (fxp.getSize(), 4124);

    dir.deleteRecursively();
}
