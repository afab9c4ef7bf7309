// Library files as the library page reads them: the first byte picks an import (even) or the
// default library's load at start-up (odd), the rest is the file.
#include "FuzzTarget.h"
#include "core/ProgramRecord.h"
#include "librarian/LibraryStore.h"
#include "support/DeviceTestSupport.h"

#include <cstring>

namespace
{
// Small, so a file of a few records can already pass the limit.
constexpr int libraryFuzzLimit = 4;

juce::int64 libraryFuzzWholeRecords (size_t fileSize)
{
    return fileSize < (size_t) LibraryStore::markerSize
             ? 0 : (juce::int64) (fileSize - LibraryStore::markerSize) / LibraryStore::recordSize;
}

void libraryFuzzCheckRows (const LibraryStore& store)
{
    int counted = 0, known = 0;

    for (int c = 0; c < LibraryStore::categoryCount; ++c)
        counted += store.getCategoryCount (c);

    // A record of a category past the table (a foreign byte) is in no count.
    for (int i = 0; i < store.getNumRecords(); ++i)
        known += store.record (i)[ProgramRecord::categoryOffset] < LibraryStore::categoryCount ? 1 : 0;

    fuzz::require (counted == known, "the category counts add up to the library");
    fuzz::require ((int) store.getShownRows().size() <= store.getNumRecords(), "no more rows than records");

    for (auto row : store.getShownRows())
        fuzz::require (row >= 0 && row < store.getNumRecords(), "rows name records");
}
}

MORVIK_FUZZ_TARGET (library_file)
{
    if (size == 0)
        return 0;

    MORVIK_FUZZ_ONCE devtest::ScopedSettingsFolder folder;
    const bool asDefault = (data[0] & 1) != 0;
    const auto file = asDefault ? defaultLibraryPath() : folder.file ("import.take5_lib");
    file.replaceWithData (data + 1, size - 1);
    const auto* bytes = data + 1;
    const auto fileSize = size - 1;

    const bool marked = fileSize >= (size_t) LibraryStore::markerSize
                        && std::memcmp (bytes, LibraryStore::headMarker, LibraryStore::markerSize) == 0;
    const auto whole = libraryFuzzWholeRecords (fileSize);

    if (asDefault)
    {
        {
            LibraryStore store (libraryFuzzLimit);
            const auto why = store.loadDefaultLibrary();

            if (why == FileRefusal::none)
            {
                // Duplicates kept: the library is the file's whole records, byte for byte. An
                // empty input leaves no file, and a missing default library loads nothing.
                fuzz::require ((marked || fileSize == 0) && store.getNumRecords() == whole, "a loaded default library holds every whole record");

                for (int i = 0; i < store.getNumRecords(); ++i)
                    fuzz::require (std::memcmp (store.record (i), bytes + LibraryStore::markerSize + (size_t) i * LibraryStore::recordSize,
                                                LibraryStore::recordSize) == 0,
                                   "a loaded record is the file's");
            }
            else
            {
                fuzz::require (store.getNumRecords() == 0, "a refused default library loads nothing");
            }

            fuzz::require (! store.hasChanged(), "a load is no change");
            libraryFuzzCheckRows (store);
        }

        // Loading never writes: the store went without touching the file.
        juce::MemoryBlock after;
        fuzz::require (fileSize == 0 ? ! file.exists() : file.loadFileAsData (after) && after.matches (bytes, fileSize),
                       "the default file is left as it was");
        return 0;
    }

    LibraryStore store (libraryFuzzLimit);
    const auto why = store.importLibraryFile (file);

    if (why == FileRefusal::none)
    {
        fuzz::require (store.getNumImported() > 0, "an accepted file imports a program");

        if (marked)
            fuzz::require (store.getNumImported() <= whole, "a library file imports its distinct records");

        for (int i = 0; i < store.getNumImported(); ++i)
            for (int j = 0; j < i; ++j)
                fuzz::require (std::memcmp (store.importedRecord (i), store.importedRecord (j), LibraryStore::recordSize) != 0,
                               "an import holds each record once");
    }
    else
    {
        fuzz::require (store.getNumImported() == 0, "a refused file imports nothing");
        fuzz::require (refusalText (why).isNotEmpty(), "a refusal has its text");
    }

    const auto committed = store.commitImport (true);
    fuzz::require (store.getNumRecords() <= libraryFuzzLimit, "the library keeps its limit");
    fuzz::require (committed != FileRefusal::none || store.getNumRecords() == store.getNumImported(),
                   "a committed import is the library");
    libraryFuzzCheckRows (store);
    return 0;
}
