/*
 * Builds rows 0-230 of the parameter table for the synth's own program values. A constant list
 * holds each row that has a front-panel control, with its label, host name, section, group, range,
 * panel rectangle, control kind and display type. fillSynthParameterTable first clears all 231
 * rows, then copies the listed rows over them, then gives the twenty name-character rows and the
 * category row their ranges under sections no panel uses. Rows that none of these steps rewrite
 * stay cleared, with empty texts, a zero range and no control.
 */
#include "SynthParameterTable.h"

namespace
{
// One panel row. Its fields follow the same order as the setEntry arguments after the index, which
// is why fillSynthParameterTable can pass them straight through.
struct SynthEntry
{
    // Table row number. Every index listed here lies within 0-230, so the clearing pass has
    // already reset it before this row overwrites it; no index appears twice.
    int index;
    // Panel text. It repeats across rows, e.g. OCTAVE for rows 0 and 1 or SOURCE for rows 109-124,
    // and the host name tells them apart. Rows 22 and 100 have an empty label but a host name.
    const char* label;
    const char* name;
    // Raw stored range, not the shown one. The display type maps it to text, so PITCH's 0-1400
    // under type 224 reads -700 to +700, and BPM's 30-250 under type 6 reads "30 bpm" to "250
    // bpm". The maximum becomes a float when stored.
    int section, group, minimum, maximum;
    // Panel rectangles of rows in different sections can overlap because each is placed relative
    // to its own section. For example, rows 20 and 35 both start at 25,142 in sections 16 and 17.
    int x, y, width, height;
    // The display type picks a case in formatParameterValue. Type 12 reads OFF or ON. Type 21
    // subtracts 127, so 0-254 reads -127 to +127. Type 0 prints the raw number, which is why the
    // VELOCITY switches 86 and 87 show 0 or 1 rather than OFF or ON.
    int controlKind, displayType;
};

// Entries with a front-panel control. Geometry is in unscaled panel pixels, relative
// to the section. 48/51 and 63/73 share a rectangle on purpose: the effects and LFO
// sections show one of each pair at a time. An empty name makes the host use the label.
constexpr SynthEntry panelEntries[] = {
//    idx  label            name                  sec grp min   max    x    y    w    h  kind               disp
    {   0, "OCTAVE",        "OSC 1 OCTAVE",         1,  2,  0,    4,  24,   1,  82,  90, KindOctaveKnob,     223 },
    {   1, "OCTAVE",        "OSC 2 OCTAVE",         1,  3,  0,    4,  24,  86,  82,  90, KindOctaveKnob,     223 },
    {   2, "PITCH",         "OSC 1 PITCH",          1,  2,  0, 1400, 119,  27,  78,  68, KindKnob,           224 },
    {   3, "PITCH",         "OSC 2 PITCH",          1,  3,  0, 1400, 119, 112,  78,  68, KindKnob,           224 },
    {   6, "SHAPE",         "OSC 1 SHAPE",          1,  2,  0,  255, 239,  27,  78,  68, KindKnob,            21 },
    {   7, "SHAPE",         "OSC 2 SHAPE",          1,  3,  0,  255, 239, 112,  78,  68, KindKnob,            21 },
    {   8, "GLIDE 1",       "OSC 1 GLIDE RATE",    16,  4,  0,  127,  25,  27,  65,  68, KindKnob,             0 },
    {   9, "GLIDE 2",       "OSC 2 GLIDE RATE",    16,  4,  0,  127, 117,  27,  65,  68, KindKnob,             0 },
    {  10, "KEY FOLLOW",    "OSC 1 KEY FOLLOW",     1,  2,  0,    1, 312,  18,  84,  30, KindSwitch,          12 },
    {  11, "KEY FOLLOW",    "OSC 2 KEY FOLLOW",     1,  3,  0,    1, 312, 103,  84,  30, KindSwitch,          12 },
    {  12, "SYNC 2->1",     "OSC SYNC 2->1",        1,  2,  0,    1, 185,  77,  66,  46, KindSwitch,          12 },
    {  19, "GLIDE MODE",    "",                    16,  4,  0,    3, 110, 141,  74,  36, KindValueField,       9 },
    {  20, "GLIDE",         "GLIDE ON",            16,  4,  0,    1,  25, 142,  65,  38, KindSwitch,          12 },
    {  21, "P.B. RANGE",    "P.B. RANGE UP",       20, 18,  0,   12, 620,  14,  90,  38, KindValueField,     161 },
    {  22, "",              "P.B. RANGE DOWN",     20, 18,  0,   24, 620,  56,  90,  38, KindValueField,      16 },
    {  23, "OSC 1",         "OSC 1 LEVEL",          2,  1,  0,  127,  15,  27,  72,  68, KindKnob,             0 },
    {  24, "OSC 2",         "OSC 2 LEVEL",          2,  1,  0,  127,  15, 112,  72,  68, KindKnob,             0 },
    {  25, "OSC 1 SUB",     "OSC 1 SUB LEVEL",      2,  1,  0,  127, 108,  27,  72,  68, KindKnob,             0 },
    {  26, "NOISE",         "",                     2,  1,  0,  127, 108, 112,  72,  68, KindKnob,             0 },
    {  27, "CUTOFF",        "",                     4,  5,  0, 1023, 108,  29, 116, 150, KindKnob,             0 },
    {  29, "RESONANCE",     "",                     4,  5,  0,  255,  11,  27,  80,  68, KindKnob,             0 },
    {  30, "DRIVE",         "",                     4,  5,  0,  127,  11, 112,  80,  68, KindKnob,             0 },
    {  31, "KEY>LPF FREQ",  "",                     3,  5,  0,  127, 156, 117,  80,  68, KindKnob,             0 },
    {  34, "PROGRAM VOL",   "",                     3,  1,  0,  127,  50, 117,  80,  68, KindKnob,             0 },
    {  35, "UNISON",        "UNISON ON",           17, 15,  0,    1,  25, 142,  80,  38, KindSwitch,          12 },
    {  36, "VOICES",        "UNISON VOICES",       17, 15,  0,    5, 109,  27,  80,  65, KindKnob,           191 },
    {  37, "DETUNE",        "UNISON DETUNE",       17, 15,  0,    7,  16,  27,  80,  65, KindKnob,             0 },
    {  43, "VINTAGE",       "",                     5,  9,  0,  127,  15, 304,  65,  68, KindKnob,             0 },
    {  44, "OVERDRIVE",     "",                     5, 10,  0,  127,  15, 117,  66,  68, KindKnob,             0 },
    {  45, "ON",            "FX ON",               10, 11,  0,    1,  14,  45,  40,  55, KindSwitch,          12 },
    {  46, "TYPE",          "FX TYPE",             10, 11,  0,   12,  62,  47,  80,  55, KindValueField,     400 },
    {  47, "DEPTH/MIX",     "FX DEPTH/MIX",        10, 11,  0,  127, 233,  33,  80,  68, KindKnob,             0 },
    {  48, "TIME",          "FX TIME",             10, 11,  0,  255, 148,  33,  80,  68, KindKnob,             0 },
    {  49, "FBACK/MISC",    "FX FBACK/MISC",       10, 11,  0,  255, 318,  33,  80,  68, KindKnob,             0 },
    {  50, "SYNC",          "FX SYNC",             10, 11,  0,    1, 401,  45,  80,  55, KindSwitch,          12 },
    {  51, "SYNC RATE",     "FX SYNC RATE",        10, 11,  0,   10, 148,  33,  80,  68, KindKnob,             0 },
    {  54, "ON",            "REVERB ON",           11, 12,  0,    1,  14,  32,  40,  55, KindSwitch,          12 },
    {  56, "MIX",           "REVERB MIX",          11, 12,  0,  127,  64,  20,  80,  68, KindKnob,             0 },
    {  57, "SIZE",          "REVERB SIZE",         11, 12,  0,  255, 148,  20,  80,  68, KindKnob,             0 },
    {  58, "PREDELAY",      "REVERB PREDELAY",     11, 12,  0,  255, 233,  20,  80,  68, KindKnob,             0 },
    {  59, "DECAY",         "REVERB DECAY",        11, 12,  0,  255, 318,  20,  80,  68, KindKnob,             0 },
    {  60, "TONE",          "REVERB TONE",         11, 12,  0,  255, 401,  20,  80,  68, KindKnob,             0 },
    {  63, "FREQUENCY",     "LFO 1 FREQUENCY",     12, 13,  0,  255,  54,  33,  72,  68, KindKnob,             0 },
    {  64, "FREQUENCY",     "LFO 2 FREQUENCY",     12, 14,  0,  255, 370,  33,  72,  68, KindKnob,             0 },
    {  65, "AMOUNT",        "LFO 1 AMOUNT",        12, 13,  0,  254, 139,  33,  72,  68, KindKnob,            21 },
    {  66, "AMOUNT",        "LFO 2 AMOUNT",        12, 14,  0,  254, 454,  33,  72,  68, KindKnob,            21 },
    {  67, "SHAPE",         "LFO 1 SHAPE",         12, 13,  0,    4,  12,  20,  40, 100, KindLampColumn,      11 },
    {  68, "SHAPE",         "LFO 2 SHAPE",         12, 14,  0,    4, 328,  20,  40, 100, KindLampColumn,      11 },
    {  69, "CLK SYNC",      "LFO 1 CLOCK SYNC",    12, 13,  0,    1,  74, 147,  60,  51, KindSwitch,          12 },
    {  70, "CLK SYNC",      "LFO 2 CLOCK SYNC",    12, 14,  0,    1, 390, 147,  60,  51, KindSwitch,          12 },
    {  71, "DESTINATION",   "LFO 1 DESTINATION",   12, 13,  0,   55, 170, 147,  90,  38, KindValueField,       7 },
    {  72, "DESTINATION",   "LFO 2 DESTINATION",   12, 14,  0,   55, 486, 147,  90,  38, KindValueField,       7 },
    {  73, "FREQUENCY",     "LFO 1 FREQUENCY",     12, 13,  0,   14,  54,  33,  72,  68, KindKnob,            10 },
    {  75, "RESET",         "LFO 1 RESET",         12, 13,  0,    1,  14, 147,  60,  51, KindSwitch,          12 },
    {  76, "RESET",         "LFO 2 RESET",         12, 14,  0,    1, 330, 147,  60,  51, KindSwitch,          12 },
    {  77, "SLEW",          "LFO 1 SLEW",          12, 13,  0,  127, 224,  33,  72,  68, KindKnob,           477 },
    {  78, "SLEW",          "LFO 2 SLEW",          12, 14,  0,  127, 539,  33,  72,  68, KindKnob,           477 },
    {  83, "AMOUNT",        "ENV 1 AMOUNT",         7,  7,  0,  255, 380,  27,  65,  65, KindKnob,            21 },
    {  84, "AMOUNT",        "ENV 2 AMOUNT",         8,  8,  0,  127, 380,  17,  65,  65, KindKnob,             0 },
    {  86, "VELOCITY",      "ENV 1 VELOCITY",       7,  7,  0,    1, 441,  42,  80,  52, KindSwitch,           0 },
    {  87, "VELOCITY",      "ENV 2 VELOCITY",       8,  8,  0,    1, 441,  32,  80,  52, KindSwitch,           0 },
    {  89, "ATTACK",        "ENV 1 ATTACK",         7,  7,  0,  127,  11,  27,  65,  65, KindKnob,             0 },
    {  90, "ATTACK",        "ENV 2 ATTACK",         8,  8,  0,  127,  11,  17,  65,  65, KindKnob,             0 },
    {  92, "DECAY",         "ENV 1 DECAY",          7,  7,  0,  127, 104,  27,  65,  65, KindKnob,             0 },
    {  93, "DECAY",         "ENV 2 DECAY",          8,  8,  0,  127, 104,  17,  65,  65, KindKnob,             0 },
    {  95, "SUSTAIN",       "ENV 1 SUSTAIN",        7,  7,  0,  127, 196,  27,  65,  65, KindKnob,             0 },
    {  96, "SUSTAIN",       "ENV 2 SUSTAIN",        8,  8,  0,  127, 196,  17,  65,  65, KindKnob,             0 },
    {  98, "RELEASE",       "ENV 1 RELEASE",        7,  7,  0,  127, 288,  27,  65,  65, KindKnob,             0 },
    {  99, "RELEASE",       "ENV 2 RELEASE",        8,  8,  0,  127, 288,  17,  65,  65, KindKnob,             0 },
    { 100, "",              "ENV AUX DESTINATION",  6,  7,  0,   54,   8,  66,  80,  20, KindValueField,       7 },
    { 107, "ENV ROUTING",   "",                     6,  6,  0,    2,  12,  22,  76, 180, KindRoutingButton,    7 },
    { 109, "SOURCE",        "MOD 1 SOURCE",        13, 17,  0,   19,  10,  38, 100,  38, KindValueField,      17 },
    { 110, "SOURCE",        "MOD 2 SOURCE",        13, 17,  0,   19, 144,  38, 100,  38, KindValueField,      17 },
    { 111, "SOURCE",        "MOD 3 SOURCE",        13, 17,  0,   19, 278,  38, 100,  38, KindValueField,      17 },
    { 112, "SOURCE",        "MOD 4 SOURCE",        13, 17,  0,   19, 412,  38, 100,  38, KindValueField,      17 },
    { 113, "SOURCE",        "MOD 5 SOURCE",        13, 17,  0,   19, 546,  38, 100,  38, KindValueField,      17 },
    { 114, "SOURCE",        "MOD 6 SOURCE",        13, 17,  0,   19, 680,  38, 100,  38, KindValueField,      17 },
    { 115, "SOURCE",        "MOD 7 SOURCE",        13, 17,  0,   19, 814,  38, 100,  38, KindValueField,      17 },
    { 116, "SOURCE",        "MOD 8 SOURCE",        13, 17,  0,   19, 948,  38, 100,  38, KindValueField,      17 },
    { 117, "SOURCE",        "MOD 9 SOURCE",        13, 17,  0,   19,  10, 238, 100,  38, KindValueField,      17 },
    { 118, "SOURCE",        "MOD 10 SOURCE",       13, 17,  0,   19, 144, 238, 100,  38, KindValueField,      17 },
    { 119, "SOURCE",        "MOD 11 SOURCE",       13, 17,  0,   19, 278, 238, 100,  38, KindValueField,      17 },
    { 120, "SOURCE",        "MOD 12 SOURCE",       13, 17,  0,   19, 412, 238, 100,  38, KindValueField,      17 },
    { 121, "SOURCE",        "MOD 13 SOURCE",       13, 17,  0,   19, 546, 238, 100,  38, KindValueField,      17 },
    { 122, "SOURCE",        "MOD 14 SOURCE",       13, 17,  0,   19, 680, 238, 100,  38, KindValueField,      17 },
    { 123, "SOURCE",        "MOD 15 SOURCE",       13, 17,  0,   19, 814, 238, 100,  38, KindValueField,      17 },
    { 124, "SOURCE",        "MOD 16 SOURCE",       13, 17,  0,   19, 948, 238, 100,  38, KindValueField,      17 },
    { 125, "AMOUNT",        "MOD 1 AMOUNT",        13, 17,  0,  254,  30,  80,  63,  65, KindKnob,            21 },
    { 126, "AMOUNT",        "MOD 2 AMOUNT",        13, 17,  0,  254, 164,  80,  63,  65, KindKnob,            21 },
    { 127, "AMOUNT",        "MOD 3 AMOUNT",        13, 17,  0,  254, 298,  80,  63,  65, KindKnob,            21 },
    { 128, "AMOUNT",        "MOD 4 AMOUNT",        13, 17,  0,  254, 432,  80,  63,  65, KindKnob,            21 },
    { 129, "AMOUNT",        "MOD 5 AMOUNT",        13, 17,  0,  254, 566,  80,  63,  65, KindKnob,            21 },
    { 130, "AMOUNT",        "MOD 6 AMOUNT",        13, 17,  0,  254, 700,  80,  63,  65, KindKnob,            21 },
    { 131, "AMOUNT",        "MOD 7 AMOUNT",        13, 17,  0,  254, 834,  80,  63,  65, KindKnob,            21 },
    { 132, "AMOUNT",        "MOD 8 AMOUNT",        13, 17,  0,  254, 968,  80,  63,  65, KindKnob,            21 },
    { 133, "AMOUNT",        "MOD 9 AMOUNT",        13, 17,  0,  254,  30, 280,  63,  65, KindKnob,            21 },
    { 134, "AMOUNT",        "MOD 10 AMOUNT",       13, 17,  0,  254, 164, 280,  63,  65, KindKnob,            21 },
    { 135, "AMOUNT",        "MOD 11 AMOUNT",       13, 17,  0,  254, 298, 280,  63,  65, KindKnob,            21 },
    { 136, "AMOUNT",        "MOD 12 AMOUNT",       13, 17,  0,  254, 432, 280,  63,  65, KindKnob,            21 },
    { 137, "AMOUNT",        "MOD 13 AMOUNT",       13, 17,  0,  254, 566, 280,  63,  65, KindKnob,            21 },
    { 138, "AMOUNT",        "MOD 14 AMOUNT",       13, 17,  0,  254, 700, 280,  63,  65, KindKnob,            21 },
    { 139, "AMOUNT",        "MOD 15 AMOUNT",       13, 17,  0,  254, 834, 280,  63,  65, KindKnob,            21 },
    { 140, "AMOUNT",        "MOD 16 AMOUNT",       13, 17,  0,  254, 968, 280,  63,  65, KindKnob,            21 },
    { 157, " DESTINATION",  "MOD 1 DESTINATION",   13, 17,  0,   54,  10, 150, 100,  38, KindValueField,       7 },
    { 158, " DESTINATION",  "MOD 2 DESTINATION",   13, 17,  0,   54, 144, 150, 100,  38, KindValueField,       7 },
    { 159, " DESTINATION",  "MOD 3 DESTINATION",   13, 17,  0,   54, 278, 150, 100,  38, KindValueField,       7 },
    { 160, " DESTINATION",  "MOD 4 DESTINATION",   13, 17,  0,   54, 412, 150, 100,  38, KindValueField,       7 },
    { 161, " DESTINATION",  "MOD 5 DESTINATION",   13, 17,  0,   54, 546, 150, 100,  38, KindValueField,       7 },
    { 162, " DESTINATION",  "MOD 6 DESTINATION",   13, 17,  0,   54, 680, 150, 100,  38, KindValueField,       7 },
    { 163, " DESTINATION",  "MOD 7 DESTINATION",   13, 17,  0,   54, 814, 150, 100,  38, KindValueField,       7 },
    { 164, " DESTINATION",  "MOD 8 DESTINATION",   13, 17,  0,   54, 948, 150, 100,  38, KindValueField,       7 },
    { 165, " DESTINATION",  "MOD 9 DESTINATION",   13, 17,  0,   54,  10, 350, 100,  38, KindValueField,       7 },
    { 166, " DESTINATION",  "MOD 10 DESTINATION",  13, 17,  0,   54, 144, 350, 100,  38, KindValueField,       7 },
    { 167, " DESTINATION",  "MOD 11 DESTINATION",  13, 17,  0,   54, 278, 350, 100,  38, KindValueField,       7 },
    { 168, " DESTINATION",  "MOD 12 DESTINATION",  13, 17,  0,   54, 412, 350, 100,  38, KindValueField,       7 },
    { 169, " DESTINATION",  "MOD 13 DESTINATION",  13, 17,  0,   54, 546, 350, 100,  38, KindValueField,       7 },
    { 170, " DESTINATION",  "MOD 14 DESTINATION",  13, 17,  0,   54, 680, 350, 100,  38, KindValueField,       7 },
    { 171, " DESTINATION",  "MOD 15 DESTINATION",  13, 17,  0,   54, 814, 350, 100,  38, KindValueField,       7 },
    { 172, " DESTINATION",  "MOD 16 DESTINATION",  13, 17,  0,   54, 948, 350, 100,  38, KindValueField,       7 },
    { 173, "BPM",           "TEMPO BPM",           14, 19, 30,  250,   3,  33,  80,  68, KindKnob,             6 },
    { 174, "KEY MODE",      "UNISON KEY MODE",     17, 15,  0,    2, 109, 100,  80,  36, KindValueField,      19 },
    { 175, "ENV RETRIG",    "UNISON ENV RETRIG",   17, 15,  0,    1, 109, 142,  80,  36, KindSwitch,           0 },
    { 177, "FM 2->1",       "FM 2->1 ON",           2,  1,  0,    1,  71,  77,  50,  46, KindSwitch,          12 },
    { 178, "DELAY",         "ENV 1 DELAY",          7,  7,  0,  127, 731,  27,  65,  65, KindKnob,             0 },
    { 179, "DELAY",         "ENV 2 DELAY",          8,  8,  0,  127, 731,  17,  65,  65, KindKnob,             0 },
    { 181, "ENV REPEAT",    "ENVELOPE REPEAT",     20, 18,  0,    3, 720,  14,  90,  38, KindValueField,     478 },
    { 182, "FILTER BYPASS", "OSC 2 FILTER BYPASS",  1,  0,  0,    1, 312, 142,  84,  30, KindSwitch,          12 },
    { 218, "ON",            "ARP ON",              15, 20,  0,    1,  16,  37,  54,  44, KindSwitch,          12 },
    { 219, "MODE",          "ARP MODE",            15, 20,  0,    4,  12, 148,  56,  43, KindValueField,       2 },
    { 220, "OCTAVE",        "ARP OCTAVE",          15, 20,  0,    2,  76,  27, 100,  80, KindPositionKnob,     3 },
    { 221, "REPEAT",        "ARP REPEAT",          15, 20,  0,    3,  76, 111, 100,  80, KindPositionKnob,     4 },
    { 222, "CLK DIVIDE",    "CLOCK DIVIDE",        14, 19,  0,    7,  85,  33,  80,  68, KindKnob,             5 },
    { 223, "RELATCH",       "ARP RELATCH",         15, 20,  0,    1,  16,  89,  54,  44, KindSwitch,          12 },
    { 228, "-1 OCT",        "KEY -1 OCT ON",       20, 16,  0,    1, 462,  14,  70,  46, KindSwitch,           0 },
    { 229, "SPLIT NOTE",    "KEY SPLIT NOTE",      20, 16,  0,  127, 540,  14,  70,  48, KindValueField,      13 },
    { 230, "-2 OCT",        "KEY -2 OCT ON",       20, 16,  0,    1, 392,  14,  70,  46, KindSwitch,           0 },
};

// Highest synth row. Rows from 231 on belong to the sequencer table, so the clearing loop must
// stop here or it would touch them.
constexpr int lastSynthEntry = 230;
// Twenty name-character rows, 195-214. Row 195 is labelled "Name Char 1" and row 214 "Name Char
// 20". Each gets the range 32-126 and no control.
constexpr int firstNameChar = 195;
constexpr int lastNameChar = 214;
constexpr int categoryEntry = 215;
constexpr int nameSection = 100;      // sections no panel builds anything for
// Separate from nameSection, so the category row is not grouped with the twenty name characters.
constexpr int categorySection = 101;
} // namespace

