// What the device link sends: the NRPN table, the running-status NRPN stream, volume, notes,
// wheels, requests, program selection and latency.
#include "support/DeviceTestSupport.h"

#include <gtest/gtest.h>
#include <functional>

using namespace devtest;

namespace
{
// A device rig whose one output port is "Synth Out"; every test reads what the link sent from that
// port's log through take().
struct OutRig : DeviceRig
{
    // With withOutput false the ports file names "NONE" as the output, so the port exists and its
    // log can be checked for silence while the link has no output open.
    explicit OutRig (bool withOutput = true)
    {
        // Added before the ports file is written and start() runs, so the output named there is
        // present when the link starts.
        ports->addOutput ("Synth Out");
        // The last field is the SysEx chunk choice, written as "0" here; the window tests expect
        // "1" in it after setting sysExChunkChoice to 1.
        writeFile (settings.file ("Take5plports.dat"), portsFile ("NONE", withOutput ? "Synth Out" : "NONE", "NONE", "0"));
        start();
        // Drops whatever start() sent, so each test's first take() holds only its own messages.
        ports->clearOutputLog ("Synth Out");
    }

    // Every message sent since the last call, as hex with " | " between blocks' messages.
    std::vector<InMemoryMidiPorts::LogEntry> take()
    {
        // Reading and then clearing makes each call return only what was sent since the previous
        // call, which the per-step loops rely on.
        auto log = ports->sentMessages ("Synth Out");
        ports->clearOutputLog ("Synth Out");
        return log;
    }

    // Concatenates the bytes of every entry in order and formats them as one hex string, so
    // messages split over several entries compare the same as one block.
    static std::string joined (const std::vector<InMemoryMidiPorts::LogEntry>& log)
    {
        Bytes all;

        for (auto& e : log)
            all.insert (all.end(), e.bytes.begin(), e.bytes.end());

        return hex (all);
    }

    // Zips the parameter indices and values the device reported since the last drain; entry k of
    // one list belongs with entry k of the other, so both lists are expected to have the same
    // length.
    std::vector<std::pair<int, int>> pairs()
    {
        std::vector<int> i, v;
        device->takeParameterChanges (i, v);
        std::vector<std::pair<int, int>> result;

        for (size_t k = 0; k < i.size(); ++k)
            result.emplace_back (i[k], v[k]);

        return result;
    }

    // Drains the event codes the device posted, in the order they were posted.
    std::vector<int> events()
    {
        std::vector<int> codes;
        device->takeEvents (codes);
        return codes;
    }
};
}

// In both tables -1 means no mapping. Among the forward cases, 4, 195, 1000, 1004 and -1 have
// none, while 1002 and 1003 map to 4198 and 4199, which parameterOf does not map back.
TEST (NrpnTable, SpotValuesBothWays)
{
    DeviceRig rig;
    const auto& t = rig.start().nrpnTable;

    // Some parameters share a number: 627 and 697 both give 567, and 767 and 825 both give 637.
    const struct { int parameter, nrpn; } forward[] = {
        { 0, 8 }, { 1, 13 }, { 2, 9 }, { 3, 14 }, { 4, -1 }, { 5, -1 }, { 8, 2 }, { 9, 3 }, { 17, 5 }, { 18, 4 },
        { 19, -1 }, { 20, -1 }, { 27, 29 }, { 28, -1 }, { 34, 1 }, { 73, -1 }, { 78, 128 }, { 109, 77 }, { 140, 108 },
        { 157, 109 }, { 172, 124 }, { 173, 0 }, { 182, 126 }, { 195, -1 }, { 215, -1 }, { 223, 167 }, { 231, 171 },
        { 232, -1 }, { 233, 173 }, { 627, 567 }, { 696, 636 }, { 697, 567 }, { 767, 637 }, { 824, 694 }, { 825, 637 },
        { 952, 764 }, { 953, -1 }, { 1000, -1 }, { 1001, -1 }, { 1002, 4198 }, { 1003, 4199 }, { 1004, -1 },
        { -1, -1 }, { 1005, -1 },
    };

    for (auto& c : forward)
        EXPECT_EQ (t.nrpnOf (c.parameter), c.nrpn) << "parameter " << c.parameter;

    // For a shared number the inverse gives the highest parameter: 567 gives 697 rather than 627,
    // and 637 gives 825 rather than 767.
    const struct { int nrpn, parameter; } inverse[] = {
        { 0, 173 }, { 8, 0 }, { 9, 2 }, { 2, 8 }, { 29, 27 }, { 129, -1 }, { 172, -1 }, { 173, 233 }, { 566, 626 },
        { 567, 697 }, { 600, 730 }, { 636, 766 }, { 637, 825 }, { 650, 838 }, { 694, 882 }, { 764, 952 }, { 765, -1 },
        { 999, -1 }, { 1000, -1 }, { 4198, -1 },
    };

    for (auto& c : inverse)
        EXPECT_EQ (t.parameterOf (c.nrpn), c.parameter) << "nrpn " << c.nrpn;

    // Every number sent maps back to that parameter, or to a higher one that shares it.
    for (int p = 0; p < 1000; ++p)
    {
        const int n = t.nrpnOf (p);

        if (n < 0)
            continue;

        // Example: p = 627 gives n = 567 and back = 697, which is not below 627 and maps to 567
        // again.
        const int back = t.parameterOf (n);
        EXPECT_GE (back, p) << p;
        EXPECT_EQ (t.nrpnOf (back), n) << p;
    }
}

