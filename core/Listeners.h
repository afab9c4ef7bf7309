#pragma once

// Implemented by the processor: a device value changed and the host should follow it.
class Cable_Listener
{
public:
    virtual ~Cable_Listener() = default;
    virtual void deviceParameterChanged (int deviceIndex, int value) = 0;
    virtual void flushPendingChanges() = 0;
};

// Implemented by the processor: the sequencer editor changed a sequence byte.
class SeqPolyChange_Listener
{
public:
    virtual ~SeqPolyChange_Listener() = default;
    virtual void seqPolyParameterChanged (int deviceIndex, int value, bool tellHost, bool postEvent) = 0;
};

// Implemented by the device link: what the sequencer asks of the synthesizer.
class SeqPolyClass_Listener
{
public:
    virtual ~SeqPolyClass_Listener() = default;
    virtual void requestEditBuffer() = 0;
    virtual void requestDump (int kind, int bank, int program) = 0;
    virtual void noteOn (int note, int velocity) = 0;
    virtual void noteOff (int note) = 0;
};

// Implemented by the sequencer editor: a click selected another lane.
class SeqTrack_Listener
{
public:
    virtual ~SeqTrack_Listener() = default;
    virtual void trackSelected (int mode, int track) = 0;
};
