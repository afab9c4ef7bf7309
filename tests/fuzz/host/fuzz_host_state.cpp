// A state stream from a host, handed to a built bundle's VST3 component through the framework's
// own VST3 hosting, as a host loading a project does.
#include "HostedBundle.h"

namespace
{
// Loaded once per run: a fuzzing session loads the instrument build.
fuzz::HostedBundle*& hosted()
{
    static fuzz::HostedBundle* h = nullptr;
    return h;
}

int hostStateEntry (const uint8_t* data, size_t size)
{
    if (hosted() == nullptr)
        hosted() = new fuzz::HostedBundle ("Morvik Instrument");

    hosted()->setState (data, size);
    return 0;
}
}

#if MORVIK_FUZZ_TARGET_MAIN
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size) { return hostStateEntry (data, size); }
#else
TEST (FuzzCorpus, host_state)
{
    for (auto* bundleName : { "Morvik Instrument", "Morvik Control" })
    {
        SCOPED_TRACE (bundleName);
        hosted() = new fuzz::HostedBundle (bundleName);
        fuzz::replayCorpus ("host_state", hostStateEntry);
        delete hosted();
        hosted() = nullptr;
    }
}
#endif
