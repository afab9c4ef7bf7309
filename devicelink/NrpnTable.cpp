/*
 * Builds both lookup arrays of NrpnTable from a short list of rows, each of which maps a run of
 * consecutive parameters onto consecutive NRPN numbers. fill clears both arrays to -1, expands
 * every row into the forward array, then derives the inverse from that forward array. The
 * constructor only sets -1, so fill must run before any lookup gives an answer.
 */
#include "NrpnTable.h"

namespace
{
// Parameters first..last are sent as NRPN nrpn, nrpn + 1, ...
struct Row { int first, last, nrpn; };

// Every row needs first <= last and last below parameterCount, since fill indexes without checks.
// For example, row {109, 140, 77} sends parameter 120 as 77 + 120 - 109 = 88. Numbers of 1000 or
// more, such as 4198 for parameters 1002 and 1003, get no entry in the inverse.
constexpr Row rows[] = {
    { 0, 0, 8 },       { 1, 1, 13 },      { 2, 2, 9 },       { 3, 3, 14 },
    { 6, 6, 10 },      { 7, 7, 15 },      { 8, 9, 2 },       { 10, 10, 7 },
    { 11, 11, 12 },    { 12, 12, 6 },     { 17, 17, 5 },     { 18, 18, 4 },
    { 21, 22, 75 },    { 23, 26, 36 },    { 27, 27, 29 },    { 29, 31, 31 },
    { 34, 34, 1 },     { 35, 37, 56 },    { 43, 44, 34 },    { 45, 46, 16 },
    { 47, 47, 19 },    { 48, 48, 18 },    { 49, 51, 20 },    { 54, 54, 23 },
    { 56, 60, 24 },    { 63, 63, 61 },    { 64, 64, 68 },    { 65, 65, 62 },
    { 66, 66, 69 },    { 67, 67, 63 },    { 68, 68, 70 },    { 69, 69, 64 },
    { 70, 70, 71 },    { 71, 71, 67 },    { 72, 72, 74 },    { 75, 75, 66 },
    { 76, 76, 73 },    { 77, 78, 127 },   { 83, 83, 46 },    { 84, 84, 53 },
    { 86, 86, 47 },    { 87, 87, 54 },    { 89, 89, 42 },    { 90, 90, 49 },
    { 92, 92, 43 },    { 93, 93, 50 },    { 95, 95, 44 },    { 96, 96, 51 },
    { 98, 98, 45 },    { 99, 99, 52 },    { 100, 100, 40 },  { 107, 107, 55 },
    { 109, 140, 77 },  { 157, 172, 109 }, { 173, 173, 0 },   { 174, 175, 59 },
    { 177, 177, 11 },  { 178, 178, 41 },  { 179, 179, 48 },  { 181, 182, 125 },
    { 218, 223, 162 }, { 228, 231, 168 }, { 233, 696, 173 }, { 697, 824, 567 },
    { 825, 952, 637 }, { 1002, 1003, 4198 },
};
}

void NrpnTable::fill()
{
    // Parameters that no row covers, such as 4, 5 and 13, keep -1, which nrpnOf reports as never
    // sent.
    parameterToNrpn.fill (-1);
    nrpnToParameter.fill (-1);

    for (const auto& r : rows)
        for (int p = r.first; p <= r.last; ++p)
            parameterToNrpn[(size_t) p] = (int16_t) (r.nrpn + p - r.first);

    // Ascending, so where two sequencer rows share a number the higher parameter wins.
    for (int p = 1; p < inverseSize; ++p)
    {
        const int n = parameterToNrpn[(size_t) p];

        // n > 0 passes over the -1 of uncovered parameters, and the upper bound drops numbers such
        // as 4198.
        if (n > 0 && n < inverseSize)
            nrpnToParameter[(size_t) n] = (int16_t) p;
    }

    // The loop skips parameter 0 and NRPN 0.
    nrpnToParameter[0] = 173;
    // These two entries restore the pairs from rows {173, 173, 0} and {0, 0, 8}, which the loop
    // cannot reach.
    nrpnToParameter[8] = 0;
}
