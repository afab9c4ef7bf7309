// What leaves an ALSA port: the sequencer events our output hands to ALSA, turned into wire
// bytes by alsa-lib's decoder as the kernel's MIDI port does, for both SysEx piece sizes, and
// how far ahead of the wire they are handed over. No sequencer device exists here, so the
// events are taken at the writer's event sink, just below the sequencer calls.
#include "support/GuiKit.h"
#include "support/SimulatedSynth.h"
#include "core/DSI_Program.h"
#include "core/PluginProcessor.h"
#include "core/ProgramRecord.h"
#include "editor/MainComp.h"
#include "editor/PluginEditor.h"
#include "platform/AlsaSequencerOutput.h"

#include <alsa/asoundlib.h>
#include <functional>
#include <mutex>

namespace
{
using Bytes = std::vector<uint8_t>;

Bytes wireRecord (uint8_t seed, const juce::String& name = {})
{
    Bytes r (4096);
    for (size_t i = 0; i < r.size(); ++i)
        r[i] = (uint8_t) (i * 13 + seed); // top bits set too: the packed headers carry them
    if (name.isNotEmpty())
        ProgramRecord::writeName (r.data() + ProgramRecord::nameOffset, name);
    r[(size_t) ProgramRecord::categoryOffset] = 4;
    return r;
}

Bytes wireDump (const Bytes& record, int bank, int slot)
{
    const auto block = DSI_Program::makeProgramDump (record.data(), bank, slot);
    const auto* p = static_cast<const uint8_t*> (block.getData());
    return Bytes (p, p + block.getSize());
}

std::vector<Bytes> piecesOf (const Bytes& message, int pieceSize)
{
    std::vector<Bytes> pieces;
    for (size_t at = 0; at < message.size(); at += (size_t) pieceSize)
        pieces.emplace_back (message.begin() + (std::ptrdiff_t) at,
                             message.begin() + (std::ptrdiff_t) std::min (message.size(), at + (size_t) pieceSize));
    return pieces;
}

// The bytes a port writes to the wire for one event: alsa-lib's decoder, status always given.
Bytes wireBytesOf (const snd_seq_event_t& ev)
{
    snd_midi_event_t* decoder = nullptr;
    if (snd_midi_event_new (16384, &decoder) < 0)
        return {};
    snd_midi_event_no_status (decoder, 1);
    uint8_t buffer[16384];
    const long n = snd_midi_event_decode (decoder, buffer, sizeof (buffer), &ev);
    snd_midi_event_free (decoder);
    return n > 0 ? Bytes (buffer, buffer + n) : Bytes {};
}

// The wire bytes back into events as an input port's encoder makes them, and out again.
Bytes throughAnInputPort (const Bytes& wire)
{
    snd_midi_event_t* encoder = nullptr;
    if (snd_midi_event_new (8192, &encoder) < 0)
        return {};
    Bytes out;
    for (const auto b : wire)
    {
        snd_seq_event_t ev;
        snd_seq_ev_clear (&ev);
        if (snd_midi_event_encode_byte (encoder, b, &ev) == 1)
        {
            const auto bytes = wireBytesOf (ev);
            out.insert (out.end(), bytes.begin(), bytes.end());
        }
    }
    snd_midi_event_free (encoder);
    return out;
}

// The framework's ALSA output (7.0.5) as it handles each message: the pieces one after the
// other through one encoder, reset at the end of every message.
Bytes frameworkOutputWire (const std::vector<Bytes>& messages)
{
    long maxEventSize = 4096;
    snd_midi_event_t* parser = nullptr;
    snd_midi_event_new ((size_t) maxEventSize, &parser);
    Bytes wire;

    for (const auto& m : messages)
    {
        if ((long) m.size() > maxEventSize)
        {
            maxEventSize = (long) m.size();
            snd_midi_event_free (parser);
            snd_midi_event_new ((size_t) maxEventSize, &parser);
        }

        snd_seq_event_t ev;
        snd_seq_ev_clear (&ev);
        auto numBytes = (long) m.size();
        const auto* data = m.data();

        while (numBytes > 0)
        {
            const auto used = snd_midi_event_encode (parser, data, numBytes, &ev);
            if (used <= 0)
                break;
            numBytes -= used;
            data += used;
            const auto bytes = wireBytesOf (ev); // an event with nothing complete is empty
            wire.insert (wire.end(), bytes.begin(), bytes.end());
        }

        snd_midi_event_reset_encode (parser);
    }

    snd_midi_event_free (parser);
    return wire;
}

// What our writers hand to ALSA, on a clock that only their waits move.
struct SequencerWire
{
    struct Event
    {
        int type, flags, queue, destClient, size;
        double handedAtMs;
        Bytes bytes;
    };

