// The times a table writes for one second after another, stepped from the second before: the
// same texts as the track's clock gives each second afresh, across minutes, days, a year's end,
// the changes of daylight saving and seconds asked out of order.
#include "tool/time/second_texts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

TEST(SecondTexts, TheClocksOwnTextsForEverySecondAskedInAnyOrder) {
    using namespace std::chrono;
    const tool::RunZone none, utc, rome("Europe/Rome"), india("+05:30"), lisbon("Europe/Lisbon");
    // Half past midnight UTC on 25 October 2015: Rome's clocks go back at 01:00:00Z.
    const tool::Instant night{sys_days{2015y / October / 25} + minutes{30}};
    // Half a second past: the seconds shown are those of the instant, floored.
    const tool::Instant half{sys_days{2015y / March / 29} + minutes{50} + milliseconds{500}};
    // Lisbon in 1911 kept its mean time, -00:36:45, until the first of January 1912.
    const tool::Instant lmt{sys_days{1911y / December / 31} + hours{23}};
    const struct {
        const char* why;
        tool::TrackClock clock;
    } cases[] = {
        {"a wall clock across a year's end", {{2015, 12, 31, 23, 58, 30}, std::nullopt, none}},
        {"a wall clock across a leap day", {{2016, 2, 29, 23, 30, 0}, std::nullopt, none}},
        {"summer time ends in Rome", {{}, night, rome}},
        {"summer time begins, the start half a second past", {{}, half, rome}},
        {"UTC", {{}, night, utc}},
        {"a fixed offset of half an hour", {{}, night, india}},
        {"an offset of seconds, then a whole one", {{}, lmt, lisbon}},
    };
    const std::int64_t last = 2 * 3600;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Every second in turn, then runs that repeat, skip and go back.
        std::vector<std::int64_t> asked;
        for (std::int64_t n = 1; n <= last; ++n)
            asked.push_back(n);
        for (const std::int64_t n : {59, 59, 60, 62, 61, 3599, 3600, 3601, 3600, 1, 2, 7201, 7202})
            asked.push_back(n);
        tool::SecondTexts texts(c.clock, 1, last);
        for (const std::int64_t n : asked) {
            ASSERT_EQ(texts.utc(n), c.clock.utc(n).value_or("")) << "second " << n;
            ASSERT_EQ(texts.with_offset(n), c.clock.with_offset(n)) << "second " << n;
        }
    }
}

}  // namespace
