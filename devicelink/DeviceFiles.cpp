/*
 * Finds the device link's files in the settings folder and wraps whole-file reads and atomic
 * replacement. A damaged file is renamed to the first free numbered sibling and logged as a
 * tab-separated line in a hidden notes file. takeSetAsideNotice later reads that log under the
 * device-files lock, deletes it, and turns its lines into one sentence for the user.
 */
#include "DeviceFiles.h"
#include "platform/AtomicFile.h"
#include "platform/SettingsFolder.h"

#include <cstdio>

juce::File getSettingsFile() { return getSettingsFolder().getChildFile ("TAKE5_plugst.dat"); }
juce::File getBankDataFile() { return getSettingsFolder().getChildFile ("TAKE5_data.dat"); }
juce::File getPortsFile()    { return getSettingsFolder().getChildFile ("Take5plports.dat"); }
juce::File getDeviceFilesLockFile() { return getSettingsFolder().getChildFile (".TAKE5_files.lock"); }

namespace
{
// One line per copy: "<file name>\t<copy's file name>".
juce::File setAsideNotesFile() { return getSettingsFolder().getChildFile (".TAKE5_set_aside"); }
}

bool writeWholeFile (const juce::File& file, const juce::MemoryBlock& block)
{
    // A rename would replace a FIFO or a device node that someone put there on purpose.
    FileReadResult found;

    // Only a non-regular entry at the path stops the write; a missing file is still created by the
    // atomic replace.
    if (openRegularFile (file, &found) == nullptr && found == FileReadResult::notRegular)
        return false;

    return replaceFileAtomically (file, block.getData(), block.getSize());
}

juce::MemoryBlock readWholeFile (const juce::File& file, juce::int64 maxBytes)
{
    return readFileUpTo (file, maxBytes);
}

juce::File setDamagedFileAside (const juce::File& file)
{
    for (int n = 1; n < 10000; ++n)
    {
        // For TAKE5_data.dat with n = 1 this gives TAKE5_data-1.dat beside it; taken names are
        // skipped, and after 9999 tries nothing is renamed.
        const auto copy = file.getSiblingFile (file.getFileNameWithoutExtension() + "-" + juce::String (n) + file.getFileExtension());

        if (copy.exists())
            continue;

        // A failed rename leaves the damaged file where it was and records nothing in the notes.
        if (std::rename (file.getFullPathName().toRawUTF8(), copy.getFullPathName().toRawUTF8()) != 0)
            return {};

        const auto notes = setAsideNotesFile();
        // The new line is appended by rewriting the whole notes file with its old text plus this
        // entry.
        auto text = readFileUpTo (notes, DeviceFileLimits::setAsideNotes).toString();
        text << file.getFileName() << "\t" << copy.getFileName() << "\n";
        writeWholeFile (notes, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
        return copy;
    }

    return {};
}

juce::String takeSetAsideNotice()
{
    const auto notes = setAsideNotesFile();

    if (! notes.exists())
        return {};

    juce::StringArray lines;
    {
        const FileLock lock (getDeviceFilesLockFile());
        lines.addLines (readFileUpTo (notes, DeviceFileLimits::setAsideNotes).toString());

        // Deleted while the lock is still held, so another instance taking the notice cannot read
        // the same lines a second time.
        if (notes.existsAsFile())
            notes.deleteFile();
    }

    juce::StringArray names, copies;

    for (const auto& line : lines)
    {
        const auto name = line.upToFirstOccurrenceOf ("\t", false, false);
        const auto copy = line.fromFirstOccurrenceOf ("\t", false, false);

        // Lines without a tab, or with an empty side, are skipped.
        if (name.isNotEmpty() && copy.isNotEmpty())
        {
            names.add (name);
            copies.add (copy);
        }
    }

    // The notice has one line.
    if (copies.size() == 1)
        return names[0] + " was damaged: kept as " + copies[0] + ".";

    return copies.isEmpty() ? juce::String() : "Damaged files kept as " + copies.joinIntoString (", ") + ".";
}

juce::MemoryBlock stringToBytes (const juce::String& text)
{
    juce::MemoryBlock block;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        // A character above 255 keeps only its low byte; for example, U+0141 becomes 0x41.
        const auto b = (uint8_t) (p.getAndAdvance() & 0xFF);
        block.append (&b, 1);
    }

    return block;
}
