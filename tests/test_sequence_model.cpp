// The sequence model on its own (reads, writes and what it announces, view state, bad input),
// and every sequence edit through the processor to the host, the port and the synthesizer.
#include "support/ProcessorRig.h"
#include "support/SimulatedSynth.h"

#include <gtest/gtest.h>
#include <functional>
#include <map>

// Silences GCC-like deprecated-declarations warnings until the matching end macro on the file's
// last line.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

using namespace devtest;

namespace
{
using ByteMap = std::map<int, int>;
using Announcements = std::vector<std::pair<int, int>>;

// Records what the model announces and checks that the byte was stored before.
struct ChangeRecorder : SeqPolyChange_Listener
{
    // Holds the bank by reference so each announced byte can be read back at the moment of the
    // announcement.
    explicit ChangeRecorder (const Bank_Program& b) : bank (b) {}

    void seqPolyParameterChanged (int index, int value, bool tellHost, bool postEvent) override
    {
        seen.emplace_back (index, value);
        // storedFirst turns false for good once an announced value differs from the stored byte,
        // that is, once an announcement comes before its write.
        storedFirst = storedFirst && bank.getSequenceByte (index) == value;
        // Every announcement must ask to tell the host and must not ask to post an event.
        EXPECT_TRUE (tellHost);
        EXPECT_FALSE (postEvent);
    }

    const Bank_Program& bank;
    Announcements seen;
    bool storedFirst = true;
};

struct TrackRecorder : SeqTrack_Listener
{
    explicit TrackRecorder (std::vector<std::string>& l, std::string n) : log (l), name (std::move (n)) {}

    // Each call appends "name mode,track", so one shared log shows which listener heard what, and
    // in which order.
    void trackSelected (int mode, int track) override
    {
        log.push_back (name + " " + std::to_string (mode) + "," + std::to_string (track));
    }

    std::vector<std::string>& log;
    std::string name;
};

// The model inside a device link with no output open and no processor listening.
struct SequenceModel : ::testing::Test
{
    // Members initialise in declaration order: the rig starts the link, the model and bank come
    // from the link, and the recorder takes the bank. Reordering these lines would bind references
    // to objects not yet built.
    DeviceRig rig;
    MidiCntrState& link = rig.start();
    SeqPolyClass& model = link.sequence;
    Bank_Program& bank = link.getProgramBank();
    ChangeRecorder changes { bank };

    void SetUp() override
    {
        // Registered per test and removed in TearDown, so the model never keeps a pointer to a
        // recorder destroyed with the fixture.
        model.addChangeListener (&changes);
    }

    void TearDown() override { model.removeChangeListener (&changes); }

    // Writes straight into the edit buffer, bypassing the model, so setting up a case announces
    // nothing.
    void setBytes (const ByteMap& bytes)
    {
        for (const auto& [index, value] : bytes)
            bank.editBufferData()[index] = (uint8_t) value;
    }

    // A copy of the first 4096 edit buffer bytes, compared before and after edits so that any
    // stray write shows.
    Bytes record() const { return Bytes (bank.editBufferData(), bank.editBufferData() + 4096); }

    // Bytes that differ between two records, by index.
    static ByteMap changed (const Bytes& before, const Bytes& after)
    {
        // Assumes both records have the same length, which records from record() always do.
        ByteMap diff;
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i] != after[i])
                diff[(int) i] = after[i];
        return diff;
    }
};
}

