// Reading the instrument's log into the run's samples. Each log form has a reader of its own
// beside this file; the run asks open_log_reader for the one that fits and never looks at forms
// itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tool/console.h"
#include "tool/tables.h"

namespace tool {

// What the run asks of a log: the file, the column to map, how many accepted readings make one
// sample, and the track's start on the instrument's clock.
struct LogRequest {
    std::string file;
    std::string species;
    std::int32_t navg = 1;
    TrackStart start;
};

class LogReader {
  public:
    virtual ~LogReader() = default;
    // Reads the whole log into `samples`, with its console lines.
    virtual void read(SampleSeries& samples, Console& console) = 0;
};

std::unique_ptr<LogReader> open_log_reader(const LogRequest& request);

}  // namespace tool
