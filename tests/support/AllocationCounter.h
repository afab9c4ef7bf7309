#pragma once

// Counts heap allocations (malloc, calloc, realloc and operator new) made by the calling
// thread while a ScopedAllocationCount lives.
namespace devtest
{
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    int count() const noexcept;
};
}