TEST_F (SequenceModel, ReadsOverRecordPatterns)
{
    enum Read { length, note, velocity, hasNote, tied, tiedLength };
    struct Case { const char* what; ByteMap bytes; Read read; int lane, step, expected; };

    // Per these cases, the length byte holds one more than getLength: 16 reads as 15, 0 as -1.
    // Lane l's note for step s sits at 313 + 128 l + s, and its velocity 64 bytes later at 377 +
    // 128 l + s. Tie bits take 8 bytes per lane from 273, using bit s % 8 of byte 273 + 8 l + s /
    // 8.
    const Case cases[] = {
        { "length 16", { { 231, 16 } }, length, 0, 0, 15 },
        { "last step of 16 has its note", { { 231, 16 }, { 392, 90 } }, hasNote, 0, 15, 1 },
        { "beyond the length whatever the velocity", { { 231, 16 }, { 393, 90 } }, hasNote, 0, 16, 0 },
        { "step 63 beyond length 16", { { 231, 16 }, { 440, 90 } }, hasNote, 0, 63, 0 },
        { "length byte 0", { { 231, 0 } }, length, 0, 0, -1 },
        { "length byte 0: no step", { { 231, 0 }, { 377, 90 } }, hasNote, 0, 0, 0 },
        { "length byte 100", { { 231, 100 } }, length, 0, 0, 99 },
        // Step 64 of lane 0 would be lane 1's bytes: it must read empty.
        { "step 64 has no note", { { 231, 100 }, { 441, 90 }, { 505, 90 } }, hasNote, 0, 64, 0 },
        { "step 64 has no velocity", { { 231, 100 }, { 441, 90 } }, velocity, 0, 64, 0 },
        { "step 64 has no note number", { { 377, 60 } }, note, 0, 64, 0 },
        { "created velocity 228", { { 510, 228 } }, velocity, 1, 5, 100 },
        { "cleared velocity 128", { { 380, 128 } }, velocity, 0, 3, 0 },
        { "cleared velocity is no note", { { 231, 16 }, { 380, 128 } }, hasNote, 0, 3, 0 },
        { "note bit 7 masked", { { 446, 188 } }, note, 1, 5, 60 },
        { "tied run after step 4", { { 273, 0xE0 }, { 274, 0x00 } }, tiedLength, 0, 4, 3 },
        { "tied run after step 5", { { 273, 0xE0 }, { 274, 0x00 } }, tiedLength, 0, 5, 2 },
        { "nothing after step 63", { { 280, 0xFF }, { 281, 0xFF } }, tiedLength, 0, 63, 0 },
        // The run stops at step 63 and does not go on into lane 1's tie bytes.
        { "run ends at step 63", { { 280, 0x80 }, { 281, 0xFF } }, tiedLength, 0, 62, 1 },
        { "tie bit of step 9", { { 274, 0x02 } }, tied, 0, 9, 1 },
        { "tie bits of another lane", { { 274, 0x02 } }, tied, 1, 9, 0 },
        // A sixth lane would read lane 0's notes as its tie bytes and bytes past the sequence.
        { "lane 5 has no ties", { { 313, 0xFF } }, tied, 5, 1, 0 },
        { "lane 5 has no tied run", { { 313, 0xFF } }, tiedLength, 5, 0, 0 },
        { "lane 5 has no note", { { 231, 64 }, { 953, 60 }, { 1017, 100 } }, hasNote, 5, 0, 0 },
        { "lane 5 has no velocity", { { 1017, 100 } }, velocity, 5, 0, 0 },
        { "lane -1 reads nothing", { { 249, 0xFF } }, tied, -1, 0, 0 },
    };

    for (const auto& c : cases)
    {
        // The buffer is zeroed before each case, so only the listed bytes are set.
        std::fill (bank.editBufferData(), bank.editBufferData() + 4096, 0);
        setBytes (c.bytes);

        int got = 0;
        // Bit 7 is masked off notes and velocities: 188 reads as note 60, 228 as velocity 100, and
        // 128 as 0, which counts as no note. tiedLength counts the tied steps right after the
        // given one: with 0xE0 in byte 273, steps 5 to 7 are tied, so step 4 gives 3 and step 5
        // gives 2.
        switch (c.read)
        {
            case length:     got = model.getLength(); break;
            case note:       got = model.getNote (c.lane, c.step); break;
            case velocity:   got = model.getVelocity (c.lane, c.step); break;
            case hasNote:    got = model.hasNote (c.lane, c.step) ? 1 : 0; break;
            case tied:       got = model.isTied (c.lane, c.step); break;
            case tiedLength: got = model.tiedLength (c.lane, c.step); break;
        }

        EXPECT_EQ (got, c.expected) << c.what;
    }

    // Byte 35 set to 1 makes isUnison true.
    bank.editBufferData()[35] = 1;
    EXPECT_TRUE (model.isUnison());

    for (const auto& [n, text] : { std::pair { 0, "C0" }, std::pair { 61, "C#5" }, std::pair { 127, "G10" }, std::pair { -1, "*/*" } })
        EXPECT_EQ (SeqPolyClass::noteName (n), text) << n;
}

