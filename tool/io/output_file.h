// The output KML: written line by line, each line ending CR LF, through one buffer. Whatever
// ends the run, what was written is in the file; a write that fails is a fatal error.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace tool {

class OutputFile {
  public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates (or empties) the file; a fatal error when it cannot be created. Messages name
    // the file `shown`, the name the surveyor gave, when it is written under another.
    void create(const std::string& name) { create(name, name); }
    void create(const std::string& path, const std::string& shown);
    // Takes over a file opened elsewhere (a temporary file), named `shown` in messages.
    void adopt(std::FILE* file, const std::string& shown);
    const std::string& name() const { return name_; }

    void line(std::string_view text) {
        buffer_ += text;
        end_line();
    }
    // For lines built in place: append to buffer(), then end_line().
    std::string& buffer() { return buffer_; }
    void end_line() {
        buffer_ += "\r\n";
        flush_when_full();
    }
    // For files whose lines end otherwise (the CSV tables end theirs with LF alone): what the
    // buffer holds goes out once it is large.
    void flush_when_full() {
        if (buffer_.size() >= kFlushAt) write_out();
    }
    // A long text made elsewhere (a block of a day's table): what is buffered goes out, then the
    // text itself, without a copy into the buffer; a short one joins the buffer.
    void write_text(std::string_view text);
    // Nothing written yet, nor buffered: a table's first lines are its titles.
    bool empty() const { return buffer_.empty() && !wrote_; }
    // Something has gone out to the file already, beyond what is buffered.
    bool went_out() const { return wrote_; }

    // Whatever goes out to the file from now on is also handed to `copy` (a KMZ deflates the
    // map as it is written), in the file's order; an empty function stops it.
    void copy_to(std::function<void(std::string_view)> copy) { copy_ = std::move(copy); }

    // Writes out what is buffered and closes the file; a fatal error when that fails.
    void close();

  private:
    static constexpr std::size_t kFlushAt = std::size_t{1} << 18;
    void write_out();

    std::string name_;
    std::FILE* file_ = nullptr;
    std::string buffer_;
    bool wrote_ = false;  // some of the buffer has gone out
    std::function<void(std::string_view)> copy_;
};

}  // namespace tool
