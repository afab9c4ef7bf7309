// ".fxb" and ".fxp" preset files as the preset bank loads them; the first byte picks which.
#include "FuzzTarget.h"
#include "core/PluginProcessor.h"
#include "support/DeviceTestSupport.h"

MORVIK_FUZZ_TARGET (preset_file)
{
    // An empty input has no selector byte.
    if (size == 0)
        return 0;

    MORVIK_FUZZ_ONCE devtest::ScopedSettingsFolder folder;
    MORVIK_FUZZ_ONCE MorvikAudioProcessor processor;
    // An odd first byte writes the rest of the input as a single-program .fxp file, and an even
    // one writes it as a .fxb bank.
    const auto file = folder.file (data[0] & 1 ? "preset.fxp" : "bank.fxb");
    file.replaceWithData (data + 1, size - 1);

    if (data[0] & 1)
        processor.loadProgramStateFile (file.getFullPathName());
    else
        processor.loadBankStateFile (file.getFullPathName());

    // Whatever file was loaded, the current program and the bank size must stay within 128 slots.
    const auto current = processor.getCurrentProgram();
    fuzz::require (current >= 0 && current < 128, "the current program stays a slot");
    fuzz::require (processor.getDeviceLink().getProgramBank().getNumPrograms() == 128, "the Program Bank keeps 128 programs");
    return 0;
}
