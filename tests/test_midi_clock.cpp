/*
 * Drives MidiClockSync::generate with hand-built host positions and checks the realtime bytes it
 * writes: clock ticks on the song's 24-per-beat grid, stop and continue, and song position
 * pointers counted in sixteenths. run turns one block's buffer into strings such as "F8@919" or
 * "F2 10@0", where a three-byte message shows its two 7-bit data bytes joined into one number.
 * without drops entries by prefix, so a test can check everything except the ticks. One
 * MidiClockSync carries state from call to call, so each test feeds consecutive blocks to the same
 * object in order.
 */
#include <gtest/gtest.h>
#include "core/MidiClockSync.h"

#include <string>
#include <vector>

namespace
{
using Position = juce::AudioPlayHead::CurrentPositionInfo;

// resetToDefault clears every other field, so looping stays off unless a test sets it.
Position at (double beats, bool playing, double bpm = 120.0)
{
    Position p;
    p.resetToDefault();
    p.ppqPosition = beats;
    p.isPlaying = playing;
    p.bpm = bpm;
    return p;
}

// "F8@919" style list of a block's messages.
std::vector<std::string> run (MidiClockSync& clock, const Position& p, int n, double rate = 44100.0)
{
    juce::MidiBuffer out;
    clock.generate (p, out, n, rate);
    std::vector<std::string> list;

    for (const auto meta : out)
    {
        auto m = meta.getMessage();
        auto text = juce::String::toHexString (m.getRawData()[0]).toUpperCase();

        // The pointer's LSB is byte 1 and its MSB is byte 2, so 0x0A 0x00 prints as 10.
        if (m.getRawDataSize() == 3)
            text << " " << (m.getRawData()[1] | (m.getRawData()[2] << 7));

        list.push_back ((text + "@" + juce::String (meta.samplePosition)).toStdString());
    }

    return list;
}

// rfind from position 0 only matches a prefix, so "F8" removes the ticks but keeps the "FC", "FB"
// and "F2" entries.
std::vector<std::string> without (const std::vector<std::string>& list, const std::string& prefix)
{
    std::vector<std::string> kept;
    for (const auto& s : list)
        if (s.rfind (prefix, 0) != 0)
            kept.push_back (s);
    return kept;
}

// At 120 bpm and 44100 Hz a beat is 22050 samples, so one of 24 ticks per beat is 918.75 samples.
double beatsPerSample (double bpm = 120.0, double rate = 44100.0) { return bpm / 60.0 / rate; }
}

TEST (MidiClock, TicksFollowTheSongGridFromTheStart)
{
    MidiClockSync clock;
    // Ticks fall at 0, 918.75 and 1837.5, which round to 0, 919 and 1838; the pointer to 0 comes
    // before the first tick.
    EXPECT_EQ (run (clock, at (0.0, true), 2048),
               (std::vector<std::string> { "F2 0@0", "F8@0", "F8@919", "F8@1838" }));
}

TEST (MidiClock, StoppedTransportSendsStopAndSongPositionOnce)
{
    MidiClockSync clock;
    // 2.3 beats are 9.2 sixteenths, sent as 10. A repeated identical stopped block sends nothing,
    // but a new position sends stop and pointer again.
    EXPECT_EQ (run (clock, at (2.3, false), 512), (std::vector<std::string> { "FC@0", "F2 10@0" }));
    EXPECT_TRUE (run (clock, at (2.3, false), 512).empty());
    EXPECT_EQ (run (clock, at (8.0, false), 512), (std::vector<std::string> { "FC@0", "F2 32@0" }));
}

TEST (MidiClock, StartContinuesAtTheNextSixteenth)
{
    MidiClockSync clock;
    run (clock, at (1.1, false), 512);

    const auto list = run (clock, at (1.1, true), 4096);
    // The next sixteenth is 1.25, and (1.25 - 1.1) × 22050 = 3307.5, so continue lands at 3308.
    EXPECT_EQ (without (list, "F8"), (std::vector<std::string> { "FB@3308" })); // not moved: no F2
    EXPECT_EQ (list.front(), "F8@558");                                         // ticks before 1.25 too
}

