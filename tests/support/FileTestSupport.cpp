/*
 * File fixtures for the librarian tests. TempFolder makes a randomly suffixed folder under the
 * settings folder, writes files into it and deletes it recursively on destruction. makeSparseFile
 * sizes a file without writing data. ScopedReadOnlyFolder tries mode bits, then the immutable
 * flag, and reports whether either one actually stops new files. makeRecord builds a
 * seed-determined program record, and makeProgramDump wraps a record in a SysEx dump for a bank
 * and slot.
 */
#include "FileTestSupport.h"
#include "core/DSI_Program.h"
#include "core/ProgramRecord.h"
#include "platform/SettingsFolder.h"
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace filetest
{
TempFolder::TempFolder (const juce::String& name)
    : folder (getSettingsFolder().getChildFile (name + "-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())))
{
    folder.createDirectory();
}

TempFolder::~TempFolder()
{
    folder.deleteRecursively();
}

juce::File TempFolder::write (const juce::String& name, const void* data, size_t size) const
{
    // Parent directories are created first, so names with subfolders work; any existing file is
    // replaced.
    auto f = file (name);
    f.getParentDirectory().createDirectory();
    f.replaceWithData (data, size);
    return f;
}

juce::File TempFolder::write (const juce::String& name, const juce::Array<char>& bytes) const
{
    return write (name, bytes.getRawDataPointer(), (size_t) bytes.size());
}

juce::StringArray TempFolder::listNames() const
{
    juce::StringArray names;

    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        names.add (f.getFileName());

    // sort (false) is case-sensitive, giving a fixed order that tests can compare against.
    names.sort (false);
    return names;
}

juce::File makeSparseFile (const juce::File& file, juce::int64 size)
{
    file.create();
    // truncate extends the empty file to the requested size without writing, so the file system
    // stores a hole; its result is ignored.
    [[maybe_unused]] const int rc = ::truncate (file.getFullPathName().toRawUTF8(), (off_t) size);
    return file;
}

namespace
{
bool canCreateIn (const juce::File& folder)
{
    // The check creates a real file rather than reading mode bits, because root can write whatever
    // the permissions say.
    auto probe = folder.getChildFile (".probe");
    const bool created = probe.replaceWithText ("x");
    probe.deleteFile();
    return created;
}
}

ScopedReadOnlyFolder::ScopedReadOnlyFolder (const juce::File& f) : folder (f)
{
    const auto path = folder.getFullPathName();
    ::chmod (path.toRawUTF8(), 0555);

    // When chmod alone stops creation, immutable stays false and the destructor only restores the
    // mode.
    if (! canCreateIn (folder))
    {
        blocking = true;
        return;
    }

    // Root ignores permissions; the immutable flag still holds where the file system has it.
    const auto command = "chattr +i '" + path + "' 2>/dev/null";
    // system returns 0 only when chattr succeeded; its error output is discarded, so file systems
    // without the flag fail silently.
    immutable = std::system (command.toRawUTF8()) == 0;
    // Blocking is reported only when the flag was set and a fresh probe now fails.
    blocking = immutable && ! canCreateIn (folder);
}

ScopedReadOnlyFolder::~ScopedReadOnlyFolder()
{
    const auto path = folder.getFullPathName();

    // The immutable flag is cleared first, since an immutable folder's mode cannot be changed.
    if (immutable)
        [[maybe_unused]] const int rc = std::system (("chattr -i '" + path + "' 2>/dev/null").toRawUTF8());

    ::chmod (path.toRawUTF8(), 0755);
}

juce::MemoryBlock makeRecord (int seed, int category, const char* name)
{
    juce::MemoryBlock block (ProgramRecord::size);
    auto* bytes = static_cast<uint8_t*> (block.getData());
    juce::Random random (seed);

    // The same seed always yields the same bytes, so records are reproducible and different seeds
    // differ.
    for (int i = 0; i < ProgramRecord::size; ++i)
        bytes[i] = (uint8_t) random.nextInt (256);

    // Name and category are then overwritten so those fields are well defined; with no name, seed
    // 7 gives "Prog 7".
    ProgramRecord::writeName (bytes + ProgramRecord::nameOffset,
                              name != nullptr ? juce::String (name) : "Prog " + juce::String (seed));
    bytes[ProgramRecord::categoryOffset] = (uint8_t) category;
    return block;
}

juce::Array<char> makeProgramDump (const juce::MemoryBlock& record, int bank, int slot)
{
    auto edit = DSI_Program::packDsiData (juce::Array<char> (static_cast<const char*> (record.getData()), (int) record.getSize()));
    juce::Array<char> dump;
    // Six header bytes, the last two being bank and slot; the packed data and a closing F7 follow.
    dump.add ((char) 0xF0, (char) 0x01, (char) 0x35, (char) 0x02, (char) bank, (char) slot);
    // Takes packedSize bytes starting four bytes into the packed buffer.
    dump.addArray (edit.getRawDataPointer() + 4, DSI_Program::packedSize);
    dump.add ((char) 0xF7);
    return dump;
}
}
