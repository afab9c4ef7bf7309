/*
 * Checks the table that fillSynthParameterTable builds for entries 0 to 230: which entries get a
 * panel control, and their sections, rectangles, value ranges, texts and display types, and which
 * entries stay blank. The ParameterTableSynth fixture fills one shared table once per suite, and
 * every test only reads it, so the order of the tests does not matter. entriesWhere scans only
 * that synth range, so entries above 230 are checked only where a test loops over them itself. The
 * last test builds its own table over stale values to show that the fill overwrites every synth
 * entry and stops before 231.
 */
#include <gtest/gtest.h>

#include "../core/SynthParameterTable.h"
#include "../core/ValueTexts.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// Highest entry index the synth fill owns; entry 231 onward is left alone by the fill, as the
// stale-data test shows.
constexpr int lastSynthEntry = 230;

// Both ends are included, so range (45, 51) holds seven values; a first greater than last gives an
// empty set.
std::set<int> range (int first, int last)
{
    std::set<int> s;
    for (int i = first; i <= last; ++i)
        s.insert (i);
    return s;
}

// Set union: a value found in more than one part counts once, which the 74-entry count in the last
// test relies on.
std::set<int> unite (std::initializer_list<std::set<int>> parts)
{
    std::set<int> s;
    for (const auto& p : parts)
        s.insert (p.begin(), p.end());
    return s;
}

class ParameterTableSynth : public ::testing::Test
{
protected:
    // Runs once before the suite's first test; the static table is then shared by all its tests,
    // which must not change it.
    static void SetUpTestSuite()
    {
        table = std::make_unique<ParameterTable>();
        fillSynthParameterTable (*table);
    }

    static void TearDownTestSuite() { table.reset(); }

    // An entry has a panel control exactly when its kind is anything but KindNone.
    static bool hasControl (int i) { return table->controlKind[(size_t) i] != KindNone; }

    // Applies pred to every index from 0 to lastSynthEntry and returns the matching ones in
    // ascending order.
    static std::set<int> entriesWhere (const std::function<bool (int)>& pred)
    {
        std::set<int> s;
        for (int i = 0; i <= lastSynthEntry; ++i)
            if (pred (i))
                s.insert (i);
        return s;
    }

    static std::unique_ptr<ParameterTable> table;
};

std::unique_ptr<ParameterTable> ParameterTableSynth::table;
} // namespace

TEST_F (ParameterTableSynth, HasExactly136PanelControlsAllInsideTheSynthRange)
{
    // 136 controls plus the 21 name and category entries (195 to 215) plus 74 blanks make up all
    // 231 entries from 0 to 230.
    EXPECT_EQ (entriesWhere (hasControl).size(), 136u);

    // No entry past the synth range may carry a control after the synth fill.
    for (int i = lastSynthEntry + 1; i < ParameterTableSize; ++i)
        ASSERT_EQ (table->controlKind[(size_t) i], KindNone) << i;

    const std::set<int> kinds = { KindValueField, KindKnob, KindOctaveKnob, KindPositionKnob,
                                  KindLampColumn, KindRoutingButton, KindSwitch };

    // Each control must use one of the seven listed kinds, so an unset or unknown kind fails here
    // with its index.
    for (int i : entriesWhere (hasControl))
        EXPECT_EQ (kinds.count (table->controlKind[(size_t) i]), 1u) << i;
}

TEST_F (ParameterTableSynth, EachSectionBuildsExactlyItsEntries)
{
    // Keys are section numbers and each set is every control index that section must hold, no more
    // and no fewer, so a control filed under the wrong section fails both sets.
    const std::map<int, std::set<int>> expected = {
        { 1, { 0, 1, 2, 3, 6, 7, 10, 11, 12, 182 } },
        { 2, { 23, 24, 25, 26, 177 } },
        { 3, { 31, 34 } },
        { 4, { 27, 29, 30 } },
        { 5, { 43, 44 } },
        { 6, { 100, 107 } },
        { 7, { 83, 86, 89, 92, 95, 98, 178 } },
        { 8, { 84, 87, 90, 93, 96, 99, 179 } },
        { 10, range (45, 51) },
        { 11, { 54, 56, 57, 58, 59, 60 } },
        { 12, unite ({ range (63, 73), range (75, 78) }) },
        { 13, unite ({ range (109, 140), range (157, 172) }) },
        { 14, { 173, 222 } },
        { 15, { 218, 219, 220, 221, 223 } },
        { 16, { 8, 9, 19, 20 } },
        { 17, { 35, 36, 37, 174, 175 } },
        { 20, { 21, 22, 181, 228, 229, 230 } },
    };

    std::map<int, std::set<int>> actual;
    // Groups the controls by their section field; comparing the whole maps catches both missing
    // and extra entries.
    for (int i : entriesWhere (hasControl))
        actual[table->section[(size_t) i]].insert (i);

    EXPECT_EQ (actual, expected);
}