TEST (MidiClock, LoopStopsAheadOfItsEndAndContinuesAfterTheJump)
{
    MidiClockSync clock;
    auto p = at (4.0, true);
    p.isLooping = true;
    p.ppqLoopStart = 4.0;
    p.ppqLoopEnd = 8.0;

    // Play from 4 to just past 8 in blocks of 512.
    std::vector<std::string> stops;
    double beat = 4.0;
    int samplesBeforeEnd = -1;

    while (beat < 8.0)
    {
        p.ppqPosition = beat;
        for (const auto& s : run (clock, p, 512))
            if (s.rfind ("FC", 0) == 0)
            {
                stops.push_back (s);
                const int sample = std::stoi (s.substr (3));
                // Turns the stop's sample offset back into beats to measure how far ahead of the
                // loop end it was sent.
                samplesBeforeEnd = (int) std::lround ((8.0 - (beat + sample * beatsPerSample())) / beatsPerSample());
            }
        beat += 512 * beatsPerSample();
    }

    ASSERT_EQ (stops.size(), 1u);
    EXPECT_GE (samplesBeforeEnd, 0);
    // At most one tick (919 samples) before the end.
    EXPECT_LE (samplesBeforeEnd, 919);

    // The host jumps back to the loop start.
    p.ppqPosition = 4.0;
    // Back at 4.0, the jump sends a pointer of 16 sixteenths and then continue at the start of the
    // block.
    EXPECT_EQ (without (run (clock, p, 512), "F8"), (std::vector<std::string> { "F2 16@0", "FB@0" }));
}

TEST (MidiClock, SteadySongWithVaryingBlocksSendsOnlyTicks)
{
    MidiClockSync clock;
    double beat = 0.0;
    run (clock, at (beat, true), 256);
    beat += 256 * beatsPerSample();

    int ticks = 0;
    juce::int64 samples = 256;

    for (int n : { 64, 512, 2048, 100, 1, 333, 4096, 64, 1024 })
    {
        const auto list = run (clock, at (beat, true), n);
        EXPECT_TRUE (without (list, "F8").empty()) << "block of " << n;
        ticks += (int) list.size();
        beat += n * beatsPerSample();
        samples += n;
    }

    // The blocks total 8498 samples. Nine ticks follow the one at 0 before sample 8498, and (8498
    // - 1) / 919 = 9.
    EXPECT_EQ (ticks, (int) ((samples - 1) / 919 - 0)); // every tick after the first block's
}

TEST (MidiClock, TempoChangesAndTempoZero)
{
    MidiClockSync clock;
    run (clock, at (0.0, true, 120.0), 512);
    const auto fast = run (clock, at (512 * beatsPerSample(), true, 240.0), 4096);
    EXPECT_TRUE (without (fast, "F8").empty());  // a tempo change is no jump
    ASSERT_FALSE (fast.empty());
    // After 512 samples at 120 bpm the song is at 0.02322 beats. The tick at 1/24 beat is 0.018447
    // beats away, which is 203 samples at 240 bpm.
    EXPECT_EQ (fast.front(), "F8@203");           // 459-sample ticks on the new tempo's grid

    MidiClockSync still;
    // At tempo 0 the first block sends only the pointer and the next block sends nothing.
    EXPECT_TRUE (without (run (still, at (0.0, true, 0.0), 512), "F2").empty());
    EXPECT_TRUE (run (still, at (0.0, true, 0.0), 512).empty());

    MidiClockSync noRate;
    // A sample rate of 0 must not abort.
    EXPECT_NO_FATAL_FAILURE (run (noRate, at (1.0, true), 64, 0.0));
}

// Pre-roll starts at the song's start; a position past the pointer's 14 bits stays at its end.
TEST (ParameterRoadClock, SongPositionStaysInsideItsFourteenBits)
{
    // 4095.75 beats are 16383 sixteenths, the largest 14-bit value. Negative beats give 0.
    const struct { double beats; const char* pointer; } cases[] = {
        { -2.5, "F2 0@0" }, { -0.1, "F2 0@0" }, { 2.3, "F2 10@0" }, { 4095.75, "F2 16383@0" }, { 5000.0, "F2 16383@0" },
    };

    for (const auto& c : cases)
    {
        MidiClockSync stopped;
        EXPECT_EQ (run (stopped, at (c.beats, false), 512), (std::vector<std::string> { "FC@0", c.pointer })) << c.beats;

        MidiClockSync starting;
        // A transport that is already playing also sends the same clamped pointer before its
        // ticks.
        EXPECT_EQ (without (run (starting, at (c.beats, true), 16), "F8").front(), c.pointer) << c.beats;
    }
}
