#pragma once

#include "core/Bank_Program.h"
#include "core/BuildVariant.h"
#include "core/Listeners.h"
#include "devicelink/DeviceEvent.h"
#include "devicelink/EventQueue.h"
#include "devicelink/MIDI_PORTS_Control.h"
#include "devicelink/NrpnTable.h"
#include "devicelink/PairQueue.h"
#include "devicelink/SettingsBlock.h"
#include "panel/VyrResor.h"
#include "platform/MidiPorts.h"
#include "platform/MillisecondClock.h"
#include "sequencer/SeqPolyClass.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

// Inserts length bytes at position (clamped to the array) and grows the array; nothing when
// length is below 1.
void insertBytes (juce::Array<juce::uint8>& array, int position, const juce::uint8* bytes, int length);

// Implemented by the main window: a DeviceEvent was queued. Must only trigger an
// asynchronous update; the queue is drained on the message thread.
class stateListener
{
public:
    virtual ~stateListener() = default;
    virtual void stateChanged() = 0;
};

// The one object between the plug-in and the synthesizer: banks, edit buffer, queues,
// settings, device files and MIDI ports. Built and destroyed on the message thread.
//
// deviceLock guards the listener lists, the two queues, the device-note queue and every
// whole-program copy into or out of the edit buffer or a bank. It is taken on the audio
// thread, so it is only ever held for copies and queue swaps: no file access, no device
// opening or closing and no waiting on another thread under it.
class MidiCntrState : public juce::MidiInputCallback,
                      public SeqPolyClass_Listener,
                      public juce::Timer,
                      public juce::ChangeBroadcaster
{
public:
    static constexpr int deviceBankCount = 32;
    static constexpr int userBankCount = 16; // banks 0-15; the rest are the factory banks
    static constexpr int programsPerBank = 16;
    static constexpr int programBankSize = 128;
    static constexpr int globalsSize = 100;

    static constexpr bool isSlot (int bank, int slot) noexcept
    {
        return bank >= 0 && bank < deviceBankCount && slot >= 0 && slot < programsPerBank;
    }

    // Ports and clock from the platform defaults.
    MidiCntrState();
    MidiCntrState (std::shared_ptr<MidiPortSystem> portSystem, std::shared_ptr<MillisecondClock> clock);

    // The variant is fixed before the ports start: the control build's link has no thru, no
    // latency delay and no device-message filter, and sends everything at once.
    MidiCntrState (BuildVariant variant, std::shared_ptr<MidiPortSystem> portSystem, std::shared_ptr<MillisecondClock> clock);
    ~MidiCntrState() override;

    const BuildVariant variant;
    bool isControlBuild() const noexcept { return variant == BuildVariant::control; }

    // Events
    void postEvent (int code);
    // True on the message thread and inside the MIDI input callback, the threads whose posts to
    // a window may allocate. Any other thread (the host's audio thread) leaves its codes queued
    // for the window's poll.
    static bool mayWakeWindowsFromThisThread() noexcept;
    std::atomic<juce::uint32> editBufferLoads { 0 }; // EventEditBufferLoaded posts so far
    void takeEvents (std::vector<int>& out);
    int getPendingEventCount() const;
    void addStateListener (stateListener* l);
    void removeStateListener (stateListener* l);
    void addCableListener (Cable_Listener* l);

    // Pairs for the host: queued on any thread, taken on the message thread after the
    // change message.
    void queueParameterChange (int parameterIndex, int value);
    void takeParameterChanges (std::vector<int>& indices, std::vector<int>& values);
    int getPendingParameterCount() const;

    // Edit buffer
    void loadCurrentProgramToEditBuffer();
    void setEditBufferValue (int parameterIndex, int value);
    int getEditBufferValue (int parameterIndex) const;

    // Sequence bytes 231..952, track 5's upper bytes included, which setEditBufferValue leaves
    // to the controllers; nothing outside that range.
    void setSequenceByte (int index, int value);
    int getSequenceByte (int index) const;

    juce::MemoryBlock copyEditBuffer() const;
    void storeReceivedProgram (bool toBank, int bank, int slot, juce::MemoryBlock program);

    // Controller-range host parameters (862 to 1119) to the synthesizer.
    void sendControllerValue (int parameterIndex, int value);

    Bank_Program* getBank (int bank) const noexcept;

    // Two-digit program number, a blank and the program's name in that bank (32: the Program Bank).
    juce::String formatProgramEntry (int bank, int program) const;
    Bank_Program& getProgramBank() const noexcept { return *programBank; }

    void setKeyStatusText (const juce::String& text);
    void resetDeviceNotes();

    // Settings
    void setDefaultSettings();
    // 0 load, 1 save. The save writes the bytes changed since the load or the last save over the
    // file as it is on disk (nothing when none changed), under the device-files lock. A damaged
    // file is set aside before it is replaced. False when the file had to be written and could
    // not be: the settings stay in memory and the next save writes them.
    bool loadSaveSettingsFile (int mode);
    void readSettingsFile(); // load mode, then a channel outside 1-16 becomes 1
    int getSettingsByte (int offset) const noexcept { return settings.getByte (offset); }
    void setSettingsByte (int offset, int value) noexcept { settings.setByte (offset, value); }
    int getSettingsInt (int offset) const noexcept { return settings.getInt (offset); }
    void setSettingsInt (int offset, int value) noexcept { settings.setInt (offset, value); }
    float getUiScale() const noexcept;
    void setUiScale (float scale) noexcept;
    int getEditorWidth() const noexcept;
    int getEditorHeight() const noexcept;
    void setScreenSize (int width, int height) noexcept;

    // Channel menu (DeviceMenus.cpp), message thread
    void chooseMidiChannel (juce::Component* attachTo, std::function<void (bool changed)> afterChoice = {});
    bool applyMidiChannelChoice (int chosenId);

    // Bank data
    juce::MemoryBlock readBankDataFile() const;
    void parseBankData (const juce::MemoryBlock& image);
    juce::MemoryBlock buildBankDataImage() const;
    // Start-up: reads the file under the device-files lock, sets a damaged one aside, fills the banks.
    void loadBankDataFile();
    // Writes the slots changed since the load or the last write over the file as it is on disk
    // (nothing when none changed), as the settings save does.
    bool writeBankDataFile();

    // Ports (message thread)
    void startPorts();
    void openPort (bool isInput, int deviceIndex);
    void selectInputPort (int menuIndex);
    void selectOutputPort (int menuIndex);
    void closeInputPort();
    void openOutputPort (int menuIndex);
    void reopenInputPort (int menuIndex);
    bool loadSavePortsFile (int mode); // 0 load, 1 save; false as for the settings file
    void readPortsFile();
    bool writePortsFile();
    int findMidiInputIndex (const juce::String& name) const;
    int findMidiOutputIndex (const juce::String& name) const;

    // Host MIDI thru (HostMidiThru.cpp), once per audio block
    void processHostMidi (juce::MidiBuffer& hostMidi, int numSamples, int sampleRate);

    // Control build, once per audio block: the host's MIDI is dropped and the device-input
    // queue, if anything filled it, is spread over the block.
    void writeDeviceMidiToHostBuffer (juce::MidiBuffer& hostMidi, int numSamples);
    static bool filterHostThru (const juce::MidiMessage& message);

    // A note from the synthesizer for the host, stamped with the millisecond counter; notes
    // older than 500 ms are dropped. A note-on on a channel outside 0 to 16 is not queued.
    void queueDeviceNoteOn (int channel, int note, int velocity);
    void queueDeviceNoteOff (int channel, int note);
    void handleHostMessage (const juce::MidiMessage& message);
    bool isOutputOpen() const noexcept;

    // Outbound MIDI (OutboundMidi.cpp)
    void initNrpnTables();
    void sendParameter (int parameterIndex, int value, int delayMs, double sampleRate);
    void sendParameterWithLatency (int parameterIndex, int value);
    void sendParameterNow (int parameterIndex, int value);
    void sendVolume (int parameterIndex, int value, int delayMs, double sampleRate);
    void sendNrpn (int nrpn, int value);
    void sendNoteOn (int channel, int note, int velocity);
    void sendNoteOff (int channel, int note);
    void sendPitchWheel (int channel, int value);
    void sendModWheel (int channel, int value);
    void postModWheelEvent (int channel, int controller, int value);
    void sendDeviceRequest (int kind, int bank, int program);
    void requestGlobalParameters();
    void selectProgram (int bank, int slot, bool send, bool notify); // the control build always sends
    void sendBankAndProgram (int channel, int bank, int program, bool send, bool notify);
    int latencyDelay (int rateCode) const;
    void sendClockBlock (const juce::MidiBuffer& buffer, int sampleRate);
    void storeLatencySettings (int preset, const juce::Array<int>& delays);
    void restoreLatencySettings();

    // Inbound MIDI (InboundMidi.cpp), all on the MIDI input thread
    // Marks the MIDI input callback on its thread (see mayWakeWindowsFromThisThread).
    struct InputCallbackScope
    {
        InputCallbackScope() noexcept;
        ~InputCallbackScope();
    };

    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void handleControlMidiMessage (const juce::MidiMessage& message); // control build
    void handleRemainingMessage (const juce::MidiMessage& message);  // SysEx and what trails it
    void handlePartialSysexMessage (juce::MidiInput* source, const juce::uint8* data, int numBytesSoFar, double timestamp) override;
    bool filterDeviceMessage (const juce::MidiMessage& message);
    void handleShortMessage (const juce::MidiMessage& message);
    void selectFromDevice (int bank, int program);
    void decodeController (const juce::MidiMessage& message);
    void decodePlainController (const juce::MidiMessage& message); // controllers outside the NRPN
    void handleSysEx (juce::Array<juce::uint8>& block); // empties the block
    void receiveProgramDump (const juce::Array<juce::uint8>& block);

    // Bank receive: started and ended on the message thread, replies on the MIDI input thread.
    // Every program request is counted for its slot and every reply answers one of them: the
    // reply the running receive waits for stores and asks for the next, a reply whose request
    // was cancelled goes into its slot only and starts nothing. An unasked dump (a duplicate, a
    // reply with another number) of a bank the running receive covers also fills its slot only;
    // any other unasked dump is a single program. Ending a receive leaves nothing behind but
    // the open requests.
    void startBankReceive (int job, int bank);
    void endBankReceive();
    bool isReceivingBanks() const;
    int openProgramRequests (int bank, int program) const;
    // The program the running receive waits for (those before it have arrived); false when
    // none runs.
    bool awaitedReply (int& bank, int& program) const;

    // Message thread, from a timer: a reply that has not come after replyTimeoutMs is asked for
    // once more; when that one does not come either, the receive ends. bank and program name
    // the awaited program (running, askedAgain, stalled); the programs before it have arrived.
    static constexpr int replyTimeoutMs = 4000;
    enum class ReceiveCheck { idle, running, askedAgain, stalled };
    ReceiveCheck checkBankReceive (int& bank, int& program);

    // Message thread: the name of the opened output (or input) when the system's device list no
    // longer holds it; empty while it is listed or nothing of that direction is open.
    juce::String goneDeviceName (bool isInput) const;

    // A whole SysEx dump for the synthesizer, queued behind everything already queued for it;
    // it leaves through the output's own thread. The ticket tells when it has left (or was
    // dropped); nullptr when no output is open or it could not be queued.
    SysExTicketPtr sendSysExDump (juce::MemoryBlock dump);

    // SeqPolyClass_Listener
    void requestEditBuffer() override { requestDump (6, 0, 0); }
    void requestDump (int kind, int bank, int program) override { sendDeviceRequest (kind, bank, program); }
    void noteOn (int note, int velocity) override { sendNoteOn (midiChannel.load(), note, velocity); }
    void noteOff (int note) override { sendNoteOff (midiChannel.load(), note); }

    void timerCallback() override {}

    MillisecondClock& getClock() const noexcept { return *clock; }

    juce::Array<stateListener*> stateListeners;
    juce::Array<Cable_Listener*> cableListeners;

    std::unique_ptr<MIDI_PORTS_Control> ports;
    juce::StringArray portsFileFields; // input, output, third port, SysEx chunk choice

    std::atomic<int> sequencerPlay { 0 };
    std::atomic<int> sequencerRecord { 0 };
    std::atomic<int> volume { 100 };

    VyrResor skinImages; // the panels draw from it; outlives every editor

    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<int> sampleRateCode { 0 };
    std::atomic<int> blockSize { 0 };
    std::atomic<int> latencyPreset { 0 };
    juce::Array<int> latencyDelays; // replaced and read under deviceLock
    std::atomic<bool> clockEnabled { false };

    std::atomic<bool> editorBuilt { false };

    // Editor state that outlives one editor window; message thread only.
    juce::String stoppedTransferNotice; // for the next editor: a transfer its closing stopped
    bool keyboardShown = false;
    bool splashShown = false;
    bool useLoadedData = false; // bank view: a click loads the stored copy and sends nothing
    juce::Image backgroundImage;
    juce::Rectangle<int> displayArea { 0, 0, 1920, 1080 };
    std::atomic<int> midiChannel { 1 };
    std::atomic<bool> midiInToHostThru { false };
    std::atomic<bool> hostToMidiOutThru { false };

    std::atomic<bool> transferRunning { false };
    std::atomic<int> transferJob { -1 };
    std::atomic<int> timerJob { 0 };
    std::atomic<int> transferProgram { 0 };
    std::atomic<int> transferBank { 0 };
    std::atomic<bool> transferTimerRunning { false };

    std::atomic<int> currentPreset { -1 };
    SettingsBlock settings;
    SeqPolyClass sequence;
    // The host's choice from its program list, while the edit buffer holds it: the display
    // shows preset k as slot k % 16 of bank k / 16. -1 once a device slot is selected again.
    std::atomic<int> hostPresetShown { -1 };

    // currentBank and currentProgram: any store selects a device slot, which ends the display
    // of the host's preset.
    class SelectedSlotPart
    {
    public:
        explicit SelectedSlotPart (std::atomic<int>& presetShown) noexcept : shown (presetShown) {}

        int load() const noexcept { return value.load(); }
        operator int() const noexcept { return value.load(); }

        SelectedSlotPart& operator= (int v) noexcept
        {
            value.store (v);
            shown.store (-1);
            return *this;
        }

    private:
        std::atomic<int> value { 0 };
        std::atomic<int>& shown;

        JUCE_DECLARE_NON_COPYABLE (SelectedSlotPart)
    };

    SelectedSlotPart currentBank { hostPresetShown };
    SelectedSlotPart currentProgram { hostPresetShown };

    // The bank and program the display shows (the LCD's number, the LED digits).
    int shownBank() const noexcept;
    int shownProgram() const noexcept;
    std::array<std::atomic<uint8_t>, globalsSize> globals {};

    // NRPN send state. Read and written under nrpnSendLock, which is also held while the block
    // goes to the port, so the order on the wire is the order of the state changes. Whatever
    // else sends CC 6, 38, 98 or 99 sets lastNrpnParameter to -1 under the same lock. It may be
    // taken while deviceLock is held, never the other way round.
    // Every block that selects an NRPN or carries its data is due no earlier than the one before
    // (lastNrpnDueMs), so none lands between a selection and the partial sends reasoned on it;
    // the state holds for the output generation it was sent on only.
    std::atomic<int> lastNrpnParameter { -1 };
    std::atomic<int> lastDataMsb { -1 };
    std::atomic<int> lastDataLsb { -1 };
    std::atomic<int> lastNrpnDelay { 0 };
    juce::uint32 lastNrpnGeneration = 0; // under nrpnSendLock
    double lastNrpnDueMs = 0.0;          // under nrpnSendLock
    juce::CriticalSection nrpnSendLock;

    // NRPN receive state; MIDI input thread only. 0xFF: no number before both bytes arrived.
    int rxNrpnLsb = 0xFF, rxNrpnMsb = 0xFF, rxDataLsb = 0, rxDataMsb = 0, rxNrpnNumber = 0, rxNrpnValue = 0;

    std::atomic<float> keyboardLayoutFactor { 1.0f };

    juce::OwnedArray<Bank_Program> banks;
    std::unique_ptr<Bank_Program> programBank;

    std::atomic<bool> globalsReceived { false };
    juce::Array<juce::uint8> sysexBuffer;  // MIDI input thread only
    juce::Array<juce::uint8> sysexMessage; // MIDI input thread only: the message being handled
    juce::MidiBuffer deviceNoteQueue;       // under deviceLock; positions in ms from deviceNoteEpoch
    juce::uint32 deviceNoteEpoch = 0;       // under deviceLock
    NrpnTable nrpnTable;
    std::array<uint8_t, 128> computerKeyNotes {};
    juce::String keyStatusText;

    std::atomic<int> screenWidth { 1920 };
    std::atomic<int> screenHeight { 1080 };

    juce::CriticalSection deviceLock;

private:
    void initialise();
    bool saveSettingsFile();
    void acceptLoadedSettings() { settingsAsSaved = settings.toMemoryBlock(); }

    // What the files held for this instance at its load or its last write: a save compares the
    // settings and banks with these to find what this instance changed. Message thread.
    juce::MemoryBlock settingsAsSaved, bankDataAsSaved;

    std::shared_ptr<MidiPortSystem> portSystem;
    std::shared_ptr<MillisecondClock> clock;

    void handOverSysEx();
    double nextNrpnDue (int delayMs); // under nrpnSendLock
    void sendNrpnSelector (const uint8_t* bytes, int size); // under nrpnSendLock
    void dropOldDeviceNotes (juce::uint32 now);
    void moveDeviceNotesTo (juce::MidiBuffer& hostMidi, int numSamples); // under deviceLock
    void queueDeviceNote (uint8_t status, int note, int velocity);

    enum class Reply { single, slotOnly, chain };
    Reply takeProgramReply (int bank, int program, int& nextBank, int& nextProgram, bool& done);
    void countRequest (int bank, int program); // under receiveLock

    // With receiveLock held: the next program of the receive is asked for (counted, its time
    // started); clearReceive ends the receive's state.
    void awaitReply (int bank, int program);
    void clearReceive();

    mutable std::mutex receiveLock; // the receive's state below; never held while sending
    int receiveJob = -1, awaitedBank = -1, awaitedProgram = -1;
    int receiveFirstBank = -1, receiveLastBank = -1; // the banks the running receive covers
    juce::uint32 awaitedSinceMs = 0;
    bool askedAgain = false;
    std::array<uint16_t, (size_t) (deviceBankCount * programsPerBank)> openRequests {};

    EventQueue eventQueue;
    PairQueue pendingParameters;
    juce::MidiBuffer nrpnSendBuffer;   // under nrpnSendLock
    juce::MidiBuffer deviceNoteScratch; // under deviceLock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiCntrState)
};