TEST_F (ParameterTableSynth, OnlyTheSwappedPairsShareARectangle)
{
    // Two entries share a spot only when the section and all four rectangle values match; the same
    // rectangle in different sections is allowed.
    auto sameSpot = [] (int a, int b)
    {
        const auto ia = (size_t) a, ib = (size_t) b;
        return table->section[ia] == table->section[ib]
            && table->x[ia] == table->x[ib] && table->y[ia] == table->y[ib]
            && table->width[ia] == table->width[ib] && table->height[ia] == table->height[ib];
    };

    std::set<std::pair<int, int>> shared;
    const auto controls = entriesWhere (hasControl);

    // a < b keeps each pair once and never compares an entry with itself.
    for (int a : controls)
        for (int b : controls)
            if (a < b && sameSpot (a, b))
                shared.insert ({ a, b });

    // Only these two pairs may overlap; any other pair drawn on one rectangle fails.
    const std::set<std::pair<int, int>> expected = { { 48, 51 }, { 63, 73 } };
    EXPECT_EQ (shared, expected);
}

TEST_F (ParameterTableSynth, RangesAreWholeAndOnlyTempoStartsAboveZero)
{
    for (int i : entriesWhere (hasControl))
    {
        const auto idx = (size_t) i;
        const float max = table->getMaximum (i);

        // A maximum with a fraction fails, for example 127.5 against its floor 127.
        EXPECT_EQ (max, std::floor (max)) << i;
        EXPECT_GT (max, (float) table->minimum[idx]) << i;
        // Entry 173 (BPM) starts at 30; every other control starts at 0.
        EXPECT_EQ (table->minimum[idx], i == 173 ? 30 : 0) << i;
        EXPECT_GT (table->width[idx], 0) << i;
        EXPECT_GT (table->height[idx], 0) << i;
    }

    EXPECT_EQ (table->getMaximum (173), 250.0f);
    EXPECT_EQ (table->getMaximum (2), 1400.0f);
    EXPECT_EQ (table->getMaximum (27), 1023.0f);
}

// A wrong display type or maximum shows up as a value the panel's popup cannot name.
TEST_F (ParameterTableSynth, EveryValueInRangeHasAText)
{
    for (int i : entriesWhere (hasControl))
    {
        const auto idx = (size_t) i;

        // Walks every integer from the minimum to the maximum inclusive, for example 221 values
        // for entry 173 (30 to 250).
        for (int v = table->minimum[idx]; v <= (int) table->getMaximum (i); ++v)
        {
            const auto t = formatParameterValue (table->displayType[idx], v);
            EXPECT_TRUE (t.isNotEmpty() && t != "*/*") << "entry " << i << ", value " << v;
        }
    }
}

TEST_F (ParameterTableSynth, HostSeesLabelWhereLongNameIsEmpty)
{
    const auto noName = entriesWhere ([] (int i) { return hasControl (i) && table->name[(size_t) i].isEmpty(); });
    const auto noLabel = entriesWhere ([] (int i) { return hasControl (i) && table->label[(size_t) i].isEmpty(); });

    // The two sets share no index, so each control has at least a label or a name for the host to
    // show.
    EXPECT_EQ (noName, (std::set<int> { 19, 26, 27, 29, 30, 31, 34, 43, 44, 107 }));
    EXPECT_EQ (noLabel, (std::set<int> { 22, 100 }));

    EXPECT_EQ (table->name[22].toStdString(), "P.B. RANGE DOWN");
    EXPECT_EQ (table->label[27].toStdString(), "CUTOFF");

    // Entries 157 to 172 share one label that starts with a space; only the name tells them apart.
    for (int i = 157; i <= 172; ++i)
        EXPECT_EQ (table->label[(size_t) i].toStdString(), " DESTINATION") << i;

    EXPECT_EQ (table->name[157].toStdString(), "MOD 1 DESTINATION");
    EXPECT_EQ (table->name[172].toStdString(), "MOD 16 DESTINATION");
}

