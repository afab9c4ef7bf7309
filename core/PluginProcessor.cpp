/*
 * Builds and runs the processor of one plug-in instance. The constructor fills the parameter table
 * and maps and registers the processor as a listener on the device link and its sequence. It then
 * presets the controller values and, in the instrument build, creates the clock sync before
 * starting the host refresh. Program calls from the host go through the device link: choosing or
 * renaming a slot makes it the current preset and loads that slot into the edit buffer.
 */
#include "core/PluginProcessor.h"
#include "core/DeviceParameterIndex.h"
#include "editor/PluginEditor.h"
#include "core/SynthParameterTable.h"
#include "core/SequencerParameterTable.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

MorvikAudioProcessor::MorvikAudioProcessor (BuildVariant v)
    : MorvikAudioProcessor (v, getDefaultMidiPortSystem(), getDefaultMillisecondClock())
{
}

MorvikAudioProcessor::MorvikAudioProcessor (BuildVariant v, std::shared_ptr<MidiPortSystem> ports,
                                            std::shared_ptr<MillisecondClock> clock)
    : juce::AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                             .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      variant (v), device (v, std::move (ports), std::move (clock))
{
    lastPositionInfo.resetToDefault();

    // Both fillers write into the same table, synth first, and the parameter maps are built only
    // after both have run.
    initSynthParameterTable();
    initSequencerParameterTable();
    initParameterMaps();

    device.addCableListener (this);
    device.addChangeListener (this);
    device.sequence.addChangeListener (this);

    // No gesture is open at start: one flag byte per parameter-table entry, all zero.
    gestureOpen.fill (0);

    // Sized once: the host reads these from any thread, so they are never reallocated.
    controllerValues.reset (new std::atomic<int>[5000]);

    // Each of the 5000 slots starts at 0; only the volume controller is then raised to 100.
    for (size_t i = 0; i < 5000; ++i)
        controllerValues[i].store (0, std::memory_order_relaxed);

    controllerValues[DeviceParameter::volumeController].store (100, std::memory_order_relaxed);

    // Only the instrument build follows the host's transport.
    if (variant == BuildVariant::instrument)
    {
        // The control build leaves clockSync null and reserves no room in clockBuffer.
        clockSync = std::make_unique<MidiClockSync>();
        clockBuffer.ensureSize (2048);
    }

    lastPositionInfo.resetToDefault();

    if (getLatencySamples() != 0)
        setLatencySamples (0);

    device.volume = 100;

    startHostRefresh();
}

MorvikAudioProcessor::~MorvikAudioProcessor()
{
    // Calls endParameterGesture for every table index before the timer stops and the device
    // listener is removed.
    for (int h = 0; h < ParameterTableSize; ++h)
        endParameterGesture (h);

    stopTimer();
    device.removeChangeListener (this);
}

//==============================================================================
void MorvikAudioProcessor::initSynthParameterTable()
{
    fillSynthParameterTable (table);
}

void MorvikAudioProcessor::initSequencerParameterTable()
{
    fillSequencerParameterTable (table);
}


juce::AudioProcessorEditor* MorvikAudioProcessor::createEditor()
{
    return new MorvikAudioProcessorEditor (*this);
}

//==============================================================================
int MorvikAudioProcessor::getCurrentProgram()
{
    // A currentPreset of -1 means none chosen yet; the exchange turns it into 0, so the host gets
    // slot 0 rather than -1.
    int expected = -1;
    device.currentPreset.compare_exchange_strong (expected, 0);
    return device.currentPreset.load();
}

void MorvikAudioProcessor::setCurrentProgram (int index)
{
    // Only the 128 slots exist; the edit buffer is never filled from outside the bank.
    if (! juce::isPositiveAndBelow (index, numPrograms))
        return;

    // hostPresetShown follows the host's choice, and the load then replaces the edit buffer with
    // that slot; for example, index 5 copies slot 5.
    device.currentPreset = index;
    device.hostPresetShown = index;
    device.loadCurrentProgramToEditBuffer();
    device.postEvent (EventProgramSelected);
}

const juce::String MorvikAudioProcessor::getProgramName (int index)
{
    return device.getProgramBank().getProgramName (index);
}

void MorvikAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    if (! juce::isPositiveAndBelow (index, numPrograms))
        return;

    {
        // The name is written under deviceLock; afterwards, outside the lock, the renamed slot
        // becomes current and is loaded into the edit buffer.
        const juce::ScopedLock sl (device.deviceLock);
        device.getProgramBank().setProgramName (index, newName);
    }

    device.currentPreset = index;
    device.loadCurrentProgramToEditBuffer();
}


JUCE_END_IGNORE_WARNINGS_GCC_LIKE