    AlsaSequencerWriter::EventSink sink (std::function<void (const Bytes&)> onWire = {})
    {
        return [this, onWire] (snd_seq_event_t& ev)
        {
            auto bytes = wireBytesOf (ev);
            {
                const std::lock_guard<std::mutex> lock (mutex);
                const int size = snd_seq_ev_is_variable (&ev) ? (int) ev.data.ext.len : 0;
                events.push_back ({ ev.type, ev.flags, ev.queue, ev.dest.client, size, nowMs, bytes });
                wire.insert (wire.end(), bytes.begin(), bytes.end());
            }
            if (onWire)
                onWire (bytes);
            return true;
        };
    }

    std::unique_ptr<AlsaSequencerWriter> writer (std::function<void (const Bytes&)> onWire = {})
    {
        return std::make_unique<AlsaSequencerWriter> (
            sink (std::move (onWire)),
            [this] { const std::lock_guard<std::mutex> lock (mutex); return nowMs; },
            [this] (double ms) { const std::lock_guard<std::mutex> lock (mutex); nowMs += ms; });
    }

    Bytes bytes() const { const std::lock_guard<std::mutex> lock (mutex); return wire; }
    std::vector<Event> taken() const { const std::lock_guard<std::mutex> lock (mutex); return events; }

    void clear()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        events.clear();
        wire.clear();
    }

    bool waitForBytes (size_t count, int timeoutMs = 10000) const
    {
        const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (bytes().size() < count)
        {
            if (juce::Time::getMillisecondCounter() > until)
                return false;
            juce::Thread::sleep (2);
        }
        return true;
    }

    mutable std::mutex mutex;
    std::vector<Event> events;
    Bytes wire;
    double nowMs = 1000.0;
};

// The most bytes ever handed over and not yet on the wire, at each event's hand-over.
int mostAheadOfTheWire (const std::vector<SequencerWire::Event>& events)
{
    double wireFreeAt = -1.0e300, most = 0;
    for (const auto& e : events)
    {
        const auto n = (double) e.bytes.size();
        most = std::max (most, std::max (0.0, wireFreeAt - e.handedAtMs) * AlsaSequencerWriter::wireBytesPerMs + n);
        wireFreeAt = std::max (wireFreeAt, e.handedAtMs) + n / AlsaSequencerWriter::wireBytesPerMs;
    }
    return (int) std::ceil (most);
}
}

//==============================================================================
// The fault our own output exists for: the framework's encoder, driven as its output drives
// it, loses a dump sent in pieces of 256 and passes it whole only in one piece.
TEST (AlsaWire, FrameworkEncoderDropsADumpSentInPieces)
{
    const auto dump = wireDump (wireRecord (5), 3, 7);
    ASSERT_EQ (dump.size(), (size_t) DSI_Program::programDumpSize);

    EXPECT_TRUE (frameworkOutputWire (piecesOf (dump, 256)).empty());
    EXPECT_EQ (frameworkOutputWire (piecesOf (dump, 6000)), dump);
}

// Each piece leaves as SysEx events of exactly its bytes, delivered directly to the
// subscribers, and what the port makes of them is the dump, for either piece size; short
// messages between dumps keep their places; and the writer never runs far ahead of the wire.
TEST (AlsaWire, PiecesLeaveWholeAndPacedForBothSizes)
{
    const auto dump = wireDump (wireRecord (9), 12, 15);
    const Bytes controller { 0xB0, 0x07, 0x64 }, clockTick { 0xF8 }, programChange { 0xC0, 0x05 };

    for (const int pieceSize : { 256, 6000 })
    {
        SCOPED_TRACE (pieceSize);
        SequencerWire wire;
        auto writer = wire.writer();

        ASSERT_TRUE (writer->send (controller.data(), (int) controller.size()));
        for (const auto& piece : piecesOf (dump, pieceSize))
            ASSERT_TRUE (writer->send (piece.data(), (int) piece.size()));
        ASSERT_TRUE (writer->send (clockTick.data(), 1));
        ASSERT_TRUE (writer->send (programChange.data(), (int) programChange.size()));

        Bytes expected = controller;
        expected.insert (expected.end(), dump.begin(), dump.end());
        expected.insert (expected.end(), { 0xF8, 0xC0, 0x05 });
        EXPECT_EQ (wire.bytes(), expected);
        EXPECT_EQ (throughAnInputPort (wire.bytes()), expected);

        const auto events = wire.taken();
        ASSERT_GE (events.size(), 4u);
        int sysExBytes = 0;
        for (const auto& e : events)
        {
            EXPECT_EQ (e.queue, SND_SEQ_QUEUE_DIRECT);
            EXPECT_EQ (e.destClient, SND_SEQ_ADDRESS_SUBSCRIBERS);
            if (e.type == SND_SEQ_EVENT_SYSEX)
            {
                EXPECT_EQ (e.flags & SND_SEQ_EVENT_LENGTH_MASK, SND_SEQ_EVENT_LENGTH_VARIABLE);
                EXPECT_LE (e.size, AlsaSequencerWriter::maxEventBytes);
                sysExBytes += e.size;
            }
        }
        EXPECT_EQ (sysExBytes, (int) dump.size());
        EXPECT_EQ (events.front().type, SND_SEQ_EVENT_CONTROLLER);
        EXPECT_EQ (events[events.size() - 2].type, SND_SEQ_EVENT_CLOCK);
        EXPECT_EQ (events.back().type, SND_SEQ_EVENT_PGMCHANGE);

        // Far under the kernel's 4 KiB; the dump takes its wire time to hand over.
        EXPECT_LE (mostAheadOfTheWire (events), AlsaSequencerWriter::maxAheadBytes);
        const double handing = events.back().handedAtMs - events.front().handedAtMs;
        EXPECT_GE (handing, (dump.size() - AlsaSequencerWriter::maxAheadBytes) / AlsaSequencerWriter::wireBytesPerMs);
    }
}

