// Blocks written by a helper while their inputs arrive: in order, each only once all it needs has
// arrived, none after the helper is stopped, and a failure met by the helper thrown at the stop.
#include "tool/threads/written_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

struct Made {
    std::size_t block;
    std::size_t arrived;  // the inputs that had arrived when it was made
};

// Blocks of three inputs: block b needs inputs 0 .. 3b + 2.
bool three_a_block(std::size_t block, std::size_t arrived) {
    return arrived >= 3 * (block + 1);
}

TEST(WrittenAhead, BlocksInOrderEachOnceItsInputsHaveArrived) {
    for (const std::size_t inputs : {0u, 2u, 3u, 10u, 300u}) {
        SCOPED_TRACE(std::to_string(inputs) + " inputs");
        std::vector<int> values(inputs, 0);
        std::vector<Made> made;  // the helper's until it is stopped
        std::atomic<std::size_t> count{0};
        tool::WrittenAhead ahead(three_a_block, [&](std::size_t block, std::size_t arrived) {
            // Every input the block needs has arrived, stored before it was said to.
            for (std::size_t i = 3 * block; i < 3 * block + 3; ++i)
                EXPECT_EQ(values[i], static_cast<int>(i) + 1) << "block " << block;
            made.push_back({block, arrived});
            ++count;
        });
        for (std::size_t i = 0; i < inputs; ++i) {
            values[i] = static_cast<int>(i) + 1;
            ahead.arrived(i + 1);
            if (i % 7 == 0) std::this_thread::yield();
        }
        // The helper is given time to catch up; whatever it wrote, it wrote in order.
        while (count < inputs / 3 && inputs <= 10)
            std::this_thread::yield();
        const std::size_t written = ahead.stop();
        ASSERT_EQ(written, made.size());
        EXPECT_LE(written, inputs / 3);
        for (std::size_t b = 0; b < made.size(); ++b) {
            EXPECT_EQ(made[b].block, b);
            EXPECT_GE(made[b].arrived, 3 * (b + 1));
        }
        EXPECT_EQ(ahead.stop(), written) << "a second stop changes nothing";
    }
}

TEST(WrittenAhead, AFailureOfTheHelperIsThrownAtTheStopAfterTheBlocksBeforeIt) {
    std::vector<std::size_t> made;
    std::atomic<bool> failed{false};
    tool::WrittenAhead ahead(three_a_block, [&](std::size_t block, std::size_t) {
        if (block == 2) {
            failed = true;
            throw std::runtime_error("disk full");
        }
        made.push_back(block);
    });
    for (std::size_t i = 1; i <= 30; ++i)
        ahead.arrived(i);
    // Block 2 is met once its inputs have arrived; the helper then stops on its own.
    while (!failed)
        std::this_thread::yield();
    for (int k = 0; k < 2; ++k) {
        try {
            ahead.stop();
            FAIL() << "no failure";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "disk full");
        }
    }
    EXPECT_EQ(made, (std::vector<std::size_t>{0, 1}));
}

}  // namespace
