#pragma once

#include <juce_core/juce_core.h>
#include <functional>

// Writes the bytes to a temporary file in the target's folder (creating missing folders),
// flushes it to disk and renames it over the target, so a failed or interrupted write leaves
// the old file whole. A folder of the target's name is left alone. True when the new file
// is in place.
bool replaceFileAtomically (const juce::File& target, const void* data, size_t size);

// The same, with the content streamed by `write` (false from it abandons the file), so a
// large file needs no image in memory first.
bool replaceFileAtomically (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write);

// The whole file when it exists as a file of at most maxBytes; empty otherwise.
// tooLarge, when given, tells a file that was skipped for its size.
juce::MemoryBlock readFileUpTo (const juce::File& file, juce::int64 maxBytes, bool* tooLarge = nullptr);

// What tells one version of a file from the next: size, modification time as fine as the
// file system keeps it, and the file's identity (an atomic replace gives a new one).
struct FileStamp
{
    bool exists = false;
    juce::int64 size = 0, modifiedNs = 0, identity = 0;

    bool operator== (const FileStamp& other) const noexcept
    {
        return exists == other.exists && size == other.size && modifiedNs == other.modifiedNs && identity == other.identity;
    }

    bool operator!= (const FileStamp& other) const noexcept { return ! operator== (other); }
};

FileStamp getFileStamp (const juce::File& file);
