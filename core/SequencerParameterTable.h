#pragma once

struct ParameterTable;

// Fills the sequence entries 231..952 and the label and range of 1000..1004.
void fillSequencerParameterTable (ParameterTable& table);
