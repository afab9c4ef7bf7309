#pragma once

#include "core/Listeners.h"
#include <juce_core/juce_core.h>

class Bank_Program;

// The sequence model: reads and writes the sequence bytes of the edit buffer, keeps the
// sequencer editor's view state and its three listener lists.
class SeqPolyClass
{
public:
    SeqPolyClass() = default;

    void addPolyListener (SeqPolyClass_Listener* l)       { addUnique (polyListeners, l); }
    void removePolyListener (SeqPolyClass_Listener* l)    { remove (polyListeners, l); }
    void addTrackListener (SeqTrack_Listener* l)          { addUnique (trackListeners, l); }
    void removeTrackListener (SeqTrack_Listener* l)       { remove (trackListeners, l); }
    void addChangeListener (SeqPolyChange_Listener* l)    { addUnique (changeListeners, l); }
    void removeChangeListener (SeqPolyChange_Listener* l) { remove (changeListeners, l); }

    // Tells every change listener, the last added first (message thread).
    void notifyParameter (int parameter, int value);

    Bank_Program* programBank = nullptr;
    int selectedTrack[2] = { 0, 0 };
    juce::Array<SeqPolyClass_Listener*> polyListeners;
    juce::Array<SeqTrack_Listener*> trackListeners;
    juce::Array<SeqPolyChange_Listener*> changeListeners;
    juce::CriticalSection listenerLock; // the sequence lock: guards adding and removing only

    int noteHeight = 18;
    int stepWidth = 30;
    int gridHeight = 484;
    int gridWidth = 946;
    int rulerWidth = 70;
    int gridTop = 58;
    int noteOffset = 0;
    int stepOffset = 0;
    bool modified = false;
    int windowWidth = 1024;
    int windowHeight = 748;
    bool playSelectedNotes = false;
    juce::Array<uint8_t> previewNotes;

private:
    template <typename T>
    void addUnique (juce::Array<T*>& list, T* l)
    {
        const juce::ScopedLock sl (listenerLock);
        list.addIfNotAlreadyThere (l);
    }

    template <typename T>
    void remove (juce::Array<T*>& list, T* l)
    {
        const juce::ScopedLock sl (listenerLock);
        list.removeAllInstancesOf (l);
    }

    JUCE_DECLARE_NON_COPYABLE (SeqPolyClass)
};
