// The run's zone: a track's start and printed times in it, across the nights when summer time
// begins and ends, and wall-clock readings turned into instants.
#include "tool/time/run_zone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "tool/survey/errors.h"
#include "tool/time/track_time.h"

namespace {

using namespace std::chrono;

tool::Instant utc(year_month_day day, int h, int m, int s) {
    return tool::Instant{sys_days{day} + hours{h} + minutes{m} + seconds{s}};
}

TEST(RunZone, PrintsInstantsWithTheOffsetOfTheMoment) {
    const tool::RunZone rome("Europe/Rome");
    const struct {
        tool::Instant at;
        const char* rome;
        const char* utc;
        const char* why;
    } cases[] = {
        {utc(2015y / 6 / 24, 22, 30, 1), "2015-06-25T00:30:01+02:00", "2015-06-24T22:30:01Z",
         "summer: Rome is already in the next day"},
        {utc(2015y / 1 / 10, 12, 0, 0), "2015-01-10T13:00:00+01:00", "2015-01-10T12:00:00Z",
         "winter"},
        {utc(2015y / 10 / 25, 0, 59, 59), "2015-10-25T02:59:59+02:00", "2015-10-25T00:59:59Z",
         "the last second of summer time"},
        {utc(2015y / 10 / 25, 1, 0, 0), "2015-10-25T02:00:00+01:00", "2015-10-25T01:00:00Z",
         "the clocks went back an hour"},
        {utc(2015y / 3 / 29, 0, 59, 59), "2015-03-29T01:59:59+01:00", "2015-03-29T00:59:59Z",
         "the last second of winter time"},
        {utc(2015y / 3 / 29, 1, 0, 0), "2015-03-29T03:00:00+02:00", "2015-03-29T01:00:00Z",
         "the clocks went forward an hour"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rome.iso(c.at), c.rome) << c.why;
        EXPECT_EQ(tool::RunZone().iso(c.at), c.utc) << c.why;
    }
    const tool::TrackStart s = rome.fields(utc(2015y / 6 / 24, 22, 30, 1));
    EXPECT_EQ((std::vector<int>{s.year, s.month, s.day, s.hour, s.minute, s.second}),
              (std::vector<int>{2015, 6, 25, 0, 30, 1}));
}

TEST(RunZone, EveryPrintedTimeIsTheStartPlusSecondsInTheZone) {
    const tool::RunZone rome("Europe/Rome");
    const tool::Instant start = utc(2015y / 10 / 25, 0, 59, 57);
    const tool::TrackClock clock{rome.fields(start), start, rome};
    EXPECT_EQ(clock.at(2), "2015-10-25T02:59:59+02:00");
    EXPECT_EQ(clock.at(3), "2015-10-25T02:00:00+01:00");
    // A legacy track has no instant: its times count on from its fields, without an offset.
    const tool::TrackClock legacy{{2015, 6, 24, 23, 59, 59}, std::nullopt, rome};
    EXPECT_EQ(legacy.at(1), "2015-06-25T00:00:00");
}

TEST(RunZone, WallClockTimesBecomeInstants) {
    const tool::RunZone rome("Europe/Rome");
    auto wall = [](year_month_day day, int h, int m) {
        return tool::WallClock{local_days{day} + hours{h} + minutes{m}};
    };
    // 02:30 happens twice on 25 October: the earlier, still in summer time (+02:00).
    EXPECT_EQ(rome.instant(wall(2015y / 10 / 25, 2, 30)), utc(2015y / 10 / 25, 0, 30, 0));
    // 02:30 never happens on 29 March: read as if the clock had not jumped (+01:00).
    EXPECT_EQ(rome.instant(wall(2015y / 3 / 29, 2, 30)), utc(2015y / 3 / 29, 1, 30, 0));
    EXPECT_EQ(tool::RunZone().instant(wall(2015y / 3 / 29, 2, 30)), utc(2015y / 3 / 29, 2, 30, 0));
}

// A log's readings in file order: each wall-clock time made an instant after the one before, so
// the two passes through the hour repeated when summer time ends are told apart.
TEST(RunZone, ReadingsInFileOrderBecomeInstantsAcrossDaylightSaving) {
    const tool::RunZone rome("Europe/Rome");
    auto wall = [](year_month_day day, int h, int m, int s) {
        return tool::WallClock{local_days{day} + hours{h} + minutes{m} + seconds{s}};
    };
    const struct {
        const char* why;
        tool::WallClock at;
        std::optional<tool::Instant> previous;
        std::optional<tool::Instant> instant;
    } cases[] = {
        {"summer: Rome is 2 hours ahead of UTC", wall(2020y / 7 / 25, 12, 4, 5), std::nullopt,
         utc(2020y / 7 / 25, 10, 4, 5)},
        {"25 October 2020, 02:30 came twice: first at 00:30 UTC (summer time)",
         wall(2020y / 10 / 25, 2, 30, 0), std::nullopt, utc(2020y / 10 / 25, 0, 30, 0)},
        {"after a reading at 00:45 UTC the earlier 02:30 would go back in time: the later one",
         wall(2020y / 10 / 25, 2, 30, 0), utc(2020y / 10 / 25, 0, 45, 0),
         utc(2020y / 10 / 25, 1, 30, 0)},
        {"a reading at the very instant of the earlier 02:30 keeps the earlier one",
         wall(2020y / 10 / 25, 2, 30, 0), utc(2020y / 10 / 25, 0, 30, 0),
         utc(2020y / 10 / 25, 0, 30, 0)},
        {"29 March 2020, 02:30 never happened in Rome", wall(2020y / 3 / 29, 2, 30, 0),
         std::nullopt, std::nullopt},
        {"a previous reading does not make a skipped time exist", wall(2020y / 3 / 29, 2, 30, 0),
         utc(2020y / 3 / 29, 0, 0, 0), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rome.instant_after(c.at, c.previous), c.instant) << c.why;
    // A fraction of a second is carried through, not dropped with the zone's whole seconds.
    EXPECT_EQ(rome.instant_after(wall(2020y / 7 / 25, 12, 4, 5) + milliseconds{250}),
              utc(2020y / 7 / 25, 10, 4, 5) + milliseconds{250});
    // The way back: the wall clock Rome showed at an instant, in summer and in winter.
    EXPECT_EQ(rome.wall_clock(utc(2020y / 7 / 25, 10, 4, 5)), wall(2020y / 7 / 25, 12, 4, 5));
    EXPECT_EQ(rome.wall_clock(utc(2020y / 10 / 25, 1, 30, 0) + milliseconds{7}),
              wall(2020y / 10 / 25, 2, 30, 0) + milliseconds{7});
    // Without a zone named the run's clock is UTC, both ways.
    EXPECT_EQ(tool::RunZone().instant_after(wall(2020y / 3 / 29, 2, 30, 0)),
              utc(2020y / 3 / 29, 2, 30, 0));
    EXPECT_EQ(tool::RunZone().wall_clock(utc(2020y / 7 / 25, 10, 4, 5)),
              wall(2020y / 7 / 25, 10, 4, 5));
}

// A stretch of steady offset lets a reader skip the zone's look-up: around a summer's day in
// Rome it runs from 26 hours after the clocks went forward (29 March 2015, 01:00 UTC, 03:00 in
// Rome) to 26 hours before they went back (25 October 2015, 01:00 UTC, 03:00 in Rome), at two
// hours ahead. And wherever a stretch is given, the instant it gives is instant_after's, in
// every zone and near every change, within the repeated and skipped hours too.
TEST(RunZone, SteadyStretchesGiveTheInstantsOfEveryLookUp) {
    const auto wall = [](year_month_day day, int h, int m) {
        return tool::WallClock{local_days{day} + hours{h} + minutes{m}};
    };
    const tool::RunZone rome("Europe/Rome");
    const auto summer = rome.steady_stretch(wall(2015y / 7 / 1, 12, 0));
    ASSERT_TRUE(summer.has_value());
    EXPECT_EQ(summer->first, wall(2015y / 3 / 30, 5, 0));
    EXPECT_EQ(summer->last, wall(2015y / 10 / 24, 1, 0));
    EXPECT_EQ(summer->offset, hours{2});
    // Within a day of a change there is no stretch: the look-up stays.
    EXPECT_FALSE(rome.steady_stretch(wall(2015y / 3 / 29, 2, 30)).has_value());
    EXPECT_FALSE(rome.steady_stretch(wall(2015y / 10 / 25, 2, 30)).has_value());
    // UTC keeps one offset for ever: the stretch reaches far past the years a log is read in.
    const tool::RunZone utc_zone("UTC");
    const auto always = utc_zone.steady_stretch(wall(2015y / 7 / 1, 12, 0));
    ASSERT_TRUE(always.has_value());
    EXPECT_LT(always->first, wall(1900y / 1 / 1, 0, 0));
    EXPECT_GT(always->last, wall(2200y / 12 / 31, 0, 0));
    EXPECT_EQ(always->offset, hours{0});

    for (const char* name :
         {"Europe/Rome", "America/New_York", "Australia/Lord_Howe", "Pacific/Apia", "UTC"}) {
        SCOPED_TRACE(name);
        const tool::RunZone zone(name);
        // Every ten minutes of three days either side of each change of 2011 (Apia skipped the
        // 30th of December that year), and of a summer's and a winter's day.
        for (const year_month_day day :
             {2011y / 3 / 13, 2011y / 3 / 27, 2011y / 4 / 3, 2011y / 7 / 1, 2011y / 9 / 24,
              2011y / 10 / 2, 2011y / 10 / 30, 2011y / 11 / 6, 2011y / 12 / 30}) {
            for (int m = -3 * 1440; m <= 3 * 1440; m += 10) {
                const tool::WallClock at{local_days{day} + minutes{m}};
                const auto stretch = zone.steady_stretch(at);
                if (!stretch) continue;
                ASSERT_TRUE(stretch->first <= at && at < stretch->last);
                const auto looked_up = zone.instant_after(at);
                ASSERT_TRUE(looked_up.has_value());
                EXPECT_EQ(tool::Instant{at.time_since_epoch() - stretch->offset}, *looked_up)
                    << static_cast<long long>(at.time_since_epoch().count());
                // No repeated hour either: a later reading before it picks no second instant.
                EXPECT_EQ(zone.instant_after(at, *looked_up + hours{3}), looked_up);
            }
        }
    }
}

TEST(RunZone, AnUnknownZoneIsAFatalError) {
    EXPECT_THROW(tool::RunZone("Mars/Olympus"), tool::Fatal);
    EXPECT_THROW(tool::RunZone(""), tool::Fatal);
    EXPECT_THROW(tool::RunZone("Europe/Atlantis"), tool::Fatal);
    EXPECT_EQ(tool::RunZone("UTC").iso(utc(2015y / 6 / 24, 10, 30, 0)),
              "2015-06-24T10:30:00+00:00");
}

// A fixed offset is written as ISO 8601 writes one after a time, within the 18 hours a time's
// offset may be; it keeps that offset all year, so a clock change in spring moves nothing.
TEST(RunZone, AFixedOffsetIsAZoneThatNeverChanges) {
    const struct {
        const char* name;
        std::optional<std::int32_t> offset;  // nullopt: refused
    } cases[] = {
        {"+02:00", 7200},         {"-07:00", -25200},          {"+0530", 19800},
        {"+05", 18000},           {"-00:30", -1800},           {"+18:00", 64800},
        {"-18", -64800},          {"+18:01", std::nullopt},    {"+19", std::nullopt},
        {"+2:00", std::nullopt},  {"02:00", std::nullopt},     {"+02:", std::nullopt},
        {"+02:60", std::nullopt}, {"+02:00:00", std::nullopt}, {"+0", std::nullopt},
        {"UTC+2", std::nullopt},
    };
    const tool::Instant summer = utc(2015y / 6 / 24, 22, 30, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.offset) {
            EXPECT_THROW(tool::RunZone{c.name}, tool::Fatal);
            continue;
        }
        const tool::RunZone zone(c.name);
        EXPECT_TRUE(zone.named());
        EXPECT_EQ(zone.name(), c.name);
        EXPECT_EQ(zone.offset_seconds(summer), *c.offset);
        EXPECT_EQ(zone.offset_seconds(utc(2015y / 1 / 10, 12, 0, 0)), *c.offset);
    }
    const tool::RunZone east("+02:00"), west("-07:00");
    EXPECT_EQ(east.iso(summer), "2015-06-25T00:30:01+02:00");
    EXPECT_EQ(west.iso(summer), "2015-06-24T15:30:01-07:00");
    // 02:30 on 29 March exists on a fixed clock: 00:30Z at +02:00, once.
    const tool::WallClock spring{local_days{2015y / 3 / 29} + hours{2} + minutes{30}};
    EXPECT_EQ(east.instant(spring), utc(2015y / 3 / 29, 0, 30, 0));
    EXPECT_EQ(east.instant_after(spring), utc(2015y / 3 / 29, 0, 30, 0));
    EXPECT_EQ(west.wall_clock(summer),
              tool::WallClock{local_days{2015y / 6 / 24} + hours{15} + minutes{30} + seconds{1}});
    EXPECT_EQ(east.offset_change(utc(2015y / 1 / 1, 0, 0, 0), utc(2015y / 12 / 31, 0, 0, 0)),
              std::nullopt);
}

// Messages show a time of either clock: an instant in the zone (Z when none is named), a
// wall-clock time as read, with the named zone's offset then and with none when no zone is
// named, since nothing says which zone that clock kept.
TEST(RunZone, ShowsTimesOfEitherClock) {
    const std::int64_t at =
        std::chrono::nanoseconds{utc(2015y / 6 / 24, 10, 30, 0).time_since_epoch()}.count();
    const struct {
        const char* zone;  // empty: none named
        bool instant;
        const char* shown;
    } cases[] = {
        {"", true, "2015-06-24T10:30:00Z"},
        {"", false, "2015-06-24T10:30:00"},
        {"Europe/Rome", true, "2015-06-24T12:30:00+02:00"},
        {"Europe/Rome", false, "2015-06-24T10:30:00+02:00"},
        {"-07:00", true, "2015-06-24T03:30:00-07:00"},
        {"-07:00", false, "2015-06-24T10:30:00-07:00"},
        {"UTC", false, "2015-06-24T10:30:00+00:00"},
    };
    for (const auto& c : cases) {
        const tool::RunZone zone = *c.zone ? tool::RunZone(c.zone) : tool::RunZone();
        EXPECT_EQ(zone.shown(at, c.instant), c.shown) << c.zone << " " << c.instant;
    }
}

// Naming UTC is naming a zone: it lets a log of wall-clock times meet a track of instants, and
// sends the log to the modern reader, where a run without --tz stays legacy.
TEST(RunZone, NamedOnlyWhenTheRunNamesOne) {
    EXPECT_FALSE(tool::RunZone().named());
    EXPECT_EQ(tool::RunZone().name(), "UTC");
    EXPECT_TRUE(tool::RunZone("UTC").named());
    EXPECT_TRUE(tool::RunZone("Europe/Rome").named());
    EXPECT_EQ(tool::RunZone("Europe/Rome").name(), "Europe/Rome");
}

}  // namespace