TEST_F (SequenceModel, WritersStoreThenAnnounce)
{
    struct Case { const char* what; ByteMap before; std::function<void (SeqPolyClass&)> edit; ByteMap written; Announcements announced; };

    // Per these cases, setLength stores one more than its argument and createNote stores the note
    // with velocity 100 plus bit 7 (228). clearVelocity stores 128, and setTie changes only its
    // step's bit. A tie on step 16 when the length byte is 16, or a tie value of 128, writes
    // nothing.
    const Case cases[] = {
        { "setLength (15)", { { 231, 4 } }, [] (auto& m) { m.setLength (15); }, { { 231, 16 } }, { { 231, 16 } } },
        { "createNote (1, 5, 60)", {}, [] (auto& m) { m.createNote (1, 5, 60); },
          { { 446, 60 }, { 510, 228 } }, { { 446, 60 }, { 510, 228 } } },
        { "clearVelocity (0, 3)", { { 380, 90 } }, [] (auto& m) { m.clearVelocity (0, 3); }, { { 380, 128 } }, { { 380, 128 } } },
        { "setVelocity (0, 40, 90)", { { 416, 7 }, { 418, 7 } }, [] (auto& m) { m.setVelocity (0, 40, 90); },
          { { 417, 90 } }, { { 417, 90 } } },
        { "notifyNote (2, 10, 72)", { { 578, 50 }, { 580, 51 } }, [] (auto& m) { m.notifyNote (2, 10, 72); },
          { { 579, 72 } }, { { 579, 72 } } },
        { "track 5 velocity byte", {}, [] (auto& m) { m.setVelocity (4, 63, 90); }, { { 952, 90 } }, { { 952, 90 } } },
        { "setTie (0, 9, 1) at length 16", { { 231, 16 } }, [] (auto& m) { m.setTie (0, 9, 1); }, { { 274, 2 } }, { { 274, 2 } } },
        { "setTie (0, 9, 0) keeps the other bits", { { 231, 16 }, { 274, 0x83 } }, [] (auto& m) { m.setTie (0, 9, 0); },
          { { 274, 0x81 } }, { { 274, 0x81 } } },
        { "setTie on step 16 at length 16", { { 231, 16 } }, [] (auto& m) { m.setTie (0, 16, 1); }, {}, {} },
        { "setTie value 128", { { 231, 16 } }, [] (auto& m) { m.setTie (0, 9, 128); }, {}, {} },
    };

    for (const auto& c : cases)
    {
        std::fill (bank.editBufferData(), bank.editBufferData() + 4096, 0);
        setBytes (c.before);
        changes.seen.clear();
        // The snapshot is taken after the case's bytes are set, so only the edit's own writes show
        // in the diff.
        const auto before = record();

        c.edit (model);

        EXPECT_EQ (changed (before, record()), c.written) << c.what;
        EXPECT_EQ (changes.seen, c.announced) << c.what;
    }

    // Checked once after all cases: in no case did an announcement come before its byte was
    // stored.
    EXPECT_TRUE (changes.storedFirst);

    // Read back through the model.
    std::fill (bank.editBufferData(), bank.editBufferData() + 4096, 0);
    // The same edits read back: setLength (15) reads 15, the flagged velocity 228 reads 100, and a
    // tie on step 6 after the note on step 5 gives a run of 1.
    model.setLength (15);
    model.createNote (1, 5, 60);
    model.setTie (1, 6, 1);
    EXPECT_EQ (model.getLength(), 15);
    EXPECT_EQ (model.getNote (1, 5), 60);
    EXPECT_EQ (model.getVelocity (1, 5), 100);
    EXPECT_TRUE (model.hasNote (1, 5));
    EXPECT_EQ (model.tiedLength (1, 5), 1);
    model.clearVelocity (1, 5);
    EXPECT_FALSE (model.hasNote (1, 5));
}

