// A phase's independent pieces of work shared out among a few threads, this one among them: each
// thread takes the next piece not yet taken, so pieces of very different cost still balance when
// the costliest are listed first. What the pieces compute must not depend on which thread takes
// them; the phase prints and writes in its own order once they are all done.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tool {

// The threads a run uses unless told: the processor's, at most eight (a day's smoothing gains
// little beyond that, and a shared machine's other work keeps its cores).
inline int default_threads() {
    const unsigned cores = std::thread::hardware_concurrency();  // 0 when unknown
    return static_cast<int>(std::clamp(cores, 1u, 8u));
}

// Calls work(worker, piece) for every piece in 0 .. count-1 on up to `threads` threads, worker
// numbering them from 0 (this thread), so that each can keep scratch space of its own. Returns
// once every thread has stopped. The first exception a piece throws stops the handing out of
// pieces and is thrown again here. A thread the system refuses leaves its share to the others.
template <typename Work>
void split_work(int threads, std::size_t count, const Work& work) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex failure_guard;
    std::exception_ptr failure;
    const auto take = [&](int worker) {
        try {
            while (!failed.load(std::memory_order_relaxed)) {
                const std::size_t piece = next.fetch_add(1, std::memory_order_relaxed);
                if (piece >= count) return;
                work(worker, piece);
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failure_guard);
            if (!failure) failure = std::current_exception();
            failed.store(true, std::memory_order_relaxed);
        }
    };
    {
        const std::size_t helpers_wanted =
            std::min(count, static_cast<std::size_t>(std::max(threads, 1))) - (count > 0 ? 1 : 0);
        std::vector<std::jthread> helpers;
        helpers.reserve(helpers_wanted);
        for (std::size_t w = 1; w <= helpers_wanted; ++w) {
            try {
                helpers.emplace_back(take, static_cast<int>(w));
            } catch (const std::system_error&) {
                break;
            }
        }
        take(0);
    }  // the helpers are joined here
    if (failure) std::rethrow_exception(failure);
}

}  // namespace tool
