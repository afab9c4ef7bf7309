#pragma once

#include "ParameterTable.h"

// Writes the synth entries 0-230, every column. Entries without a parameter of their
// own (the high bytes of the 16-bit values among them) are cleared: empty texts, zero
// numbers, no control.
void fillSynthParameterTable (ParameterTable& table);