TEST_F (SequenceModel, BadInputWritesAndAnnouncesNothing)
{
    // Every writer that takes a lane and a step, each tried at every place in outside.
    const std::function<void (SeqPolyClass&, int lane, int step)> writers[] = {
        [] (auto& m, int l, int s) { m.setVelocity (l, s, 90); },
        [] (auto& m, int l, int s) { m.clearVelocity (l, s); },
        [] (auto& m, int l, int s) { m.createNote (l, s, 60); },
        [] (auto& m, int l, int s) { m.notifyNote (l, s, 60); },
        [] (auto& m, int l, int s) { m.setTie (l, s, 1); },
    };

    struct Place { int lane, step; };
    // Lane 5, steps 64 and above, and any negative lane or step lie outside lanes 0 to 4 and steps
    // 0 to 63.
    const Place outside[] = { { 5, 0 }, { 5, 63 }, { 0, 64 }, { 4, 100 }, { -1, 0 }, { 0, -1 } };

    // Every byte non-zero and a length of 100, so that a stray write or a bound taken from the
    // length byte would show.
    for (int i = 0; i < 4096; ++i)
        bank.editBufferData()[i] = (uint8_t) (1 + i % 251);
    // 1 + i % 251 runs from 1 to 251 and is never 0. With the length byte at 100, a step bound
    // taken from the length would let step 64 through.
    bank.editBufferData()[231] = 100;
    const auto before = record();

    for (const auto& write : writers)
        for (const auto& p : outside)
            write (model, p.lane, p.step);

    // Lengths 64 and -1, velocities 256 and -1, note 128 and note -1 must all be refused.
    model.setLength (64);
    model.setLength (-1);
    model.setVelocity (0, 0, 256);
    model.setVelocity (0, 0, -1);
    model.createNote (0, 0, 128);
    model.notifyNote (0, 0, -1);

    EXPECT_EQ (record(), before);
    EXPECT_TRUE (changes.seen.empty());

    // Without the Program Bank (shut-down): every read empty, every writer silent.
    model.programBank = nullptr;
    // With programBank null, the same writers run at an in-range place and must neither write nor
    // announce.
    for (const auto& write : writers)
        write (model, 0, 3);
    model.setLength (15);

    // Every read returns its empty value: length -1, no note, zeros and no unison.
    EXPECT_EQ (model.getLength(), -1);
    EXPECT_FALSE (model.hasNote (0, 0));
    EXPECT_EQ (model.getNote (0, 0), 0);
    EXPECT_EQ (model.getVelocity (0, 0), 0);
    EXPECT_EQ (model.isTied (0, 9), 0);
    EXPECT_EQ (model.tiedLength (0, 0), 0);
    EXPECT_FALSE (model.isUnison());
    EXPECT_EQ (record(), before);
    EXPECT_TRUE (changes.seen.empty());
}

