/*
 * Reads every file in the folder named after the target under the corpus directory, sorted by
 * name, and passes each file's bytes to the entry point; a folder with no files fails the test.
 */
#include "FuzzTarget.h"

#include <juce_core/juce_core.h>

void fuzz::replayCorpus (const char* name, Entry entry)
{
    const auto folder = juce::File (MORVIK_FUZZ_CORPUS_DIR).getChildFile (name);
    auto files = folder.findChildFiles (juce::File::findFiles, false);
    files.sort();
    ASSERT_FALSE (files.isEmpty()) << "no corpus in " << folder.getFullPathName();

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        entry (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
    }
}
