#pragma once

#include "core/DSI_Program.h"
#include <juce_core/juce_core.h>
#include <functional>
#include <memory>

class Bank_Program;

// Why a file was not taken, for the caller to show.
enum class FileRefusal
{
    none,
    unreadable,   // empty path, folder, missing or unreadable file
    tooShort,
    tooLarge,     // refused before anything was read
    noProgram,    // no complete dump or first message of a program size
    foreign,      // not a library file and no program dumps in it
    libraryFull   // would take the library past its record limit
};

// The status text of a refusal; empty for none.
juce::String refusalText (FileRefusal why);

// File dialogs by file kind and the readers and writers of SysEx program and bank files.
// An owner (a page or the main window) keeps one; its chooser answers asynchronously and a
// FileMan destroyed while its chooser is open is never called back.
class FileMan
{
public:
    enum Mode { openMode = 98, saveMode = 99 };

    static constexpr juce::int64 maxSysexFileBytes = (juce::int64) 64 * 1024 * 1024;

    FileMan();
    ~FileMan();

    // Title and patterns of a file kind (a save kind is its load kind + 100). An unknown kind
    // empties the patterns and keeps the title.
    void setKind (int kind);

    // Shows the open (98) or save (99) chooser of a kind. Save mode starts at the legal form of
    // defaultName plus the kind's first extension in the settings folder, and a chosen name with
    // an extension shorter than 3 characters (dot included) gets that extension appended.
    // Returns false, and never calls done, for another mode or while a chooser is open;
    // otherwise done (true when a file was chosen) arrives once.
    bool showChooser (int mode, int kind, const juce::String& defaultName, std::function<void (bool chosen)> done);

    bool isChooserOpen() const noexcept { return chooserOpen; }

    // The whole file, or nothing for an empty path, a folder, a missing or unreadable file or
    // one over maxBytes (nothing read then).
    static juce::MemoryBlock readFile (const juce::File& file, juce::int64 maxBytes = maxSysexFileBytes,
                                       FileRefusal* why = nullptr);

    // Collects every 4695-byte program dump of a SysEx file into `dumps` (data back to back,
    // dumpCount). False, and `dumps` unchanged, for a file under 10 bytes or over 64 MiB or
    // without a dump.
    static bool readProgramBankSysex (const juce::File& file, DSI_Program& dumps);
    static bool readProgramBankSysex (const juce::File& file, DSI_Program& dumps, FileRefusal& why);

    // Reads the file's first SysEx message (first F0 to the first F7 after it) as a program:
    // 4695, 4693 or 4096 bytes. False, and `program` unchanged, otherwise.
    static bool readSingleProgramSysex (const juce::File& file, DSI_Program& program);
    static bool readSingleProgramSysex (const juce::File& file, DSI_Program& program, FileRefusal& why);

    // Open chooser of kind 1 (3), then the single program (bank) reader into `into`, which the
    // caller keeps alive with this FileMan. done (true when read) arrives only when a file was
    // chosen; lastRefusal tells why a chosen file was not taken.
    bool loadSingleProgramFile (DSI_Program& into, std::function<void (bool loaded)> done);
    bool loadProgramBankFile (DSI_Program& into, std::function<void (bool loaded)> done);

    // One 4693-byte edit-buffer dump of a 4096-byte record, replacing the file atomically.
    // True only when the new file is in place.
    static bool writeProgramFile (const juce::File& file, const juce::MemoryBlock& record);

    // The first 16 programs of a bank as program dumps numbered bank (0-31) and slot 0-15.
    static bool writeProgramBankFile (const juce::File& file, const Bank_Program& bank, int bankNumber);

    juce::String chosenPath;            // the last chosen file (kept when a chooser is cancelled)
    juce::String title;
    juce::StringArray patterns;
    bool appendedOverExisting = false;  // the extension rule's new path names an existing file
    FileRefusal lastRefusal = FileRefusal::none;

private:
    std::shared_ptr<FileMan*> alive;
    bool chooserOpen = false;

    JUCE_DECLARE_NON_COPYABLE (FileMan)
};
