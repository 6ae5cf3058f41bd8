// Choosing the log's reader. A new log form is a reader beside this file and one line here.
#include "tool/readers/log_reader.h"

#include "tool/readers/legacy_log_reader.h"

namespace tool {

std::unique_ptr<LogReader> open_log_reader(const LogRequest& request) {
    return std::make_unique<LegacyLogReader>(request);
}

}  // namespace tool
