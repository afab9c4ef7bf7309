/*
 * Holds the shared state of a device link: settings, the device banks, the Program Bank with its
 * edit buffer, the MIDI channel, and the ports through which controller values go out.
 * Constructors delegate down to the one taking a build variant, which sizes the note, NRPN and
 * SysEx buffers and then runs initialise. initialise reads settings, builds and loads the banks,
 * wires the Program Bank into the sequence and starts the ports. Events and parameter changes are
 * pushed under deviceLock and drained whole by takeEvents and takeParameterChanges, and postEvent
 * also notifies state listeners. The destructor closes input first, saves settings and bank data,
 * detaches the Program Bank from the sequence and releases the ports last.
 */
#include "MidiCntrState.h"
#include "core/DeviceParameterIndex.h"
#include "core/ProgramRecord.h"
#include "core/ValueTexts.h"

// Delegates through the port-system constructor, so the default build variant is instrument.
MidiCntrState::MidiCntrState()
    : MidiCntrState (getDefaultMidiPortSystem(), getDefaultMillisecondClock())
{
}

MidiCntrState::MidiCntrState (std::shared_ptr<MidiPortSystem> system, std::shared_ptr<MillisecondClock> c)
    : MidiCntrState (BuildVariant::instrument, std::move (system), std::move (c))
{
}

MidiCntrState::MidiCntrState (BuildVariant v, std::shared_ptr<MidiPortSystem> system, std::shared_ptr<MillisecondClock> c)
    : variant (v), portSystem (std::move (system)), clock (std::move (c))
{
    // Incoming notes are queued from the MIDI input thread and taken on the audio thread.
    deviceNoteQueue.ensureSize (8192);
    deviceNoteScratch.ensureSize (8192);
    nrpnSendBuffer.ensureSize (64);
    sysexBuffer.ensureStorageAllocated (8192);
    sysexMessage.ensureStorageAllocated (8192);
    initialise();
}

MidiCntrState::~MidiCntrState()
{
    // No input callback may run from here on.
    closeInputPort();

    // Settings and bank data are written while the banks still exist; they are cleared only below.
    loadSaveSettingsFile (1);
    writeBankDataFile();

    {
        const juce::ScopedLock sl (deviceLock);
        // The sequence's pointer is cleared under deviceLock before the bank it points to is
        // reset.
        sequence.programBank = nullptr;
    }

    banks.clear();
    programBank.reset();

    ports.reset(); // closes the output
}

void MidiCntrState::initialise()
{
    sequence.addPolyListener (this);

    // Every global starts at 0 before settings are read.
    for (auto& g : globals)
        g.store (0, std::memory_order_relaxed);

    settings.reset (SettingsBlock::standardSize);

    initNrpnTables();
    readSettingsFile();

    // The device banks are created before loadBankDataFile, so the file has banks to load into.
    for (int b = 0; b < deviceBankCount; ++b)
        banks.add (new Bank_Program (formatBankName (b, true, false), programsPerBank));

    loadBankDataFile();

    programBank = std::make_unique<Bank_Program> ("Program Bank", programBankSize);
    sequence.deviceLink = this;
    sequence.programBank = programBank.get();
    programBank->initBank (true);

    // Ports start only after settings, banks and sequence links are in place.
    startPorts();
}

void MidiCntrState::readSettingsFile()
{
    loadSaveSettingsFile (0);

    const int channel = settings.getByte (6);

    // Settings byte 6 holds the channel; e.g. a stored 0 or 17 becomes channel 1, and the byte is
    // set to 1.
    if (channel >= 1 && channel <= 16)
    {
        midiChannel = channel;
    }
    else
    {
        midiChannel = 1;
        settings.setByte (6, 1);
    }

    // A channel put in range is no change of this instance's: written, it would undo another
    // instance's choice saved meanwhile. (The latency restore's bytes are written: the delays
    // in the file need its marker.)
    acceptLoadedSettings();
}

//==============================================================================
int MidiCntrState::shownBank() const noexcept
{
    const int preset = hostPresetShown.load();
    // A host preset in 0..programBankSize-1 overrides the current bank and program; any other
    // value, such as a negative one, falls back to currentBank.
    return juce::isPositiveAndBelow (preset, programBankSize) ? preset / programsPerBank : currentBank.load();
}

int MidiCntrState::shownProgram() const noexcept
{
    const int preset = hostPresetShown.load();
    // Same rule as shownBank, giving the slot within that bank, or currentProgram as the fallback.
    return juce::isPositiveAndBelow (preset, programBankSize) ? preset % programsPerBank : currentProgram.load();
}

