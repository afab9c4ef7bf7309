/*
 * Fills the sequencer rows 231-952 and the labels and ranges of 1000-1004. Sequence rows get every
 * column written: section 0, group 22, no geometry or control, display type 0. The pseudo rows
 * 1000-1004 get only label, minimum and maximum.
 */
#include "SequencerParameterTable.h"
#include "ParameterTable.h"

namespace
{
// Writes every column of the row with no host name, so values show as plain numbers through
// display type 0.
void setSequenceEntry (ParameterTable& t, int index, const juce::String& label, int minimum, float maximum)
{
    t.setEntry (index, label, {}, 0, 22, minimum, maximum, 0, 0, 0, 0, KindNone, 0);
}

// Only label, minimum and maximum change; every other column keeps whatever the table already held
// for the row.
void setPseudoEntry (ParameterTable& t, int index, const char* label, float maximum)
{
    t.label[(size_t) index] = label;
    t.minimum[(size_t) index] = 0;
    t.setMaximum (index, maximum);
}
}

void fillSequencerParameterTable (ParameterTable& t)
{
    setSequenceEntry (t, 231, "Sequencer Length", 1, 64.0f);
    setSequenceEntry (t, 232, "eM_MainNull", 0, 1.0f);

    // Eight flag bytes per track: rest flags take 233-272 and tie flags 273-312, e.g. track index
    // 2, byte 3 is row 233 + 16 + 3 = 252.
    for (int track = 0; track < 5; ++track)
        for (int b = 0; b < 8; ++b)
            setSequenceEntry (t, 233 + 8 * track + b,
                              "eM_Seq" + juce::String (track + 1) + "RestFlags " + juce::String (b + 1), 0, 255.0f);

    for (int track = 0; track < 5; ++track)
        for (int b = 0; b < 8; ++b)
            setSequenceEntry (t, 273 + 8 * track + b,
                              "eM_Seq" + juce::String (track + 1) + "TieFlags " + juce::String (b + 1), 0, 255.0f);

    for (int track = 0; track < 5; ++track)
    {
        // Track 1 carries its number twice in these names, the others once.
        const auto noteStem = track == 0 ? juce::String ("eM_Step1Note1_") : "eM_StepNote" + juce::String (track + 1) + "_";
        const auto velStem = track == 0 ? juce::String ("eM_Step1Vel1_") : "eM_StepVel" + juce::String (track + 1) + "_";

        // Each track owns a 128-row block, notes first, then velocities: track index 1, step 0 is
        // note row 441 named eM_StepNote2_1, and its velocity is row 505.
        for (int s = 0; s < 64; ++s)
            setSequenceEntry (t, 313 + 128 * track + s, noteStem + juce::String (s + 1), 0, 255.0f);

        for (int s = 0; s < 64; ++s)
            setSequenceEntry (t, 377 + 128 * track + s, velStem + juce::String (s + 1), 0, 127.0f);
    }

    setPseudoEntry (t, 1002, "SEQUENCER PLAY", 1.0f);
    setPseudoEntry (t, 1003, "SEQUENCER REC", 1.0f);
    setPseudoEntry (t, 1004, "VOLUME", 127.0f);
    setPseudoEntry (t, 1000, "BANK", 15.0f);
    setPseudoEntry (t, 1001, "PROGRAM", 15.0f);
}
