#include "AtomicFile.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <sys/stat.h>
#endif

bool replaceFileAtomically (const juce::File& target, const void* data, size_t size)
{
    return replaceFileAtomically (target, [data, size] (juce::OutputStream& out)
    {
        return size == 0 || out.write (data, size);
    });
}

bool replaceFileAtomically (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
{
    if (target.getFullPathName().isEmpty() || target.isDirectory())
        return false;

    auto folder = target.getParentDirectory();

    if (! folder.createDirectory().wasOk())
        return false;

    const auto temp = folder.getChildFile ("." + target.getFileName() + ".tmp-"
                                           + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    bool written = false;
    juce::int64 size = 0;

    {
        juce::FileOutputStream out (temp, 1 << 18);

        if (out.openedOk())
        {
            written = write (out);
            out.flush(); // also syncs the file to disk
            written = written && out.getStatus().wasOk();
            size = out.getPosition();
        }
    }

    if (written && temp.getSize() == size && temp.replaceFileIn (target))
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

FileStamp getFileStamp (const juce::File& file)
{
    FileStamp stamp;

    if (! file.existsAsFile())
        return stamp;

    stamp.exists = true;
   #if JUCE_LINUX || JUCE_BSD
    struct stat info;

    if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0)
    {
        stamp.size = (juce::int64) info.st_size;
        stamp.modifiedNs = (juce::int64) info.st_mtim.tv_sec * 1000000000 + info.st_mtim.tv_nsec;
        stamp.identity = (juce::int64) info.st_ino;
        return stamp;
    }
   #endif

    stamp.size = file.getSize();
    stamp.modifiedNs = file.getLastModificationTime().toMilliseconds() * 1000000;
    return stamp;
}