TEST (MidiOut, RunningStatusNrpnStream)
{
    OutRig rig;
    auto& d = *rig.device;
    // The rig's clock reads 5000 ms here; the time in each step is the block time every log entry
    // of that step must carry.
    const double now = 5000.0;

    // One ordered stream: each step depends on the running state the steps before left.
    const struct { const char* what; std::function<void()> send; const char* bytes; double time; } steps[] = {
        { "first send is complete", [&] { d.sendParameter (2, 300, 0, 0); }, "B0 63 00 B0 62 09 B0 06 02 B0 26 2C", now },
        { "same value: nothing", [&] { d.sendParameter (2, 300, 0, 0); }, "", 0 },
        { "LSB only", [&] { d.sendParameter (2, 301, 0, 0); }, "B0 26 2D", now },
        { "MSB and LSB", [&] { d.sendParameter (2, 420, 0, 0); }, "B0 06 03 B0 26 24", now },
        { "other parameter", [&] { d.sendParameter (3, 420, 0, 0); }, "B0 63 00 B0 62 0E B0 06 03 B0 26 24", now },
        { "volume as CC 7", [&] { d.sendParameter (1004, 200, 0, 0); }, "B0 07 48", now },
        { "volume left the state alone", [&] { d.sendParameter (3, 421, 0, 0); }, "B0 26 25", now },
        { "sequencer play", [&] { d.sendParameter (1002, 1, 0, 0); }, "B0 63 20 B0 62 66 B0 06 00 B0 26 01", now },
        { "high byte has no NRPN", [&] { d.sendParameter (4, 10, 0, 0); }, "", 0 },
        { "name has no NRPN", [&] { d.sendParameter (195, 65, 0, 0); }, "", 0 },
        { "sendVolume ignores others", [&] { d.sendVolume (2, 10, 0, 0); }, "", 0 },
        { "global NRPN", [&] { d.sendNrpn (1025, 12); }, "B0 63 08 B0 62 01 B0 06 00 B0 26 0C", now },
        { "after a global NRPN: complete", [&] { d.sendParameterNow (1002, 0); }, "B0 63 20 B0 62 66 B0 06 00 B0 26 00", now },
        { "host CC 98", [&] { d.sendControllerValue (862 + 98, 5); }, "B0 62 05", now },
        { "after host CC 98: complete", [&] { d.sendParameterNow (1002, 1); }, "B0 63 20 B0 62 66 B0 06 00 B0 26 01", now },
        { "host CC 6", [&] { d.sendControllerValue (862 + 6, 1); }, "B0 06 01", now },
        { "after host CC 6: complete", [&] { d.sendParameterNow (1002, 0); }, "B0 63 20 B0 62 66 B0 06 00 B0 26 00", now },
        { "host CC 5 keeps the state", [&] { d.sendControllerValue (862 + 5, 1); }, "B0 05 01", now },
        { "after host CC 5: LSB only", [&] { d.sendParameterNow (1002, 1); }, "B0 26 01", now },
        { "another delay: complete", [&] { d.sendParameter (1002, 0, 25, 48000.0); }, "B0 63 20 B0 62 66 B0 06 00 B0 26 00", now + 25 },
        { "same delay: LSB only", [&] { d.sendParameter (1002, 1, 25, 48000.0); }, "B0 26 01", now + 25 },
        { "back to no delay: complete, not ahead of the delayed block", [&] { d.sendParameterNow (1002, 0); }, "B0 63 20 B0 62 66 B0 06 00 B0 26 00", now + 25 },
        { "values wrap to 7 bits", [&] { d.sendParameterNow (27, 16383 + 129); }, "B0 63 00 B0 62 1D B0 06 01 B0 26 00", now + 25 },
        { "once the delayed blocks are out: now again", [&] { rig.clock->advance (30); d.sendParameterNow (27, 5); }, "B0 06 00 B0 26 05", now + 30 },
    };

    // First step, worked: parameter 2 has NRPN 9, and 300 = 2 × 128 + 44, so the link sends CC 99
    // = 0, CC 98 = 9, CC 6 = 2 and CC 38 = 0x2C. With the same number still selected, 301 resends
    // only CC 38, and 420 = 3 × 128 + 36 resends CC 6 and CC 38 because the high byte changed.
    for (auto& s : steps)
    {
        // These reset the running state, so the next parameter goes out complete: a global
        // sendNrpn, host CC 98 and CC 6 (sendControllerValue takes 862 plus the CC number), and a
        // send with a different delay. Volume as CC 7 and host CC 5 leave the state alone, so the
        // send after them can be LSB only.
        s.send();
        const auto log = rig.take();
        // Volume 200 gives CC 7 = 0x48, its low 7 bits. Parameter 1002 uses NRPN 4198 = 32 × 128 +
        // 102, sent as 0x20 and 0x66; global 1025 = 8 × 128 + 1. 16383 + 129 = 16512 keeps 128 in
        // 14 bits, so MSB 1 and LSB 0.
        EXPECT_EQ (OutRig::joined (log), s.bytes) << s.what;

        // Steps that expect no bytes skip the timing checks.
        if (*s.bytes != 0)
        {
            // All messages of a call leave together, in one block at one time.
            for (auto& e : log)
            {
                EXPECT_EQ (e.action, InMemoryMidiPorts::Action::block) << s.what;
                // An undelayed send that follows a delayed one is given the delayed time, now +
                // 25, so it cannot leave before it; once the clock has passed that time, after
                // advance (30), sends carry the current time again, now + 30.
                EXPECT_DOUBLE_EQ (e.timeMs, s.time) << s.what;
            }
        }
    }
}

