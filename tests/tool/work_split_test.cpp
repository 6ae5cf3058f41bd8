// Sharing a phase's pieces of work among threads: every piece done once, each thread with its
// own number, and a piece's exception brought back to the thread that shared them out.
#include "tool/threads/work_split.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(SplitWork, EveryPieceIsDoneOnceByAWorkerNumberedBelowTheThreads) {
    struct Case {
        int threads;
        std::size_t count;
        const char* why;
    };
    const std::vector<Case> cases = {
        {1, 1000, "one thread does everything itself"},
        {2, 1000, "two threads share"},
        {7, 3, "more threads than pieces"},
        {4, 0, "nothing to do"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto done = std::make_unique<std::atomic<int>[]>(c.count + 1);
        std::atomic<int> bad_worker{0};
        const std::thread::id caller = std::this_thread::get_id();
        std::atomic<int> zero_elsewhere{0};
        tool::split_work(c.threads, c.count, [&](int worker, std::size_t piece) {
            if (worker < 0 || worker >= c.threads) ++bad_worker;
            if ((worker == 0) != (std::this_thread::get_id() == caller)) ++zero_elsewhere;
            ++done[piece];
        });
        EXPECT_EQ(bad_worker, 0);
        EXPECT_EQ(zero_elsewhere, 0) << "worker 0 is the calling thread, and only it";
        for (std::size_t piece = 0; piece < c.count; ++piece)
            ASSERT_EQ(done[piece], 1) << "piece " << piece;
    }
}

TEST(SplitWork, APiecesExceptionReachesTheCallerAfterEveryThreadStopped) {
    for (int threads : {1, 2, 5}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        std::atomic<int> running{0};
        std::atomic<int> after_failure{0};
        std::atomic<bool> failed{false};
        const auto share = [&] {
            tool::split_work(threads, 10000, [&](int, std::size_t piece) {
                ++running;
                if (failed) ++after_failure;
                if (piece == 137) {
                    failed = true;
                    --running;
                    throw std::runtime_error("cell 137");
                }
                --running;
            });
        };
        EXPECT_THROW(
            {
                try {
                    share();
                } catch (const std::runtime_error& e) {
                    EXPECT_STREQ(e.what(), "cell 137");
                    throw;
                }
            },
            std::runtime_error);
        EXPECT_EQ(running, 0) << "no piece still running once the exception arrives";
        // Alone, the thread takes no piece after the failure; with others, those already taken
        // may finish, however many a busy machine lets them take before the handing out stops.
        if (threads == 1) {
            EXPECT_EQ(after_failure, 0);
        }
    }
}

}  // namespace
