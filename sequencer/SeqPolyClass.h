#pragma once

#include "core/Listeners.h"
#include <juce_core/juce_core.h>

class Bank_Program;
class MidiCntrState;

// The sequence model: reads and writes the sequence bytes of the edit buffer, keeps the
// sequencer editor's view state and its three listener lists. Message thread only.
//
// (lane, step) is read and written only for lanes 0-4 and steps 0-63: the editor's sixth lane
// and steps beyond 63 read empty and write nothing, as does everything once programBank is
// gone. Every writer stores its byte before it announces it. Bytes are read and written through
// the device link's edit-buffer accessors, like every other edit-buffer access.
class SeqPolyClass
{
public:
    static constexpr int laneCount = 5;  // tracks with bytes in the record
    static constexpr int stepCount = 64;
    static constexpr int lengthByte = 231;
    static constexpr int tieBase = 273;
    static constexpr int noteBase = 313;
    static constexpr int velocityBase = 377;
    static constexpr int clearedVelocity = 128;
    static constexpr int createdVelocity = 228;

    SeqPolyClass() = default;

    // Reading
    int getLength() const;                     // index of the last step; -1 for a length byte 0
    int getNote (int lane, int step) const;
    int getVelocity (int lane, int step) const;
    bool hasNote (int lane, int step) const;
    int isTied (int lane, int step) const;     // 0 or 1
    int tiedLength (int lane, int step) const; // steps directly after step that are tied to it
    bool isUnison() const;
    static juce::String noteName (int note);

    // Writing
    void setLength (int lastStep);
    void setVelocity (int lane, int step, int value);
    void clearVelocity (int lane, int step);
    void createNote (int lane, int step, int note);
    void notifyNote (int lane, int step, int note);
    void setTie (int lane, int step, int value);

    // View state
    void sizeForIndex (int index);
    void setSelectedTrack (int mode, int lane);

    // Preview notes on the synthesizer, through the poly listeners
    void startPreviewNote (int note, int velocity);
    void stopPreviewNotes();

    void addPolyListener (SeqPolyClass_Listener* l)       { addUnique (polyListeners, l); }
    void removePolyListener (SeqPolyClass_Listener* l)    { remove (polyListeners, l); }
    void addTrackListener (SeqTrack_Listener* l)          { addUnique (trackListeners, l); }
    void removeTrackListener (SeqTrack_Listener* l)       { remove (trackListeners, l); }
    void addChangeListener (SeqPolyChange_Listener* l)    { addUnique (changeListeners, l); }
    void removeChangeListener (SeqPolyChange_Listener* l) { remove (changeListeners, l); }

    // Tells every change listener, the last added first (message thread).
    void notifyParameter (int parameter, int value);

    Bank_Program* programBank = nullptr;
    MidiCntrState* deviceLink = nullptr; // the owner, whose accessors reach programBank's edit buffer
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

    // The whole steps and note rows the grid shows at its size.
    int visibleSteps() const noexcept { return gridWidth / juce::jmax (1, stepWidth); }
    int visibleRows() const noexcept { return gridHeight / juce::jmax (1, noteHeight); }

    int windowWidth = 1024;
    int windowHeight = 748;
    bool playSelectedNotes = false;
    juce::Array<uint8_t> previewNotes;

private:
    static bool isCell (int lane, int step) noexcept;
    bool hasEditBuffer() const noexcept;
    int readByte (int index) const;
    void storeAndAnnounce (int index, int value);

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