TEST_F (SequenceModel, ViewState)
{
    std::vector<std::string> log;
    TrackRecorder first (log, "first"), second (log, "second");
    model.addTrackListener (&first);
    model.addTrackListener (&second);

    // Each mode keeps its own selected track, and selecting the current one notifies nobody.
    model.setSelectedTrack (0, 0); // already 0
    EXPECT_TRUE (log.empty());

    // Listeners are told in reverse order of registration, so second, added last, hears first.
    model.setSelectedTrack (0, 2);
    EXPECT_EQ (log, (std::vector<std::string> { "second 0,2", "first 0,2" }));
    EXPECT_EQ (model.selectedTrack[0], 2);

    log.clear();
    // Modes other than 0 and 1, and lanes outside 0 to 5, are ignored without any notice.
    model.setSelectedTrack (0, 2);
    model.setSelectedTrack (2, 1);  // no such mode
    model.setSelectedTrack (-1, 1);
    model.setSelectedTrack (1, 6);  // no such lane
    model.setSelectedTrack (1, -1);
    EXPECT_TRUE (log.empty());
    EXPECT_EQ (model.selectedTrack[1], 0);

    // Mode 1 accepts lane 5, and mode 0's selection stays at 2.
    model.setSelectedTrack (1, 5);
    EXPECT_EQ (log, (std::vector<std::string> { "second 1,5", "first 1,5" }));
    EXPECT_EQ (model.selectedTrack[0], 2);

    model.removeTrackListener (&second);
    model.removeTrackListener (&first);

    // Index 9 sets a note height of 4 and index 0 one of 22; indexes 10 and -1 leave the height at
    // 22.
    model.sizeForIndex (9);
    EXPECT_EQ (model.noteHeight, 4);
    model.sizeForIndex (0);
    EXPECT_EQ (model.noteHeight, 22);
    model.sizeForIndex (10);
    model.sizeForIndex (-1);
    EXPECT_EQ (model.noteHeight, 22);
}

TEST (SequenceModelPreview, NotesSoundAndStopOnce)
{
    ProcessorRig rig;
    auto& seq = rig.processor->getDeviceLink().sequence;
    // Drains what starting the rig sent.
    rig.sent();

    ASSERT_TRUE (seq.previewNotes.isEmpty());
    // The first preview sizes previewNotes to 128 entries and marks note 60. The note-on 90 3C 64
    // is channel 1, note 0x3C = 60, velocity 0x64 = 100.
    seq.startPreviewNote (60, 100);
    EXPECT_EQ (seq.previewNotes.size(), 128);
    EXPECT_EQ (seq.previewNotes[60], 1);
    EXPECT_EQ (rig.sent(), (std::vector<std::string> { "90 3C 64" }));

    // Notes -1 and 200 lie outside 0 to 127: nothing is sent and the array keeps its 128 entries.
    seq.startPreviewNote (-1, 100);
    seq.startPreviewNote (200, 100);
    EXPECT_TRUE (rig.sent().empty());
    EXPECT_EQ (seq.previewNotes.size(), 128);

    // Stopping sends one note-off for the marked note and clears the mark, so a second stop sends
    // nothing.
    seq.stopPreviewNotes();
    EXPECT_EQ (rig.sent(), (std::vector<std::string> { "80 3C 00" }));
    EXPECT_EQ (seq.previewNotes[60], 0);

    seq.stopPreviewNotes();
    EXPECT_TRUE (rig.sent().empty());
}

TEST (SequenceModelPreview, WithoutAnOpenOutputNothingIsSent)
{
    DeviceRig rig;
    // An output port exists, but without a ports file the link opens none.
    rig.ports->addOutput ("TAKE 5 OUT", "TAKE 5 OUT");
    auto& seq = rig.start().sequence; // no ports file: nothing opened

    // The preview still marks and clears note 60, yet no message reaches the port.
    seq.startPreviewNote (60, 100);
    seq.stopPreviewNotes();
    EXPECT_EQ (seq.previewNotes[60], 0);
    EXPECT_TRUE (rig.ports->sentMessages ("TAKE 5 OUT").empty());
}

//==============================================================================
namespace
{
using Nrpns = std::vector<std::pair<int, int>>;

// Decodes NRPN from the bytes alone, as a receiver with running state does.
struct NrpnDecoder
{
    // Follows the running NRPN state: controllers 99 and 98 set the parameter MSB and LSB, 6 sets
    // the data MSB, and 38 emits one pair from the state then held. For example, 99 = 3, 98 = 94,
    // 6 = 1, 38 = 100 gives (478, 228).
    Nrpns take (const std::vector<std::string>& messages)
    {
        Nrpns out;

        for (const auto& m : messages)
        {
            unsigned status = 0, controller = 0, value = 0;
            // Fewer than three hex fields, or a status other than a controller, records (-1, -1).
            if (std::sscanf (m.c_str(), "%x %x %x", &status, &controller, &value) != 3 || (status & 0xF0) != 0xB0)
            {
                out.emplace_back (-1, -1); // anything but a controller is unexpected here
                continue;
            }

            switch (controller)
            {
                case 99: msb = (int) value; break;
                case 98: lsb = (int) value; break;
                case 6:  dataMsb = (int) value; break;
                case 38: out.emplace_back (msb * 128 + lsb, dataMsb * 128 + (int) value); break;
                // Any other controller records (-2, its number), so a stray controller shows up in
                // the comparison.
                default: out.emplace_back (-2, (int) controller); break;
            }
        }

        return out;
    }

