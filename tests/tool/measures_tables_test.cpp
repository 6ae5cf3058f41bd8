// The statistics file and the table of every drawn reading as a data frame reads them: their
// titles, each cell's form (counts, times through the track's clock, values at the readings'
// own precision, empty where there is no value), and the console's one-line form.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "text/csv.h"
#include "tool/writers/readings_csv.h"
#include "tool/writers/statistics_csv.h"
#include "tool_process.h"

namespace {

using Cells = std::vector<std::string>;

TEST(StatisticsTable, TitlesNameEachThresholdAsWritten) {
    EXPECT_EQ(tool::statistics_titles({}),
              (Cells{"species", "read", "drawn", "skipped", "non_finite", "first", "last",
                     "distance_m", "mean", "sd", "min", "p5", "p25", "p50", "p75", "p95", "max"}));
    const Cells titles = tool::statistics_titles({{25, "25"}, {2.5, "2.50"}});
    ASSERT_EQ(titles.size(), 21u);
    EXPECT_EQ(
        Cells(titles.begin() + 17, titles.end()),
        (Cells{"seconds_above_25", "share_above_25", "seconds_above_2.50", "share_above_2.50"}));
}

// The survey of the engine's test: 6 of 9 readings drawn, one of them no number, over the drawn
// points 1 to 5 of a track along the equator (0.004 degrees, 444.78 m).
tool::SurveyStatistics worked_example() {
    tool::SurveyStatistics stats;
    stats.read = 9;
    stats.drawn = 6;
    stats.skipped = 3;
    stats.non_finite = 1;
    stats.first = 1;
    stats.last = 5;
    stats.distance_m = 444.78032;
    stats.spread = tool::Spread{5, 6, std::sqrt(10.0), 2, 2.4, 4, 6, 8, 9.6, 10};
    stats.above = {{4, 1.0}, {1, 1.0 / 3}};
    return stats;
}

TEST(StatisticsTable, CellsOfASpecies) {
    const tool::RunZone wall;
    const tool::TrackClock clock{{2015, 6, 24, 10, 30, 0}, std::nullopt, wall};
    const tool::SurveyStatistics stats = worked_example();
    // sqrt(10) = 3.16227766... is the single-precision 3.1622777; a third 0.33333334.
    EXPECT_EQ(tool::statistics_cells("NO2", stats, clock), (Cells{"NO2",
                                                                  "9",
                                                                  "6",
                                                                  "3",
                                                                  "1",
                                                                  "2015-06-24T10:30:01",
                                                                  "2015-06-24T10:30:05",
                                                                  "444.8",
                                                                  "6",
                                                                  "3.1622777",
                                                                  "2",
                                                                  "2.4",
                                                                  "4",
                                                                  "6",
                                                                  "8",
                                                                  "9.6",
                                                                  "10",
                                                                  "4",
                                                                  "1",
                                                                  "1",
                                                                  "0.33333334"}));

    // A species with nothing drawn: no times, no spread; a single reading: no deviation.
    tool::SurveyStatistics none;
    none.read = 4;
    none.skipped = 4;
    none.above = {{0, 0}};
    EXPECT_EQ(tool::statistics_cells("PM10", none, clock),
              (Cells{"PM10", "4", "0", "4", "0", "", "", "0.0", "", "", "", "", "", "", "", "", "",
                     "0", "0"}));
    tool::SurveyStatistics one = none;
    one.spread = tool::Spread{1, 5, std::nan(""), 5, 5, 5, 5, 5, 5, 5};
    EXPECT_EQ(tool::statistics_cells("CO", one, clock)[9], "") << "sd of a single reading";

    // Times carry the zone's offset when the track's times are instants.
    const tool::RunZone plus2("+02:00");
    const tool::TrackClock zoned{
        {2015, 6, 24, 12, 30, 0},
        tool::Instant{std::chrono::sys_days{std::chrono::year{2015} / 6 / 24} +
                      std::chrono::hours{10} + std::chrono::minutes{30}},
        plus2};
    EXPECT_EQ(tool::statistics_cells("NO2", stats, zoned)[5], "2015-06-24T12:30:01+02:00");
}

TEST(StatisticsTable, TheConsolesLine) {
    const tool::SurveyStatistics stats = worked_example();
    EXPECT_EQ(tool::statistics_line("NO2", stats, {{5, "5"}, {9.5, "9.5"}}, "ppb"),
              "statistics of NO2: 6 of 9 readings drawn, mean 6.00, median 6.00, 95th percentile "
              "9.60, maximum 10.0 ppb, 0.445 km; above 5 ppb: 4 s (100%); above 9.5 ppb: 1 s "
              "(33.3%)");
    tool::SurveyStatistics none;
    none.read = 2;
    EXPECT_EQ(tool::statistics_line("CO", none, {}, ""),
              "statistics of CO: 0 of 2 readings drawn, 0 km");
}

// Three points: the first placed, the second without a position, the third west of Greenwich.
class ReadingsTableTest : public testing::Test {
  protected:
    void SetUp() override {
        tool::TrackPoints& p = tables_->points;
        p.point_count = 3;
        p.xlon[1] = 4.4120578;
        p.ylat[1] = 51.2186031;
        p.zelev[1] = 15.1f;
        p.xlon[2] = p.ylat[2] = std::nan("");
        p.zelev[2] = std::nanf("");
        p.xlon[3] = -0.1;
        p.ylat[3] = 51.5;
        // Sample 1 (points 1-2, smoothed 5.5, class 3) of the readings 4 and no number; sample
        // 2 (point 3, 7, class 10) of 7.25, read on line 15.
        readings_.keep_lines = true;
        readings_.add(1, 4, 1, 12);
        readings_.add(2, std::nanf(""), 1, 13);
        readings_.add(3, 7.25f, 2, 15);
        drawn_ = {{1, 2, 5.5f, 3, 1, 2}, {2, 7.25f, 7, 10, 3, 3}};
    }
    std::string table(const std::string& species, bool species_column,
                      const tool::TrackClock& clock) {
        std::string out;
        tool::append_readings(out,
                              {species, species_column, tables_->points, readings_, drawn_, clock});
        return out;
    }
    std::unique_ptr<tool::Tables> tables_ = std::make_unique<tool::Tables>();
    tool::SampleReadings readings_;
    std::vector<tool::ClassifiedSample> drawn_;
};

TEST(ReadingsTable, Titles) {
    EXPECT_EQ(tool::readings_titles(false),
              (Cells{"utc", "local_time", "longitude", "latitude", "altitude", "raw", "smoothed",
                     "class", "sample", "line"}));
    EXPECT_EQ(tool::readings_titles(true).front(), "species");
    EXPECT_EQ(tool::readings_titles(true).size(), 11u);
}

// A track of instants shown in +02:00: each reading in UTC and on the run's clock; a position or
// value that is no number an empty cell; the species quoted where its comma would part it.
TEST_F(ReadingsTableTest, EveryDrawnReadingWithItsTimesPositionAndValues) {
    const tool::RunZone plus2("+02:00");
    const tool::TrackClock clock{
        {2024, 5, 14, 8, 30, 0},
        tool::Instant{std::chrono::sys_days{std::chrono::year{2024} / 5 / 14} +
                      std::chrono::hours{6} + std::chrono::minutes{30}},
        plus2};
    EXPECT_EQ(table("PM2.5, fine", true, clock),
              "\"PM2.5, fine\",2024-05-14T06:30:01Z,2024-05-14T08:30:01+02:00,4.4120578,"
              "51.2186031,15.1,4,5.5,3,1,12\n"
              "\"PM2.5, fine\",2024-05-14T06:30:02Z,2024-05-14T08:30:02+02:00,,,,,5.5,3,1,13\n"
              "\"PM2.5, fine\",2024-05-14T06:30:03Z,2024-05-14T08:30:03+02:00,-0.1000000,"
              "51.5000000,0,7.25,7,10,2,15\n");
}

// A track on a wall clock in a run that names no zone: nothing says when that was in UTC. A
// table asked without lines (a statistics run's readings) leaves the line empty.
TEST_F(ReadingsTableTest, OnAWallClockWithoutUtcAndWithoutLines) {
    const tool::RunZone none;
    const tool::TrackClock clock{{2015, 6, 24, 10, 30, 0}, std::nullopt, none};
    readings_.clear();
    readings_.keep_lines = false;
    readings_.add(1, 4, 1, 12);
    readings_.add(2, std::nanf(""), 1, 13);
    readings_.add(3, 7.25f, 2, 15);
    EXPECT_EQ(table("NO2", false, clock),
              ",2015-06-24T10:30:01,4.4120578,51.2186031,15.1,4,5.5,3,1,\n"
              ",2015-06-24T10:30:02,,,,,5.5,3,1,\n"
              ",2015-06-24T10:30:03,-0.1000000,51.5000000,0,7.25,7,10,2,\n");
}

// Readings in time order, whatever order the log gave them in, each at the point of its second.
TEST_F(ReadingsTableTest, InTimeOrder) {
    const tool::RunZone none;
    const tool::TrackClock clock{{2015, 6, 24, 10, 30, 0}, std::nullopt, none};
    readings_.clear();
    readings_.add(3, 7.25f, 2, 15);
    readings_.add(2, 1, 1, 14);
    readings_.add(1, 4, 1, 12);
    const std::string out = table("NO2", false, clock);
    EXPECT_LT(out.find("10:30:01"), out.find("10:30:02"));
    EXPECT_LT(out.find("10:30:02"), out.find("10:30:03"));
    EXPECT_NE(out.find(",1,5.5,3,1,14\n"), std::string::npos) << out;
}

// A day's table is formatted in blocks on several threads: whatever the threads and however the
// readings fall into blocks, the text is the one a single pass writes. Thirty samples of two
// points and three readings, every fifth sample not drawn, a reading with no number and a gap
// in the log's lines; the readings of a sample read last first where the log is out of time
// order, so the rows are sorted one reading at a time.
TEST(ReadingsTable, TheSameTextInBlocksOnAnyThreads) {
    struct Case {
        const char* why;
        bool out_of_order;
        bool species_column;
    };
    const Case cases[] = {
        {"a log in time order, visited a sample's run at a time", false, false},
        {"a log out of time order, visited a sorted reading at a time", true, false},
        {"a run of several species, each row led by its species", false, true},
        {"several species and a sorted log", true, true},
    };
    const auto tables = std::make_unique<tool::Tables>();
    tool::TrackPoints& p = tables->points;
    p.point_count = 60;
    for (int k = 1; k <= p.point_count; ++k) {
        p.xlon[k] = 4 + k * 1e-4;
        p.ylat[k] = 51 + k * 1e-4;
        p.zelev[k] = static_cast<float>(k % 7);
    }
    // Cells left empty: a point without a latitude, one without an altitude.
    p.ylat[5] = std::nan("");
    p.zelev[6] = std::nanf("");
    std::vector<tool::ClassifiedSample> drawn;
    for (int s = 1; s <= 30; ++s)
        if (s % 5 != 0) drawn.push_back({s, 2.0f * s, 1.5f * s, s % 10 + 1, 2 * s - 1, 2 * s});
    const tool::RunZone plus2("+02:00");
    const tool::TrackClock clock{
        {2024, 5, 14, 8, 30, 0},
        tool::Instant{std::chrono::sys_days{std::chrono::year{2024} / 5 / 14} +
                      std::chrono::hours{6} + std::chrono::minutes{30}},
        plus2};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        tool::SampleReadings readings;
        readings.keep_lines = true;
        int line = 2;
        for (int s = 1; s <= 30; ++s) {
            if (s == 17) line += 42;  // lines the log skipped
            for (int i = 0; i < 3; ++i) {
                const int at = c.out_of_order ? 2 - i : i;
                const float value = s == 9 && i == 1 ? std::nanf("") : 0.25f * (s * 3 + at);
                readings.add(2.0f * s - 1 + 0.6f * at, value, s, line++);
            }
        }
        const tool::ReadingsTable table{"PM2.5", c.species_column, p, readings, drawn, clock};
        std::string whole;
        tool::append_readings(whole, table);
        // 24 samples drawn of 30, three readings each; the sample-9 reading without a number.
        EXPECT_EQ(std::count(whole.begin(), whole.end(), '\n'), 72);
        EXPECT_NE(whole.find(",1.5,2,1,4\n"), std::string::npos) << "the first sample's line 4";
        EXPECT_NE(whole.find(",,13.5,10,9,"), std::string::npos) << "no number in sample 9";
        EXPECT_EQ(whole.find(",7.5,6,5,"), std::string::npos) << "sample 5 is not drawn";
        // Sample s stands on lines 3s - 1 to 3s + 1, from sample 17 on 42 lines further.
        for (const char* line :
             {",4.5,4,3,9\n", ",4.5,4,3,10\n", ",19.5,4,13,40\n", ",24,7,16,49\n",
              ",25.5,8,17,92\n", ",28.5,10,19,99\n", ",28.5,10,19,100\n"})
            EXPECT_NE(whole.find(line), std::string::npos) << line;
        EXPECT_NE(whole.find(",4.0005000,,5,"), std::string::npos) << "no latitude";
        EXPECT_NE(whole.find(",4.0006000,51.0006000,,"), std::string::npos) << "no altitude";
        for (const int threads : {1, 2, 3})
            for (const std::size_t block_rows : {1, 4, 7}) {
                SCOPED_TRACE("threads " + std::to_string(threads) + ", blocks of " +
                             std::to_string(block_rows) + " rows");
                std::string text;
                int blocks = 0;
                tool::write_readings(
                    table, threads,
                    [&](std::string_view block) {
                        text += block;
                        ++blocks;
                    },
                    block_rows);
                EXPECT_EQ(text, whole);
                EXPECT_GE(blocks, 72 / (3 * static_cast<int>(block_rows)));
            }
    }
}

