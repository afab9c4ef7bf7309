/*
 * Maps file kinds to chooser titles and filter patterns, shows the platform file chooser, and
 * reads and writes SysEx program and bank files. showChooser reaches this object through a weak
 * token. A callback arriving after destruction finds nothing and returns. The load helpers chain
 * the chooser to a reader and leave any refusal in lastRefusal. Readers go through readFile, which
 * bounds the size and reports why a file was refused. Writers build the whole image first and hand
 * it to an atomic replace.
 */
#include "FileMan.h"
#include "core/Bank_Program.h"
#include "platform/AtomicFile.h"
#include "platform/FileChooserPresenter.h"
#include "platform/SettingsFolder.h"

namespace
{
struct KindEntry
{
    int kind;
    const char* title;
    const char* extensions[2];
};

// A nullptr second extension marks an unused slot, and setKind skips it.
const KindEntry kindTable[] = {
    { 1,   "Load Single TAKE 5 Program",   { ".take5_prog", ".syx" } },
    { 3,   "Load TAKE 5 Program Bank",     { ".take5_bank", ".syx" } },
    { 4,   "Load TAKE 5 Program Library",  { ".take5_lib", ".take5_bank" } },
    { 5,   "Load Sequence Templates",      { ".take5_seq", nullptr } },
    { 6,   "Load TAKE 5 Data",             { ".take5", nullptr } },
    { 7,   "Load Sysex File",              { ".syx", nullptr } },
    { 10,  "Load FX Preset Bank",          { ".fxb", nullptr } },
    { 11,  "Load FX Preset",               { ".fxp", nullptr } },
    { 101, "Save TAKE 5 Program",          { ".take5_prog", ".syx" } },
    { 103, "Save TAKE 5 Program Bank",     { ".take5_bank", ".syx" } },
    { 104, "Save TAKE 5 Program Library",  { ".take5_lib", nullptr } },
    { 105, "Save Sequence Templates",      { ".take5_seq", nullptr } },
    { 106, "Save TAKE 5 Data",             { ".take5", nullptr } },
    { 110, "Save FX Preset Bank",          { ".fxb", nullptr } },
    { 111, "Save FX Preset",               { ".fxp", nullptr } },
};

juce::String firstExtension (const juce::StringArray& patterns)
{
    // The leading '*' is dropped: "*.syx" gives ".syx".
    return patterns.isEmpty() ? juce::String() : patterns[0].substring (1);
}

// A name with fewer than 3 extension characters (dot included) after its last separator
// gets the default extension behind what it has.
juce::String withDefaultExtension (const juce::String& path, const juce::String& extension, bool& appended)
{
    appended = false;
    const int lastSeparator = path.lastIndexOfChar (juce::File::getSeparatorChar());
    const int lastDot = path.lastIndexOfChar ('.');
    // "/a/Bass.sy" has a 3-character extension and is kept. "/a/Bass.x" has 2, so the default is
    // added. In "/a/v1.0/Bass" the dot lies before the separator, so the length is 0 and the
    // default is added.
    const int extensionLength = lastDot > lastSeparator ? path.length() - lastDot : 0;

    if (extensionLength >= 3 || extension.isEmpty())
        return path;

    appended = true;
    return path + extension;
}

juce::Array<char> toArray (const juce::MemoryBlock& block)
{
    // The block's bytes are copied into a new char array.
    return juce::Array<char> (static_cast<const char*> (block.getData()), (int) block.getSize());
}
}

// Each chooser callback holds a weak token to alive; the destructor nulls the pointer it holds, so
// a late callback returns at once.
FileMan::FileMan() : alive (std::make_shared<FileMan*> (this)) {}

FileMan::~FileMan()
{
    *alive = nullptr;
}

void FileMan::setKind (int kind)
{
    // The patterns are cleared before the search, so a kind missing from the table leaves them
    // empty; title is only set on a match.
    patterns.clearQuick();

    for (const auto& entry : kindTable)
    {
        if (entry.kind != kind)
            continue;

        title = entry.title;

        for (const auto* extension : entry.extensions)
            if (extension != nullptr)
                patterns.add (juce::String ("*") + extension);
    }
}