    // The state starts at 127/127 for the parameter and 0 for the data, and carries over between
    // take calls, as a receiver's would.
    int msb = 127, lsb = 127, dataMsb = 0;
};

struct SequenceRoad : ::testing::Test
{
    ProcessorRig rig;
    MorvikAudioProcessor& p = *rig.processor;
    MidiCntrState& link = p.getDeviceLink();
    SeqPolyClass& seq = link.sequence;
    // Declared after rig, whose ports it uses together with rigOutput and rigInput.
    SimulatedSynth synth { rig.ports, rigOutput, rigInput };
    NrpnDecoder wire;

    void SetUp() override
    {
        // Drains the messages and events from start-up, so each test sees only its own.
        rig.sent();
        rig.events();
    }

    // A snapshot of every host parameter's controller value, compared before and after the edits.
    std::vector<int> controllers() const
    {
        std::vector<int> values;
        for (int i = 0; i < MorvikAudioProcessor::numHostParameters; ++i)
            values.push_back (p.controllerValues[(size_t) i].load());
        return values;
    }

    struct HostValue { int index; float value; };

    std::vector<HostValue> hostValues()
    {
        std::vector<HostValue> values;
        for (const auto& c : rig.host.calls)
        {
            // Every host call must be below 862, whatever its kind. Only value calls ('v') are
            // kept, and the log is cleared so the next case starts empty.
            EXPECT_LT (c.index, 862) << c.kind; // no controller, no gesture on one
            if (c.kind == 'v')
                values.push_back ({ c.index, c.value });
        }
        rig.host.calls.clear();
        return values;
    }
};
}

