// Replaces the global operator new (every form, with its deletes) with one on malloc
// that refuses blocks of one size while a test asks it to; otherwise it allocates as
// the library's own does.
#include "refused_allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Atomic because any thread may allocate; relaxed order is enough, as no other data is published
// through it.
std::atomic<std::size_t> refused_size{0};

bool refused(std::size_t size)
{
    // The match is exact: with 64 set, requests for 63 or 65 bytes still succeed. Zero means off,
    // so an empty request is never refused.
    return size != 0 && size == refused_size.load(std::memory_order_relaxed);
}

void* allocate(std::size_t size)
{
    // malloc(0) may return null, which the callers would take for failure, so one byte is asked
    // for instead.
    return refused(size) ? nullptr : std::malloc(size == 0 ? 1 : size);
}

void* allocate_aligned(std::size_t size, std::align_val_t alignment)
{
    // Compared before rounding, so the size to refuse is the one the caller requested.
    if (refused(size)) {
        return nullptr;
    }
    const auto align = static_cast<std::size_t>(alignment);
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at 64 become
    // 128. Zero stays zero and is replaced by one full unit below.
    const std::size_t rounded = (size + align - 1) / align * align;
    return std::aligned_alloc(align, rounded == 0 ? align : rounded);
}

} // namespace

void refuse_allocations_of(std::size_t bytes)
{
    // Stays in force for all threads until the next call, so a test passes zero when it is done.
    refused_size.store(bytes, std::memory_order_relaxed);
}

void* operator new(std::size_t size)
{
    if (void* p = allocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // Null is handed straight back, since throwing from a noexcept function would end the program.
    return allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    if (void* p = allocate_aligned(size, alignment)) {
        return p;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return operator new(size, alignment);
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocate_aligned(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocate_aligned(size, alignment);
}

void operator delete(void* p) noexcept
{
    // Every form of new here gets its block from malloc or aligned_alloc, and free accepts both,
    // as well as null.
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

// The nothrow deletes run when a constructor throws after a nothrow new has obtained the memory.
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}