//==============================================================================
namespace
{
// Per thread, so a scope counts only for calls made on its own thread; nested scopes raise the
// depth.
thread_local int inputCallbackDepth = 0;
}

MidiCntrState::InputCallbackScope::InputCallbackScope() noexcept  { ++inputCallbackDepth; }
MidiCntrState::InputCallbackScope::~InputCallbackScope()          { --inputCallbackDepth; }

bool MidiCntrState::mayWakeWindowsFromThisThread() noexcept
{
    // True inside an InputCallbackScope on this thread or on the message thread, and false on any
    // other thread.
    return inputCallbackDepth > 0 || juce::MessageManager::existsAndIsCurrentThread();
}

void MidiCntrState::postEvent (int code)
{
    // Counted for the processor, which tells the host after a whole program was loaded.
    if (code == EventEditBufferLoaded)
        editBufferLoads.fetch_add (1, std::memory_order_release);

    // Listeners run while deviceLock is held. The loop runs backwards so that a listener removing
    // itself through removeStateListener, which takes the same reentrant lock, does not make the
    // loop skip the next listener.
    const juce::ScopedLock sl (deviceLock);
    eventQueue.push (code);

    for (int i = stateListeners.size(); --i >= 0;)
        stateListeners.getUnchecked (i)->stateChanged();
}

void MidiCntrState::takeEvents (std::vector<int>& out)
{
    const juce::ScopedLock sl (deviceLock);
    eventQueue.takeAll (out);
}

int MidiCntrState::getPendingEventCount() const
{
    const juce::ScopedLock sl (deviceLock);
    return eventQueue.size();
}

void MidiCntrState::addStateListener (stateListener* l)
{
    const juce::ScopedLock sl (deviceLock);
    stateListeners.addIfNotAlreadyThere (l);
}

void MidiCntrState::removeStateListener (stateListener* l)
{
    const juce::ScopedLock sl (deviceLock);
    stateListeners.removeAllInstancesOf (l);
}

void MidiCntrState::addCableListener (Cable_Listener* l)
{
    const juce::ScopedLock sl (deviceLock);
    cableListeners.addIfNotAlreadyThere (l);
}

void MidiCntrState::queueParameterChange (int parameterIndex, int value)
{
    {
        const juce::ScopedLock sl (deviceLock);
        // Pushed under deviceLock; the change message is sent after the lock is released.
        pendingParameters.push (parameterIndex, value);
    }

    sendChangeMessage(); // only posts when the processor listens
}

void MidiCntrState::takeParameterChanges (std::vector<int>& indices, std::vector<int>& values)
{
    const juce::ScopedLock sl (deviceLock);
    pendingParameters.takeAll (indices, values);
}

int MidiCntrState::getPendingParameterCount() const
{
    const juce::ScopedLock sl (deviceLock);
    return pendingParameters.size();
}

//==============================================================================
void MidiCntrState::loadCurrentProgramToEditBuffer()
{
    {
        const juce::ScopedLock sl (deviceLock);

        // A negative preset is stored back as 0. An index of programBankSize or more loads
        // nothing, yet EventEditBufferLoaded is still posted.
        if (currentPreset.load() < 0)
            currentPreset = 0;

        // Only the 128 slots of the Program Bank exist; other indexes load nothing.
        const int preset = currentPreset.load();

        if (preset < programBankSize)
            programBank->loadEditBufferFrom (*programBank, preset);
    }

    postEvent (EventEditBufferLoaded);
}

// Program bytes go to the edit buffer; bank, program, sequencer and volume indices set this
// state's own values; any other index is ignored.
void MidiCntrState::setEditBufferValue (int parameterIndex, int value)
{
    // Qualified: the members of the same names would otherwise hide the index constants.
    if (DeviceParameter::isProgramByte (parameterIndex))
        programBank->setEditBufferValue (parameterIndex, value);
    else if (parameterIndex == DeviceParameter::bank)
        currentBank = value;
    else if (parameterIndex == DeviceParameter::program)
        currentProgram = value;
    else if (parameterIndex == DeviceParameter::sequencerPlay)
        sequencerPlay = value;
    else if (parameterIndex == DeviceParameter::sequencerRecord)
        sequencerRecord = value;
    else if (parameterIndex == DeviceParameter::volume)
        volume = value;
}

int MidiCntrState::getEditBufferValue (int parameterIndex) const
{
    return programBank->getEditBufferValue (parameterIndex);
}