TEST (MidiOut, ChannelAndClosedOutput)
{
    {
        OutRig rig;
        // Channel 16 puts F in the low nibble of every status byte, giving BF.
        rig.device->midiChannel = 16;
        rig.device->sendParameterNow (27, 511);
        rig.device->sendNrpn (1026, 3);
        rig.device->sendParameterNow (1004, 90);
        // 511 = 3 × 128 + 127 gives 03 7F; global 1026 = 8 × 128 + 2 gives 08 02; volume 90 is
        // 0x5A.
        EXPECT_EQ (OutRig::joined (rig.take()),
                   "BF 63 00 BF 62 1D BF 06 03 BF 26 7F BF 63 08 BF 62 02 BF 06 00 BF 26 03 BF 07 5A");
    }

    // Without an output nothing is sent and the running state stays untouched.
    OutRig rig (false);
    auto& d = *rig.device;
    d.sendParameterNow (2, 300);
    d.sendNrpn (1025, 1);
    d.sendNoteOn (1, 60, 100);
    d.sendDeviceRequest (5, 0, 0);
    EXPECT_TRUE (rig.ports->outputLog ("Synth Out").empty());
    // lastNrpnParameter stays -1: the sends without an output recorded no selected number.
    EXPECT_EQ (d.lastNrpnParameter.load(), -1);
}

