// The times of a track's seconds as a table writes them, one reading after another. A day's
// table writes two times for each of its 86400 seconds, and a calendar's arithmetic for each
// (a zone's rules too) cost more than the rest of its rows: a time is made from the second
// before's by a step of its seconds whenever the minute and the offset stay.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tool/time/track_time.h"

namespace tool {

class SecondTexts {
  public:
    // The times of `clock`'s seconds, asked for from `first` to `last` (any other second is
    // made afresh each time it is asked).
    SecondTexts(const TrackClock& clock, std::int64_t first, std::int64_t last);

    // clock.utc(n), empty on a wall clock, and clock.with_offset(n): the same texts.
    std::string_view utc(std::int64_t n);
    std::string_view with_offset(std::int64_t n);

  private:
    // A time's text and the second it is of.
    struct Stepped {
        std::string text;
        std::int64_t second = 0;
        bool known = false;
    };
    // Whether `t`, the text of second n - 1, became that of n by a step of its seconds.
    bool stepped(Stepped& t, std::int64_t n) const;

    const TrackClock& clock_;
    std::int64_t first_, last_;
    std::vector<std::int64_t> offset_changes_;  // the seconds from which the offset differs
    Stepped utc_, local_;
};

}  // namespace tool
