// A day's readings fill tables of tens of megabytes row by row, and each 4 KiB page they touch
// first costs a fault that, on the virtual machines surveys are often processed on, costs more
// than filling the page. Where the system lends 2 MiB pages to a region that asks for them, such a
// table takes one fault for each 2 MiB instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tool {

// The size and alignment of a large page where the system lends them.
inline constexpr std::size_t kHugePageBytes = std::size_t{1} << 21;

// Asks for large pages behind the whole 2 MiB blocks within [p, p + bytes). Only a hint: memory
// the system cannot lend that way, or a system without such pages, stays as it is. A table
// without a whole 2 MiB block is left alone, so a short survey's memory stays what it touches.
inline void prefer_huge_pages([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHuge = kHugePageBytes;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t begin = (at + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t end = (at + bytes) & ~(kHuge - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

// The room a list has set aside, ahead of its being filled.
template <class T>
void prefer_huge_pages(const std::vector<T>& list) {
    prefer_huge_pages(list.data(), list.capacity() * sizeof(T));
}

}  // namespace tool
