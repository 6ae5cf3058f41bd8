// An input of the run (the track, the log), opened once. Its first bytes can be looked at to
// tell its form, and whichever reader then takes it reads it from its first byte through the same
// descriptor, so a pipe, /dev/stdin or a <(...) substitution works as a file does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tool {

class InputSource {
  public:
    // Opens `name` for reading. A file that cannot be opened, or a folder, is a fatal error,
    // raised at once or, with `defer_failure`, at the first look at the source's bytes, so a
    // reader can say its own lines first.
    explicit InputSource(std::string name, bool defer_failure = false);
    ~InputSource();
    InputSource(const InputSource&) = delete;
    InputSource& operator=(const InputSource&) = delete;

    const std::string& name() const { return name_; }
    // Whether the file could be opened.
    bool opened() const { return fd_ >= 0; }
    // The fatal error of an input that could not be opened; nothing when it was.
    void check_opened() const;

    // The first `n` bytes, or the whole file when it is shorter: read as far as needed and kept
    // for the reader that takes the file. Only before read() has gone past what is kept.
    std::string_view head(std::size_t n);
    // Whether a head of `n` bytes holds the whole file.
    bool head_is_whole(std::size_t n) const { return ended_ && kept_.size() <= n; }

    // Up to `n` of the next bytes, the kept ones first: the count read, 0 at the end of the file,
    // -1 on a read error (errno tells which).
    long read(char* into, std::size_t n);
    // Up to `n` bytes from byte `offset` of a regular file, whatever read() has handed out: the
    // count read, 0 past the end, -1 on a read error. Safe on several threads at once, so that
    // stretches of a long log can be read side by side.
    long read_at(char* into, std::size_t n, std::size_t offset) const;
    // The size of a regular file, for sizing what is read into memory; 0 when it has none (a pipe).
    std::size_t size_hint() const { return size_hint_; }

  private:
    std::string name_;
    std::string open_error_;
    int fd_ = -1;
    std::string kept_;        // bytes read ahead by head()
    std::size_t taken_ = 0;   // of kept_, handed out by read()
    bool past_kept_ = false;  // read() has read on from the descriptor
    bool ended_ = false;      // the descriptor has reached its end
    std::size_t size_hint_ = 0;
};

}  // namespace tool