// A piece that ends right before the closing F7, and a last piece that is the F7 alone.
TEST (AlsaWire, AnyCutOfASysExLeavesWhole)
{
    const auto dump = wireDump (wireRecord (17), 0, 0);
    for (const int pieceSize : { 1, 3, 4694, 4695, 4696 })
    {
        SCOPED_TRACE (pieceSize);
        SequencerWire wire;
        auto writer = wire.writer();
        for (const auto& piece : piecesOf (dump, pieceSize))
            ASSERT_TRUE (writer->send (piece.data(), (int) piece.size()));
        EXPECT_EQ (wire.bytes(), dump);
    }
}

// An output closed in the middle of a dump (its thread told to exit while it waits for the
// wire) does not sit out the dump's wire time: it ends the SysEx on the wire with F7 and drops
// the rest of it, so the receiver is never left inside a SysEx.
TEST (AlsaWireThreads, ClosingMidDumpEndsTheSysExOnTheWire)
{
    const auto dump = wireDump (wireRecord (23), 5, 5);

    struct Sender : juce::Thread
    {
        Sender (const Bytes& d) : juce::Thread ("MIDI out"), dump (d) {}

        void run() override
        {
            auto writer = std::make_unique<AlsaSequencerWriter> (wire.sink(),
                [this] { return wire.nowMs; },
                [this] (double ms) { wire.nowMs += ms; if (++sleeps == 20) signalThreadShouldExit(); });

            for (const auto& piece : piecesOf (dump, 256))
                handed.push_back (writer->send (piece.data(), (int) piece.size()));
        }

        const Bytes dump;
        SequencerWire wire;
        int sleeps = 0;
        std::vector<bool> handed;
    } sender (dump);

    sender.startThread();
    ASSERT_TRUE (sender.waitForThreadToExit (10000));

    const auto wire = sender.wire.bytes();
    ASSERT_GT (wire.size(), 256u);
    EXPECT_LT (wire.size(), dump.size());
    EXPECT_TRUE (std::equal (wire.begin(), wire.end() - 1, dump.begin()));
    EXPECT_EQ (wire.back(), 0xF7);
    EXPECT_EQ (std::count (sender.handed.begin(), sender.handed.end(), true), (long) (wire.size() - 1) / 256);
    EXPECT_FALSE (sender.handed.back());
}

// There is no sequencer device here (or a port of that name): opening refuses, as the
// framework's output does, and never with a malformed identifier.
TEST (AlsaWire, OpeningAnAbsentPortGivesNothing)
{
    for (const char* id : { "", "-", "abc", "20-x", "9999-0", "20-0-1", "123456789-0" })
        EXPECT_EQ (openAlsaSequencerWriter (id), nullptr) << id;
}

//==============================================================================
namespace
{
// The rig's in-memory devices, but an output opens as our sequencer output: its events are
// taken at the writer's sink, made into wire bytes as a port makes them and handed to the
// in-memory output, where the simulated synthesizer listens.
class SequencerSeamPorts final : public MidiPortSystem
{
public:
    explicit SequencerSeamPorts (std::shared_ptr<InMemoryMidiPorts> p) : inner (std::move (p)) {}

    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override  { return inner->getAvailableInputs(); }
    juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override { return inner->getAvailableOutputs(); }

    std::unique_ptr<MidiInputPort> openInput (const juce::String& id, juce::MidiInputCallback* callback) override
    {
        return inner->openInput (id, callback);
    }

    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& id) override
    {
        std::shared_ptr<MidiOutputPort> end = inner->openOutput (id);
        if (end == nullptr)
            return {};
        return makeSequencerOutputPort (wire.writer ([end] (const Bytes& bytes)
        {
            if (! bytes.empty())
                end->sendMessageNow (bytes.data(), (int) bytes.size());
        }));
    }

