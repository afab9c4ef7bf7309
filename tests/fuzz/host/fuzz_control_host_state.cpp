// A state stream from a host, handed to the control bundle's VST3 component: its own states,
// and the instrument's, which carry another plug-in code.
#include "HostedBundle.h"

namespace
{
fuzz::HostedBundle*& controlHosted()
{
    static fuzz::HostedBundle* h = nullptr;
    return h;
}

int controlHostStateEntry (const uint8_t* data, size_t size)
{
    if (controlHosted() == nullptr)
        controlHosted() = new fuzz::HostedBundle ("Morvik Control");

    controlHosted()->setState (data, size);
    return 0;
}
}

#if MORVIK_FUZZ_TARGET_MAIN
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size) { return controlHostStateEntry (data, size); }
#else
TEST (FuzzCorpus, control_host_state)
{
    fuzz::replayCorpus ("control_host_state", controlHostStateEntry);
    delete controlHosted();
    controlHosted() = nullptr;
}
#endif