TEST_F (ParameterTableSynth, SpotRowsHoldEveryColumn)
{
    // One expected value per table column, in the order the checks below read them.
    struct Row
    {
        int index;
        const char* label;
        const char* name;
        int section, group, minimum, maximum, x, y, w, h, kind, disp;
    };

    const Row rows[] = {
        { 0, "OCTAVE", "OSC 1 OCTAVE", 1, 2, 0, 4, 24, 1, 82, 90, 9, 223 },
        { 3, "PITCH", "OSC 2 PITCH", 1, 3, 0, 1400, 119, 112, 78, 68, 3, 224 },
        { 19, "GLIDE MODE", "", 16, 4, 0, 3, 110, 141, 74, 36, 0, 9 },
        { 22, "", "P.B. RANGE DOWN", 20, 18, 0, 24, 620, 56, 90, 38, 0, 16 },
        { 27, "CUTOFF", "", 4, 5, 0, 1023, 108, 29, 116, 150, 3, 0 },
        { 36, "VOICES", "UNISON VOICES", 17, 15, 0, 5, 109, 27, 80, 65, 3, 191 },
        { 46, "TYPE", "FX TYPE", 10, 11, 0, 12, 62, 47, 80, 55, 0, 400 },
        { 67, "SHAPE", "LFO 1 SHAPE", 12, 13, 0, 4, 12, 20, 40, 100, 40, 11 },
        { 73, "FREQUENCY", "LFO 1 FREQUENCY", 12, 13, 0, 14, 54, 33, 72, 68, 3, 10 },
        { 100, "", "ENV AUX DESTINATION", 6, 7, 0, 54, 8, 66, 80, 20, 0, 7 },
        { 107, "ENV ROUTING", "", 6, 6, 0, 2, 12, 22, 76, 180, 51, 7 },
        { 124, "SOURCE", "MOD 16 SOURCE", 13, 17, 0, 19, 948, 238, 100, 38, 0, 17 },
        { 133, "AMOUNT", "MOD 9 AMOUNT", 13, 17, 0, 254, 30, 280, 63, 65, 3, 21 },
        { 173, "BPM", "TEMPO BPM", 14, 19, 30, 250, 3, 33, 80, 68, 3, 6 },
        { 181, "ENV REPEAT", "ENVELOPE REPEAT", 20, 18, 0, 3, 720, 14, 90, 38, 0, 478 },
        { 182, "FILTER BYPASS", "OSC 2 FILTER BYPASS", 1, 0, 0, 1, 312, 142, 84, 30, 101, 12 },
        { 221, "REPEAT", "ARP REPEAT", 15, 20, 0, 3, 76, 111, 100, 80, 33, 4 },
        { 229, "SPLIT NOTE", "KEY SPLIT NOTE", 20, 16, 0, 127, 540, 14, 70, 48, 0, 13 },
        { 230, "-2 OCT", "KEY -2 OCT ON", 20, 16, 0, 1, 392, 14, 70, 46, 101, 0 },
    };

    // SCOPED_TRACE adds the entry index to every failure inside the loop.
    for (const auto& r : rows)
    {
        const auto i = (size_t) r.index;
        SCOPED_TRACE (r.index);
        EXPECT_EQ (table->label[i].toStdString(), r.label);
        EXPECT_EQ (table->name[i].toStdString(), r.name);
        EXPECT_EQ (table->section[i], r.section);
        EXPECT_EQ (table->group[i], r.group);
        EXPECT_EQ (table->minimum[i], r.minimum);
        // Compared as float because getMaximum returns float while the row holds an int.
        EXPECT_EQ (table->getMaximum (r.index), (float) r.maximum);
        EXPECT_EQ (table->x[i], r.x);
        EXPECT_EQ (table->y[i], r.y);
        EXPECT_EQ (table->width[i], r.w);
        EXPECT_EQ (table->height[i], r.h);
        EXPECT_EQ (table->controlKind[i], r.kind);
        EXPECT_EQ (table->displayType[i], r.disp);
    }
}

