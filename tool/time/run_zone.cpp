// The zone's rules come from the date library's view of the system's tzdata, so a survey across
// a daylight-saving change needs no rule of its own here.
#include "tool/time/run_zone.h"

#include <date/tz.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tool/survey/errors.h"
#include "tool/time/track_time.h"

namespace tool {

using namespace std::chrono;

namespace {

// The zone of an IANA name (Europe/Rome) from the system's tzdata; nullptr when unknown.
const date::time_zone* find_zone(std::string_view name) {
    try {
        return date::locate_zone(name);
    } catch (const std::exception&) {
        return nullptr;
    }
}

date::local_seconds whole_seconds(WallClock at) {
    return date::local_seconds{floor<seconds>(at).time_since_epoch()};
}

// Two digits, 00 to `most`.
std::optional<int> two_digits(std::string_view s, int most) {
    if (s.size() != 2 || s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') return std::nullopt;
    const int v = (s[0] - '0') * 10 + (s[1] - '0');
    return v <= most ? std::optional(v) : std::nullopt;
}

// A fixed offset as ISO 8601 writes one after a time, +hh:mm, +hhmm or +hh (or with -), in
// seconds; nullopt for anything else. Eighteen hours is the most a time's offset may be.
std::optional<std::int32_t> fixed_offset(std::string_view name) {
    if (name.size() < 3 || (name[0] != '+' && name[0] != '-')) return std::nullopt;
    std::string_view rest = name.substr(1);
    const auto h = two_digits(rest.substr(0, 2), 18);
    rest.remove_prefix(2);
    if (rest.starts_with(':')) {
        rest.remove_prefix(1);
        if (rest.empty()) return std::nullopt;
    }
    const auto m = rest.empty() ? std::optional(0) : two_digits(rest, 59);
    if (!h || !m || *h * 60 + *m > 18 * 60) return std::nullopt;
    const std::int32_t offset = (*h * 60 + *m) * 60;
    return name[0] == '-' ? -offset : offset;
}

}  // namespace

RunZone::RunZone(const std::string& name) : name_(name) {
    fixed_ = fixed_offset(name);
    if (fixed_) return;
    zone_ = find_zone(name);
    if (zone_ == nullptr)
        throw Fatal("--tz=" + name +
                    ": no such zone in the system's time zone database; give an IANA name such "
                    "as Europe/Rome, UTC, or a fixed offset such as +02:00 or -07:00");
}

std::int32_t RunZone::offset_seconds(Instant at) const {
    if (fixed_) return *fixed_;
    if (zone_ == nullptr) return 0;
    return static_cast<std::int32_t>(zone_->get_info(floor<seconds>(at)).offset.count());
}

TrackStart RunZone::fields(Instant at) const {
    const sys_seconds utc = floor<seconds>(at);
    return fields_at(local_seconds{utc.time_since_epoch() + seconds{offset_seconds(at)}});
}

std::string RunZone::iso(Instant at) const {
    const TrackStart t = fields(at);
    const std::int32_t offset = offset_seconds(at);
    char text[64];
    int n = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month,
                          t.day, t.hour, t.minute, t.second);
    if (!named())
        std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "Z");
    else
        std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "%c%02d:%02d",
                      offset < 0 ? '-' : '+', std::abs(offset) / 3600, std::abs(offset) / 60 % 60);
    return text;
}

std::optional<Instant> RunZone::offset_change(Instant from, Instant to) const {
    if (zone_ == nullptr) return std::nullopt;
    const std::int32_t before = offset_seconds(from);
    // Compared in whole seconds: the last period of a zone ends at the end of time, which no
    // count of nanoseconds holds. Periods may also part where only a name changes: the offset
    // is what counts.
    const sys_seconds last = floor<seconds>(to);
    for (sys_seconds end = zone_->get_info(floor<seconds>(from)).end; end <= last;
         end = zone_->get_info(end).end) {
        if (offset_seconds(Instant{end}) != before) return Instant{end};
    }
    return std::nullopt;
}

Instant RunZone::instant(WallClock at) const {
    if (zone_ == nullptr) return Instant{at.time_since_epoch() - seconds{fixed_.value_or(0)}};
    const date::local_info info = zone_->get_info(whole_seconds(at));
    // Both kinds of gap take the first offset: the earlier of two readings, or the clock read
    // as it stood before the jump.
    return Instant{at.time_since_epoch() - info.first.offset};
}

std::optional<Instant> RunZone::instant_after(WallClock at, std::optional<Instant> previous) const {
    if (zone_ == nullptr) return instant(at);
    const date::local_info info = zone_->get_info(whole_seconds(at));
    const auto on = [&](const date::sys_info& i) {
        return Instant{at.time_since_epoch() - i.offset};
    };
    switch (info.result) {
        case date::local_info::unique:
            return on(info.first);
        case date::local_info::nonexistent:
            return std::nullopt;
        default: {
            const Instant earlier = on(info.first);
            return previous && earlier < *previous ? on(info.second) : earlier;
        }
    }
}

std::optional<RunZone::SteadyStretch> RunZone::steady_stretch(WallClock at) const {
    if (zone_ == nullptr) return std::nullopt;  // no look-up to save
    const date::local_info info = zone_->get_info(whole_seconds(at));
    if (info.result != date::local_info::unique) return std::nullopt;
    // The offset holds on the instants [begin, end); the wall clock shows them from begin plus
    // the offset. Near either end a neighbouring offset (never more than 26 hours away from
    // this one: offsets lie between -12 and +14 hours) may show the same times too, so the
    // stretch keeps 26 hours clear of both.
    // The zone's first and last offsets run from and to the ends of time: held to 2^33 s either
    // side of 1970 (1697 to 2242, past the years a log's times are read in), they fit in
    // nanoseconds.
    constexpr std::int64_t kFar = std::int64_t{1} << 33;
    constexpr std::int64_t kClear = 26 * 3600;
    const std::int64_t offset = info.first.offset.count();
    const auto held = [&](seconds s) { return std::clamp<std::int64_t>(s.count(), -kFar, kFar); };
    const Nanoseconds begin = seconds{held(info.first.begin.time_since_epoch()) + offset + kClear};
    const Nanoseconds end = seconds{held(info.first.end.time_since_epoch()) + offset - kClear};
    if (at.time_since_epoch() < begin || at.time_since_epoch() >= end) return std::nullopt;
    return SteadyStretch{WallClock{begin}, WallClock{end}, seconds{offset}};
}

WallClock RunZone::wall_clock(Instant at) const {
    return WallClock{at.time_since_epoch() + seconds{offset_seconds(at)}};
}

std::string RunZone::shown(std::int64_t ns, bool instant_time) const {
    if (instant_time) return iso(Instant{Nanoseconds{ns}});
    if (named()) return iso(instant(WallClock{Nanoseconds{ns}}));
    std::string text = RunZone().iso(Instant{Nanoseconds{ns}});
    text.pop_back();  // the "Z": a wall-clock time has no zone
    return text;
}

}  // namespace tool
