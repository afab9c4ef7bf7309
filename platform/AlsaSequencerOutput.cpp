/*
 * Sends MIDI bytes to one ALSA sequencer port while tracking when the wire will be free, so output
 * stays only a little ahead of the device. SysEx, and data bytes continuing one, goes out in
 * chunks, each waiting for wire room; other messages go through the ALSA MIDI encoder. hand
 * delivers every event and advances wireFreeAtMs, which waitForWire reads to decide how long to
 * sleep.
 */
#include "AlsaSequencerOutput.h"

#include <alsa/asoundlib.h>
#include <chrono>
#include <thread>

AlsaSequencerWriter::AlsaSequencerWriter (EventSink s, Clock c, Sleep z)
    : sink (std::move (s)), clock (std::move (c)), sleep (std::move (z))
{
    // Clock and sleep can be injected; empty ones fall back to the real millisecond counter and a
    // thread sleep.
    if (! clock)
        clock = [] { return juce::Time::getMillisecondCounterHiRes(); };

    if (! sleep)
        sleep = [] (double ms) { std::this_thread::sleep_for (std::chrono::microseconds ((int64_t) (ms * 1000.0))); };

    // Short messages only: three bytes at most.
    if (snd_midi_event_new (16, &encoder) < 0)
        encoder = nullptr;
}

AlsaSequencerWriter::~AlsaSequencerWriter()
{
    if (encoder != nullptr)
        snd_midi_event_free (encoder);
}

bool AlsaSequencerWriter::send (const uint8_t* bytes, int size)
{
    if (bytes == nullptr || size <= 0)
        return false;

    const uint8_t first = bytes[0];

    // Bytes without a status byte are taken as further chunks of a SysEx that spans several calls.
    if (first == 0xF0 || first == 0xF7 || first < 0x80)
    {
        // The rest of a SysEx that was cut off is not sent after its closing F7.
        if (first == 0xF0)
            droppingSysEx = false;
        else if (droppingSysEx)
            return false;

        // Each chunk is one event that waits for its own wire room, so a long dump is paced rather
        // than queued whole.
        for (int offset = 0; offset < size; offset += maxEventBytes)
        {
            const int n = juce::jmin (maxEventBytes, size - offset);

            if (! waitForWire (n))
            {
                // Closing while a SysEx is under way: end it on the wire rather than leave the
                // receiver inside it.
                if (insideSysEx)
                {
                    const uint8_t end = 0xF7;
                    handSysEx (&end, 1);
                    insideSysEx = false;
                }

                droppingSysEx = true;
                return false;
            }

            if (! handSysEx (bytes + offset, n))
                return false;

            // A chunk that does not end in F7 leaves the SysEx open, which the closing path above
            // relies on.
            insideSysEx = bytes[offset + n - 1] != 0xF7;
        }

        return true;
    }

    if (encoder == nullptr)
        return false;

    snd_seq_event_t ev;
    snd_seq_ev_clear (&ev);
    snd_midi_event_reset_encode (encoder);

    if (snd_midi_event_encode (encoder, bytes, size, &ev) <= 0 || ev.type == SND_SEQ_EVENT_NONE)
        return false;

    // A few bytes: they go even while closing.
    waitForWire (size);

    // Any status byte but real-time ends a SysEx on the wire.
    if (first < 0xF8)
        insideSysEx = droppingSysEx = false;

    // Wire time is counted for at most three bytes, the longest a short message can be.
    return hand (ev, juce::jmin (size, 3));
}

bool AlsaSequencerWriter::handSysEx (const uint8_t* bytes, int size)
{
    snd_seq_event_t ev;
    snd_seq_ev_clear (&ev);
    // The event only points at the caller's bytes; the cast suits the API's non-const parameter.
    snd_seq_ev_set_sysex (&ev, (unsigned int) size, const_cast<uint8_t*> (bytes));
    return hand (ev, size);
}

