/*
 * Declares the processor of one instance and a two-way index map between host and device
 * parameters. The processor is the host's view of the device: buses, 128 programs, state chunks
 * and 1120 index-based parameters. It listens to the device link for cable, sequence and change
 * events. Members are public so the editor, state and refresh code can reach them. Their
 * declaration order matters: device is built before hostRefresh, which captures its
 * editBufferLoads, and hostRefresh, declared last, is destroyed first.
 */
#pragma once

#include "core/BuildVariant.h"
#include "core/HostValueRefresh.h"
#include "core/MidiClockSync.h"
#include "core/Listeners.h"
#include "core/ParameterTable.h"
#include "devicelink/MidiCntrState.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <atomic>
#include <memory>

// Two-way map between the 862 mapped host indexes and device indexes.
struct HostParameterMap
{
    // Indexed by host parameter; only the first 862 host indexes have an entry here.
    std::array<int, 862> hostToDevice {};
    // Indexed by device parameter and sized to the parameter table.
    std::array<int, ParameterTableSize> deviceToHost {};
};

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

// The plug-in's processor: owns everything of one instance. Parameters use the legacy
// index-based interface (0..1119).
class MorvikAudioProcessor : public juce::AudioProcessor,
                             public juce::ChangeListener,
                             public juce::ChangeBroadcaster,
                             public juce::Timer,
                             public SeqPolyChange_Listener,
                             public Cable_Listener
{
public:
    // Host indexes run 0..1119, more than the 862 entries hostToDevice holds.
    static constexpr int numHostParameters = 1120;
    static constexpr int numPrograms = 128;

    // Defaults to the instrument build.
    explicit MorvikAudioProcessor (BuildVariant variant = BuildVariant::instrument);

    // With other MIDI ports and clock than the platform's (tests and benchmarks).
    MorvikAudioProcessor (BuildVariant variant, std::shared_ptr<MidiPortSystem> ports,
                          std::shared_ptr<MillisecondClock> clock);
    ~MorvikAudioProcessor() override;

    const juce::String getName() const override { return "TAKE 5 Morvik"; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return numPrograms; }
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    // Bank form: header, 128 slots, edit buffer and one byte holding the current index
    // (PluginState.cpp).
    void getStateInformation (juce::MemoryBlock& destData) override;
    // One-program form: header, then the current program's 4096-byte record.
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;

    // Static so findStateBytes can compare a file's head without an instance.
    static juce::String bankStateHeader();
    static void makeProgramState (const char* program, juce::MemoryBlock& dest);
    // Each of these four returns false when the path is relative or the file is missing, of the
    // wrong form, or cannot be written.
    bool loadBankStateFile (const juce::String& path);
    bool loadProgramStateFile (const juce::String& path);
    bool saveBankStateFile (const juce::String& path);
    bool saveProgramStateFile (const juce::String& path);

    using juce::AudioProcessor::getParameterName;
    using juce::AudioProcessor::getParameterText;
    using juce::AudioProcessor::processBlock;

    // Fixed count, whatever the build variant.
    int getNumParameters() override { return numHostParameters; }
    const juce::String getParameterName (int index) override;
    float getParameter (int index) override;
    const juce::String getParameterText (int index) override;
    void setParameter (int index, float newValue) override;

    const juce::String getInputChannelName (int channelIndex) const override { return juce::String (channelIndex + 1); }
    const juce::String getOutputChannelName (int channelIndex) const override { return juce::String (channelIndex + 1); }
    bool isInputChannelStereoPair (int) const override { return true; }
    bool isOutputChannelStereoPair (int) const override { return true; }

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    // Called by the device link and sequence through the listener interfaces registered in the
    // constructor.
    void seqPolyParameterChanged (int deviceIndex, int value, bool tellHost, bool postEvent) override;
    void deviceParameterChanged (int deviceIndex, int value) override;
    void flushPendingChanges() override;

    // These take device indexes or host indexes, as their parameter names say; parameterMap
    // relates the two.
    void setDeviceParameter (int deviceIndex, int value);
    void beginParameterGesture (int hostIndex);
    void endParameterGesture (int hostIndex);
    void setHostFromDevice (int deviceIndex, double normalised, bool endNow);
    void setHostParameterNow (int hostIndex, double normalised);

    void updateSampleRateCode (int sampleRate);
    static int wholeHertz (double sampleRate) noexcept;

    // After a whole program replaced the edit buffer, the host learns the values it changed
    // (HostValueRefresh.cpp). Message thread.
    void announceChangedHostValues();

    void initSynthParameterTable();
    void initSequencerParameterTable();
    void initParameterMaps();

    BuildVariant getVariant() const noexcept { return variant; }
    MidiCntrState& getDeviceLink() noexcept { return device; }

    // Fixed at construction and also handed to device, which is built right after it.
    const BuildVariant variant;
    // Reset to defaults in the constructor.
    juce::AudioPlayHead::CurrentPositionInfo lastPositionInfo;
    MidiCntrState device;
    juce::Array<int> controlSlotOf;
    // One byte per parameter-table entry, zeroed in the constructor.
    std::array<uint8_t, ParameterTableSize> gestureOpen {};
    // Host indexes stored as 16-bit values, which is enough for the range 0..1119.
    juce::Array<juce::uint16> pendingGestureEnds;
    // Atomic so that different threads can read and write it; starts at 1200.
    std::atomic<int> bottomStripWidth { 1200 };
    // Filled by the synth and sequencer fillers in the constructor.
    ParameterTable table;
    HostParameterMap parameterMap;
    // 5000 atomics allocated once in the constructor; the volumeController index starts at 100,
    // the rest at 0.
    std::unique_ptr<std::atomic<int>[]> controllerValues;
    std::unique_ptr<MidiClockSync> clockSync; // instrument build only
    juce::MidiBuffer clockBuffer;             // room made in the instrument build only
    juce::CriticalSection processorLock;      // never taken in the control build

    // Last member: its timer stops before anything it reads goes away.
    HostValueRefresh hostRefresh { device.editBufferLoads, [this] { announceChangedHostValues(); } };

private:
    float readNormalisedParameter (int hostIndex);
    // Called last in the constructor, once the table, maps and controller values are set.
    void startHostRefresh();

    // The control build's forms (variants/control).
    void prepareControlBuild (double sampleRate, int largestBlock);
    void processControlBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvikAudioProcessor)
};

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
