#pragma once

#include "MidiPorts.h"

#include <cstdint>
#include <functional>
#include <memory>

struct snd_seq_event;
struct snd_midi_event;

// Turns what an output sends into ALSA sequencer events of our own making, for direct delivery
// to the port's subscribers. A SysEx, or any piece of one, becomes SysEx events holding exactly
// its bytes: alsa-lib's byte encoder, which the framework's output uses and resets after every
// message, drops a piece that does not end in F7. Short messages go through that encoder, one
// whole message at a time. Everything is paced at the MIDI wire's rate: behind a hardware port
// the kernel keeps 4 KiB and drops what does not fit, so no more than maxAheadBytes are handed
// over ahead of the wire. One thread at a time.
class AlsaSequencerWriter
{
public:
    // One event for the subscribers, delivered directly; false when the sequencer refused it.
    using EventSink = std::function<bool (snd_seq_event& event)>;
    using Clock = std::function<double()>;        // milliseconds
    using Sleep = std::function<void (double ms)>;

    static constexpr double wireBytesPerMs = 3.125; // 31,250 baud, 10 bits a byte
    static constexpr int maxAheadBytes = 1024;
    static constexpr int maxEventBytes = 512;

    // Without a clock and a sleep: the high-resolution millisecond counter and a real sleep.
    explicit AlsaSequencerWriter (EventSink sink, Clock clock = {}, Sleep sleep = {});
    ~AlsaSequencerWriter();

    // One whole message, or the next piece of a SysEx. False when any of it was not handed over.
    bool send (const uint8_t* bytes, int size);

private:
    bool hand (snd_seq_event& event, int wireBytes);
    bool handSysEx (const uint8_t* bytes, int size); // one SysEx event of exactly these bytes
    bool waitForWire (int bytes);

    EventSink sink;
    Clock clock;
    Sleep sleep;
    snd_midi_event* encoder = nullptr;
    double wireFreeAtMs = -1.0e300;
    bool insideSysEx = false;   // the wire is inside a SysEx we began
    bool droppingSysEx = false; // the rest of a cut SysEx is not sent

    JUCE_DECLARE_NON_COPYABLE (AlsaSequencerWriter)
};

// Opens the sequencer port that the framework lists as "client-port", through a client and a
// port of our own (named after the destination) subscribed to it. Nothing when there is no
// sequencer or no such port that takes subscriptions.
std::unique_ptr<AlsaSequencerWriter> openAlsaSequencerWriter (const juce::String& identifier);

// An output whose ordered, timed path ends in the writer.
std::unique_ptr<MidiOutputPort> makeSequencerOutputPort (std::unique_ptr<AlsaSequencerWriter> writer);
