#pragma once

#include "core/DSI_Program.h"
#include <juce_core/juce_core.h>

// File dialogs by file kind and the readers of SysEx, program and bank files.
class FileMan
{
public:
    // Collects the program dumps of a SysEx file into `dumps` (see DSI_Program::countDumps).
    // False, and nothing collected, for a file of fewer than 10 bytes or without a dump.
    static bool readProgramBankSysex (const juce::File& file, DSI_Program& dumps);
};
