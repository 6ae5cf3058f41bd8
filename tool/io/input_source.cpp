// Plain read(2) on one descriptor: a named pipe opened twice would wait for a second writer, and a
// pipe read for sniffing would hand its bytes to nobody.
#include "tool/io/input_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "tool/survey/errors.h"

namespace tool {

InputSource::InputSource(std::string name, bool defer_failure) : name_(std::move(name)) {
    fd_ = ::open(name_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        open_error_ = "cannot open " + name_ + " for reading: " + std::strerror(errno);
    } else {
        struct stat info {};
        if (::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
            ::close(fd_);
            fd_ = -1;
            open_error_ = "cannot read " + name_ + ": it is a directory";
        } else if (S_ISREG(info.st_mode) && info.st_size > 0) {
            size_hint_ = static_cast<std::size_t>(info.st_size);
        }
    }
    if (!defer_failure) check_opened();
}

InputSource::~InputSource() {
    if (fd_ >= 0) ::close(fd_);
}

void InputSource::check_opened() const {
    if (fd_ < 0) throw Fatal(open_error_);
}

namespace {

// read(2) again after a signal, so a Ctrl-Z and fg does not end the run.
long read_some(int fd, char* into, std::size_t n) {
    for (;;) {
        const ssize_t got = ::read(fd, into, n);
        if (got >= 0 || errno != EINTR) return static_cast<long>(got);
    }
}

}  // namespace

std::string_view InputSource::head(std::size_t n) {
    check_opened();
    if (past_kept_) throw std::logic_error("the head of " + name_ + " is gone: it was read on");
    while (kept_.size() < n && !ended_) {
        const std::size_t at = kept_.size();
        kept_.resize(std::max(n, at + 4096));
        const long got = read_some(fd_, kept_.data() + at, kept_.size() - at);
        if (got < 0) {
            const int error = errno;
            kept_.resize(at);
            throw Fatal("cannot read " + name_ + ": " + std::strerror(error));
        }
        kept_.resize(at + static_cast<std::size_t>(got));
        if (got == 0) ended_ = true;
    }
    return std::string_view(kept_).substr(0, n);
}

long InputSource::read(char* into, std::size_t n) {
    check_opened();
    if (taken_ < kept_.size()) {
        const std::size_t k = std::min(n, kept_.size() - taken_);
        std::memcpy(into, kept_.data() + taken_, k);
        taken_ += k;
        // The kept bytes are not needed again once handed out in full.
        if (taken_ == kept_.size()) {
            kept_.clear();
            kept_.shrink_to_fit();
            taken_ = 0;
            past_kept_ = true;
        }
        return static_cast<long>(k);
    }
    past_kept_ = true;
    if (ended_) return 0;
    const long got = read_some(fd_, into, n);
    if (got == 0) ended_ = true;
    return got;
}

long InputSource::read_at(char* into, std::size_t n, std::size_t offset) const {
    check_opened();
    for (;;) {
        const ssize_t got = ::pread(fd_, into, n, static_cast<off_t>(offset));
        if (got >= 0 || errno != EINTR) return static_cast<long>(got);
    }
}

}  // namespace tool
