#pragma once

#include "core/Bank_Program.h"
#include "core/Listeners.h"
#include "devicelink/DeviceEvent.h"
#include "devicelink/EventQueue.h"
#include "sequencer/SeqPolyClass.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>
#include <atomic>
#include <memory>
#include <vector>

// Implemented by the main window: a DeviceEvent was queued. Must only trigger an
// asynchronous update; the queue is drained on the message thread.
class stateListener
{
public:
    virtual ~stateListener() = default;
    virtual void stateChanged() = 0;
};

// The one object between the plug-in and the synthesizer: banks, edit buffer, queues.
class MidiCntrState : public juce::MidiInputCallback,
                      public SeqPolyClass_Listener,
                      public juce::Timer,
                      public juce::ChangeBroadcaster
{
public:
    static constexpr int deviceBankCount = 32;
    static constexpr int programsPerBank = 16;
    static constexpr int programBankSize = 128;

    MidiCntrState();
    ~MidiCntrState() override;

    // Events
    void postEvent (int code);
    void takeEvents (std::vector<int>& out);
    void addStateListener (stateListener* l);
    void removeStateListener (stateListener* l);
    void addCableListener (Cable_Listener* l);

    // Edit buffer
    void loadCurrentProgramToEditBuffer();
    void setEditBufferValue (int parameterIndex, int value);
    int getEditBufferValue (int parameterIndex) const;
    juce::MemoryBlock copyEditBuffer() const;

    Bank_Program* getBank (int bank) const noexcept;

    // Two-digit program number, a blank and the program's name in that bank (32: the Program Bank).
    juce::String formatProgramEntry (int bank, int program) const;
    Bank_Program& getProgramBank() const noexcept { return *programBank; }

    // juce::MidiInputCallback
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override {}
    void handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double) override {}

    // SeqPolyClass_Listener
    void requestEditBuffer() override { requestDump (6, 0, 0); }
    void requestDump (int, int, int) override {}
    void noteOn (int, int) override {}
    void noteOff (int) override {}

    void timerCallback() override {}

    juce::Array<stateListener*> stateListeners;
    juce::Array<Cable_Listener*> cableListeners;

    std::atomic<int> sequencerPlay { 0 };
    std::atomic<int> sequencerRecord { 0 };
    std::atomic<int> volume { 100 };
    std::atomic<int> midiChannel { 1 };
    std::atomic<int> currentPreset { -1 };
    std::atomic<int> currentBank { 0 };
    std::atomic<int> currentProgram { 0 };

    SeqPolyClass sequence;

    juce::OwnedArray<Bank_Program> banks;
    std::unique_ptr<Bank_Program> programBank;

    juce::CriticalSection deviceLock;

private:
    void initialise();

    EventQueue eventQueue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiCntrState)
};
