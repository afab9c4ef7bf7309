#include "ValueTexts.h"

#include <iterator>

namespace
{
const char* const unnamedText = "*/*";

template <size_t N>
juce::String pickName (const char* const (&names)[N], int value, const char* fallback = unnamedText)
{
    // The sign test comes first, so a negative value is rejected before the cast to size_t could
    // turn it into a huge index.
    if (value >= 0 && (size_t) value < N)
        return names[value];

    return fallback;
}

juce::String number (int value)
{
    return juce::String (value);
}

const char* const arpModes[] = { "Up", "Down", "Up+Down", "Random", "Assign" };

const char* const arpRanges[] = { "1 Octave", "2 Octaves", "3 Octaves" };

// "8 Triple" next to "16 Triplet" is what the synth's own display shows.
const char* const clockDivides[] = { "Half Note", "Quarter Note", "8th", "8 Triple",
                                     "16th", "16 Triplet", "32nd", "64th" };

const char* const modDestinations[] = {
    "Off", "Osc 1 Octave", "Osc 2 Octave", "Osc 1 Fine", "Osc 2 Fine", "Osc All Fine",
    "Osc 1 Shape", "Osc 2 Shape", "Osc All Shape", "Osc 1 Level", "Osc 2 Level",
    "Osc FM Lev", "Osc Sub Lev", "Noise", "Drive", "Cutoff", "Resonance", "Overdrive",
    "Panning", "FX Mix", "FX Time", "FX Misc", "Rev Mix", "Rev Size", "Rev PreDly",
    "Rev Decay", "Rev Tone", "LFO 1 Freq", "LFO 2 Freq", "LFO 1 Amt", "LFO 2 Amt",
    "Env 1 Amt", "Env 2 Amt", "Env 1 Attack", "Env 2 Attack", "Env 1 Decay",
    "Env 2 Decay", "Env 1 Release", "Env 2 Release",
    "Mod 1 Amt", "Mod 2 Amt", "Mod 3 Amt", "Mod 4 Amt", "Mod 5 Amt", "Mod 6 Amt",
    "Mod 7 Amt", "Mod 8 Amt", "Mod 9 Amt", "Mod 10 Amt", "Mod 11 Amt", "Mod 12 Amt",
    "Mod 13 Amt", "Mod 14 Amt", "Mod 15 Amt", "Mod 16 Amt",
    "Vintage Amt"
};
// These size checks tie each list's length to the value range its rows use; adding or removing a
// name breaks the build.
static_assert (std::size (modDestinations) == 56, "destination list is 0-55");

const char* const glideModes[] = { "Fixed Rate", "Fixed Rate A", "Fixed Time", "Fixed Time A" };

const char* const clockedRates[] = {
    "32 Steps", "16 Steps", "8 Steps", "6 Steps", "4 Steps", "3 Steps", "2 Steps",
    "1.5 Steps", "1 Step", "2/3 Steps", "1/2 Step", "1/3 Step", "1/4 Step", "1/6 Step",
    "1/8 Step", "1/16 Step"
};
static_assert (std::size (clockedRates) == 16, "clocked rates are 0-15");

const char* const lfoShapes[] = { "Triangle", "Sawtooth", "Rev. Saw", "Square", "Random" };

const char* const modSources[] = {
    "Off", "Osc 2", "Noise", "LFO 1", "LFO 2", "Envel 1", "Envel 2", "Voice Spread",
    "Pitch Bend", "Mod Wheel", "Pressure", "Breath", "Foot Pedal", "Expression",
    "Velocity", "Note Number", "Filter Out", "Random", "DC", "Audio Out"
};
static_assert (std::size (modSources) == 20, "source list is 0-19");

const char* const keyModes[] = { "Low Note", "High Note", "Last Note" };

const char* const unisonModes[] = { "1 Voice", "All Voices" };

const char* const fxTypes[] = {
    "OFF", "DELAY", "BBD DELAY", "TAPE 1", "TAPE 2", "CHORUS", "FLANGER", "PHASER",
    "HP FILTER", "DISTORTION", "RING MOD", "ROTAR SPKR", "LO-FI"
};

// The trailing blank of "Env1 + Env2 " is part of the text the synth shows.
const char* const envRepeatModes[] = { "OFF", "Env 1", "Env 2", "Env1 + Env2 " };

const char* const pitchClasses[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

const char* const categories[] = {
    "- Not Assigned -", "Keys", "Pads", "Organs", "Strings", "Soft Lead", "Bright Lead",
    "Res Lead", "Sync", "Soft Bass", "Bright Bass", "Res Bass", "Sub Bass", "Brass",
    "Instruments", "Evolution", "Motion", "Synth", "Vox", "Bells", "Harmonics",
    "Sequence", "Percussion", "Noise", "Sound FX", "Arpeggiator"
};
static_assert (std::size (categories) == 26, "26 program categories");

juce::String unisonVoicesText (int value)
{
    if (value == 0)
        return "1 Voice";

    if (value >= 1 && value <= 4)
        return number (value + 1) + "Voices";

    if (value == 5)
        return "Chord";

    if (value >= 6 && value <= 127)
        return number (value);

    return unnamedText;
}

juce::String envRepeatText (int value)
{
    if (value >= 0 && value <= 3)
        return envRepeatModes[value];

    // 4-15 reuse the clocked-rate list at the same index, so 4 reads "4 Steps" and 15 reads "1/16
    // Step"; 0-3 never reach it.
    if (value >= 4 && value <= 15)
        return clockedRateName (value);

    return unnamedText;
}
} // namespace

juce::String arpModeName (int value)        { return pickName (arpModes, value); }
juce::String clockDivideName (int value)    { return pickName (clockDivides, value); }
juce::String modDestinationName (int value) { return pickName (modDestinations, value); }
juce::String glideTypeName (int value)      { return pickName (glideModes, value); }
juce::String clockedRateName (int value)    { return pickName (clockedRates, value); }
juce::String lfoShapeName (int value)       { return pickName (lfoShapes, value, ""); }
juce::String modSourceName (int value)      { return pickName (modSources, value); }
juce::String keyModeName (int value)        { return pickName (keyModes, value); }
juce::String fxTypeName (int value)         { return pickName (fxTypes, value); }

juce::String bendRangeDownText (int value)
{
    if (value == 0)  return "OFF";
    if (value == 12) return "1 Octave";
    if (value == 24) return "2 Octaves";

    if (value >= 1 && value <= 23)
        return number (value) + " Semitones";

    return unnamedText;
}

juce::String bendRangeUpText (int value)
{
    if (value == 0)  return "OFF";
    if (value == 12) return "1 Octave";

    if (value >= 1 && value <= 11)
        return number (value) + " Semitones";

    return unnamedText;
}

juce::String formatParameterValue (int displayType, int value)
{
    switch (displayType)
    {
        case 0:   return number (value);
        case 2:   return arpModeName (value);
        case 3:   return pickName (arpRanges, value);
        case 4:   return value < 4 ? number (value) : juce::String (unnamedText);
        case 5:   return clockDivideName (value);
        case 6:   return number (value) + " bpm";
        case 7:   return modDestinationName (value);
        case 9:   return glideTypeName (value);
        case 10:  return clockedRateName (value);
        case 11:  return lfoShapeName (value);
        // Any nonzero value reads ON, not just 1.
        case 12:  return value == 0 ? "OFF" : "ON";
        case 13:  return noteName (value);
        case 16:  return bendRangeDownText (value);
        case 17:  return modSourceName (value);
        case 19:  return keyModeName (value);
        case 20:  return pickName (unisonModes, value, "");
        // Centred on 127: 0 reads -127, 127 reads 0 and 254 reads 127.
        case 21:  return number (value - 127);
        case 22:  return number (value - 50);
        case 23:  return number (value - 64);
        case 161: return bendRangeUpText (value);
        case 191: return unisonVoicesText (value);
        // Octave rows store 0-4 and read -2 to +2.
        case 223: return number (value - 2);
        // Pitch rows store 0-1400 and read -700 to +700, with 700 as the centre.
        case 224: return number (value - 700);
        case 400: return fxTypeName (value);
        case 477: return value < 128 ? number (value) : juce::String (unnamedText);
        case 478: return envRepeatText (value);
        default:  return unnamedText;
    }
}

juce::String noteName (int note)
{
    if (note < 0 || note > 127)
        return unnamedText;

    // The pitch class is note % 12 and the octave is note / 12 with no offset, so 61 reads "C#5".
    return juce::String (pitchClasses[note % 12]) + number (note / 12);
}

juce::String categoryName (int category)
{
    return pickName (categories, category);
}

juce::String formatBankName (int bank, bool longForm, bool upperCase)
{
    if (bank < 0 || bank > 31)
        return {};

    // Banks 16-31 are factory banks. n is the bank's place, 0-15, within its half.
    const bool factory = bank >= 16;
    const int n = bank % 16;
    // n 0-8 give the digits 1-9, and n 9-15 give the letters A-G. For example, bank 25 is a
    // factory bank with n = 9, so its short form is "F-A".
    const juce::String digit = n < 9 ? number (n + 1) : juce::String::charToString ((juce::juce_wchar) ('A' + n - 9));

    if (! longForm)
        return juce::String (factory ? "F-" : "U-") + digit;

    if (upperCase)
        return juce::String (factory ? "FACTORY " : "USER ") + digit;

    return juce::String (factory ? "Factory " : "User ") + digit;
}

juce::String formatBankShortName (int bank)
{
    return formatBankName (bank, false, false);
}

// paddedLeft only adds zeros, never cuts, so 5 gives "05" and 123 stays three digits. An empty
// name leaves the number and a trailing blank.
juce::String formatProgramEntryText (int programNumber, const juce::String& programName)
{
    return juce::String (programNumber).paddedLeft ('0', 2) + " " + programName;
}

// Returns an owned LookAndFeel_V2 with a black background, white text and headers, and mid-grey
// behind the highlighted item.
std::unique_ptr<juce::LookAndFeel_V2> makePopupMenuLookAndFeel()
{
    auto lf = std::make_unique<juce::LookAndFeel_V2>();
    lf->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff000000));
    lf->setColour (juce::PopupMenu::textColourId, juce::Colour (0xffffffff));
    lf->setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xffffffff));
    lf->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff808080));
    lf->setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffffffff));
    return lf;
}
