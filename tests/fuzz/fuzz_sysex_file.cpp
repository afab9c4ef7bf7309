// SysEx bank and program files as the librarian reads them.
#include "FuzzTarget.h"
#include "librarian/FileMan.h"

MORVIK_FUZZ_TARGET (sysex_file)
{
    const juce::TemporaryFile temporary (".syx");
    const auto& file = temporary.getFile();
    file.replaceWithData (data, size);

    DSI_Program dumps;
    // Starts from the default record, so a refused file can be compared against it.
    dumps.initDefault();
    const auto before = dumps.data;

    // A file that is read must hold at least one dump, and data must be exactly dumpCount whole
    // program dumps.
    if (FileMan::readProgramBankSysex (file, dumps))
        fuzz::require (dumps.dumpCount > 0 && dumps.data.size() == dumps.dumpCount * DSI_Program::programDumpSize,
                       "a read file gives whole program dumps");
    else
        fuzz::require (dumps.data == before, "a refused file changes nothing");

    return 0;
}
