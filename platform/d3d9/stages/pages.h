// Inside the device stand-in: the allocator of the colour and depth buffers. Lines touch
// these buffers a row apart at every step, nearly a page apart at 4 KiB pages, so a
// frame would miss the TLB on most of its pixels; a buffer of a megabyte or more is
// therefore placed on 2 MiB pages, where the system grants them (on Linux, transparent
// huge pages asked for with madvise). Anything smaller is allocated as usual.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace standin::d3d9 {

template <typename T> struct HugePages {
    using value_type = T;

    HugePages() = default;
    template <typename U> HugePages(const HugePages<U>& /*other*/) {}

    static T* allocate(std::size_t n)
    {
        constexpr std::size_t kHuge = std::size_t{2} << 20;
        constexpr std::size_t kLine = 64;
        // At most 1 TiB, and no more than a size_t holds (32 bits in WebAssembly).
        constexpr std::uint64_t kMost = std::min<std::uint64_t>(std::uint64_t{1} << 40, SIZE_MAX);
        if (n > kMost / sizeof(T)) {
            throw std::bad_alloc();
        }
        const std::size_t bytes = n * sizeof(T);
        const bool huge = bytes >= kHuge / 2;
        const std::size_t align = huge ? kHuge : kLine;
        const std::size_t rounded = (bytes + align - 1) / align * align;
        void* p = std::aligned_alloc(align, rounded);
        if (p == nullptr) {
            throw std::bad_alloc();
        }
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        if (huge) {
            madvise(p, rounded, MADV_HUGEPAGE); // only advice: without it, 4 KiB pages
        }
#endif
        return static_cast<T*>(p);
    }

    static void deallocate(T* p, std::size_t /*n*/)
    {
        std::free(p);
    }

    template <typename U> bool operator==(const HugePages<U>& /*other*/) const
    {
        return true;
    }
};

} // namespace standin::d3d9
