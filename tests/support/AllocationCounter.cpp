/*
 * Counts heap allocations made by the calling thread while a ScopedAllocationCount lives, by
 * routing each malloc, calloc and realloc through noteAllocation. Without a sanitizer, this file
 * defines the C allocation functions itself and forwards them to glibc's __libc_ entry points.
 * Under AddressSanitizer or ThreadSanitizer, the runtime's malloc hook calls noteAllocation
 * instead. The flag and the tally are thread_local, so other threads' allocations never count.
 * Setting MORVIK_ALLOCATION_TRACE prints a backtrace to stderr for each counted allocation.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <execinfo.h>
#include <unistd.h>

// Every heap allocation is counted where it happens: malloc, calloc and realloc (JUCE's
// containers use them), and operator new, which reaches malloc. Sanitizer runtimes own malloc
// themselves and tell their hooks instead.
namespace
{
thread_local bool counting = false;
thread_local int allocations = 0;

void noteAllocation() noexcept
{
    if (! counting)
        return;

    ++allocations;

    if (std::getenv ("MORVIK_ALLOCATION_TRACE") != nullptr)
    {
        // Counting is switched off while tracing because backtrace can allocate, and those
        // allocations would otherwise be counted and traced in turn.
        counting = false;
        void* frames[24];
        backtrace_symbols_fd (frames, backtrace (frames, 24), STDERR_FILENO);
        // A separator line between one allocation's trace and the next.
        [[maybe_unused]] auto written = write (STDERR_FILENO, "----\n", 5);
        counting = true;
    }
}
}

#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define MORVIK_SANITIZER_HOOKS 1
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
  #define MORVIK_SANITIZER_HOOKS 1
 #endif
#endif

#if MORVIK_SANITIZER_HOOKS
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, size_t),
                                                          void (*) (const volatile void*));

namespace
{
void mallocHook (const volatile void*, size_t) { noteAllocation(); }
// Frees are not counted; the install call takes a free hook alongside the malloc hook, so an empty
// one is passed.
void freeHook (const volatile void*) {}

// This namespace-scope initializer installs the hooks during static initialization, before any
// test runs; the stored value is not read.
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (mallocHook, freeHook);
}
#else
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);

// Defining malloc here replaces the C library's for the whole program, so operator new, which
// reaches malloc, is counted too.
void* malloc (size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

// Each realloc counts as one allocation, even one that shrinks or keeps the same block.
void* realloc (void* p, size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}
}
#endif

namespace devtest
{
// Each scope starts its tally from zero; the destructor only stops counting.
ScopedAllocationCount::ScopedAllocationCount()  { allocations = 0; counting = true; }
ScopedAllocationCount::~ScopedAllocationCount() { counting = false; }
int ScopedAllocationCount::count() const noexcept { return allocations; }
}