TEST (MidiOut, NotesWheelsAndRequests)
{
    OutRig rig;
    auto& d = *rig.device;

    // Note on clamps the velocity, so 200 becomes 7F rather than its low bits 0x48; notes 128, -1
    // and 200 and channels 17 and -1 send nothing. Request data bytes are masked to 7 bits (0x83
    // gives 03, 0xFF gives 7F), kind 14 leaves them out, and kinds 7 and 100 send nothing.
    const struct { const char* what; std::function<void()> send; const char* bytes; } cases[] = {
        { "note on, velocity byte above 127", [&] { d.sendNoteOn (1, 60, 200); }, "90 3C 7F" },
        { "note on, note 128", [&] { d.sendNoteOn (1, 128, 100); }, "" },
        { "note on, note -1", [&] { d.sendNoteOn (1, -1, 100); }, "" },
        { "note on, channel 17", [&] { d.sendNoteOn (17, 60, 100); }, "" },
        { "note on, channel -1", [&] { d.sendNoteOn (-1, 60, 100); }, "" },
        { "note off", [&] { d.sendNoteOff (2, 61); }, "81 3D 00" },
        { "note off, note 200", [&] { d.sendNoteOff (2, 200); }, "" },
        { "sequencer note through the listener", [&] { d.noteOn (64, 90); }, "90 40 5A" },
        { "pitch wheel", [&] { d.sendPitchWheel (1, 8192); }, "E0 00 40" },
        { "mod wheel", [&] { d.sendModWheel (3, 64); }, "B2 01 40" },
        { "program dump request", [&] { d.sendDeviceRequest (5, 3, 7); }, "F0 01 35 05 03 07 F7" },
        { "request bytes are masked", [&] { d.sendDeviceRequest (5, 0x83, 0xFF); }, "F0 01 35 05 03 7F F7" },
        { "edit buffer request", [&] { d.requestEditBuffer(); }, "F0 01 35 06 F7" },
        { "global request", [&] { d.sendDeviceRequest (14, 9, 9); }, "F0 01 35 0E F7" },
        { "kind 100", [&] { d.sendDeviceRequest (100, 0, 0); }, "" },
        { "unknown kind", [&] { d.sendDeviceRequest (7, 0, 0); }, "" },
    };

    for (auto& c : cases)
    {
        c.send();
        EXPECT_EQ (OutRig::joined (rig.take()), c.bytes) << c.what;
    }

    // Of all the calls above only the two wheels report a parameter change: pitch as 1118 with its
    // 14-bit value 8192, and the mod wheel as 863 = 862 + 1, the offset sendControllerValue uses
    // for CC numbers.
    EXPECT_EQ (rig.pairs(), (std::vector<std::pair<int, int>> { { 1118, 8192 }, { 863, 64 } }));
}

TEST (MidiOut, GlobalRequestGoesOfflineEvenWithoutOutput)
{
    for (bool withOutput : { true, false })
    {
        OutRig rig (withOutput);
        rig.device->globalsReceived = true;
        // The flag is cleared and the offline event posted whether or not an output is open; only
        // the request bytes depend on the output.
        rig.device->requestGlobalParameters();
        EXPECT_FALSE (rig.device->globalsReceived.load());
        EXPECT_EQ (rig.events(), std::vector<int> { EventDeviceOffline });
        EXPECT_EQ (OutRig::joined (rig.take()), withOutput ? "F0 01 35 0E F7" : "");
    }
}

