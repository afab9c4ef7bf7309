#include <gtest/gtest.h>

#include "../core/ValueTexts.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
struct TextCase
{
    int type;
    int value;
    const char* expected;
};

// Edges of each list, the synth's odd spellings, and the arithmetic types.
const TextCase textCases[] = {
    { 0, 0, "0" },       { 0, -1, "-1" },        { 0, 300, "300" },
    { 2, 0, "Up" },      { 2, 2, "Up+Down" },    { 2, 4, "Assign" },       { 2, 5, "*/*" },
    { 3, 0, "1 Octave" },{ 3, 2, "3 Octaves" },  { 3, 3, "*/*" },
    { 4, 3, "3" },       { 4, -1, "-1" },        { 4, 4, "*/*" },
    { 5, 3, "8 Triple" },{ 5, 5, "16 Triplet" }, { 5, 7, "64th" },         { 5, 8, "*/*" },
    { 6, 120, "120 bpm" },
    { 7, 0, "Off" },     { 7, 24, "Rev PreDly" },{ 7, 38, "Env 2 Release" },
    { 7, 39, "Mod 1 Amt" }, { 7, 54, "Mod 16 Amt" }, { 7, 55, "Vintage Amt" }, { 7, 56, "*/*" },
    { 9, 3, "Fixed Time A" }, { 9, 4, "*/*" },
    { 10, 0, "32 Steps" },{ 10, 7, "1.5 Steps" }, { 10, 9, "2/3 Steps" }, { 10, 15, "1/16 Step" }, { 10, 16, "*/*" },
    { 11, 2, "Rev. Saw" },{ 11, 4, "Random" },   { 11, 5, "" },            { 11, -1, "" },
    { 12, 0, "OFF" },    { 12, 1, "ON" },        { 12, 255, "ON" },        { 12, -1, "ON" },
    { 13, 0, "C0" },     { 13, 61, "C#5" },      { 13, 128, "*/*" },
    { 16, 0, "OFF" },    { 16, 1, "1 Semitones" }, { 16, 11, "11 Semitones" }, { 16, 12, "1 Octave" },
    { 16, 13, "13 Semitones" }, { 16, 23, "23 Semitones" }, { 16, 24, "2 Octaves" }, { 16, 25, "*/*" },
    { 17, 0, "Off" },    { 17, 7, "Voice Spread" }, { 17, 19, "Audio Out" }, { 17, 20, "*/*" },
    { 19, 2, "Last Note" }, { 19, 3, "*/*" },
    { 20, 0, "1 Voice" },{ 20, 1, "All Voices" }, { 20, 2, "" },
    { 21, 0, "-127" },   { 21, 254, "127" },
    { 22, 0, "-50" },    { 23, 64, "0" },
    { 161, 0, "OFF" },   { 161, 11, "11 Semitones" }, { 161, 12, "1 Octave" }, { 161, 13, "*/*" },
    { 191, 0, "1 Voice" },{ 191, 1, "2Voices" },  { 191, 4, "5Voices" },    { 191, 5, "Chord" },
    { 191, 6, "6" },     { 191, 127, "127" },     { 191, 128, "*/*" },      { 191, 200, "*/*" }, { 191, -1, "*/*" },
    { 223, 4, "2" },     { 223, 0, "-2" },
    { 224, 700, "0" },   { 224, 0, "-700" },      { 224, 1400, "700" },
    { 400, 0, "OFF" },   { 400, 2, "BBD DELAY" }, { 400, 11, "ROTAR SPKR" }, { 400, 12, "LO-FI" }, { 400, 13, "*/*" },
    { 477, 127, "127" }, { 477, 128, "*/*" },
    { 478, 0, "OFF" },   { 478, 3, "Env1 + Env2 " }, { 478, 4, "4 Steps" }, { 478, 15, "1/16 Step" }, { 478, 16, "*/*" },
    { 1, 0, "*/*" },     { 8, 5, "*/*" },         { -1, 0, "*/*" },         { 1000, 0, "*/*" },
};

const std::vector<int> knownTypes = { 0, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 16, 17, 19, 20, 21,
                                      22, 23, 161, 191, 223, 224, 400, 477, 478 };

// Formats through the production call and converts to std::string, so gtest can print both sides
// of a failed comparison.
std::string text (int type, int value)
{
    return formatParameterValue (type, value).toStdString();
}
} // namespace

TEST (ValueTexts, FormatsEachDisplayTypeAsListed)
{
    // The streamed type and value identify the failing row, since all rows share one EXPECT line.
    for (const auto& c : textCases)
        EXPECT_EQ (text (c.type, c.value), c.expected) << "type " << c.type << ", value " << c.value;
}

