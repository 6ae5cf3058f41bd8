// Clock arithmetic on the track's start: moving it into the instrument's clock, and the
// date-time of a second of the track for a viewer's time slider.
#pragma once

#include <cstdint>
#include <string>

#include "tool/tables.h"

namespace tool {

// The start moved by `seconds`, the date following across midnight (and month and year ends).
TrackStart shifted(const TrackStart& start, std::int64_t seconds);

// ISO 8601 date-time, YYYY-MM-DDThh:mm:ss, of `seconds` after the start.
std::string iso_time(const TrackStart& start, std::int64_t seconds);

}  // namespace tool