TEST (MidiOut, SelectProgramLoadsTellsAndSends)
{
    OutRig rig;
    auto& d = *rig.device;
    const auto stored = bytesOf (d.banks[3]->getProgramBytes (5));
    // Guards the check below: if slot 5 of bank 3 already matched the edit buffer, loading it
    // would prove nothing.
    ASSERT_NE (bytesOf (d.copyEditBuffer()), stored);

    // With both flags set the call also reports bank and program as parameters 1000 and 1001 and
    // sends bank select (CC 0x20, value 3) and program change 5, each as its own log entry.
    d.selectProgram (3, 5, true, true);
    EXPECT_EQ (bytesOf (d.copyEditBuffer()), stored);
    EXPECT_EQ (d.currentBank.load(), 3);
    EXPECT_EQ (d.currentProgram.load(), 5);
    EXPECT_EQ (rig.events(), std::vector<int> { EventEditBufferLoaded });
    EXPECT_EQ (rig.pairs(), (std::vector<std::pair<int, int>> { { 1000, 3 }, { 1001, 5 } }));
    const auto log = rig.take();
    ASSERT_EQ (log.size(), 2u);
    EXPECT_EQ (hex (log[0].bytes), "B0 20 03");
    EXPECT_EQ (hex (log[1].bytes), "C0 05");
    // The program change carries the clock's current time, 5000 ms, with no latency added.
    EXPECT_DOUBLE_EQ (log[1].timeMs, 5000.0) << "no latency delay";

    // Neither flag: load and post only.
    d.selectProgram (17, 15, false, false);
    // Bank 17, slot 15 is accepted, while the loop below rejects bank 32 and slot 16.
    EXPECT_EQ (bytesOf (d.copyEditBuffer()), bytesOf (d.banks[17]->getProgramBytes (15)));
    EXPECT_EQ (rig.events(), std::vector<int> { EventEditBufferLoaded });
    EXPECT_TRUE (rig.pairs().empty());
    EXPECT_TRUE (rig.take().empty());

    // Banks and slots that do not exist change nothing at all.
    const auto before = bytesOf (d.copyEditBuffer());

    // A rejected call keeps bank 17 and program 15 from the call before, posts no event, reports
    // nothing and sends nothing.
    for (auto [bank, slot] : std::initializer_list<std::pair<int, int>> { { 32, 0 }, { -1, 0 }, { 0, 16 }, { 0, -1 }, { 127, 127 } })
    {
        d.selectProgram (bank, slot, true, true);
        EXPECT_EQ (d.currentBank.load(), 17) << bank << "/" << slot;
        EXPECT_EQ (d.currentProgram.load(), 15) << bank << "/" << slot;
    }

    EXPECT_EQ (bytesOf (d.copyEditBuffer()), before);
    EXPECT_TRUE (rig.events().empty());
    EXPECT_TRUE (rig.pairs().empty());
    EXPECT_TRUE (rig.take().empty());
}

