// A day's readings fill tables of tens of megabytes row by row, and each 4 KiB page they touch
// first costs a fault that, on the virtual machines surveys are often processed on, costs more
// than filling the page. Where the system lends 2 MiB pages to a region that asks for them, such a
// table takes one fault for each 2 MiB instead.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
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

// A list of plain values filled one by one, whose room, once it is half a large page or more, is
// taken in whole large pages: a day's drawn stretches are some two megabytes, which in 4 KiB
// pages would cost each output that keeps them five hundred faults.
template <class T>
class LargePageList {
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    void reserve(std::size_t n) {
        if (n <= capacity_) return;
        if (n > SIZE_MAX / sizeof(T) - kHugePageBytes) throw std::bad_alloc();
        std::size_t bytes = n * sizeof(T);
        const bool large = bytes >= kHugePageBytes / 2;
        if (large) bytes = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
        const std::size_t alignment = large ? kHugePageBytes : alignof(std::max_align_t);
        bytes = (bytes + alignment - 1) / alignment * alignment;  // as aligned_alloc asks
        Room room(static_cast<T*>(std::aligned_alloc(alignment, bytes)));
        if (!room) throw std::bad_alloc();
        if (large) prefer_huge_pages(room.get(), bytes);
        if (size_ > 0) std::memcpy(room.get(), room_.get(), size_ * sizeof(T));
        room_ = std::move(room);
        capacity_ = bytes / sizeof(T);
    }
    void push_back(const T& v) {
        if (size_ == capacity_) [[unlikely]]
            reserve(std::max<std::size_t>(16, 2 * capacity_));
        room_[size_++] = v;
    }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    // Where the values stand: it moves only when the list grows past its capacity.
    const T* data() const { return room_.get(); }
    std::span<const T> view() const { return {room_.get(), size_}; }

  private:
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    using Room = std::unique_ptr<T[], Free>;
    Room room_;
    std::size_t size_ = 0, capacity_ = 0;
};

// The room a list has set aside, ahead of its being filled.
template <class T>
void prefer_huge_pages(const std::vector<T>& list) {
    prefer_huge_pages(list.data(), list.capacity() * sizeof(T));
}

}  // namespace tool
