// Progress lines on the console: one leading blank, then the fixed text and the values, each
// line ending CR LF. Texts are written as they stand; numbers and words are set off by a blank.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

#include "text/write_number.h"

namespace tool {

// A text value that stands apart from what precedes it, as a number does.
struct Word {
    std::string_view text;
};

class Console {
  public:
    // Lines go to `file`, or, with nullptr, are kept in memory for whoever runs the tool
    // in-process (tests, the fuzzer).
    explicit Console(std::FILE* file) : file_(file) {}
    ~Console() { flush(); }
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    template <typename... Items>
    void say(const Items&... items) {
        std::string& line = buffer_;
        line += ' ';
        (append(line, items), ...);
        line += "\r\n";
        if (file_ != nullptr && buffer_.size() > (1u << 16)) flush();
    }

    // A line for standard error rather than the progress lines (warnings, diagnoses, the
    // summary of a legacy log), kept until the run ends; it then follows the progress lines.
    void note(std::string_view line) {
        notes_ += line;
        notes_ += "\r\n";
    }
    const std::string& notes() const { return notes_; }

    // A line said once for every sample, which a day at 1 Hz turns into tens of thousands:
    // left out when the surveyor asks for quiet, while every other line stays.
    template <typename... Items>
    void say_per_sample(const Items&... items) {
        if (!quiet_) say(items...);
    }
    void be_quiet() { quiet_ = true; }

    // A legacy run's console holds the first version's lines word for word (io/legacy_lines);
    // any other run's holds the short account of what it read, drew and wrote instead, and the
    // first version's lines are left out of it. A console serves a legacy run until told.
    void leave_out_legacy_lines() { legacy_lines_ = false; }
    bool keeps_legacy_lines() const { return legacy_lines_; }

    // A warning for the error stream: the run goes on, but the surveyor should look. Kept
    // until the run ends, so the STOP line, when there is one, stays the first line there.
    void warn(const std::string& text) { warnings_ += "trackhue: warning: " + text + "\r\n"; }
    const std::string& warnings() const { return warnings_; }

    // Lines said on another thread, into a console of their own that keeps them in memory, are
    // told here in their place once that thread is done: `aside` starts quiet and legacy as this
    // one is, and takes_lines_of appends its lines, notes and warnings to this one's.
    void set_aside(Console& aside) const {
        aside.quiet_ = quiet_;
        aside.legacy_lines_ = legacy_lines_;
    }
    void take_lines_of(const Console& aside) {
        buffer_ += aside.buffer_;
        if (file_ != nullptr && buffer_.size() > (1u << 16)) flush();
        notes_ += aside.notes_;
        warnings_ += aside.warnings_;
    }

    void flush();
    // Everything said so far, when the console keeps its lines in memory.
    const std::string& kept() const { return buffer_; }
    // The reason a write to the console failed (a full disk behind a redirection, say), or
    // empty: a run whose progress lines were lost has not ended well.
    const std::string& write_error() const { return write_error_; }

  private:
    static void separate(std::string& line) {
        if (line.back() != ' ') line += ' ';
    }
    static void append(std::string& line, std::string_view text) { line += text; }
    static void append(std::string& line, const std::string& text) { line += text; }
    static void append(std::string& line, const char* text) { line += text; }
    static void append(std::string& line, Word word) {
        separate(line);
        line += word.text;
    }
    template <typename T>
    requires std::is_arithmetic_v<T>
    static void append(std::string& line, T value) {
        separate(line);
        if constexpr (std::is_integral_v<T>)
            line += text::free_number(std::int64_t{value});
        else
            line += text::free_number(value);
    }

    std::FILE* file_;
    std::string buffer_;
    std::string notes_;
    std::string write_error_;
    bool quiet_ = false;
    bool legacy_lines_ = true;

    std::string warnings_;
};

}  // namespace tool
