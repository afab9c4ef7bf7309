#pragma once

#include "core/DSI_Program.h"
#include <juce_core/juce_core.h>

namespace bench
{
// One program dump as the synthesizer sends it, for program `index` (bank index / 16).
inline void writeProgramDump (juce::MemoryOutputStream& out, const juce::Array<char>& record, int index)
{
    const auto edit = DSI_Program::packDsiData (record);
    const char head[] = { (char) 0xF0, 0x01, 0x35, 0x02, (char) ((index / 16) % 32), (char) (index % 16) };
    out.write (head, sizeof (head));
    out.write (edit.getRawDataPointer() + 4, DSI_Program::packedSize);
    out.writeByte ((char) 0xF7);
}
}
