// A long output made in blocks on several threads: the blocks come out in their order whatever
// thread finished first, and a failing block leaves what one thread would have written.
#include "tool/threads/blocks_in_order.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Block b's text; some blocks take longer, so that later blocks finish first.
void format_block(std::size_t block, std::string& text) {
    if (block % 7 == 3) std::this_thread::sleep_for(std::chrono::microseconds(300));
    text += "<" + std::to_string(block) + ">";
}

std::string one_after_another(std::size_t count, std::size_t failing = SIZE_MAX) {
    std::string all;
    for (std::size_t b = 0; b < count && b < failing; ++b)
        format_block(b, all);
    return all;
}

TEST(BlocksInOrder, EveryBlockIsWrittenOnceInOrderWhateverTheThreads) {
    for (const int threads : {1, 2, 3, 8})
        for (const std::size_t count : {0, 1, 2, 5, 200}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", blocks " +
                         std::to_string(count));
            std::string written;
            int writes = 0;
            tool::write_blocks_in_order(threads, count, format_block, [&](const std::string& t) {
                written += t;
                ++writes;
            });
            EXPECT_EQ(written, one_after_another(count));
            EXPECT_EQ(writes, static_cast<int>(count));
        }
}

// A format told its thread may keep scratch space of that thread's: no two blocks are made on
// one worker at once, and the workers are numbered below the threads.
TEST(BlocksInOrder, EachWorkerMakesOneBlockAtATime) {
    for (const int threads : {1, 2, 3}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        std::vector<std::atomic<int>> busy(static_cast<std::size_t>(threads));
        std::atomic<bool> overlapped{false}, outside{false};
        std::string written;
        tool::write_blocks_in_order(
            threads, 100,
            [&](int worker, std::size_t block, std::string& text) {
                if (worker < 0 || worker >= threads) {
                    outside = true;
                    return;
                }
                if (busy[static_cast<std::size_t>(worker)]++ != 0) overlapped = true;
                format_block(block, text);
                --busy[static_cast<std::size_t>(worker)];
            },
            [&](const std::string& t) { written += t; });
        EXPECT_FALSE(outside);
        EXPECT_FALSE(overlapped);
        EXPECT_EQ(written, one_after_another(100));
    }
}

TEST(BlocksInOrder, AFailureLeavesWhatOneThreadWouldHaveWritten) {
    for (const int threads : {1, 2, 4}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        // A block that cannot be formatted: those before it are written, none after.
        std::string written;
        EXPECT_THROW(tool::write_blocks_in_order(
                         threads, 100,
                         [](std::size_t block, std::string& text) {
                             if (block == 41 || block == 77)
                                 throw std::runtime_error("block " + std::to_string(block));
                             format_block(block, text);
                         },
                         [&](const std::string& t) { written += t; }),
                     std::runtime_error);
        EXPECT_EQ(written, one_after_another(100, 41));
        // A write that fails (a full disk): nothing is written after it.
        written.clear();
        try {
            tool::write_blocks_in_order(threads, 100, format_block, [&](const std::string& t) {
                if (t == "<20>") throw std::runtime_error("disk full");
                written += t;
            });
            ADD_FAILURE() << "the failed write was not reported";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "disk full");
        }
        EXPECT_EQ(written, one_after_another(20));
    }
}

TEST(BlocksInOrder, TheFirstFailingBlockIsTheOneReported) {
    // Block 90 fails at once, block 30 only after a while: one thread meets 30 first, and so
    // must every number of threads.
    for (const int threads : {1, 2, 4}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        try {
            tool::write_blocks_in_order(
                threads, 100,
                [](std::size_t block, std::string& text) {
                    if (block == 30) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                        throw std::runtime_error("block 30");
                    }
                    if (block == 31) throw std::runtime_error("block 31");
                    format_block(block, text);
                },
                [](const std::string&) {});
            ADD_FAILURE() << "no block failed";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "block 30");
        }
    }
}

}  // namespace