    std::shared_ptr<InMemoryMidiPorts> inner;
    SequencerWire wire;
};

class AlsaWireRoadsThreads : public gui::GuiTest
{
protected:
    AlsaWireRoadsThreads()
    {
        ports->addOutput (devtest::rigOutput, devtest::rigOutput);
        ports->addInput (devtest::rigInput, devtest::rigInput);
        devtest::writeFile (settings.file ("Take5plports.dat"),
                            devtest::portsFile (devtest::rigInput, devtest::rigOutput, "NONE", "0"));
        synth = std::make_unique<devtest::SimulatedSynth> (ports, devtest::rigOutput, devtest::rigInput);
        synth->fillPrograms (31);
        processor = std::make_unique<MorvikAudioProcessor> (BuildVariant::instrument, seam, clock);
        device().splashShown = true;
        editor = std::make_unique<MorvikAudioProcessorEditor> (*processor);
        gui::deliverPendingMessages();

        // The opened editor asks for the global parameters: that request and its answer first.
        EXPECT_TRUE (seam->wire.waitForBytes (5));
        EXPECT_TRUE (synth->waitUntilIdle());
        gui::deliverPendingMessages();
    }

    ~AlsaWireRoadsThreads() override
    {
        editor.reset();
        gui::deliverPendingMessages();
        processor.reset();
        synth.reset();
    }

    MidiCntrState& device() { return processor->device; }
    MainComp& main() { return *editor->getMainComp(); }

    // Waits for a message of that many bytes to have left and the synthesizer to have taken it.
    Bytes leave (size_t count)
    {
        EXPECT_TRUE (seam->wire.waitForBytes (count));
        EXPECT_TRUE (synth->waitUntilIdle());
        gui::deliverPendingMessages();
        return seam->wire.bytes();
    }

    devtest::ScopedSettingsFolder settings;
    std::shared_ptr<InMemoryMidiPorts> ports = std::make_shared<InMemoryMidiPorts>();
    std::shared_ptr<SequencerSeamPorts> seam = std::make_shared<SequencerSeamPorts> (ports);
    std::shared_ptr<SteppedMillisecondClock> clock = std::make_shared<SteppedMillisecondClock> (5000.0);
    std::unique_ptr<devtest::SimulatedSynth> synth;
    std::unique_ptr<MorvikAudioProcessor> processor;
    std::unique_ptr<MorvikAudioProcessorEditor> editor;
};
}

// Transmit, WRITE and SEND, through our output and what an ALSA port makes of its events:
// the synthesizer gets each dump whole, for either piece size.
TEST_F (AlsaWireRoadsThreads, TransmitWriteAndSendReachTheSynthesizerWhole)
{
    ASSERT_TRUE (device().isOutputOpen());
    ASSERT_TRUE (synth->waitUntilIdle());

    for (const int choice : { 0, 1 })
    {
        device().ports->sysExChunkChoice = choice;
        SCOPED_TRACE (device().ports->getSysExChunkSize());

        const auto sent = wireRecord ((uint8_t) (40 + choice), "Transmitted");
        device().getBank (6)->setProgramFromBlock (2, juce::MemoryBlock (sent.data(), sent.size()));
        seam->wire.clear();
        main().transmitProgram (6, 9, 2);
        EXPECT_EQ (leave ((size_t) DSI_Program::programDumpSize), wireDump (sent, 9, 2));
        EXPECT_EQ (synth->program (9, 2), sent);

        const auto written = wireRecord ((uint8_t) (50 + choice), "Written");
        device().getProgramBank().setEditBufferBytes (written.data(), (int) written.size());
        device().currentBank = 4;
        device().currentProgram = 11;
        main().toggleWriteDialog();
        gui::deliverPendingMessages();
        seam->wire.clear();
        main().writeProgram();
        EXPECT_EQ (leave ((size_t) DSI_Program::programDumpSize), wireDump (written, 4, 11));
        EXPECT_EQ (synth->program (4, 11), written);

        const auto edited = wireRecord ((uint8_t) (60 + choice), "Sent");
        device().getProgramBank().setEditBufferBytes (edited.data(), (int) edited.size());
        seam->wire.clear();
        main().sendEditBuffer();
        const auto wire = leave ((size_t) DSI_Program::editBufferDumpSize);
        EXPECT_EQ (wire.size(), (size_t) DSI_Program::editBufferDumpSize);
        EXPECT_EQ (synth->editBuffer(), edited);

        EXPECT_LE (mostAheadOfTheWire (seam->wire.taken()), AlsaSequencerWriter::maxAheadBytes);
    }
}
