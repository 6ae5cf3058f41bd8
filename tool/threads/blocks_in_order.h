// A long output made in blocks on a few threads and written in the blocks' order. Once the
// smoothing is done the writing is all a run has left, and a day's GeoJSON or table of readings
// is tens of megabytes of text: each block is formatted into a text of its own by whichever
// thread takes it, and each text is handed on as soon as every block before it has been. What a
// block's text holds must depend only on the block, never on which thread made it or on the
// blocks made before it, so one thread and many write the same bytes.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "tool/threads/work_split.h"

namespace tool {

// Calls format(block, text) for every block in 0 .. count-1 on up to `threads` threads, text
// empty on entry, and then write(text) for every block in order, one call at a time. A format
// that takes format(worker, block, text) is told which thread calls it, numbered from 0 below
// `threads`, so that each thread may keep what it works out from block to block. At most two
// blocks a thread are held formatted and unwritten, so the memory held is that of a few blocks
// whatever the output's length. The first block whose format throws is written no more than one
// thread would have: the blocks before it are written and its exception is thrown here; an
// exception from write is thrown here as well, and no block after is written.
//
// A block's text is a std::string unless `Text` names another type with clear(), such as room
// that grows without being filled first.
template <typename Text = std::string, typename Format, typename Write>
void write_blocks_in_order(int threads, std::size_t count, const Format& format,
                           const Write& write) {
    const auto format_on = [&](int worker, std::size_t block, Text& text) {
        if constexpr (std::is_invocable_v<const Format&, int, std::size_t, Text&>)
            format(worker, block, text);
        else
            format(block, text);
    };
    if (threads <= 1 || count <= 1) {
        Text text;
        for (std::size_t block = 0; block < count; ++block) {
            text.clear();
            format_on(0, block, text);
            write(text);
        }
        return;
    }
    // Each slot on cache lines of its own: a text grown on one thread beside another's would
    // have the two cores pass the line between them at every character.
    struct alignas(64) Slot {
        Text text;
        std::exception_ptr failure;
        bool ready = false;
    };
    const std::size_t window = 2 * static_cast<std::size_t>(threads);
    std::vector<Slot> slots(window);
    std::mutex guard;
    std::condition_variable moved;  // a block was written, or the writing stopped
    std::size_t written = 0;        // the blocks before it are written
    bool stopped = false;
    bool writing = false;  // a thread is writing: it writes every block made ready meanwhile

    split_work(threads, count, [&](int worker, std::size_t block) {
        {
            std::unique_lock<std::mutex> lock(guard);
            moved.wait(lock, [&] { return stopped || block < written + window; });
            if (stopped) return;
        }
        // Only this thread touches the block's slot until it is marked ready.
        Slot& mine = slots[block % window];
        mine.text.clear();
        try {
            format_on(worker, block, mine.text);
        } catch (...) {
            mine.failure = std::current_exception();
        }
        std::unique_lock<std::mutex> lock(guard);
        mine.ready = true;
        if (writing) return;
        // Whoever completes the next block to write writes it and every ready one after it,
        // outside the lock: the others go on making blocks meanwhile, and mark theirs ready
        // for it to write. A slot is only made again once its block is written.
        writing = true;
        try {
            while (!stopped && slots[written % window].ready) {
                Slot& next = slots[written % window];
                if (next.failure) std::rethrow_exception(next.failure);
                lock.unlock();
                write(next.text);
                lock.lock();
                next.ready = false;
                ++written;
                moved.notify_all();
            }
        } catch (...) {
            if (!lock.owns_lock()) lock.lock();
            stopped = true;
            writing = false;
            moved.notify_all();
            throw;
        }
        writing = false;
    });
}

}  // namespace tool
