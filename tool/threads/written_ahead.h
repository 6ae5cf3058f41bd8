// A long output's blocks made and written by a helper thread while what they are made from is
// still arriving. Once the smoothing is done, the run's own thread classifies the samples and
// writes the map's placemarks one by one while the second core waits; a day's table of readings
// or GeoJSON is tens of megabytes, and most of it can be written then. The run's thread says how
// many inputs have arrived (each stored before it says so); the helper takes the blocks in
// order, each once all it needs has arrived, and alone writes the output until it is stopped.
// The caller then writes the blocks it left, so the output is the same whether a block was
// written ahead or not.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace tool {

class WrittenAhead {
  public:
    // ready(block, arrived): whether everything `block` is made from is among the first
    // `arrived` inputs (false for ever past the output's end). make(block, arrived): makes the
    // block from them and writes it out, on the helper.
    WrittenAhead(std::function<bool(std::size_t, std::size_t)> ready,
                 std::function<void(std::size_t, std::size_t)> make)
        : ready_(std::move(ready)), make_(std::move(make)) {
        helper_ = std::jthread([this] { write_ahead(); });
    }
    // A run that ends early stops the helper; what it met is dropped with the run.
    ~WrittenAhead() { join(); }
    WrittenAhead(const WrittenAhead&) = delete;
    WrittenAhead& operator=(const WrittenAhead&) = delete;

    // The first `count` inputs have arrived and stand where make() finds them.
    void arrived(std::size_t count) {
        arrived_.store(count);
        // The helper says it waits before it looks at the count, and this looks after storing
        // it: one of the two sees the other.
        if (waiting_.load()) {
            { const std::lock_guard<std::mutex> lock(guard_); }
            moved_.notify_one();
        }
    }

    // Stops the helper once it has written the block in hand, and returns how many blocks it
    // wrote (0, 1, ... in order); throws what it met, and again at every later call.
    std::size_t stop() {
        join();
        if (failure_) std::rethrow_exception(failure_);
        return written_;
    }

  private:
    void join() {
        if (!helper_.joinable()) return;
        {
            const std::lock_guard<std::mutex> lock(guard_);
            stopping_ = true;
        }
        moved_.notify_one();
        helper_.join();
    }

    void write_ahead() {
        try {
            for (std::size_t block = 0;; ++block) {
                std::size_t arrived = 0;
                {
                    std::unique_lock<std::mutex> lock(guard_);
                    waiting_.store(true);
                    moved_.wait(lock, [&] {
                        arrived = arrived_.load();
                        return stopping_ || ready_(block, arrived);
                    });
                    waiting_.store(false);
                    if (stopping_) return;
                }
                make_(block, arrived);
                written_ = block + 1;
            }
        } catch (...) {
            failure_ = std::current_exception();
        }
    }

    const std::function<bool(std::size_t, std::size_t)> ready_;
    const std::function<void(std::size_t, std::size_t)> make_;
    std::atomic<std::size_t> arrived_{0};
    std::atomic<bool> waiting_{false};
    std::mutex guard_;
    std::condition_variable moved_;
    bool stopping_ = false;
    // The helper's, read once it is joined.
    std::size_t written_ = 0;
    std::exception_ptr failure_;
    std::jthread helper_;  // last: it starts once everything it uses is made
};

}  // namespace tool
