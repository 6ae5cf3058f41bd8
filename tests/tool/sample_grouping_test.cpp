// Readings grouped into samples as both log readers group them: where a sample starts, which
// values its mean takes, what becomes of an incomplete last group, and the table's limit.
#include "tool/readers/logs/sample_grouping.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tool_process.h"

namespace {

struct Reading {
    float offset;  // seconds after the track's start
    bool accepted;
    float value;
    bool starts;  // gives its sample its start
};

TEST(SampleGrouping, StartsEachSampleAtItsFirstReadingAfterTheTrackStarts) {
    // navg 2. Sample 1: the readings at -3 s and at 0 s each move its start, as neither is after
    // the start; their mean is 2. Sample 2 starts at 5 s; the dropped reading at 6 s neither
    // moves the start nor counts, so the one at 7 s completes it (mean 15). The reading at 9 s
    // opens sample 3, an incomplete group, which is no sample.
    const std::vector<Reading> readings = {
        {-3, true, 1, true},   {0, true, 3, true},   {5, true, 10, true},
        {6, false, 99, false}, {7, true, 20, false}, {9, true, 7, true},
    };
    auto samples = std::make_unique<tool::SampleSeries>();
    samples->sample_count = 5;  // what an earlier read left is cleared
    samples->conc[1] = 42;
    tool::SampleGrouping grouping(*samples, 2);
    const std::vector<std::int32_t> opened = {1, 1, 2, 2, 2, 3};
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const Reading& r = readings[i];
        SCOPED_TRACE("reading " + std::to_string(i + 1));
        EXPECT_EQ(grouping.place(r.offset, [] { return std::string("log.csv, line 1"); }),
                  r.starts);
        EXPECT_EQ(grouping.open_sample(), opened[i]);
        if (r.accepted) grouping.add(r.value);
    }
    tool::Console console(nullptr);
    grouping.close(console);
    EXPECT_EQ(samples->sample_count, 2);
    EXPECT_EQ(samples->start_second[1], 0);
    EXPECT_EQ(samples->conc[1], 2);
    EXPECT_EQ(samples->start_second[2], 5);
    EXPECT_EQ(samples->conc[2], 15);
    EXPECT_EQ(samples->start_second[3], 9);
    EXPECT_EQ(console.kept(), testing_support::crlf({" total concentrations read: 2 15 8.5",
                                                     " resetting conc_max to 0.5 ug/m3"}));
}

TEST(SampleGrouping, AFullTableEndsTheRunWhereTheNextReadingStands) {
    auto samples = std::make_unique<tool::SampleSeries>();
    tool::SampleGrouping grouping(*samples, 1);
    for (std::int32_t k = 1; k <= tool::kMaxSamples; ++k) {
        grouping.place(static_cast<float>(k), [] { return std::string("unused"); });
        grouping.add(1);
    }
    try {
        grouping.place(1e6f, [] { return std::string("log.csv, line 864002"); });
        ADD_FAILURE() << "no error";
    } catch (const tool::Fatal& e) {
        EXPECT_STREQ(e.what(),
                     "log.csv, line 864002: more than 864000 samples (ten readings a second for "
                     "a day)");
    }
}

}  // namespace

namespace keeping {

// The readings behind the samples are kept only when the run asks, so a day's log costs no more
// without it; their lines only when asked too. Navg 2: the readings at 1 and 2 s make sample 1,
// the dropped one at 3 s is no reading of a sample, the one at 4 s opens sample 2 and stays in
// the incomplete group.
TEST(SampleGrouping, KeepsTheReadingsBehindTheSamplesOnlyWhenAsked) {
    const struct {
        bool keep, keep_lines;
        std::size_t kept, lines;
        const char* why;
    } cases[] = {
        {false, false, 0, 0, "a run without statistics or a table of readings"},
        {true, false, 3, 0, "statistics alone: values, seconds and samples"},
        {true, true, 3, 3, "the table of readings: their lines too"},
    };
    for (const auto& c : cases) {
        auto samples = std::make_unique<tool::SampleSeries>();
        samples->readings.keep = c.keep;
        samples->readings.keep_lines = c.keep_lines;
        samples->readings.add(9, 9, 9, 9);  // what an earlier read left is cleared
        tool::SampleGrouping grouping(*samples, 2);
        const auto where = [] { return std::string("log.csv, line 1"); };
        grouping.place(1, where);
        grouping.add(4, 12);
        grouping.place(2, where);
        grouping.add(6, 13);
        grouping.place(3, where);  // dropped: placed, never added
        grouping.place(4, where);
        grouping.add(8, 15);
        tool::Console console(nullptr);
        grouping.close(console);
        const tool::SampleReadings& kept = samples->readings;
        ASSERT_EQ(kept.size(), c.kept) << c.why;
        ASSERT_EQ(kept.second.size(), c.kept) << c.why;
        EXPECT_EQ(kept.lined(), c.lines > 0) << c.why;
        if (c.kept == 0) {
            EXPECT_EQ(kept.runs.size(), 0u) << c.why;
            continue;
        }
        const std::vector<std::int32_t> lines = {12, 13, 15};
        const float seconds[] = {1, 2, 4}, values[] = {4, 6, 8};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(kept.second[i], seconds[i]) << c.why << " " << i;
            EXPECT_EQ(kept.value[i], values[i]) << c.why << " " << i;
            if (c.keep_lines) {
                EXPECT_EQ(kept.line_of(i), lines[i]) << c.why << " " << i;
            }
        }
        // Samples 1 (the first two readings) and 2 (the third), each one run.
        ASSERT_EQ(kept.runs.size(), 2u) << c.why;
        EXPECT_EQ(kept.runs[0].sample, 1) << c.why;
        EXPECT_EQ(kept.runs[0].begin, 0u) << c.why;
        EXPECT_EQ(kept.run_end(0), 2u) << c.why;
        EXPECT_EQ(kept.runs[1].sample, 2) << c.why;
        EXPECT_EQ(kept.run_end(1), 3u) << c.why;
    }
}

// The lines are kept as runs of consecutive lines: each reading reads back its own line however
// the lines run, in steps of one, with gaps (rows skipped), repeated, or backwards.
TEST(SampleReadings, EachReadingKeepsItsLine) {
    const struct {
        std::vector<std::int32_t> lines;
        std::size_t anchors;
        const char* why;
    } cases[] = {
        {{2, 3, 4, 5, 6}, 1, "one run of rows"},
        {{2, 3, 7, 8, 9, 12}, 3, "rows skipped twice"},
        {{5, 5, 6, 4, 3}, 4, "a line repeated, then backwards"},
        {{9}, 1, "a single reading"},
    };
    for (const auto& c : cases) {
        tool::SampleReadings kept;
        kept.keep_lines = true;
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            kept.add(static_cast<float>(i), 1, static_cast<std::int32_t>(i / 2 + 1), c.lines[i]);
        EXPECT_EQ(kept.line_anchors.size(), c.anchors) << c.why;
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(kept.line_of(i), c.lines[i]) << c.why << " " << i;
    }
}

}  // namespace keeping