// Counting the named values of each list over a wide sweep catches a list that is too
// short or too long, a shifted fallback, and any out-of-range read (the sweep runs
// every type over -1..300).
TEST (ValueTexts, EachListNamesExactlyItsValues)
{
    // named is the list length: values 0..named-1 must each give a distinct non-fallback text.
    // fallback is the text every other value must give.
    struct ListCount { int type; int named; const char* fallback; };
    const ListCount lists[] = {
        { 2, 5, "*/*" },  { 3, 3, "*/*" },   { 5, 8, "*/*" },   { 7, 56, "*/*" },  { 9, 4, "*/*" },
        { 10, 16, "*/*" },{ 11, 5, "" },     { 16, 25, "*/*" }, { 17, 20, "*/*" }, { 19, 3, "*/*" },
        { 20, 2, "" },    { 161, 13, "*/*" },{ 191, 128, "*/*" },{ 400, 13, "*/*" },{ 478, 16, "*/*" },
        { 13, 128, "*/*" },
    };

    for (const auto& list : lists)
    {
        std::set<std::string> distinct;
        int named = 0;

        // -1 and values far past every list are included, so a list that reads past its end or
        // accepts negatives fails the range checks below. For example, type 11 gives "" at 5 and
        // -1, so only 0..4 are counted.
        for (int v = -1; v <= 300; ++v)
        {
            const auto t = text (list.type, v);

            // Any value equal to the fallback is skipped. The checks below then only see values
            // the list claims to name.
            if (t == list.fallback)
                continue;

            EXPECT_GE (v, 0) << "type " << list.type;
            EXPECT_LT (v, list.named) << "type " << list.type;
            EXPECT_NE (t, list.type == 11 || list.type == 20 ? "*/*" : "") << "type " << list.type << ", value " << v;
            distinct.insert (t);
            ++named;
        }

        // Together with the range checks, this proves the named values are exactly 0..named-1 with
        // no gaps.
        EXPECT_EQ (named, list.named) << "type " << list.type;
        // A set smaller than named means two values share a text.
        EXPECT_EQ ((int) distinct.size(), list.named) << "duplicate text in type " << list.type;
    }
}

TEST (ValueTexts, SweepOfEveryTypeNeverFailsAndUnknownTypesGiveFallback)
{
    for (int type = -1; type <= 500; ++type)
    {
        const bool known = std::find (knownTypes.begin(), knownTypes.end(), type) != knownTypes.end();

        for (int v = -1; v <= 300; ++v)
        {
            const auto t = text (type, v);

            if (! known)
            {
                // ASSERT stops the test at the first wrong type, rather than reporting up to 302
                // failures per type.
                ASSERT_EQ (t, "*/*") << "type " << type;
            }
        }
    }
}

TEST (ValueTexts, SingleListFunctionsMatchTheirDisplayType)
{
    // Each helper is paired with the display type whose list it should reproduce. ASSERT below
    // requires identical output, fallbacks included, over the whole sweep.
    const std::vector<std::pair<int, std::function<juce::String (int)>>> functions = {
        { 400, fxTypeName },        { 5, clockDivideName },     { 2, arpModeName },
        { 19, keyModeName },        { 17, modSourceName },      { 7, modDestinationName },
        { 10, clockedRateName },    { 11, lfoShapeName },       { 9, glideTypeName },
        { 16, bendRangeDownText },  { 161, bendRangeUpText },   { 13, noteName },
    };

    for (const auto& [type, fn] : functions)
        for (int v = -1; v <= 300; ++v)
            ASSERT_EQ (fn (v).toStdString(), text (type, v)) << "type " << type << ", value " << v;
}

TEST (ValueTexts, NoteNamesCoverMidiRangeOnly)
{
    EXPECT_EQ (noteName (0).toStdString(), "C0");
    EXPECT_EQ (noteName (11).toStdString(), "B0");
    EXPECT_EQ (noteName (12).toStdString(), "C1");
    // Octaves count from 0 at note 0, so 60 = 5 × 12 gives C5 and 70 = 5 × 12 + 10 gives A#5.
    EXPECT_EQ (noteName (60).toStdString(), "C5");
    EXPECT_EQ (noteName (70).toStdString(), "A#5");
    EXPECT_EQ (noteName (120).toStdString(), "C10");
    EXPECT_EQ (noteName (127).toStdString(), "G10");
    // Any value below 0 or above 127 is expected to give the fallback, not a wrapped note.
    EXPECT_EQ (noteName (-1).toStdString(), "*/*");
    EXPECT_EQ (noteName (-12).toStdString(), "*/*");
    EXPECT_EQ (noteName (128).toStdString(), "*/*");
}

