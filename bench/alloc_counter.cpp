// Replaces the global operator new (every form) with one that counts. Without a
// sanitizer, malloc, calloc and realloc are replaced too, forwarding to the C library's
// own entry points, so allocations made inside SDL count as well; a sanitizer has its
// own malloc, which is left alone.
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define BENCH_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Asked in a nested #if because a compiler without __has_feature could not parse the call in the
// outer condition.
#define BENCH_SANITIZED 1
#endif
#endif

namespace {

// Constant-initialized, so allocations made by other files' static constructors before main are
// counted correctly.
std::atomic<long> allocation_count{0};

void count_one()
{
    // Relaxed order is enough: the total must be exact, but no other data is published through it.
    allocation_count.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

namespace bench {

long allocations()
{
    return allocation_count.load(std::memory_order_relaxed);
}

} // namespace bench

#if !defined(BENCH_SANITIZED)
extern "C" {
// The C library's own entry points. Calling std::malloc from the replacement below would call
// itself without end.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);

void* malloc(std::size_t size)
{
    count_one();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    count_one();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size)
{
    // Counts each call as one, whether the block grows in place or moves.
    count_one();
    return __libc_realloc(pointer, size);
}

// Replaced to keep the set paired, but frees are not counted.
void free(void* pointer)
{
    __libc_free(pointer);
}
}

bool bench::counts_malloc()
{
    return true;
}

// malloc counts already.
static void* allocate(std::size_t size)
{
    // operator new must return a non-null pointer even for 0 bytes, while malloc(0) may return
    // null, which would be taken for failure.
    return std::malloc(size == 0 ? 1 : size);
}
#else
bool bench::counts_malloc()
{
    return false;
}

static void* allocate(std::size_t size)
{
    // The sanitizer's malloc does not count, so the count is made here.
    count_one();
    return std::malloc(size == 0 ? 1 : size);
}
#endif

static void* allocate_aligned(std::size_t size, std::align_val_t alignment)
{
    // aligned_alloc is not among the replaced functions, so both builds count here.
    count_one();
    const auto align = static_cast<std::size_t>(alignment);
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at 64 gives
    // 163 / 64 * 64 = 128. Size 0 rounds to 0, and one whole alignment unit is requested instead.
    const std::size_t rounded = (size + align - 1) / align * align;
    return std::aligned_alloc(align, rounded == 0 ? align : rounded);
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
    // Forwards to the single-object form, so an array is counted once.
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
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

// Every delete below ends in free, which accepts blocks from malloc and aligned_alloc alike; the
// size and alignment arguments are not needed.
void operator delete(void* p) noexcept
{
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
