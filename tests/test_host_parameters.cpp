/*
 * Checks the processor's legacy host-parameter interface: the one-to-one map between host and
 * device indexes, host names, normalised values and their texts, and clamping into 0..1. It also
 * reads a value on another thread while the table rewrites a maximum. Each test gets a fresh
 * processor from the fixture. The deprecated getParameter family is called directly, which is why
 * the deprecation warning is silenced for the whole file.
 */
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include "core/PluginProcessor.h"
#include "core/ValueTexts.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
struct HostParameters : ::testing::Test
{
    MorvikAudioProcessor p;
};
}

TEST_F (HostParameters, MapsInvertEachOtherOverAllMappedIndexes)
{
    std::set<int> devices;

    // The first 862 host indexes are mapped. Each must reach a distinct device index whose reverse
    // entry points back to the same host index.
    for (int h = 0; h < 862; ++h)
    {
        const int d = p.parameterMap.hostToDevice[(size_t) h];
        ASSERT_TRUE (devices.insert (d).second) << "device " << d << " twice";
        ASSERT_EQ (p.parameterMap.deviceToHost[(size_t) d], h);
    }

    struct Pair { int host, device; };
    for (const auto& c : { Pair { 0, 1000 }, Pair { 3, 34 }, Pair { 15, 27 }, Pair { 135, 22 }, Pair { 136, 231 },
                           Pair { 137, 233 }, Pair { 216, 312 }, Pair { 217, 313 }, Pair { 218, 377 },
                           Pair { 219, 441 }, Pair { 595, 862 }, Pair { 856, 952 }, Pair { 861, 73 } })
        EXPECT_EQ (p.parameterMap.hostToDevice[(size_t) c.host], c.device) << c.host;

    // Entries without a host parameter stay marked.
    for (int d : { 4, 28, 195, 215, 232 })
        EXPECT_LT (p.parameterMap.deviceToHost[(size_t) d], 0) << d;
}

TEST_F (HostParameters, NamesOfTheHost)
{
    struct Name { int host; const char* text; };

    // Controller entries named "CC# n" sit at 862 + n, some with names of their own (863 MOD
    // WHEEL, 869 VOLUME). "AT# n" sits at 990 + n, then PITCHBEND at 1118 and CHANNELPRESS at
    // 1119. 1120 and −1 have no name.
    for (const auto& c : { Name { 0, "BANK" }, Name { 1, "PROGRAM" }, Name { 2, "VOLUME" }, Name { 3, "PROGRAM VOL" },
                           Name { 4, "SEQUENCER PLAY" }, Name { 5, "SEQUENCER REC" }, Name { 15, "CUTOFF" },
                           Name { 33, "OSC 1 OCTAVE" }, Name { 136, "Sequencer Length" }, Name { 595, "eM_StepNote5_38" },
                           Name { 862, "CC# 0" }, Name { 863, "MOD WHEEL" }, Name { 869, "VOLUME" }, Name { 870, "CC# 8" },
                           Name { 990, "AT# 0" }, Name { 995, "AT# 5" }, Name { 1117, "AT# 127" },
                           Name { 1118, "PITCHBEND" }, Name { 1119, "CHANNELPRESS" }, Name { 1120, "" }, Name { -1, "" } })
        EXPECT_EQ (p.getParameterName (c.host), c.text) << c.host;
}

TEST_F (HostParameters, ValuesAndTexts)
{
    auto& link = p.getDeviceLink();

    // Host 869, controller 7, starts at 100 of 127.
    EXPECT_FLOAT_EQ (p.getParameter (869), 100.0f / 127.0f);
    EXPECT_EQ (p.getParameterText (869), "100");
    EXPECT_EQ (p.getParameter (862), 0.0f);
    EXPECT_EQ (p.getParameter (1118), 0.0f);

    link.currentBank = 0;
    link.currentProgram = 3;
    EXPECT_EQ (p.getParameter (0), 0.0f);
    EXPECT_EQ (p.getParameterText (0), formatBankName (0, false, false) + ": ");
    // Program 3 of 16 normalises as 3 / 15 = 0.2. Its text joins the two-digit number with the
    // program's name.
    EXPECT_FLOAT_EQ (p.getParameter (1), 0.2f);
    EXPECT_EQ (p.getParameterText (1), "03 " + link.getBank (0)->getProgramName (3));
    EXPECT_FLOAT_EQ (p.getParameter (2), 100.0f / 127.0f);
    EXPECT_EQ (p.getParameterText (4), "OFF");

    // CUTOFF is 16-bit: 1023 of 1023 in the default edit buffer.
    EXPECT_FLOAT_EQ (p.getParameter (15), 1.0f);
    // Device index 27 is host 15 (CUTOFF), per the map checked above, so writing 511 there reads
    // 511 / 1023.
    link.setEditBufferValue (27, 511);
    EXPECT_FLOAT_EQ (p.getParameter (15), 511.0f / 1023.0f);
    EXPECT_EQ (p.getParameterText (15), "511");

    // Texts by display type: a note name (KEY SPLIT NOTE) and an FX type.
    EXPECT_EQ (p.getParameterName (132), "KEY SPLIT NOTE");
    EXPECT_EQ (p.getParameterText (132), "G1");
    EXPECT_EQ (p.getParameterName (21), "FX TYPE");
    EXPECT_EQ (p.getParameterText (21), "BBD DELAY");

    // The fifth track's upper cells are inert on the host side.
    EXPECT_EQ (p.getParameter (595), 0.0f);
    EXPECT_EQ (p.getParameterText (595), "");
    EXPECT_EQ (p.getParameter (5000), 0.0f);
}

TEST_F (HostParameters, NormalisedValuesStayWithinZeroToOne)
{
    auto& link = p.getDeviceLink();

    // A byte above its parameter's maximum (from a dump or a file) still reads as at most 1.
    link.setEditBufferValue (23, 255);   // OSC 1 LEVEL, 0..127
    // A byte of 255 against a maximum of 127 must clamp to exactly 1, and a negative volume must
    // clamp to 0.
    EXPECT_EQ (p.getParameter (9), 1.0f);
    link.volume = -4;
    EXPECT_EQ (p.getParameter (2), 0.0f);

    // Every host index from 0 to 1119, controllers included, must read within 0..1.
    for (int h = 0; h < 1120; ++h)
    {
        const float v = p.getParameter (h);
        ASSERT_TRUE (v >= 0.0f && v <= 1.0f) << h;
    }
}

// The effects section rewrites entry 47's maximum while the host reads the parameter.
namespace
{
struct HostParametersThreads : HostParameters {};
}

// One thread keeps reading host 23 while this thread flips entry 47's maximum between 127 and 255
// twenty thousand times, and every read must stay within 0..1. The atomic flag ends the reader's
// loop before join.
TEST_F (HostParametersThreads, RewritingAMaximumWhileTheHostReadsIsSafe)
{
    std::atomic<bool> stop { false };
    std::thread host ([&]
    {
        while (! stop.load())
        {
            const float v = p.getParameter (23); // FX DEPTH/MIX, entry 47
            ASSERT_TRUE (v >= 0.0f && v <= 1.0f);
        }
    });

    for (int i = 0; i < 20000; ++i)
        p.table.setMaximum (47, (i % 2) ? 127.0f : 255.0f);

    stop = true;
    host.join();
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