TEST (ValueTexts, CategoryNames)
{
    // Index 0 names the unassigned category, 1..25 are names, and 26 and above or negatives fall
    // back.
    EXPECT_EQ (categoryName (0).toStdString(), "- Not Assigned -");
    EXPECT_EQ (categoryName (1).toStdString(), "Keys");
    EXPECT_EQ (categoryName (12).toStdString(), "Sub Bass");
    EXPECT_EQ (categoryName (13).toStdString(), "Brass");
    EXPECT_EQ (categoryName (24).toStdString(), "Sound FX");
    EXPECT_EQ (categoryName (25).toStdString(), "Arpeggiator");
    EXPECT_EQ (categoryName (26).toStdString(), "*/*");
    EXPECT_EQ (categoryName (-1).toStdString(), "*/*");
    EXPECT_EQ (categoryName (255).toStdString(), "*/*");
}

TEST (ValueTexts, BankNamesInAllThreeForms)
{
    struct BankCase { int bank; const char* shortForm; const char* upper; const char* mixed; };
    // Banks 0..15 are user and 16..31 factory. Within each, indexes 0..8 show digits 1..9 and
    // 9..15 show letters A..G; for example, bank 25 is 25 - 16 = 9, so A. Out-of-range banks give
    // an empty string in every form.
    const BankCase cases[] = {
        { 0, "U-1", "USER 1", "User 1" },
        { 8, "U-9", "USER 9", "User 9" },
        { 9, "U-A", "USER A", "User A" },
        { 15, "U-G", "USER G", "User G" },
        { 16, "F-1", "FACTORY 1", "Factory 1" },
        { 24, "F-9", "FACTORY 9", "Factory 9" },
        { 25, "F-A", "FACTORY A", "Factory A" },
        { 31, "F-G", "FACTORY G", "Factory G" },
        { 32, "", "", "" },
        { 300, "", "", "" },
        { -1, "", "", "" },
    };

    for (const auto& c : cases)
    {
        // The second flag only matters in the long form. With the first flag false, both calls are
        // expected to give the short form.
        EXPECT_EQ (formatBankName (c.bank, false, false).toStdString(), c.shortForm) << c.bank;
        EXPECT_EQ (formatBankName (c.bank, false, true).toStdString(), c.shortForm) << c.bank;
        // With the first flag true, the second flag picks upper case (true) or mixed case (false).
        EXPECT_EQ (formatBankName (c.bank, true, true).toStdString(), c.upper) << c.bank;
        EXPECT_EQ (formatBankName (c.bank, true, false).toStdString(), c.mixed) << c.bank;
        EXPECT_EQ (formatBankShortName (c.bank).toStdString(), c.shortForm) << c.bank;
    }
}

TEST (ValueTexts, ProgramEntryHasTwoDigitNumberBlankAndName)
{
    // Numbers are padded to at least two digits, wider numbers are left unpadded (127 stays 127),
    // and an empty name still leaves the trailing blank.
    EXPECT_EQ (formatProgramEntryText (12, "Lead").toStdString(), "12 Lead");
    EXPECT_EQ (formatProgramEntryText (3, "X").toStdString(), "03 X");
    EXPECT_EQ (formatProgramEntryText (5, "Basic Program").toStdString(), "05 Basic Program");
    EXPECT_EQ (formatProgramEntryText (0, {}).toStdString(), "00 ");
    EXPECT_EQ (formatProgramEntryText (127, "P").toStdString(), "127 P");
}

TEST (ValueTexts, PopupMenuLookHasBlackMenusWithGreyHighlight)
{
    auto lf = makePopupMenuLookAndFeel();
    ASSERT_NE (lf, nullptr);

    // getARGB packs alpha in the top byte, so 0xff000000 is opaque black and 0xff808080 opaque mid
    // grey.
    EXPECT_EQ (lf->findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xff000000u);
    EXPECT_EQ (lf->findColour (juce::PopupMenu::textColourId).getARGB(), 0xffffffffu);
    EXPECT_EQ (lf->findColour (juce::PopupMenu::headerTextColourId).getARGB(), 0xffffffffu);
    EXPECT_EQ (lf->findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0xff808080u);
    EXPECT_EQ (lf->findColour (juce::PopupMenu::highlightedTextColourId).getARGB(), 0xffffffffu);

    // Each call is a fresh object the caller owns.
    auto other = makePopupMenuLookAndFeel();
    EXPECT_NE (lf.get(), other.get());
}
