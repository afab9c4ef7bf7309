#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The synthesizer's NRPN numbers of the device parameters, and the way back.
// Filled once at start-up, read-only afterwards (any thread).
class NrpnTable
{
public:
    static constexpr int parameterCount = 1005; // device parameters 0..1004
    static constexpr int inverseSize = 1000;    // NRPN numbers 0..999

    NrpnTable() { parameterToNrpn.fill (-1); nrpnToParameter.fill (-1); }

    void fill();

    // -1 when the parameter is never sent as NRPN (or lies outside the table).
    int nrpnOf (int parameter) const noexcept
    {
        return parameter >= 0 && parameter < parameterCount ? parameterToNrpn[(size_t) parameter] : -1;
    }

    // -1 when no parameter answers to the number (or it lies outside the inverse).
    int parameterOf (int nrpn) const noexcept
    {
        return nrpn >= 0 && nrpn < inverseSize ? nrpnToParameter[(size_t) nrpn] : -1;
    }

    std::array<int16_t, parameterCount> parameterToNrpn;
    std::array<int16_t, inverseSize> nrpnToParameter;
};