// The species of a run share one statistics file and one table of readings: the titles once,
// then each species' rows as its writer finishes.
TEST(MeasuresFiles, EachSpeciesAddsItsRowsToOneFile) {
    testing_support::TempDir dir;
    tool::Outputs outputs;
    const tool::Outputs::Id stats = outputs.add((dir / "s.csv").string());
    const tool::Outputs::Id table = outputs.add((dir / "p.csv").string());
    outputs.prepare({});
    const auto tables = std::make_unique<tool::Tables>();
    tool::TrackPoints& p = tables->points;
    p.point_count = 1;
    p.xlon[1] = 5;
    p.ylat[1] = 50;
    tables->samples.readings.keep_lines = true;
    tables->samples.readings.add(1, 3, 1, 2);
    const tool::RunZone wall;
    tool::Console console(nullptr);
    const tool::ColourScale scale(tool::ScaleChoice{}, 3);
    for (const char* species : {"PM1", "PM2.5"}) {
        const tool::WriterRun run{p,
                                  {{2015, 6, 24, 10, 30, 0}, std::nullopt, wall},
                                  species,
                                  {},
                                  0.0009,
                                  {},
                                  outputs,
                                  console,
                                  {tables->samples, 1, {{2, "2"}}, true}};
        tool::StatisticsCsvWriter statistics(run, stats);
        tool::ReadingsCsvWriter readings(run, table);
        for (tool::SampleWriter* writer : {static_cast<tool::SampleWriter*>(&statistics),
                                           static_cast<tool::SampleWriter*>(&readings)}) {
            writer->sample({1, 3, 3, 10, 1, 1});
            writer->finish(scale);
        }
    }
    outputs.commit();
    const std::string row =
        ",1,1,0,0,2015-06-24T10:30:01,2015-06-24T10:30:01,0.0,3,,3,3,3,3,3,3,3,"
        "1,1\n";
    EXPECT_EQ(testing_support::read_file(dir / "s.csv"),
              text::csv_line(tool::statistics_titles({{2, "2"}})) + "PM1" + row + "PM2.5" + row);
    const std::string reading = ",,2015-06-24T10:30:01,5.0000000,50.0000000,0,3,3,10,1,2\n";
    EXPECT_EQ(testing_support::read_file(dir / "p.csv"),
              "species,utc,local_time,longitude,latitude,altitude,raw,smoothed,class,sample,line\n"
              "PM1" +
                  reading + "PM2.5" + reading);
}

}  // namespace