TEST (MidiOut, LatencyDelaysAndTheirSettings)
{
    OutRig rig;
    auto& d = *rig.device;

    // A fresh settings block had no marker: it gets one, zero delays and preset 402.
    EXPECT_EQ (d.getSettingsInt (68), 333);
    // Settings ints are 4 bytes at byte offsets: the six rate delays sit at 172 + 4 × code (172 to
    // 192), the preset at 196 and a seventh delay at 200.
    EXPECT_EQ (d.getSettingsInt (196), 402);

    for (int c = 0; c < 6; ++c)
        EXPECT_EQ (d.getSettingsInt (172 + 4 * c), 0);

    // latencyDelays holds seven entries: the six rate slots and the one at offset 200.
    EXPECT_EQ (d.latencyDelays, juce::Array<int> ({ 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ (d.latencyPreset.load(), 0);

    // Index 1 lands at 172 + 4 = 176 and index 6 at 200.
    d.storeLatencySettings (401, { 0, 25, 0, 0, 0, 0, 9 });
    EXPECT_EQ (d.getSettingsInt (176), 25);
    EXPECT_EQ (d.getSettingsInt (196), 401);
    EXPECT_EQ (d.getSettingsInt (200), 9);

    // The chosen preset does not switch the delays off.
    d.sampleRateCode = 1;
    d.sampleRate = 48000.0;
    rig.clock->set (7000.5);
    // Rate code 1 picks delay 25, so with preset 401 stored the block time is 7000.5 + 25 =
    // 7025.5.
    d.sendParameterWithLatency (2, 1);
    auto log = rig.take();
    ASSERT_FALSE (log.empty());
    EXPECT_DOUBLE_EQ (log[0].timeMs, 7025.5);

    // A code beyond the list sends at once.
    d.storeLatencySettings (400, { 30, 40 });
    // {30, 40} fills only indices 0 and 1; index 2, at offset 180, is written as 0.
    EXPECT_EQ (d.getSettingsInt (180), 0) << "a missing entry is written as 0";
    d.sampleRateCode = 5;
    rig.clock->set (7100.0); // the delayed block is out
    // Rate code 5 is past the two-entry list, so no delay is added and the block leaves at 7100.0.
    d.sendParameterWithLatency (3, 1);
    log = rig.take();
    ASSERT_FALSE (log.empty());
    EXPECT_DOUBLE_EQ (log[0].timeMs, 7100.0);

    // The stored delays come back at the next start; the preset starts at 0 again.
    rig.stop();
    // start() reads the delays back from the settings file, but the preset is not restored.
    auto& again = rig.start();
    EXPECT_EQ (again.latencyDelays, juce::Array<int> ({ 30, 40, 0, 0, 0, 0, 0 }));
    EXPECT_EQ (again.latencyPreset.load(), 0);
    EXPECT_EQ (again.latencyDelay (1), 40);
    EXPECT_EQ (again.latencyDelay (7), 0);
    // Codes outside 0 to 6 give no delay.
    EXPECT_EQ (again.latencyDelay (-1), 0);
}

// A damaged settings file: delays outside the latency panel's 0..1000 ms are bounded before use,
// so nothing is queued days late.
TEST (MidiOut, LatencyDelaysFromTheFileStayInTheSlidersRange)
{
    OutRig rig;
    // Saves once so the settings file exists in its full layout before bytes are patched into it.
    rig.device->storeLatencySettings (400, {});
    rig.stop();

    const auto file = rig.settings.file ("TAKE5_plugst.dat");
    auto bytes = readFile (file);
    ASSERT_GE (bytes.size(), 204u);
    // Writes big-endian, high byte first, the same order the window tests use to read these ints.
    auto putInt = [&] (size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) bytes[at + (size_t) i] = (uint8_t) (v >> (24 - 8 * i)); };
    // Read as signed ints these are 2147483647, -5, 1000, 1001, 250 and the most negative int;
    // loading bounds them to 1000, 0, 1000, 1000, 250 and 0.
    const uint32_t delays[] = { 0x7FFFFFFF, 0xFFFFFFFB, 1000, 1001, 250, 0x80000000 };

    for (size_t c = 0; c < 6; ++c)
        putInt (172 + 4 * c, delays[c]);

    // The seventh slot, at offset 200, gets the largest int and comes back as 1000.
    putInt (200, 0x7FFFFFFF);
    writeFile (file, bytes);

    auto& d = rig.start();
    EXPECT_EQ (d.latencyDelays, juce::Array<int> ({ 1000, 0, 1000, 1000, 250, 0, 1000 }));

    d.sampleRateCode = 0;
    d.sampleRate = 48000.0;
    rig.ports->clearOutputLog ("Synth Out");
    d.sendParameterWithLatency (2, 1);
    const auto log = rig.take();
    ASSERT_FALSE (log.empty());
    // Rate code 0 uses the bounded 1000 ms, not the raw value from the file.
    EXPECT_DOUBLE_EQ (log[0].timeMs, 5000.0 + 1000);
}

TEST (MidiOut, ClockBlockOnlyWhileEnabledAndDelayed)
{
    OutRig rig;
    auto& d = *rig.device;
    // {10} gives rate code 0 a 10 ms delay.
    d.storeLatencySettings (400, { 10 });
    d.sampleRateCode = 0;

    juce::MidiBuffer clock;
    // Sample 480 at 48000 Hz lies 10 ms into the block.
    clock.addEvent (juce::MidiMessage::midiClock(), 480);

    d.sendClockBlock (clock, 48000);
    // With clockEnabled false the block is dropped even though it holds a clock message.
    EXPECT_TRUE (rig.take().empty());

    d.clockEnabled = true;
    d.sendClockBlock (clock, 48000);
    const auto log = rig.take();
    ASSERT_EQ (log.size(), 1u);
    EXPECT_EQ (hex (log[0].bytes), "F8");
    // 5000 ms now, plus the 10 ms delay, plus the event's 10 ms offset within the block.
    EXPECT_DOUBLE_EQ (log[0].timeMs, 5000.0 + 10 + 10);
}
