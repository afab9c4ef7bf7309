/*
 * Checks the processor's fixed identity, bus and default values, and how host program calls move
 * the device link's current preset and edit buffer. Each fixture test builds a fresh processor;
 * drain collects the events the link posted since the last drain, so each expectation sees only
 * the events of the steps before it. The final test builds two processors side by side to show
 * each keeps its own link and program state.
 */
#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "core/FactoryImage.h"

// Deprecated-declaration warnings are silenced from here to the end of the file, so the older
// processor calls used below compile cleanly.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
struct ProcessorFixture : ::testing::Test
{
    MorvikAudioProcessor processor;
    std::vector<int> events;

    // Hands the member vector to takeEvents and returns a copy of it, so the order of posted
    // events can be compared directly.
    std::vector<int> drain()
    {
        processor.getDeviceLink().takeEvents (events);
        return events;
    }
};
}

TEST_F (ProcessorFixture, IdentityAndConstants)
{
    EXPECT_EQ (processor.getName(), "TAKE 5 Morvik");
    EXPECT_EQ (processor.getNumPrograms(), 128);
    EXPECT_EQ (processor.getNumParameters(), 1120);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_EQ (processor.getInputChannelName (0), "1");
    EXPECT_EQ (processor.getOutputChannelName (1), "2");
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.getDeviceLink().volume.load(), 100);
    EXPECT_EQ (processor.bottomStripWidth.load(), 1200);

    // Construction posts nothing.
    EXPECT_TRUE (drain().empty());
}

TEST_F (ProcessorFixture, FirstProgramQueryMakesProgramZeroCurrent)
{
    // The query itself changes state: before it the preset is -1, after it 0, so these three
    // checks must stay in this order.
    EXPECT_EQ (processor.getDeviceLink().currentPreset.load(), -1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getDeviceLink().currentPreset.load(), 0);
    // The expected name is the 20 bytes at offset 13 + 195 of the factory image with trailing
    // padding trimmed; 195 is where a record keeps its 20-character name.
    EXPECT_EQ (processor.getProgramName (0), juce::String (reinterpret_cast<const char*> (FactoryImage::data()) + 13 + 195, 20).trimEnd());
}

TEST_F (ProcessorFixture, SetCurrentProgramLoadsTheSlotAndSendsNothing)
{
    auto& link = processor.getDeviceLink();
    processor.setCurrentProgram (17);

    EXPECT_EQ (processor.getCurrentProgram(), 17);
    EXPECT_EQ (link.copyEditBuffer(), link.getProgramBank().getProgramBytes (17));
    // The edit buffer load is posted before the selection event.
    EXPECT_EQ (drain(), (std::vector<int> { EventEditBufferLoaded, EventProgramSelected }));

    // Outside the 128 slots nothing changes.
    for (int index : { -1, 128, 5000 })
    {
        // -1, 128 and 5000 each fall outside 0..127, so neither the current program nor the edit
        // buffer moves.
        processor.setCurrentProgram (index);
        EXPECT_EQ (processor.getCurrentProgram(), 17) << index;
        EXPECT_EQ (link.copyEditBuffer(), link.getProgramBank().getProgramBytes (17));
    }
    EXPECT_TRUE (drain().empty());

    // No MIDI leaves a block after a program change from the host.
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> audio (2, 64);
    juce::MidiBuffer midi;
    processor.processBlock (audio, midi);
    EXPECT_TRUE (midi.isEmpty());
}

TEST_F (ProcessorFixture, RenamingASlotMakesItCurrentAndReloadsTheEditBuffer)
{
    auto& link = processor.getDeviceLink();
    // This edit makes the buffer differ from slot 5, so the later equality proves the rename
    // reloaded the slot and dropped the edit.
    link.setEditBufferValue (27, 5); // an unsaved edit

    processor.changeProgramName (5, "Renamed Slot Long Name");
    // Names keep 16 characters: "Renamed Slot Lon" is the first 16 of the 22 given.
    EXPECT_EQ (processor.getProgramName (5), "Renamed Slot Lon");
    EXPECT_EQ (processor.getCurrentProgram(), 5);
    EXPECT_EQ (link.copyEditBuffer(), link.getProgramBank().getProgramBytes (5));
    // Unlike setCurrentProgram, a rename posts only the load event.
    EXPECT_EQ (drain(), (std::vector<int> { EventEditBufferLoaded }));

    processor.changeProgramName (128, "Nowhere");
    EXPECT_EQ (processor.getCurrentProgram(), 5);
}

TEST (Processor, TwoInstancesHaveTheirOwnDeviceLink)
{
    auto a = std::make_unique<MorvikAudioProcessor>();
    auto b = std::make_unique<MorvikAudioProcessor> (BuildVariant::control);

    a->setCurrentProgram (3);
    EXPECT_EQ (b->getCurrentProgram(), 0);
    EXPECT_NE (&a->getDeviceLink(), &b->getDeviceLink());
    EXPECT_EQ (b->getVariant(), BuildVariant::control);

    // Destroying the first processor must leave the second's link and bank usable.
    a.reset();
    EXPECT_EQ (b->getProgramName (3), b->getDeviceLink().getProgramBank().getProgramName (3));
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
