#include "MidiCntrState.h"
#include "core/DeviceParameterIndex.h"
#include "core/ProgramRecord.h"
#include "core/ValueTexts.h"

MidiCntrState::MidiCntrState()
{
    initialise();
}

MidiCntrState::~MidiCntrState()
{
    banks.clear();
    programBank.reset();
}

void MidiCntrState::initialise()
{
    sequence.addPolyListener (this);

    for (int b = 0; b < deviceBankCount; ++b)
        banks.add (new Bank_Program (formatBankName (b, true, false), programsPerBank));

    // Without stored bank data every bank b and b + 16 holds factory bank b.
    for (int b = 0; b < deviceBankCount; ++b)
        banks[b]->loadFactoryBank (b % 16);

    programBank = std::make_unique<Bank_Program> ("Program Bank", programBankSize);
    sequence.programBank = programBank.get();
    programBank->initBank (true);
}

//==============================================================================
void MidiCntrState::postEvent (int code)
{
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

//==============================================================================
void MidiCntrState::loadCurrentProgramToEditBuffer()
{
    {
        const juce::ScopedLock sl (deviceLock);

        if (currentPreset.load() < 0)
            currentPreset = 0;

        // Only the 128 slots of the Program Bank exist; other indexes load nothing.
        const int preset = currentPreset.load();

        if (preset < programBankSize)
            programBank->copyProgramTo (preset, programBank->editBufferData());
    }

    postEvent (EventEditBufferLoaded);
}

void MidiCntrState::setEditBufferValue (int parameterIndex, int value)
{
    using namespace DeviceParameter;

    if (isProgramByte (parameterIndex))
        programBank->setEditBufferValue (parameterIndex, value);
    else if (parameterIndex == bank)
        currentBank = value;
    else if (parameterIndex == program)
        currentProgram = value;
    else if (parameterIndex == sequencerPlay)
        this->sequencerPlay = value;
    else if (parameterIndex == sequencerRecord)
        this->sequencerRecord = value;
    else if (parameterIndex == DeviceParameter::volume)
        this->volume = value;
}

int MidiCntrState::getEditBufferValue (int parameterIndex) const
{
    return programBank->getEditBufferValue (parameterIndex);
}

juce::MemoryBlock MidiCntrState::copyEditBuffer() const
{
    const juce::ScopedLock sl (deviceLock);
    return programBank->getEditBufferBlock();
}

Bank_Program* MidiCntrState::getBank (int bank) const noexcept
{
    return juce::isPositiveAndBelow (bank, deviceBankCount) ? banks[bank] : nullptr;
}

juce::String MidiCntrState::formatProgramEntry (int bank, int program) const
{
    const auto number = juce::String (program).paddedLeft ('0', 2) + " ";
    const juce::ScopedLock sl (deviceLock);

    if (auto* b = getBank (bank))
        return number + b->getProgramName (program);

    if (bank == deviceBankCount)
        return number + programBank->getProgramName (program);

    return number;
}
