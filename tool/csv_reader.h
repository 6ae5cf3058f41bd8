// Reading the instrument's log: find the columns by their titles, check every reading's date
// against the track's, drop abnormal and unreadable readings, average `navg` accepted readings
// into each sample and note when each sample began, in seconds after the track's start.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/split.h"
#include "tool/console.h"
#include "tool/tables.h"

namespace tool {

inline constexpr int kMaxPieces = 10;  // pieces of one date or time text

void read_samples(const std::string& csv_name, std::string_view species, std::int32_t navg,
                  const TrackStart& start, SampleSeries& samples, Console& console);

}  // namespace tool
