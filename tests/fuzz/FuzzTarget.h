#pragma once

// One entry point per reader of outside bytes. With MORVIK_FUZZ each file becomes a libFuzzer
// target of its own; in the test programs each entry point replays its committed corpus
// (tests/fuzz/corpus/<name>/) as the test FuzzCorpus.<name>, so every finding stays fixed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz
{
using Entry = int (*) (const uint8_t* data, size_t size);

// Runs the entry point over every file of the target's corpus folder (test programs only).
void replayCorpus (const char* name, Entry entry);

// A broken promise is a finding like a crash: stop with a message.
inline void require (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "fuzz target: %s\n", what);
        std::abort();
    }
}
}

// What a fuzzing run builds once and reuses; a corpus replay builds it for every input, so no
// test leaves a folder or an instance behind.
#if MORVIK_FUZZ_TARGET_MAIN
 #define MORVIK_FUZZ_ONCE static
#else
 #define MORVIK_FUZZ_ONCE
#endif

#if MORVIK_FUZZ_TARGET_MAIN
 extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
 extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);
 #define MORVIK_FUZZ_TARGET(name) \
    static int name##Entry (const uint8_t*, size_t); \
    extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size) { return name##Entry (data, size); } \
    static int name##Entry (const uint8_t* data, size_t size)
#else
 #include <gtest/gtest.h>
 #define MORVIK_FUZZ_TARGET(name) \
    static int name##Entry (const uint8_t*, size_t); \
    TEST (FuzzCorpus, name) { fuzz::replayCorpus (#name, name##Entry); } \
    static int name##Entry (const uint8_t* data, size_t size)
#endif
