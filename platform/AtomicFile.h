#pragma once

#include <juce_core/juce_core.h>

// Writes the bytes to a temporary file in the target's folder (creating missing folders),
// flushes it to disk and renames it over the target, so a failed or interrupted write leaves
// the old file whole. A folder of the target's name is left alone. True when the new file
// is in place.
bool replaceFileAtomically (const juce::File& target, const void* data, size_t size);

// The whole file when it exists as a file of at most maxBytes; empty otherwise.
// tooLarge, when given, tells a file that was skipped for its size.
juce::MemoryBlock readFileUpTo (const juce::File& file, juce::int64 maxBytes, bool* tooLarge = nullptr);
