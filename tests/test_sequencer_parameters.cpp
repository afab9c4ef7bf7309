/*
 * Checks that fillSequencerParameterTable labels entries 231 to 952 and 1000 to 1004 with the
 * expected names and ranges. Entry 1002 is filled with other values beforehand, so the test can
 * see that only its label, minimum and maximum are replaced. The sequencer entries end up with
 * empty names, group 22 and zero geometry.
 */
#include <gtest/gtest.h>
#include "core/ParameterTable.h"
#include "core/SequencerParameterTable.h"

TEST (SequencerParameters, NamesAndRangesByTrackAndStep)
{
    ParameterTable t;
    // Pre-fills entry 1002 with values that the filler never writes, so any field it leaves alone
    // still shows them.
    t.setEntry (1002, "stale", "long", 5, 6, 7, 8.0f, 1, 2, 3, 4, 3, 12);
    fillSequencerParameterTable (t);

    struct Row { int index; const char* label; int minimum; float maximum; };

    // Spot checks sit at the edges of each block. Tie flags run from 273 to 312: 40 bytes, eight
    // per track for five tracks. The track 2 velocities start at 505, 128 bytes after track 1's at
    // 377.
    for (const auto& r : { Row { 231, "Sequencer Length", 1, 64.0f }, Row { 232, "eM_MainNull", 0, 1.0f },
                           Row { 233, "eM_Seq1RestFlags 1", 0, 255.0f }, Row { 272, "eM_Seq5RestFlags 8", 0, 255.0f },
                           Row { 273, "eM_Seq1TieFlags 1", 0, 255.0f }, Row { 312, "eM_Seq5TieFlags 8", 0, 255.0f },
                           Row { 313, "eM_Step1Note1_1", 0, 255.0f }, Row { 376, "eM_Step1Note1_64", 0, 255.0f },
                           Row { 377, "eM_Step1Vel1_1", 0, 127.0f }, Row { 441, "eM_StepNote2_1", 0, 255.0f },
                           Row { 505, "eM_StepVel2_1", 0, 127.0f }, Row { 862, "eM_StepNote5_38", 0, 255.0f },
                           Row { 952, "eM_StepVel5_64", 0, 127.0f }, Row { 1000, "BANK", 0, 15.0f },
                           Row { 1001, "PROGRAM", 0, 15.0f }, Row { 1002, "SEQUENCER PLAY", 0, 1.0f },
                           Row { 1003, "SEQUENCER REC", 0, 1.0f }, Row { 1004, "VOLUME", 0, 127.0f } })
    {
        const auto i = (size_t) r.index;
        EXPECT_EQ (t.label[i], r.label) << r.index;
        EXPECT_EQ (t.minimum[i], r.minimum) << r.index;
        EXPECT_EQ (t.getMaximum (r.index), r.maximum) << r.index;
    }

    juce::StringArray labels;

    // All 722 entries from 231 to 952 have the same blank layout: no name, group 22, zero position
    // and size, control kind -1 and display type 0.
    for (int i = 231; i <= 952; ++i)
    {
        const auto u = (size_t) i;
        labels.add (t.label[u]);
        ASSERT_TRUE (t.name[u].isEmpty() && t.section[u] == 0 && t.group[u] == 22 && t.x[u] == 0 && t.y[u] == 0
                     && t.width[u] == 0 && t.height[u] == 0 && t.controlKind[u] == -1 && t.displayType[u] == 0) << i;
    }

    for (int i = 1000; i <= 1004; ++i)
        labels.add (t.label[(size_t) i]);

    labels.removeDuplicates (false);
    // 722 sequencer labels plus 5 pseudo-parameter labels give 727, so no two labels are the same.
    EXPECT_EQ (labels.size(), 727);

    // Only label, minimum and maximum of the pseudo parameters are written.
    EXPECT_EQ (t.name[1002], "long");
    EXPECT_EQ (t.section[1002], 5);
    EXPECT_EQ (t.displayType[1002], 12);
    // The entries just outside the block, 230 and 953, stay unlabelled.
    EXPECT_TRUE (t.label[953].isEmpty());
    EXPECT_TRUE (t.label[230].isEmpty());
}
