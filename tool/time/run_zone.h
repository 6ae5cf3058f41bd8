// The run's time zone (--tz=Area/City through the IANA database of the system's tzdata, or a
// fixed offset such as --tz=+02:00): the zone in which a track of instants gets its start fields
// and every printed time. UTC when the run names none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tool/survey/survey.h"

namespace date {
class time_zone;
}

namespace tool {

// The one place a zone is looked up: the run resolves its zone once, as it takes --tz, and every
// reader and writer is handed that value.
class RunZone {
  public:
    RunZone() = default;
    // Looks the zone up: an IANA name, or a fixed offset from UTC, +hh:mm, -hh:mm, +hh or -hh
    // (within 18 hours, as ISO 8601 times carry them). An unknown name is a fatal error.
    explicit RunZone(const std::string& name);

    // "UTC", or the name given.
    const std::string& name() const { return name_; }
    // Whether the run named a zone, UTC included: only then may wall-clock times and instants
    // meet in one run.
    bool named() const { return zone_ != nullptr || fixed_.has_value(); }
    // The wall-clock date and time of day at `at`, and the zone's offset from UTC then.
    TrackStart fields(Instant at) const;
    std::int32_t offset_seconds(Instant at) const;
    // YYYY-MM-DDThh:mm:ss with the offset: "Z" in UTC, else +hh:mm; fractions of a second are
    // dropped.
    std::string iso(Instant at) const;
    // The instant of a wall-clock time in this zone; in a repeated hour the earlier one, in a
    // skipped hour the time as if the clock had not jumped.
    Instant instant(WallClock at) const;
    // The instant of a wall-clock time read after `previous`: in the repeated hour of a change
    // back from daylight saving the earlier one, unless that goes before `previous` (the log has
    // moved on into the second pass); nullopt in a skipped hour, which no clock showed.
    std::optional<Instant> instant_after(WallClock at,
                                         std::optional<Instant> previous = std::nullopt) const;
    // A stretch of wall-clock time around `at` [first, last) that keeps one offset from UTC
    // (seconds ahead) and holds no repeated or skipped hour: every time in it has the one
    // instant instant_after gives, `offset` before it. A reader of a day's wall-clock times
    // looks the zone up once a stretch instead of once a reading.
    struct SteadyStretch {
        WallClock first, last;
        Nanoseconds offset;
    };
    std::optional<SteadyStretch> steady_stretch(WallClock at) const;
    // The wall-clock time this zone shows at `at`.
    WallClock wall_clock(Instant at) const;
    // The first instant after `from`, and no later than `to`, at which the zone's offset
    // changes (daylight saving begins or ends); nullopt when it keeps one offset throughout.
    std::optional<Instant> offset_change(Instant from, Instant to) const;
    // A time of either clock, nanoseconds since 1970, as messages show it: an instant as iso()
    // prints it; a wall-clock time as read, with this zone's offset then when the run named a
    // zone, and with none when it did not (its zone is unknown, so it is never labelled UTC).
    std::string shown(std::int64_t ns, bool instant) const;

  private:
    const date::time_zone* zone_ = nullptr;  // nullptr: UTC, or the fixed offset
    std::optional<std::int32_t> fixed_;      // seconds ahead of UTC, for --tz=+02:00
    std::string name_ = "UTC";
};

}  // namespace tool
