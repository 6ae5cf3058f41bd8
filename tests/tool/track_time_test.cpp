// Moving the track's start between clocks, across midnight, month and year ends, and the
// track's clock through which every output prints a second of the track.
#include "tool/time/track_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <utility>
#include <vector>

#include "tool/survey/errors.h"

namespace {

TEST(TrackTime, ShiftsCarryIntoTheDate) {
    const struct {
        tool::TrackStart start;
        std::int64_t by;
        const char* expected;
    } cases[] = {
        {{2015, 6, 24, 10, 30, 0}, 90, "2015-06-24T10:31:30"},
        {{2015, 6, 24, 23, 59, 30}, 60, "2015-06-25T00:00:30"},
        {{2015, 6, 24, 0, 0, 10}, -20, "2015-06-23T23:59:50"},
        {{2016, 2, 28, 23, 0, 0}, 3600, "2016-02-29T00:00:00"},  // leap year
        {{2015, 2, 28, 23, 0, 0}, 3600, "2015-03-01T00:00:00"},
        {{2015, 12, 31, 23, 59, 59}, 1, "2016-01-01T00:00:00"},
        // Years of other than four digits: padded to four, or written in full.
        {{5, 1, 1, 0, 0, 0}, 0, "0005-01-01T00:00:00"},
        {{9999, 12, 31, 23, 59, 59}, 1, "10000-01-01T00:00:00"},
        {{-1, 6, 1, 12, 0, 0}, 0, "-001-06-01T12:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tool::iso_time(c.start, c.by), c.expected);
}

TEST(TrackTime, ZonedTimesCarryTheClocksOffsetFromUtc) {
    using namespace std::chrono;
    const tool::TrackStart start{2015, 5, 14, 8, 30, 0};
    const auto instant = [](int hour, int minute) {
        return tool::Instant{sys_days{2015y / May / 14} + hours{hour} + minutes{minute}};
    };
    const tool::RunZone utc, rome("Europe/Rome"), caracas("America/Caracas");
    const struct {
        std::optional<tool::Instant> start_instant;
        const tool::RunZone& zone;
        std::int32_t offset;
        const char* at_90s;
        const char* clock_at_90s;
        const char* why;
    } cases[] = {
        {std::nullopt, rome, 0, "2015-05-14T08:31:30+00:00", "2015-05-14T08:31:30",
         "no instant: a wall clock, whose zone no offset may claim"},
        {instant(8, 30), utc, 0, "2015-05-14T08:31:30+00:00", "2015-05-14T08:31:30+00:00",
         "UTC itself"},
        {instant(6, 30), rome, 7200, "2015-05-14T08:31:30+02:00", "2015-05-14T08:31:30+02:00",
         "two hours ahead of UTC"},
        {instant(13, 0), caracas, -16200, "2015-05-14T08:31:30-04:30", "2015-05-14T08:31:30-04:30",
         "half hours behind UTC"},
    };
    for (const auto& c : cases) {
        const tool::TrackClock clock{start, c.start_instant, c.zone};
        EXPECT_EQ(clock.offset(90), c.offset) << c.why;
        EXPECT_EQ(clock.with_offset(90), c.clock_at_90s) << c.why;
        EXPECT_EQ(tool::iso_time_zoned(start, 90, c.offset), c.at_90s) << c.why;
    }
}

// Every output prints the same second of the track in its own form: the map's TimeSpans with
// the zone's offset ("Z" in UTC), the GeoJSON with +hh:mm, the picture and the web map's start
// without; on a wall clock none has an offset. Across the end of summer time in Rome (01:00:00Z,
// when 03:00 CEST becomes 02:00 CET) each takes the offset of its own instant.
TEST(TrackClock, EachOutputsFormOfOneSecond) {
    using namespace std::chrono;
    const tool::RunZone utc, rome("Europe/Rome");
    const tool::Instant start{sys_days{2015y / October / 25} + minutes{59} + seconds{58}};
    const tool::TrackStart wall_start{2015, 10, 25, 2, 59, 58};
    const struct {
        const char* why;
        tool::TrackClock clock;
        std::int64_t second;
        const char *at, *with_offset, *wall;
    } cases[] = {
        {"the last second of summer time",
         {wall_start, start, rome},
         1,
         "2015-10-25T02:59:59+02:00",
         "2015-10-25T02:59:59+02:00",
         "2015-10-25T02:59:59"},
        {"the first second of winter time",
         {wall_start, start, rome},
         2,
         "2015-10-25T02:00:00+01:00",
         "2015-10-25T02:00:00+01:00",
         "2015-10-25T02:00:00"},
        {"the same instant in UTC",
         {{2015, 10, 25, 0, 59, 58}, start, utc},
         2,
         "2015-10-25T01:00:00Z",
         "2015-10-25T01:00:00+00:00",
         "2015-10-25T01:00:00"},
        {"a wall clock counts on, without an offset",
         {wall_start, std::nullopt, rome},
         2,
         "2015-10-25T03:00:00",
         "2015-10-25T03:00:00",
         "2015-10-25T03:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.clock.at(c.second), c.at);
        EXPECT_EQ(c.clock.with_offset(c.second), c.with_offset);
        EXPECT_EQ(c.clock.wall(c.second), c.wall);
    }
}

// A track on a wall clock (the legacy form, a position log without zones) shows no offset, for
// none is known; once the run names the zone its clock kept, it is that zone's clock, and every
// output shows the zone's offset. A track of instants keeps its own instant.
TEST(TrackClock, AWallClockTrackTakesTheNamedZonesOffsets) {
    using namespace std::chrono;
    const tool::TrackStart start{2015, 6, 24, 10, 30, 0};
    const tool::Instant instant{sys_days{2015y / June / 24} + hours{8} + minutes{30}};
    const tool::RunZone none, toronto("America/Toronto"), east("+02:00");
    const struct {
        const char* why;
        std::optional<tool::Instant> start_instant;
        const tool::RunZone& zone;
        const char *at, *with_offset, *offset, *wall;
    } cases[] = {
        {"no zone named", std::nullopt, none, "2015-06-24T10:30:01", "2015-06-24T10:30:01", "",
         "2015-06-24T10:30:01"},
        {"in Toronto, four hours behind UTC in June", std::nullopt, toronto,
         "2015-06-24T10:30:01-04:00", "2015-06-24T10:30:01-04:00", "-04:00", "2015-06-24T10:30:01"},
        {"a fixed offset", std::nullopt, east, "2015-06-24T10:30:01+02:00",
         "2015-06-24T10:30:01+02:00", "+02:00", "2015-06-24T10:30:01"},
        {"a track of instants, 08:30Z, shown in the zone", instant, east,
         "2015-06-24T10:30:01+02:00", "2015-06-24T10:30:01+02:00", "+02:00", "2015-06-24T10:30:01"},
        {"a track of instants in no zone named: UTC", instant, none, "2015-06-24T08:30:01Z",
         "2015-06-24T08:30:01+00:00", "+00:00", "2015-06-24T08:30:01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const tool::TrackClock clock = tool::TrackClock::of(start, c.start_instant, c.zone);
        EXPECT_EQ(clock.at(1), c.at);
        EXPECT_EQ(clock.with_offset(1), c.with_offset);
        EXPECT_EQ(clock.offset_shown(1), c.offset);
        EXPECT_EQ(clock.wall(1), c.wall);
    }
}

TEST(TrackClock, FindsTheChangesOfOffsetWithinTheSecondsAsked) {
    using namespace std::chrono;
    const tool::RunZone utc, rome("Europe/Rome");
    // Midnight UTC on 25 October 2015: the clocks go back at 01:00:00Z, second 3600.
    const tool::Instant night{sys_days{2015y / October / 25}};
    const tool::Instant new_year{sys_days{2015y / January / 1}};
    using Changes = std::vector<std::pair<std::int64_t, std::int32_t>>;
    const struct {
        const char* why;
        tool::TrackClock clock;
        std::int64_t first, last;
        Changes changes;  // second and offset from then on
    } cases[] = {
        {"summer time ends", {{}, night, rome}, 0, 7200, {{3600, 3600}}},
        {"a change on the last second asked counts", {{}, night, rome}, 0, 3600, {{3600, 3600}}},
        {"one on the first second asked does not", {{}, night, rome}, 3600, 7200, {}},
        {"none before it", {{}, night, rome}, 0, 3599, {}},
        {"a year: summer time begins on 29 March and ends on 25 October",
         {{}, new_year, rome},
         0,
         365 * 86400,
         {{(31 + 28 + 28) * 86400 + 3600, 7200}, {(365 - 68) * 86400 + 3600, 3600}}},
        {"UTC never changes", {{}, night, utc}, 0, 7200, {}},
        {"nor does a wall clock", {{2015, 10, 25, 2, 0, 0}, std::nullopt, rome}, 0, 7200, {}},
    };
    for (const auto& c : cases) {
        Changes found;
        for (const tool::OffsetChange& change : c.clock.offset_changes(c.first, c.last))
            found.emplace_back(change.second, change.offset);
        EXPECT_EQ(found, c.changes) << c.why;
    }
}

TEST(TrackTime, AStartThatIsNoDateIsAFatalError) {
    EXPECT_THROW(tool::shifted({2015, 13, 1, 0, 0, 0}, 5), tool::Fatal);
    EXPECT_THROW(tool::shifted({2015, 2, 30, 0, 0, 0}, 5), tool::Fatal);
    EXPECT_THROW(tool::shifted({2015, 2, 3, 24, 0, 0}, 5), tool::Fatal);
}

}  // namespace