TEST_F (SequenceRoad, EveryEditReachesRecordHostPortAndSynthesizerOnce)
{
    struct Case
    {
        const char* what;
        std::function<void (SeqPolyClass&)> edit;
        ByteMap bytes;                      // record bytes afterwards, also the synthesizer's
        std::vector<HostValue> host;        // host parameter values told, in order
    };

    // Host values are the byte over its range: 16 / 64 for the length, 60 / 255 for a note, 100 /
    // 127 for the flagged velocity 228, and 0 for a cleared velocity.
    const Case cases[] = {
        { "setLength (15)", [] (auto& s) { s.setLength (15); }, { { 231, 16 } }, { { 136, 16.0f / 64.0f } } },
        { "createNote (1, 5, 60)", [] (auto& s) { s.createNote (1, 5, 60); }, { { 446, 60 }, { 510, 228 } },
          { { 269, 60.0f / 255.0f }, { 270, 100.0f / 127.0f } } },
        { "clearVelocity (1, 5)", [] (auto& s) { s.clearVelocity (1, 5); }, { { 510, 128 } }, { { 270, 0.0f } } },
        { "setVelocity (0, 40, 90)", [] (auto& s) { s.setVelocity (0, 40, 90); }, { { 417, 90 } }, { { 618, 90.0f / 127.0f } } },
        { "setTie (0, 9, 1)", [] (auto& s) { s.setTie (0, 9, 1); }, { { 274, 2 } }, { { 178, 2.0f / 255.0f } } },
        // Track 5's upper bytes share their indexes with CC# 3, CC# 27 and CC# 90.
        { "notifyNote (4, 40, 72)", [] (auto& s) { s.notifyNote (4, 40, 72); }, { { 865, 72 } }, {} },
        { "setVelocity (4, 0, 90)", [] (auto& s) { s.setVelocity (4, 0, 90); }, { { 889, 90 } }, {} },
        { "clearVelocity (4, 63)", [] (auto& s) { s.clearVelocity (4, 63); }, { { 952, 128 } }, {} },
    };

    ASSERT_GE (seq.getLength(), 15); // the default program's 16 steps: the tie is inside the sequence

    const auto controllersBefore = controllers();
    const NrpnTable& table = link.nrpnTable;
    ByteMap edited;

    for (const auto& c : cases)
    {
        c.edit (seq);

        Nrpns expectedWire;
        // Each written byte must be in the link and expected once on the wire, as its NRPN number
        // and value. It is also kept in edited for the synthesizer check.
        for (const auto& [index, value] : c.bytes)
        {
            EXPECT_EQ (link.getSequenceByte (index), value) << c.what << " byte " << index;
            expectedWire.emplace_back (table.nrpnOf (index), value);
            edited[index] = value;
        }

        // Exactly one decoded pair per written byte and nothing else; createNote, for example,
        // gives two pairs, for bytes 446 and 510.
        EXPECT_EQ (wire.take (rig.sent()), expectedWire) << c.what;

        const auto told = hostValues();
        // Track 5's cases expect no host value at all, since their bytes share indexes with
        // controllers.
        ASSERT_EQ (told.size(), c.host.size()) << c.what;
        for (size_t i = 0; i < told.size(); ++i)
        {
            EXPECT_EQ (told[i].index, c.host[i].index) << c.what;
            EXPECT_FLOAT_EQ (told[i].value, c.host[i].value) << c.what;
        }

        // No edit may change a controller value, not even on those shared indexes.
        EXPECT_EQ (controllers(), controllersBefore) << c.what;
    }

    // Once the simulated synthesizer is idle, its edit buffer must hold every edited byte and
    // agree with the link.
    ASSERT_TRUE (synth.waitUntilIdle());
    const auto synthEdit = synth.editBuffer();

    for (const auto& [index, value] : edited)
    {
        EXPECT_EQ (synthEdit[(size_t) index], value) << "synthesizer byte " << index;
        EXPECT_EQ ((int) synthEdit[(size_t) index], link.getSequenceByte (index)) << index;
    }

    // The cells' own host parameters stay inert, the controllers untouched.
    for (int host : { 595 /* 862 */, 625 /* 865 */, 856 /* 952 */ })
    {
        // Host parameters 595, 625 and 856 stay at 0 with empty text although their cells were
        // edited. Parameter 865, a controller, reads 0 with the text "0".
        EXPECT_EQ (p.getParameter (host), 0.0f) << host;
        EXPECT_EQ (p.getParameterText (host), "") << host;
    }
    EXPECT_EQ (p.getParameter (865), 0.0f);
    EXPECT_EQ (p.getParameterText (865), "0");

    // The other way round: the controller road never writes a record byte from 862 on.
    link.setEditBufferValue (889, 5);
    // Neither setEditBufferValue nor the parameter moves sequence byte 889 from the 90 set by
    // setVelocity (4, 0, 90). The parameter only sends controller 27 at 127, as B0 1B 7F.
    p.setParameter (889, 1.0f); // CC# 27
    EXPECT_EQ (link.getSequenceByte (889), 90);
    EXPECT_EQ (rig.sent(), (std::vector<std::string> { "B0 1B 7F" }));
}