bool FileMan::showChooser (int mode, int kind, const juce::String& defaultName, std::function<void (bool)> done)
{
    if (chooserOpen)
        return false;

    // setKind runs before the mode check, so a call with another mode still changes title and
    // patterns.
    setKind (kind);

    if (mode != openMode && mode != saveMode)
        return false;

    FileChooserPresenter::Request request;
    request.save = mode == saveMode;
    request.title = title;
    // Patterns join as a filter string such as "*.take5_prog;*.syx".
    request.filters = patterns.joinIntoString (";");

    if (request.save)
    {
        // A name such as "Bass 1/2" must not start the dialog in another folder.
        auto name = juce::File::createLegalFileName (defaultName.trim());

        // A name that becomes empty once trimmed and made legal starts as Untitled.
        if (name.isEmpty())
            name = "Untitled";

        const auto extension = firstExtension (patterns);

        // The comparison ignores case: "Bass" becomes "Bass.take5_prog", while "bass.TAKE5_PROG"
        // is kept as it is.
        if (extension.isNotEmpty() && ! name.endsWithIgnoreCase (extension))
            name += extension;

        request.startFile = getSettingsFolder().getChildFile (name);
    }

    // The flag is set before the chooser opens, so later calls return false until the callback
    // clears it.
    chooserOpen = true;
    const bool save = request.save;
    std::weak_ptr<FileMan*> token (alive);

    showFileChooser (request, [token, save, done = std::move (done)] (const juce::File& chosen)
    {
        const auto owner = token.lock();

        // A failed lock means the FileMan and its alive pointer are gone. A null inner pointer
        // means the destructor has run.
        if (owner == nullptr || *owner == nullptr)
            return;

        auto& self = **owner;
        self.chooserOpen = false;
        // A default File means the chooser was cancelled; chosenPath then keeps its earlier value.
        const bool confirmed = chosen != juce::File();

        if (confirmed)
        {
            self.chosenPath = chosen.getFullPathName();
            self.appendedOverExisting = false;

            if (save)
            {
                bool appended = false;
                self.chosenPath = withDefaultExtension (self.chosenPath, firstExtension (self.patterns), appended);
                // The flag is true only when the extension rule changed the path and the new path
                // names an existing file.
                self.appendedOverExisting = appended && juce::File (self.chosenPath).exists();
            }
        }

        if (done)
            done (confirmed);
    });

    return true;
}

juce::MemoryBlock FileMan::readFile (const juce::File& file, juce::int64 maxBytes, FileRefusal* why)
{
    auto report = [why] (FileRefusal r) { if (why != nullptr) *why = r; };
    // why is reset first, so callers can test it against none after any return.
    report (FileRefusal::none);

    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
    {
        report (FileRefusal::unreadable);
        return {};
    }

    FileReadResult result;
    auto bytes = readFileUpTo (file, maxBytes, &result);

    if (result == FileReadResult::tooLarge)
        report (FileRefusal::tooLarge);
    else if (result != FileReadResult::ok)
        report (FileRefusal::unreadable);

    return bytes;
}

bool FileMan::readProgramBankSysex (const juce::File& file, DSI_Program& dumps)
{
    FileRefusal why;
    return readProgramBankSysex (file, dumps, why);
}

juce::String refusalText (FileRefusal why)
{
    switch (why)
    {
        case FileRefusal::unreadable:  return "File could not be read";
        case FileRefusal::tooShort:    return "File too short";
        case FileRefusal::tooLarge:    return "File too large";
        case FileRefusal::noProgram:   return "No program in the file";
        case FileRefusal::foreign:     return "Not a library or bank file";
        case FileRefusal::libraryFull: return "Library full";
        case FileRefusal::none:
        default:                       return {};
    }
}