// Order matters. The clearing loop must run before the panel rows are copied, or it would wipe
// them. The name and category rows come last but overlap no panel row, so their order against the
// panel copy does not change the result.
void fillSynthParameterTable (ParameterTable& table)
{
    // Resets every column of each row, including rows the panel list never names, such as 4, 5 and
    // 13-18. A row dropped from the list therefore ends up blank rather than keeping older
    // contents.
    for (int i = 0; i <= lastSynthEntry; ++i)
        table.setEntry (i, {}, {}, 0, 0, 0, 0.0f, 0, 0, 0, 0, KindNone, 0);

    // Each listed row replaces its cleared row in full; there is no merge with the cleared values.
    for (const auto& e : panelEntries)
        table.setEntry (e.index, e.label, e.name, e.section, e.group, e.minimum, (float) e.maximum,
                        e.x, e.y, e.width, e.height, e.controlKind, e.displayType);

    // The name and category bytes have ranges for the host but no panel control.
    for (int i = firstNameChar; i <= lastNameChar; ++i)
        table.setEntry (i, "Name Char " + juce::String (i - firstNameChar + 1), {}, nameSection, 0, 32, 126.0f,
                        0, 0, 0, 0, KindNone, 0);

    // Label only, no host name, range 0-127, section 101, display type 0. It has no panel
    // rectangle or control.
    table.setEntry (categoryEntry, "Category", {}, categorySection, 0, 0, 127.0f, 0, 0, 0, 0, KindNone, 0);
}