bool AlsaSequencerWriter::hand (snd_seq_event& ev, int wireBytes)
{
    snd_seq_ev_set_subs (&ev);
    snd_seq_ev_set_direct (&ev);

    const bool handed = sink (ev);
    // An idle wire restarts the count from now. For example, if the wire was free at 1000 ms, it
    // is now 1005 ms and 30 bytes go at 3 per ms, the wire is next free at 1015 ms.
    wireFreeAtMs = juce::jmax (wireFreeAtMs, clock()) + wireBytes / wireBytesPerMs;
    return handed;
}

bool AlsaSequencerWriter::waitForWire (int bytes)
{
    for (;;)
    {
        // over is the bytes still on the wire, plus the new ones, minus the allowed lead. The
        // sleep covers that wire time, bounded to 0.1–20 ms so exit requests are checked often.
        const double over = (wireFreeAtMs - clock()) * wireBytesPerMs + bytes - maxAheadBytes;

        if (over <= 0.0)
            return true;

        // The output is closing: its thread must not sit out the wire time of a whole dump.
        if (juce::Thread::currentThreadShouldExit())
            return false;

        sleep (juce::jlimit (0.1, 20.0, over / wireBytesPerMs));
    }
}

//==============================================================================
namespace
{
struct SequencerClient
{
    // Every early return in openAlsaSequencerWriter closes the handle here, while the sink's
    // shared copy keeps it open for the writer's life.
    ~SequencerClient()
    {
        if (seq != nullptr)
            snd_seq_close (seq);
    }

    snd_seq_t* seq = nullptr;
    int port = -1;
};

// The framework's identifiers of sequencer ports: "client-port".
bool parseIdentifier (const juce::String& identifier, int& client, int& port)
{
    const auto clientText = identifier.upToFirstOccurrenceOf ("-", false, false);
    const auto portText = identifier.fromFirstOccurrenceOf ("-", false, false);
    // Each part must be one to five digits, so it fits an int: "128-0" gives client 128 and port
    // 0, while "128" has no port text and fails.
    const auto isNumber = [] (const juce::String& t) { return t.isNotEmpty() && t.length() < 6 && t.containsOnly ("0123456789"); };

    if (! isNumber (clientText) || ! isNumber (portText))
        return false;

    client = clientText.getIntValue();
    port = portText.getIntValue();
    return true;
}
}

std::unique_ptr<AlsaSequencerWriter> openAlsaSequencerWriter (const juce::String& identifier)
{
    int destClient = -1, destPort = -1;

    if (! parseIdentifier (identifier, destClient, destPort))
        return {};

    auto client = std::make_shared<SequencerClient>();

    if (snd_seq_open (&client->seq, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0)
    {
        client->seq = nullptr;
        return {};
    }

    snd_seq_port_info_t* info = nullptr;
    snd_seq_port_info_alloca (&info);

    // The same ports the framework lists as outputs: those that take subscriptions.
    if (snd_seq_get_any_port_info (client->seq, destClient, destPort, info) < 0
        || (snd_seq_port_info_get_capability (info) & SND_SEQ_PORT_CAP_SUBS_WRITE) == 0)
        return {};

    snd_seq_set_client_name (client->seq, "Morvik");
    // A readable port of its own, named after the destination, is the source of every event.
    // Connecting it subscribes the destination, so events addressed to subscribers reach it.
    client->port = snd_seq_create_simple_port (client->seq, snd_seq_port_info_get_name (info), SND_SEQ_PORT_CAP_READ,
                                               SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);

    if (client->port < 0 || snd_seq_connect_to (client->seq, client->port, destClient, destPort) < 0)
        return {};

    return std::make_unique<AlsaSequencerWriter> ([client] (snd_seq_event& ev)
    {
        snd_seq_ev_set_source (&ev, (unsigned char) client->port);
        return snd_seq_event_output_direct (client->seq, &ev) >= 0;
    });
}
