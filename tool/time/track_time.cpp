// Calendar arithmetic through std::chrono, so leap years and month ends need no rules here.
#include "tool/time/track_time.h"

#include <chrono>
#include <cstdio>

#include "tool/io/legacy_lines.h"
#include "tool/survey/errors.h"

namespace tool {
namespace {

using namespace std::chrono;

sys_seconds to_time_point(const TrackStart& s) {
    const year_month_day date{year{s.year}, month{static_cast<unsigned>(s.month)},
                              day{static_cast<unsigned>(s.day)}};
    if (!date.ok() || s.hour < 0 || s.hour > 23 || s.minute < 0 || s.minute > 59 || s.second < 0 ||
        s.second > 60)
        throw Fatal("the track's start " + std::to_string(s.year) + "-" + std::to_string(s.month) +
                    "-" + std::to_string(s.day) + " " + std::to_string(s.hour) + ":" +
                    std::to_string(s.minute) + ":" + std::to_string(s.second) +
                    " is not a date and time of day");
    return sys_days{date} + hours{s.hour} + minutes{s.minute} + seconds{s.second};
}

}  // namespace

TrackStart fields_at(local_seconds at) {
    const local_days day = floor<days>(at);
    const year_month_day date{sys_days{day.time_since_epoch()}};
    const hh_mm_ss<seconds> time{at - day};
    TrackStart s;
    s.year = static_cast<int>(date.year());
    s.month = static_cast<std::int32_t>(static_cast<unsigned>(date.month()));
    s.day = static_cast<std::int32_t>(static_cast<unsigned>(date.day()));
    s.hour = static_cast<std::int32_t>(time.hours().count());
    s.minute = static_cast<std::int32_t>(time.minutes().count());
    s.second = static_cast<std::int32_t>(time.seconds().count());
    return s;
}

TrackStart shifted(const TrackStart& start, std::int64_t by) {
    return fields_at(local_seconds{(to_time_point(start) + seconds{by}).time_since_epoch()});
}

TrackStart on_instrument_clock(const TrackStart& start, std::int32_t offset, Console& console) {
    const TrackStart moved = shifted(start, offset);
    legacy_lines::instrument_clock(console, offset, iso_time(moved, 0));
    return moved;
}

std::string iso_time(const TrackStart& start, std::int64_t seconds_after) {
    const TrackStart t = shifted(start, seconds_after);
    // A date of four digits is put together by hand: the tables and the GeoJSON write two times
    // for every reading or stretch, and a formatted print of each took longer than the rest.
    const auto two_digits = [](std::int32_t v) { return v >= 0 && v <= 99; };
    if (t.year >= 0 && t.year <= 9999 && two_digits(t.month) && two_digits(t.day) &&
        two_digits(t.hour) && two_digits(t.minute) && two_digits(t.second)) {
        char text[19] = {'0', '0', '0', '0', '-', '0', '0', '-', '0', '0',
                         'T', '0', '0', ':', '0', '0', ':', '0', '0'};
        const auto put = [&](int at, std::int32_t v, int digits) {
            for (int k = at + digits - 1; k >= at; --k, v /= 10)
                text[k] = static_cast<char>('0' + v % 10);
        };
        put(0, t.year, 4);
        put(5, t.month, 2);
        put(8, t.day, 2);
        put(11, t.hour, 2);
        put(14, t.minute, 2);
        put(17, t.second, 2);
        return std::string(text, sizeof text);
    }
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

std::string offset_text(std::int32_t offset) {
    const std::int32_t minutes_off = (offset < 0 ? -offset : offset) / 60;
    char zone[16];
    std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', minutes_off / 60 % 100,
                  minutes_off % 60);
    return zone;
}

std::string iso_time_zoned(const TrackStart& start, std::int64_t seconds_after,
                           std::int32_t offset) {
    return iso_time(start, seconds_after) + offset_text(offset);
}

TrackClock TrackClock::of(const TrackStart& start, const std::optional<Instant>& start_instant,
                          const RunZone& zone) {
    if (start_instant || !zone.named()) return TrackClock{start, start_instant, zone};
    const local_seconds wall{to_time_point(start).time_since_epoch()};
    return TrackClock{start, zone.instant(WallClock{wall}), zone};
}

TrackStart TrackClock::fields(std::int64_t n) const {
    return start_instant ? zone.fields(*start_instant + seconds{n}) : shifted(start, n);
}

std::int32_t TrackClock::offset(std::int64_t n) const {
    return start_instant ? zone.offset_seconds(*start_instant + seconds{n}) : 0;
}

std::string TrackClock::at(std::int64_t n) const {
    return start_instant ? zone.iso(*start_instant + seconds{n}) : iso_time(start, n);
}

std::string TrackClock::with_offset(std::int64_t n) const {
    return start_instant ? iso_time_zoned(fields(n), 0, offset(n)) : iso_time(start, n);
}

std::string TrackClock::offset_shown(std::int64_t n) const {
    return start_instant ? offset_text(offset(n)) : std::string();
}

std::optional<std::string> TrackClock::utc(std::int64_t n) const {
    if (!start_instant) return std::nullopt;
    const sys_seconds at = floor<seconds>(*start_instant) + seconds{n};
    return iso_time(fields_at(local_seconds{at.time_since_epoch()}), 0) + "Z";
}

std::string TrackClock::wall(std::int64_t n) const {
    return start_instant ? iso_time(fields(n), 0) : iso_time(start, n);
}

std::vector<OffsetChange> TrackClock::offset_changes(std::int64_t first, std::int64_t last) const {
    std::vector<OffsetChange> changes;
    if (!start_instant) return changes;
    const Instant to = *start_instant + seconds{last};
    for (auto at = zone.offset_change(*start_instant + seconds{first}, to); at;
         at = zone.offset_change(*at, to))
        changes.push_back({ceil<seconds>(*at - *start_instant).count(), zone.offset_seconds(*at)});
    return changes;
}

}  // namespace tool
