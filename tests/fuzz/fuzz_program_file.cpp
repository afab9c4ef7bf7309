// Single-program SysEx files as the program menus load them.
#include "FuzzTarget.h"
#include "librarian/FileMan.h"

MORVIK_FUZZ_TARGET (program_file)
{
    // The .syx extension gives the reader the file name a SysEx file would have, and the file is
    // removed when temporary goes out of scope.
    const juce::TemporaryFile temporary (".syx");
    const auto& file = temporary.getFile();
    file.replaceWithData (data, size);

    DSI_Program program;
    program.initDefault();
    const auto before = program.data;
    FileRefusal why = FileRefusal::none;

    // The returned flag and the reason in why must agree, and a refusal must leave the default
    // record untouched.
    if (FileMan::readSingleProgramSysex (file, program, why))
    {
        fuzz::require (why == FileRefusal::none, "a read program is no refusal");
        fuzz::require (program.data.size() == DSI_Program::recordSize, "a read program is one record");
    }
    else
    {
        fuzz::require (why != FileRefusal::none, "a refused file says why");
        fuzz::require (program.data == before, "a refused file changes nothing");
    }

    return 0;
}
