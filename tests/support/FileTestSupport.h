#pragma once

#include <juce_core/juce_core.h>

// Small file fixtures for the librarian's readers and writers.
namespace filetest
{
// A fresh folder inside the test run's settings folder, removed with the object.
struct TempFolder
{
    explicit TempFolder (const juce::String& name);
    ~TempFolder();

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    juce::File write (const juce::String& name, const void* data, size_t size) const;
    juce::File write (const juce::String& name, const juce::Array<char>& bytes) const;

    // Files in the folder (hidden ones too), to find left-over temporaries.
    juce::StringArray listNames() const;

    juce::File folder;
};

// A sparse file of `size` bytes: nothing is stored, so it costs no disk or time.
juce::File makeSparseFile (const juce::File& file, juce::int64 size);

// Makes a folder refuse new files while it lives (permissions, and for root the immutable
// flag). blocks() is false when neither works on this machine: the caller skips then.
class ScopedReadOnlyFolder
{
public:
    explicit ScopedReadOnlyFolder (const juce::File& folder);
    ~ScopedReadOnlyFolder();

    bool blocks() const noexcept { return blocking; }

private:
    juce::File folder;
    bool immutable = false, blocking = false;
};

// A record whose bytes follow a seed, so two seeds give different programs.
juce::MemoryBlock makeRecord (int seed, int category = 1, const char* name = nullptr);

// A 4695-byte program dump of a record for bank and slot.
juce::Array<char> makeProgramDump (const juce::MemoryBlock& record, int bank = 0, int slot = 0);
}
