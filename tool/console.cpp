// Console output, buffered: a full day's run prints a line per sample.
#include "tool/console.h"

namespace tool {

void Console::flush() {
    if (file_ == nullptr || buffer_.empty()) return;
    std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
    std::fflush(file_);
    buffer_.clear();
}

}  // namespace tool