void MidiCntrState::setSequenceByte (int index, int value)
{
    // With no Program Bank, a write is dropped and a read gives 0.
    if (programBank != nullptr)
        programBank->setSequenceByte (index, value);
}

int MidiCntrState::getSequenceByte (int index) const
{
    return programBank != nullptr ? programBank->getSequenceByte (index) : 0;
}

juce::MemoryBlock MidiCntrState::copyEditBuffer() const
{
    const juce::ScopedLock sl (deviceLock);
    return programBank->getEditBufferBlock();
}

void MidiCntrState::storeReceivedProgram (bool toBank, int bank, int slot, juce::MemoryBlock program)
{
    // Always one whole record: a longer block must not spill into the next slot.
    uint8_t record[ProgramRecord::size] = {};
    // A shorter block leaves the rest of the record zero; e.g. 10 bytes fill the first 10 and the
    // remainder stays 0.
    std::memcpy (record, program.getData(), juce::jmin (program.getSize(), (size_t) ProgramRecord::size));
    program.reset();

    if (toBank)
    {
        // An invalid slot returns before either event is posted.
        if (! isSlot (bank, slot))
            return;

        const juce::MemoryBlock whole (record, sizeof (record));
        {
            const juce::ScopedLock sl (deviceLock);
            banks[bank]->setProgramFromBlock (slot, whole);
        }

        // A bank store posts EventBankChanged and then, below, EventEditBufferLoaded as well.
        postEvent (EventBankChanged);
    }
    else
    {
        const juce::ScopedLock sl (deviceLock);
        programBank->setEditBufferBytes (record, (int) sizeof (record));
    }

    postEvent (EventEditBufferLoaded);
}

void MidiCntrState::sendControllerValue (int parameterIndex, int value)
{
    using namespace DeviceParameter;
    // Read once, so every message and event of this call uses the same channel.
    const int channel = midiChannel.load();

    if (parameterIndex >= firstController && parameterIndex <= lastController)
    {
        const int controller = parameterIndex - firstController;

        // A controller that is part of an NRPN message spoils the running NRPN state; reset and
        // send under the NRPN lock so that no parameter send slips in between.
        if (controller == 6 || controller == 38 || controller == 98 || controller == 99)
        {
            // The same checks that channelAccepted applies, with the same 1-based channel clamp,
            // done here because these bytes go out through sendNrpnSelector rather than the port's
            // control-change sender.
            if (isOutputOpen() && channel >= 0 && channel <= 16)
            {
                const uint8_t bytes[3] = { (uint8_t) (0xB0 | juce::jlimit (0, 15, channel - 1)), (uint8_t) controller, (uint8_t) (value & 0x7F) };
                const juce::ScopedLock sl (nrpnSendLock);
                sendNrpnSelector (bytes, 3);
            }
        }
        else
        {
            ports->sendControlChange (channel, controller, value);
        }

        if (parameterIndex == modWheel)
            postEvent (DeviceEventCode::midiLike (0xB0, channel, 1, value));
    }
    else if (parameterIndex >= firstKeyPressure && parameterIndex <= lastKeyPressure)
    {
        ports->sendPolyPressure (channel, parameterIndex - firstKeyPressure, value);
    }
    else if (parameterIndex == pitchBend)
    {
        ports->sendPitchBend (channel, value);
        // The event carries only the upper seven bits; e.g. 8192 gives 64.
        postEvent (DeviceEventCode::midiLike (0xE0, channel, 0, (value >> 7) & 0x7F));
    }
    else if (parameterIndex == channelPressure)
    {
        ports->sendChannelPressure (channel, value);
    }
}

Bank_Program* MidiCntrState::getBank (int bank) const noexcept
{
    // Indexes outside 0..deviceBankCount-1 give nullptr.
    return juce::isPositiveAndBelow (bank, deviceBankCount) ? banks[bank] : nullptr;
}

juce::String MidiCntrState::formatProgramEntry (int bank, int program) const
{
    juce::String name;

    {
        const juce::ScopedLock sl (deviceLock);

        if (auto* b = getBank (bank))
            name = b->getProgramName (program);
        else if (bank == deviceBankCount)
            name = programBank->getProgramName (program);
    }

    return formatProgramEntryText (program, name);
}

void MidiCntrState::setKeyStatusText (const juce::String& text)
{
    keyStatusText = text;
}

void MidiCntrState::resetDeviceNotes()
{
    const juce::ScopedLock sl (deviceLock);
    // Clears the queued device notes under deviceLock.
    deviceNoteQueue.clear();
}
