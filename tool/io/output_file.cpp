// Output with checked writes: a full disk or a file size limit must never end in exit 0.
#include "tool/io/output_file.h"

#include <cerrno>
#include <cstring>

#include "tool/survey/errors.h"

namespace tool {

OutputFile::~OutputFile() {
    if (file_ != nullptr) {
        std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
        std::fclose(file_);
    }
}

void OutputFile::create(const std::string& path, const std::string& shown) {
    name_ = shown;
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) throw Fatal("cannot create " + shown + ": " + std::strerror(errno));
    buffer_.reserve(kFlushAt + 4096);
}

void OutputFile::adopt(std::FILE* file, const std::string& shown) {
    name_ = shown;
    file_ = file;
    buffer_.reserve(kFlushAt + 4096);
}

void OutputFile::write_out() {
    if (buffer_.empty()) return;
    const std::size_t n = std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
    if (n != buffer_.size()) {
        const int error = errno;
        buffer_.clear();
        throw Fatal("cannot write " + name_ + ": " + std::strerror(error));
    }
    wrote_ = true;
    try {
        if (copy_) copy_(buffer_);
    } catch (...) {
        buffer_.clear();  // it is in the file: a .partial must not hold it twice
        throw;
    }
    buffer_.clear();
}

void OutputFile::write_text(std::string_view text) {
    if (text.size() < kFlushAt / 4) {
        buffer_ += text;
        flush_when_full();
        return;
    }
    write_out();
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        throw Fatal("cannot write " + name_ + ": " + std::strerror(errno));
    wrote_ = true;
    if (copy_) copy_(text);
}

void OutputFile::close() {
    if (file_ == nullptr) return;
    std::FILE* file = file_;
    try {
        write_out();
    } catch (...) {
        file_ = nullptr;
        std::fclose(file);
        throw;
    }
    file_ = nullptr;
    const bool flushed = std::fflush(file) == 0;
    const int error = errno;
    const bool closed = std::fclose(file) == 0;
    if (!flushed || !closed)
        throw Fatal("cannot write " + name_ + ": " + std::strerror(flushed ? errno : error));
}

}  // namespace tool
