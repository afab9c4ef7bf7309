#include "FileMan.h"

bool FileMan::readProgramBankSysex (const juce::File& file, DSI_Program& dumps)
{
    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes) || bytes.getSize() < 10)
        return false;

    juce::Array<char> fileBytes (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
    bytes.reset();

    DSI_Program found;

    if (found.countDumps (std::move (fileBytes)) == 0)
        return false;

    dumps.data.swapWith (found.data);
    dumps.dumpCount = found.dumpCount;
    return true;
}