bool FileMan::readProgramBankSysex (const juce::File& file, DSI_Program& dumps, FileRefusal& why)
{
    auto bytes = readFile (file, maxSysexFileBytes, &why);

    if (why != FileRefusal::none)
        return false;

    // Under 10 bytes cannot hold a dump, so the file is refused before parsing.
    if (bytes.getSize() < 10)
    {
        why = FileRefusal::tooShort;
        return false;
    }

    auto fileBytes = toArray (bytes);
    // The file block is freed once its bytes are copied.
    bytes.reset();

    DSI_Program found;

    if (found.countDumps (std::move (fileBytes)) == 0)
    {
        why = FileRefusal::noProgram;
        return false;
    }

    // Swapping only after success leaves dumps as it was on every refusal.
    dumps.data.swapWith (found.data);
    dumps.dumpCount = found.dumpCount;
    return true;
}

bool FileMan::readSingleProgramSysex (const juce::File& file, DSI_Program& program)
{
    FileRefusal why;
    return readSingleProgramSysex (file, program, why);
}

bool FileMan::readSingleProgramSysex (const juce::File& file, DSI_Program& program, FileRefusal& why)
{
    const auto bytes = readFile (file, maxSysexFileBytes, &why);

    if (why != FileRefusal::none)
        return false;

    if (bytes.getSize() < 10)
    {
        why = FileRefusal::tooShort;
        return false;
    }

    const auto* begin = static_cast<const uint8_t*> (bytes.getData());
    const auto* end = begin + bytes.getSize();
    // With no F0, start is end and the search for F7 also gives end, so the file counts as
    // noProgram.
    const auto* start = std::find (begin, end, (uint8_t) 0xF0);
    const auto* stop = std::find (start, end, (uint8_t) 0xF7);

    DSI_Program parsed;

    if (stop == end
        || ! parsed.parseDump (juce::Array<char> (reinterpret_cast<const char*> (start), (int) (stop - start + 1))))
    {
        why = FileRefusal::noProgram;
        return false;
    }

    program.data.swapWith (parsed.data);
    program.name = parsed.name;
    return true;
}

bool FileMan::loadSingleProgramFile (DSI_Program& into, std::function<void (bool)> done)
{
    // this and into are captured by reference; the chooser's token keeps the callback from running
    // after this FileMan is destroyed.
    return showChooser (openMode, 1, {}, [this, &into, done = std::move (done)] (bool chosen)
    {
        if (! chosen)
            return;

        // lastRefusal is rewritten for every chosen file, so a success resets it to none.
        const bool loaded = readSingleProgramSysex (juce::File (chosenPath), into, lastRefusal);

        if (done)
            done (loaded);
    });
}

bool FileMan::loadProgramBankFile (DSI_Program& into, std::function<void (bool)> done)
{
    return showChooser (openMode, 3, {}, [this, &into, done = std::move (done)] (bool chosen)
    {
        if (! chosen)
            return;

        const bool loaded = readProgramBankSysex (juce::File (chosenPath), into, lastRefusal);

        if (done)
            done (loaded);
    });
}

bool FileMan::writeProgramFile (const juce::File& file, const juce::MemoryBlock& record)
{
    // A record of any other size writes nothing and returns false.
    if (record.getSize() != (size_t) DSI_Program::recordSize)
        return false;

    const auto dump = DSI_Program::packDsiData (toArray (record));
    return replaceFileAtomically (file, dump.getRawDataPointer(), (size_t) dump.size());
}

bool FileMan::writeProgramBankFile (const juce::File& file, const Bank_Program& bank, int bankNumber)
{
    constexpr int slots = 16;

    if (bankNumber < 0 || bankNumber > 31)
        return false;

    juce::HeapBlock<uint8_t> record ((size_t) DSI_Program::recordSize);
    // One record buffer is reused for every slot; the image holds the 16 dumps back to back.
    juce::HeapBlock<uint8_t> image ((size_t) slots * DSI_Program::programDumpSize);

    for (int slot = 0; slot < slots; ++slot)
    {
        bank.copyProgramTo (slot, record.get());
        // Slot s is written at offset s * programDumpSize, numbered with the bank and slot passed
        // in.
        DSI_Program::writeProgramDump (record.get(), bankNumber, slot, image.get() + slot * DSI_Program::programDumpSize);
    }

    // The whole bank goes out as one replace, so a failed write leaves the old file in place.
    return replaceFileAtomically (file, image.get(), (size_t) slots * DSI_Program::programDumpSize);
}