TEST_F (SequenceRoad, FlaggedVelocitiesSurviveTheHostEcho)
{
    // createNote stores 228, velocity 100 with bit 7 set, while the host sees 100 / 127 and the
    // text "100".
    seq.createNote (1, 5, 60);
    EXPECT_EQ (link.getSequenceByte (510), 228);
    EXPECT_FLOAT_EQ (p.getParameter (270), 100.0f / 127.0f);
    EXPECT_EQ (p.getParameterText (270), "100");
    // Clears the wire log through the decoder before the echo.
    wire.take (rig.sent());

    // The host writes back what it read: nothing changes, nothing is sent.
    p.setParameter (270, p.getParameter (270));
    // Writing back the value just read leaves 228 in place and sends nothing.
    EXPECT_EQ (link.getSequenceByte (510), 228);
    EXPECT_TRUE (rig.sent().empty());

    // Another value is stored plain.
    p.setParameter (270, 0.5f);
    // 0.5 maps to 64 (0.5 * 127 = 63.5); it is stored without the flag and sent as one NRPN pair.
    EXPECT_EQ (link.getSequenceByte (510), 64);
    EXPECT_EQ (wire.take (rig.sent()), (Nrpns { { link.nrpnTable.nrpnOf (510), 64 } }));

    // Cleared: 128 after the whole road, on both ends, not the 127 of 128 / 127 clamped.
    seq.clearVelocity (1, 5);
    // clearVelocity stores 128 and the host reads 0. Echoing that 0 keeps 128, and the
    // synthesizer's buffer holds 128 too once idle.
    EXPECT_EQ (link.getSequenceByte (510), 128);
    EXPECT_EQ (p.getParameter (270), 0.0f);
    p.setParameter (270, p.getParameter (270));
    EXPECT_EQ (link.getSequenceByte (510), 128);
    ASSERT_TRUE (synth.waitUntilIdle());
    EXPECT_EQ (synth.editBuffer()[510], 128);
}

TEST_F (SequenceRoad, OverlappingNrpnRowsReachTheHigherByte)
{
    // Bytes 627-696 share their NRPN numbers with 697-766: the receiver's inverse takes the higher.
    const auto before = synth.editBuffer();
    // Lane 2, step 0 is byte 633 (377 + 256). Its NRPN number is also byte 703's, so the simulated
    // synthesizer writes 703 and leaves its 633 as before.
    seq.setVelocity (2, 0, 77); // byte 633
    ASSERT_TRUE (synth.waitUntilIdle());
    EXPECT_EQ (synth.editBuffer()[703], 77);
    EXPECT_EQ (synth.editBuffer()[633], before[633]);
}

TEST_F (SequenceRoad, WithLatencyEditsLeaveOnceAndAtOnce)
{
    // Stores a 25 ms delay for the current sample rate code; the assertion confirms it is in
    // force.
    link.storeLatencySettings (400, { 25, 25, 25, 25, 25, 25, 0 });
    ASSERT_EQ (link.latencyDelay (link.sampleRateCode.load()), 25);
    const double now = rig.clock->getMillisecondCounterHiRes();

    // Four edits go out as five pairs, because createNote writes both the note (354) and the
    // flagged velocity (418).
    seq.setVelocity (0, 40, 90);
    seq.createNote (0, 41, 61);
    seq.setTie (0, 9, 1);
    seq.notifyNote (4, 40, 72);

    // Every sequence message leaves within 1 ms of the start, so the delay is not applied to them.
    const auto log = rig.ports->sentMessages (rigOutput);
    for (const auto& e : log)
        EXPECT_LE (e.timeMs, now + 1.0) << hex (e.bytes);

    EXPECT_EQ (wire.take (rig.sent()), (Nrpns { { link.nrpnTable.nrpnOf (417), 90 }, { link.nrpnTable.nrpnOf (354), 61 },
                                                { link.nrpnTable.nrpnOf (418), 228 }, { link.nrpnTable.nrpnOf (274), 2 },
                                                { link.nrpnTable.nrpnOf (865), 72 } }));

    // Host automation, by contrast, is delayed: the delay is in force.
    p.setParameter (15, 0.25f);
    // A host parameter write, by contrast, is stamped at least 25 ms later.
    const auto automation = rig.ports->sentMessages (rigOutput);
    ASSERT_FALSE (automation.empty());
    EXPECT_GE (automation.back().timeMs, now + 25.0);
}

// Ends the warning suppression begun near the top of the file.
JUCE_END_IGNORE_WARNINGS_GCC_LIKE
