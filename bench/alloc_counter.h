// Counts the heap allocations of the whole process: every global operator new and, in
// builds without a sanitizer, every malloc, calloc and realloc too (what SDL asks for).
// Linked into the benchmark binaries and the heap test; single-threaded readers.
#pragma once

namespace bench {

// Allocations made since the process started.
long allocations();

// Whether C library allocations are counted as well as operator new.
bool counts_malloc();

// Allocations made while `work` runs.
template <typename Work> long allocations_during(Work&& work)
{
    const long before = allocations();
    work();
    return allocations() - before;
}

} // namespace bench
