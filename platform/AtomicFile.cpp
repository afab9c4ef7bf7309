#include "AtomicFile.h"

bool replaceFileAtomically (const juce::File& target, const void* data, size_t size)
{
    if (target.getFullPathName().isEmpty() || target.isDirectory())
        return false;

    auto folder = target.getParentDirectory();

    if (! folder.createDirectory().wasOk())
        return false;

    const auto temp = folder.getChildFile ("." + target.getFileName() + ".tmp-"
                                           + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    bool written = false;

    {
        juce::FileOutputStream out (temp);

        if (out.openedOk())
        {
            written = (size == 0 || out.write (data, size));
            out.flush(); // also syncs the file to disk
            written = written && out.getStatus().wasOk();
        }
    }

    if (written && temp.getSize() == (juce::int64) size && temp.replaceFileIn (target))
        return true;

    temp.deleteFile();
    return false;
}

juce::MemoryBlock readFileUpTo (const juce::File& file, juce::int64 maxBytes, bool* tooLarge)
{
    juce::MemoryBlock block;

    if (tooLarge != nullptr)
        *tooLarge = false;

    if (! file.existsAsFile())
        return block;

    if (file.getSize() > maxBytes)
    {
        if (tooLarge != nullptr)
            *tooLarge = true;

        return block;
    }

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return block;

    // The file may change between the size check and the read: never take more than the limit.
    in.readIntoMemoryBlock (block, (ssize_t) maxBytes);

    if ((juce::int64) block.getSize() > maxBytes)
        block.setSize ((size_t) maxBytes);

    return block;
}
