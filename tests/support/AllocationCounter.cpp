#include "support/AllocationCounter.h"

#include <cstdlib>
#include <execinfo.h>
#include <unistd.h>
#include <new>

namespace
{
thread_local bool counting = false;
thread_local int allocations = 0;

void* allocate (std::size_t size)
{
    if (counting)
    {
        ++allocations;

        if (std::getenv ("MORVIK_ALLOCATION_TRACE") != nullptr)
        {
            counting = false;
            void* frames[24];
            backtrace_symbols_fd (frames, backtrace (frames, 24), STDERR_FILENO);
            write (STDERR_FILENO, "----\n", 5);
            counting = true;
        }
    }

    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
}

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

namespace devtest
{
ScopedAllocationCount::ScopedAllocationCount()  { allocations = 0; counting = true; }
ScopedAllocationCount::~ScopedAllocationCount() { counting = false; }
int ScopedAllocationCount::count() const noexcept { return allocations; }
}
