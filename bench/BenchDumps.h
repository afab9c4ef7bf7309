#pragma once

#include "core/DSI_Program.h"
#include <juce_core/juce_core.h>

namespace bench
{
// One program dump as the synthesizer sends it, for program `index` (bank index / 16).
inline void writeProgramDump (juce::MemoryOutputStream& out, const juce::Array<char>& record, int index)
{
    jassert (record.size() == DSI_Program::recordSize);
    out << DSI_Program::makeProgramDump (reinterpret_cast<const uint8_t*> (record.getRawDataPointer()), (index / 16) % 32, index % 16);
}
}