TEST_F (ParameterTableSynth, NameAndCategoryBytesHaveRangesButNoControl)
{
    // Entries 195 to 214 are the twenty name characters and 215 is the category; they carry data
    // ranges but no panel control.
    for (int i = 195; i <= 215; ++i)
    {
        const auto idx = (size_t) i;
        SCOPED_TRACE (i);
        EXPECT_EQ (table->controlKind[idx], KindNone);
        EXPECT_EQ (table->displayType[idx], 0);
        EXPECT_TRUE (table->name[idx].isEmpty());
        EXPECT_EQ (table->group[idx], 0);
        EXPECT_EQ (table->width[idx], 0);
        EXPECT_EQ (table->section[idx], i == 215 ? 101 : 100);
        EXPECT_EQ (table->minimum[idx], i == 215 ? 0 : 32);
        // Name characters run from 32 to 126, the category from 0 to 127.
        EXPECT_EQ (table->getMaximum (i), i == 215 ? 127.0f : 126.0f);
    }

    EXPECT_EQ (table->label[195].toStdString(), "Name Char 1");
    EXPECT_EQ (table->label[204].toStdString(), "Name Char 10");
    EXPECT_EQ (table->label[214].toStdString(), "Name Char 20");
    EXPECT_EQ (table->label[215].toStdString(), "Category");
}

// Everything else in 0-230 is blank, including the high bytes 4, 5 and 28 of the
// 16-bit values. Filling over a table that held other data must clear them too.
TEST (ParameterTableFill, UnnamedEntriesAreClearedEvenOverStaleData)
{
    auto table = std::make_unique<ParameterTable>();
    // Also fills one entry past the synth range, so the last check can see that the fill did not
    // touch entry 231.
    for (int i = 0; i <= lastSynthEntry + 1; ++i)
        table->setEntry (i, "stale", "stale", 9, 9, 9, 9.0f, 9, 9, 9, 9, KindKnob, 7);

    fillSynthParameterTable (*table);

    const std::set<int> blank = unite ({
        { 4, 5, 28, 32, 33, 52, 53, 55, 61, 62, 74, 85, 88, 91, 94, 97, 108, 176, 180, 216, 217 },
        range (13, 18), range (38, 42), range (79, 82), range (101, 106), range (141, 156),
        range (183, 194), range (224, 227) });

    // 21 single entries plus 53 from the seven ranges (6 + 5 + 4 + 6 + 16 + 12 + 4).
    ASSERT_EQ (blank.size(), 74u);

    for (int i = 0; i <= lastSynthEntry; ++i)
    {
        const auto idx = (size_t) i;
        const bool isBlank = blank.count (i) != 0;
        SCOPED_TRACE (i);

        // No entry in 0 to 230 keeps the stale label, whether it became a control, a data entry or
        // a blank.
        EXPECT_EQ (table->label[idx] == "stale", false);

        if (! isBlank)
            continue;

        EXPECT_TRUE (table->label[idx].isEmpty());
        EXPECT_TRUE (table->name[idx].isEmpty());
        EXPECT_EQ (table->section[idx], 0);
        EXPECT_EQ (table->group[idx], 0);
        EXPECT_EQ (table->minimum[idx], 0);
        EXPECT_EQ (table->getMaximum (i), 0.0f);
        EXPECT_EQ (table->x[idx] + table->y[idx] + table->width[idx] + table->height[idx], 0);
        EXPECT_EQ (table->controlKind[idx], KindNone);
        EXPECT_EQ (table->displayType[idx], 0);
    }

    // The sequencer part is filled elsewhere; the synth fill leaves it alone.
    EXPECT_EQ (table->label[lastSynthEntry + 1].toStdString(), "stale");
}
