// Clock arithmetic on the track's start: moving it into the instrument's clock, and the
// date-time of a second of the track for a viewer's time slider.
#pragma once

#include <cstdint>
#include <string>

#include "tool/console.h"
#include "tool/tables.h"

namespace tool {

// The start moved by `seconds`, the date following across midnight (and month and year ends).
TrackStart shifted(const TrackStart& start, std::int64_t seconds);

// The track's start as the instrument's clock showed it, when that clock runs `offset` seconds
// ahead of the GPS clock; the console reports both.
TrackStart on_instrument_clock(const TrackStart& start, std::int32_t offset, Console& console);

// ISO 8601 date-time, YYYY-MM-DDThh:mm:ss, of `seconds` after the start.
std::string iso_time(const TrackStart& start, std::int64_t seconds);

}  // namespace tool
