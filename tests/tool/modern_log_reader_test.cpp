// The modern log reader on small logs of every dialect and time form, each with its samples
// worked out by hand; the same readings in each form against the legacy form; which reader takes
// which log; and the account of every reading after the points are assigned.
#include "tool/readers/logs/modern_log_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "survey.h"
#include "tool/engine/alignment.h"
#include "tool/readers/logs/legacy_log_reader.h"
#include "tool/survey/errors.h"
#include "tool/time/durations.h"
#include "tool/time/input_clocks.h"
#include "tool_process.h"

namespace {

// Every track here starts on 25 July 2020 at 10:00:00: on its own clock, or (for tracks of
// instants) in UTC, which is 1595671200 s after 1970.
constexpr tool::TrackStart kStart{2020, 7, 25, 10, 0, 0};
const tool::Instant kStartInstant{std::chrono::seconds{1595671200}};

using Samples = std::vector<std::pair<float, float>>;  // (start second, value) of each sample

struct Read {
    Samples samples;
    std::string console;
    std::string unit;
    std::string warnings;
};

class ModernLog : public ::testing::Test {
  protected:
    tool::LogRequest request(const std::string& log, const std::string& species = "NO2") {
        testing_support::write_file(name_, log);
        tool::LogRequest r;
        r.file = name_;
        r.species = species;
        r.species_argument = species;
        return r;
    }
    Read read(const tool::LogRequest& r, bool track_of_instants = false,
              const tool::TrackStart& start = kStart) {
        tables_ = std::make_unique<tool::Tables>();
        console_ = std::make_unique<tool::Console>(nullptr);
        reader_ = std::make_unique<tool::ModernLogReader>(r);
        reader_->read_rows(*console_);
        reader_->place_samples(start,
                               track_of_instants ? std::optional(kStartInstant) : std::nullopt,
                               tables_->samples, *console_);
        return {samples_of(tables_->samples), console_->kept(), reader_->species_unit(),
                console_->warnings()};
    }
    static Samples samples_of(const tool::SampleSeries& s) {
        Samples out;
        for (std::int32_t k = 1; k <= s.sample_count; ++k)
            out.emplace_back(s.start_second[k], s.conc[k]);
        return out;
    }

    testing_support::TempDir dir_;
    std::string name_ = (dir_ / "log.csv").string();
    std::unique_ptr<tool::Tables> tables_;
    std::unique_ptr<tool::Console> console_;
    std::unique_ptr<tool::ModernLogReader> reader_;
};

TEST_F(ModernLog, ReadsEachDialectAndTimeForm) {
    struct Case {
        const char* why;
        std::string log;
        bool instants;  // the track's times are instants
        Samples expected;
    };
    const std::vector<Case> cases = {
        {"a sensor export: header block, unit in the title, sparse cells, a quoted line break",
         "\"Sensor export\"\n"
         "Serial,A123\n"
         ",\"Sensor A\",,\n"
         "Timestamp,NO2 (ppb),PM25,Note\n"
         "2020-07-25 10:00:05,12.5,,\"calibrated\nyesterday\"\n"
         "2020-07-25 10:00:07,\"13.5\",3,\n",
         false,
         {{5, 12.5f}, {7, 13.5f}}},
        {"epoch seconds and milliseconds beside positions, on a track of instants",
         "Epoch,Latitude,Longitude,NO2\n"
         "1595671205,45.1,9.2,10\n"
         "1595671210700,45.1,9.2,11\n",
         true,
         {{5, 10}, {10, 11}}},
        {"a monitor's month names, the last row on the next day",
         "Date Time,NO2\n25 Jul 2020 10:04,400\n25 Jul 2020 10:05,410\n26 Jul 2020 00:01,420\n",
         false,
         {{240, 400}, {300, 410}, {50460, 420}}},
        {"12-hour times under the legacy titles, month first",
         "Date,Start Time,NO2\n07/25/2020,1:05:00 PM,7\n07/25/2020,1:05:02 PM,9\n",
         false,
         {{11100, 7}, {11102, 9}}},
        {"semicolons and decimal commas",
         "Time;NO2\n2020-07-25 10:00:01;12,5\n2020-07-25 10:00:02;1,25\n",
         false,
         {{1, 12.5f}, {2, 1.25f}}},
        {"tabs, decimal commas, a day above 12 settles day first",
         "Date\tTime\tNO2\n25/07/2020\t10:00:03\t2,5\n",
         false,
         {{3, 2.5f}}},
        {"a byte-order mark before a TimeStamp title, fraction of a second truncated",
         "\xEF\xBB\xBFTimeStamp,NO2\n25/07/2020 10:00:04.9,8\n",
         false,
         {{4, 8}}},
        {"a comma in a comma file is no decimal comma: 12,5 is unreadable, yet starts the sample",
         "Time,NO2\n2020-07-25 10:00:01,\"12,5\"\n2020-07-25 10:00:02,3\n",
         false,
         {{1, 3}}},
        {"rows out of order are sorted by their time",
         "Time,NO2\n2020-07-25 10:00:09,2\n2020-07-25 10:00:03,1\n",
         false,
         {{3, 1}, {9, 2}}},
        {"CR line ends, a blank line, a zoned stamp on a track of instants",
         "Time,NO2\r2020-07-25T12:00:06+02:00,4\r\r2020-07-25T10:00:08Z,5\r",
         true,
         {{6, 4}, {8, 5}}},
        {"times of day only take the track's date and cross midnight",
         "Time,NO2\n23:59:59,1\n00:00:01,2\n",
         false,
         {{50399, 1}, {50401, 2}}},
        {"the legacy Date title reads small days month first",
         "Date,Time,NO2\n07/03/2020,10:00:01,1\n",
         false,
         {{-22 * 86400 + 1, 1}}},
        {"rows ending in their delimiter: an empty cell past the titles",
         "Time,NO2\n2020-07-25 10:00:01,4,\n2020-07-25 10:00:02,5, \n",
         false,
         {{1, 4}, {2, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(read(request(c.log), c.instants).samples, c.expected);
    }
    EXPECT_EQ(read(request(cases[0].log)).unit, "ppb");
    // Small days settle their order against the track: on a track of 3 July 2020, 03/07/2020
    // is that day read day first, and 7 March month first.
    EXPECT_EQ(
        read(request("Time,NO2\n03/07/2020 10:00:01,1\n"), false, {2020, 7, 3, 10, 0, 0}).samples,
        (Samples{{1, 1}}));
}

TEST_F(ModernLog, TwoMatchingColumnsGiveTheFirstAndSaySo) {
    const Read r = read(request("Time,NO2 (ppb),NO2 [ppm]\n2020-07-25 10:00:05,12,0.012\n"));
    EXPECT_EQ(r.samples, (Samples{{5, 12}}));
    EXPECT_EQ(r.warnings,
              "trackhue: warning: species NO2 names 2 columns; the first is used: NO2 (ppb)\r\n");
    EXPECT_EQ(r.console.find("names 2 columns"), std::string::npos) << r.console;
    // An exact title goes before one that matches only in another case.
    EXPECT_EQ(read(request("Time,no2,NO2\n2020-07-25 10:00:05,1,2\n")).samples, (Samples{{5, 2}}));
}

// A session export names its measurements only in its header block: the sensor's name, in
// full or by a word of it, finds the column, and the units row gives the unit.
TEST_F(ModernLog, FindsASessionExportsColumnsByTheSensorsNames) {
    const std::string log = survey::session_export({
        "2020-07-25T10:00:05.000,45.1,9.2,3,12.5,20,61",
        "2020-07-25T10:00:07.000,45.1,9.2,4,13.5,22,60",
    });
    const struct {
        const char* species;
        Samples samples;
        const char* unit;
    } cases[] = {
        {"Sensor2-PM2.5", {{5, 12.5f}, {7, 13.5f}}, "µg/m³"},
        {"PM2.5", {{5, 12.5f}, {7, 13.5f}}, "µg/m³"},
        {"PM1", {{5, 3}, {7, 4}}, "µg/m³"},
        {"pm10", {{5, 20}, {7, 22}}, "µg/m³"},
        {"RH", {{5, 61}, {7, 60}}, "%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.species);
        const Read r = read(request(log, c.species));
        EXPECT_EQ(r.samples, c.samples);
        EXPECT_EQ(r.unit, c.unit);
    }
}

// When no column answers, or several do at a loose level, the run stops with the names the
// surveyor may have meant; a legacy run keeps its stop and gives them after it.
TEST_F(ModernLog, ASpeciesNoColumnAnswersStopsWithTheNamesMeant) {
    const std::string log = survey::session_export({"2020-07-25T10:00:05.000,45.1,9.2,3,12,20,61"});
    struct Case {
        const char* species;
        std::string stop;
    };
    const std::vector<Case> cases = {
        {"Sensor2",
         "\"Sensor2\" names 3 columns of " + name_ +
             ": \"Sensor2-PM1\" (column 6), \"Sensor2-PM2.5\" (column 7) and \"Sensor2-PM10\" "
             "(column 8); give the one to map by its name in full"},
        {"PM25", name_ + " has no column named \"PM25\"; the closest name is \"Sensor2-PM2.5\""},
        {"Sensor2-PM25",
         name_ + " has no column named \"Sensor2-PM25\"; the closest names are \"Sensor2-PM2.5\", "
                 "\"Sensor2-PM1\" and \"Sensor2-PM10\""},
        {"CO2", name_ + " has no column named \"CO2\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.species);
        tool::LogRequest r = request(log, c.species);
        r.legacy_track = false;
        try {
            read(r);
            ADD_FAILURE() << "no stop";
        } catch (const tool::Stop& stop) {
            EXPECT_EQ(stop.what(), c.stop);
        }
    }
    // The legacy track's run: the legacy reader's stop first, then what was found.
    try {
        read(request(log, "PM25"));
        FAIL() << "no stop";
    } catch (const tool::Stop& stop) {
        EXPECT_STREQ(stop.what(), "req index not found");
        EXPECT_NE(stop.diagnosis.find("  closest names: \"Sensor2-PM2.5\"\r\n"), std::string::npos)
            << stop.diagnosis;
    }
}

// The looser levels never turn a legacy run's stop into a map: a log the legacy reader would
// take but for its species keeps the title's levels alone on a legacy track. A log it would never
// take, or any log of another run, is matched by the sensors' names too.
TEST_F(ModernLog, ALegacyLogLackingTheSpeciesKeepsItsStop) {
    const auto samples_through_the_reader_choice = [&](const tool::LogRequest& r) {
        const std::unique_ptr<tool::LogReader> reader = tool::open_log_reader(r);
        tool::Console console(nullptr);
        tool::Tables tables;
        reader->read_rows(console);
        reader->place_samples(kStart, std::nullopt, tables.samples, console);
        return samples_of(tables.samples);
    };
    const std::string legacy_shaped = "Date,Start Time,Sensor2-NO2\n07/25/2020,10:00:05,1\n";
    try {
        samples_through_the_reader_choice(request(legacy_shaped));
        FAIL() << "no stop";
    } catch (const tool::Stop& stop) {
        EXPECT_STREQ(stop.what(), "req index not found");
        EXPECT_NE(stop.diagnosis.find("  closest names: \"Sensor2-NO2\"\r\n"), std::string::npos)
            << stop.diagnosis;
    }
    tool::LogRequest gpx_run = request(legacy_shaped);
    gpx_run.legacy_track = false;
    EXPECT_EQ(samples_through_the_reader_choice(gpx_run), (Samples{{5, 1}}));
    const std::string session =
        survey::session_export({"2020-07-25T10:00:05.000,45.1,9.2,3,12,20,61"});
    EXPECT_EQ(samples_through_the_reader_choice(request(session, "PM2.5")), (Samples{{5, 12}}));
}

TEST_F(ModernLog, ReadsEveryFormToTheSamplesOfTheLegacyForm) {
    const std::string legacy =
        "Date,Start Time,NO2,Instrument Errors\n"
        "07/25/2020,10:00:05,12.5,Normal\n"
        "07/25/2020,10:00:06,13,Flow error\n"
        "07/25/2020,10:00:06,14,Normal\n"
        "07/25/2020,10:00:09,n/a,Normal\n"
        "07/25/2020,10:00:12,15.25,Normal\n";
    testing_support::write_file(name_, legacy);
    tool::Tables tables;
    tool::Console console(nullptr);
    tool::read_legacy_log(name_, "NO2", 1, kStart, tables.samples, console);
    const Samples expected = samples_of(tables.samples);
    ASSERT_EQ(expected.size(), 3u);

    struct Form {
        const char* why;
        std::string log;
        bool instants;
    };
    const std::vector<Form> forms = {
        {"ISO 8601 with a status column",
         "Time,NO2,Instrument Errors\n2020-07-25T10:00:05,12.5,Normal\n"
         "2020-07-25T10:00:06,13,Flow error\n2020-07-25T10:00:06.5,14,Normal\n"
         "2020-07-25T10:00:09,n/a,Normal\n2020-07-25T10:00:12,15.25,Normal\n",
         false},
        {"epoch milliseconds",
         "Unix time,NO2,Instrument Errors\n1595671205000,12.5,Normal\n"
         "1595671206000,13,Flow error\n1595671206999,14,Normal\n"
         "1595671209000,n/a,Normal\n1595671212000,15.25,Normal\n",
         true},
        {"day first, tab separated, decimal commas",
         "Date\tTime\tNO2\tInstrument Errors\n25/07/2020\t10:00:05\t12,5\tNormal\n"
         "25/07/2020\t10:00:06\t13\tFlow error\n25/07/2020\t10:00:06\t14\tNormal\n"
         "25/07/2020\t10:00:09\tn/a\tNormal\n25/07/2020\t10:00:12\t15,25\tNormal\n",
         false},
        {"month names, 12-hour, semicolons",
         "Date Time;NO2;Instrument Errors\nJul 25, 2020 10:00:05 AM;12,5;Normal\n"
         "Jul 25, 2020 10:00:06 AM;13;Flow error\nJul 25, 2020 10:00:06 AM;14;Normal\n"
         "Jul 25, 2020 10:00:09 AM;n/a;Normal\nJul 25, 2020 10:00:12 AM;15,25;Normal\n",
         false},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.why);
        EXPECT_EQ(read(request(f.log), f.instants).samples, expected);
    }
}

TEST_F(ModernLog, EachLogGoesToItsReader) {
    struct Case {
        const char* why;
        std::string log;
        bool legacy_track;
        bool with_option;
        bool legacy;
    };
    const std::string plain = "Date,Start Time,NO2\n07/25/2020,10:00:05,1\n";
    const std::vector<Case> cases = {
        {"legacy titles and shapes", plain, true, false, true},
        {"a TimeStamp of digit pieces", "TimeStamp,NO2\n25/07/2020 10:00:05.2,1\n", true, false,
         true},
        {"an option sends it to the modern reader", plain, true, true, false},
        {"a track not in the legacy form", plain, false, false, false},
        {"12-hour times", "Date,Start Time,NO2\n07/25/2020,1:05:00 PM,1\n", true, false, false},
        {"a T in the stamp", "TimeStamp,NO2\n2020-07-25T10:00:05,1\n", true, false, false},
        {"a title in another case", "date,start time,NO2\n07/25/2020,10:00:05,1\n", true, false,
         false},
        {"a byte-order mark", "\xEF\xBB\xBF" + plain, true, false, false},
        {"semicolons", "Date;Start Time;NO2\n07/25/2020;10:00:05;1\n", true, false, false},
        {"no data row: the legacy run as it was", "Date,Start Time,NO2\n", true, false, true},
    };
    for (const Case& c : cases) {
        tool::LogRequest r = request(c.log);
        r.legacy_track = c.legacy_track;
        if (c.with_option) r.zone = tool::RunZone("UTC");
        EXPECT_EQ(tool::takes_legacy_reader(r), c.legacy) << c.why;
    }
}

// The log tells the run's zone rule what its times are once its rows are read; instants against
// a wall-clock track without a zone stop there, before anything is placed.
TEST_F(ModernLog, StopsOnAMixOfClocksWithoutAZone) {
    tool::LogRequest r = request("Time (UTC),NO2\n2020-07-25 10:00:05,1\n");
    tool::ModernLogReader reader(r);
    tool::Console console(nullptr);
    reader.read_rows(console);
    ASSERT_EQ(reader.holds_instants(), std::optional(true));
    try {
        tool::check_zone_rule({"track", "t.kml", false}, {"log", r.file, true}, r.zone);
        FAIL() << "no stop";
    } catch (const tool::Stop& stop) {
        EXPECT_NE(stop.diagnosis.find("--tz=Europe/Rome"), std::string::npos);
        EXPECT_NE(stop.diagnosis.find("wall-clock"), std::string::npos);
    }
    // Given the zone, 12:00:05 in Rome in July is 10:00:05 UTC: 5 s after the start.
    r = request("Time,NO2\n2020-07-25 12:00:05,1\n");
    r.zone = tool::RunZone("Europe/Rome");
    EXPECT_EQ(read(r, true).samples, (Samples{{5, 1}}));
}

TEST_F(ModernLog, AsksForTheDateOrderWhenTheTrackCannotSettleIt) {
    // 3 April and 4 March are both far from 25 July.
    try {
        read(request("Time,NO2\n03/04/2020 10:00:01,1\n04/03/2020 10:00:02,1\n"));
        FAIL() << "no error";
    } catch (const tool::Fatal& fatal) {
        EXPECT_NE(std::string(fatal.what()).find("--date-order=dmy|mdy|ymd"), std::string::npos);
    }
    tool::LogRequest r = request("Time,NO2\n07/06/2020 10:00:01,1\n");
    r.date_order = tool::DateOrder::dmy;  // 7 June: 23 + 25 = 48 days before 25 July
    EXPECT_EQ(read(r).samples, (Samples{{-48 * 86400 + 1, 1}}));
}

// A reading keeps its time read month first and the day-first reading as whole days from it:
// small days read either way, a day-first date the month-first order lacks (31/01), one the
// day-first order lacks (01/31), eleven months apart, and a year's end; settled against the
// track or given. Each track starts one second before the first reading.
TEST_F(ModernLog, ReadsSmallDaysInEitherOrder) {
    struct Case {
        const char* why;
        std::string rows;
        std::optional<tool::DateOrder> order;
        tool::TrackStart start;
        Samples expected;
    };
    using tool::DateOrder;
    const std::vector<Case> cases = {
        {"12 January given day first",
         "12/01/2020 10:00:01,1\n",
         DateOrder::dmy,
         {2020, 1, 12, 10, 0, 0},
         {{1, 1}}},
        {"1 December given month first",
         "12/01/2020 10:00:01,1\n",
         DateOrder::mdy,
         {2020, 12, 1, 10, 0, 0},
         {{1, 1}}},
        {"12 January settled by the track",
         "12/01/2020 10:00:01,1\n",
         std::nullopt,
         {2020, 1, 12, 10, 0, 0},
         {{1, 1}}},
        {"1 December settled by the track",
         "12/01/2020 10:00:01,1\n",
         std::nullopt,
         {2020, 12, 1, 10, 0, 0},
         {{1, 1}}},
        {"31/01 has no month-first date: 01/02 is 1 February, a day later",
         "31/01/2020 10:00:01,1\n01/02/2020 10:00:02,2\n",
         std::nullopt,
         {2020, 1, 31, 10, 0, 0},
         {{1, 1}, {86402, 2}}},
        {"01/31 has no day-first date: 02/01 is 1 February, a day later",
         "01/31/2020 10:00:01,1\n02/01/2020 10:00:02,2\n",
         std::nullopt,
         {2020, 1, 31, 10, 0, 0},
         {{1, 1}, {86402, 2}}},
        {"the year's last second day first, then the next year's first",
         "31/12/2019 23:59:59,1\n01/01/2020 00:00:01,2\n",
         std::nullopt,
         {2019, 12, 31, 23, 59, 58},
         {{1, 1}, {3, 2}}},
        {"the same month first",
         "12/31/2019 23:59:59,1\n01/01/2020 00:00:01,2\n",
         std::nullopt,
         {2019, 12, 31, 23, 59, 58},
         {{1, 1}, {3, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        tool::LogRequest r = request("Time,NO2\n" + c.rows);
        r.date_order = c.order;
        EXPECT_EQ(read(r, false, c.start).samples, c.expected);
    }
    // Given day first, a date only month first reads is refused at its line.
    tool::LogRequest r = request("Time,NO2\n12/01/2020 10:00:01,1\n01/31/2020 10:00:02,2\n");
    r.date_order = DateOrder::dmy;
    try {
        read(r, false, {2020, 1, 12, 10, 0, 0});
        ADD_FAILURE() << "no error";
    } catch (const tool::Fatal& fatal) {
        EXPECT_NE(std::string(fatal.what())
                      .find("line 3: the date does not exist in the order "
                            "day/month/year"),
                  std::string::npos)
            << fatal.what();
    }
}

TEST_F(ModernLog, FatalErrorsNameTheLineAndTheWayOut) {
    struct Case {
        const char* why;
        std::string log;
        std::string part;
    };
    const std::vector<Case> cases = {
        {"a bad epoch", "Epoch,NO2\n1595671205,1\n15956712,2\n", "line 3"},
        {"a bad epoch names the option", "Epoch,NO2\n1595671205,1\nsoon,2\n", "--time-column"},
        {"a time of another form", "Time,NO2\n2020-07-25 10:00:00,1\nlater,2\n", "line 3"},
        {"a quote never closed", "Time,NO2\n2020-07-25 10:00:00,\"1\n", "never closes"},
        {"a year before those read", "Time,NO2\n1899-12-31 23:59:59,1\n",
         "line 2: the date of \"1899-12-31 23:59:59\" is outside the years the tool reads (1900 "
         "to 2200)"},
        {"a year after them, month first", "Time,NO2\n01/02/2201 10:00:00,1\n",
         "line 2: the date of \"01/02/2201 10:00:00\" is outside the years the tool reads"},
        {"a day the calendar lacks", "Time,NO2\n2020-07-25 10:00:00,1\n2020-02-30 10:00:00,1\n",
         "line 3: the date of \"2020-02-30 10:00:00\" does not exist"},
    };
    for (const Case& c : cases) {
        try {
            read(request(c.log));
            ADD_FAILURE() << c.why << ": no error";
        } catch (const tool::Fatal& fatal) {
            EXPECT_NE(std::string(fatal.what()).find(c.part), std::string::npos)
                << c.why << ": " << fatal.what();
        }
    }
}

TEST_F(ModernLog, ManyReadingsASecondAskForAnAveragingCount) {
    // Five readings in each of four seconds, NAVG 1: in each second four samples have an empty
    // stretch and the fifth the second's point, except in the last second, whose fifth is the
    // last sample and has no window: 16 of 20 samples have no point, 3 have one. Five a second
    // would fill each second's stretch once.
    std::string log = "Time,NO2\n";
    for (int s = 1; s <= 4; ++s)
        for (int k = 0; k < 5; ++k)
            log += "2020-07-25 10:00:0" + std::to_string(s) + "." + std::to_string(2 * k) + ",1\n";
    read(request(log));
    tool::TrackPoints& points = tables_->points;
    points.point_count = 10;
    tool::assign_points(tables_->samples, points);
    const tool::FateReport report =
        reader_->fates(tables_->samples, points, {0, 10 * tool::kSecondNs});
    ASSERT_TRUE(report.counts);
    const std::string lines = testing_support::crlf(tool::fate_lines(*report.counts));
    EXPECT_NE(lines.find(" several in one second (empty stretch): 16 readings, 16 samples\r\n"),
              std::string::npos)
        << lines;
    const std::string advice = testing_support::crlf(report.advice);
    EXPECT_NE(advice.find("16 of 20 samples have no track point"), std::string::npos) << advice;
    EXPECT_NE(advice.find("NAVG, e.g. 5"), std::string::npos);
}

TEST_F(ModernLog, AccountsForEveryReading) {
    // A track of 10 points. Samples (navg 1) start at -10, -2, 3, 3, 4 (a value-less reading and
    // an abnormal one start it), 8 and 30: the first has a window before the track, the third an
    // empty one, the last starts after the track's end.
    const std::string log =
        "Time,NO2,Instrument Errors\n"
        "2020-07-25 09:59:50,1,Normal\n"
        "2020-07-25 09:59:58,1,Normal\n"
        "2020-07-25 10:00:03,2,Normal\n"
        "2020-07-25 10:00:03,3,Normal\n"
        "2020-07-25 10:00:04,x,Normal\n"
        "2020-07-25 10:00:05,5,Flow error\n"
        "2020-07-25 10:00:05,6,Normal\n"
        "2020-07-25 10:00:08,7,Normal\n"
        "2020-07-25 10:00:30,8,Normal\n";
    read(request(log));
    tool::TrackPoints& points = tables_->points;
    points.point_count = 10;
    tool::assign_points(tables_->samples, points);
    const tool::FateReport report =
        reader_->fates(tables_->samples, points, {0, 10 * tool::kSecondNs});
    ASSERT_TRUE(report.counts);
    EXPECT_EQ(tool::fate_lines(*report.counts), (std::vector<std::string>{
                                                    "readings read: 9 in 7 samples",
                                                    " used: 4 readings, 4 samples",
                                                    " unreadable value: 1 readings, 0 samples",
                                                    " abnormal: 1 readings, 0 samples",
                                                    " before the track: 1 readings, 1 samples",
                                                    " after or past its end: 1 readings, 1 samples",
                                                    " several in one second (empty stretch): 1 "
                                                    "readings, 1 samples",
                                                }));
    // Two of nine readings (over a tenth) fall outside: the first on line 2. Both clocks are
    // wall clocks and the run names no zone, so no time carries an offset. The first reading,
    // 09:59:50, is 10 s before the track's start: a lead of -10 s lines them up.
    const std::string advice = testing_support::crlf(report.advice);
    EXPECT_NE(advice.find("line 2, at 2020-07-25T09:59:50;"), std::string::npos) << advice;
    EXPECT_NE(advice.find("the track runs from 2020-07-25T10:00:00 to 2020-07-25T10:00:10."),
              std::string::npos);
    EXPECT_NE(advice.find("--time-offset=-00:00:10 lines the log's first reading up"),
              std::string::npos);
}

}  // namespace

namespace {

// The legacy reader's advice after a date mismatch, and its tally for the summary.
TEST_F(ModernLog, LegacyDateMismatchNamesTheOrderThatWouldMatch) {
    struct Case {
        const char* why;
        std::string log;
        std::string advice;
    };
    const std::vector<Case> cases = {
        {"a Date column written day first", "Date,Start Time,NO2\n25/07/2020,10:00:01,1\n",
         "give --date-order=dmy"},
        {"a TimeStamp written month first", "TimeStamp,NO2\n07/25/2020 10:00:01.0,1\n",
         "give --date-order=mdy"},
        {"another day altogether", "Date,Start Time,NO2\n07/26/2020,10:00:01,1\n",
         "a log over several days"},
    };
    for (const Case& c : cases) {
        testing_support::write_file(name_, c.log);
        tool::Tables tables;
        tool::Console console(nullptr);
        try {
            tool::read_legacy_log(name_, "NO2", 1, kStart, tables.samples, console);
            ADD_FAILURE() << c.why << ": no stop";
        } catch (const tool::Stop& stop) {
            EXPECT_STREQ(stop.what(), "date mismatch") << c.why;
            EXPECT_NE(stop.diagnosis.find(c.advice), std::string::npos)
                << c.why << ": " << stop.diagnosis;
        }
    }
}

TEST_F(ModernLog, LegacyTallyCountsEveryRow) {
    // navg 2: rows 1 and 3 make sample 1, row 2 is abnormal, row 4 has no value, row 5 is left
    // over in an incomplete group.
    testing_support::write_file(name_,
                                "Date,Start Time,NO2,Instrument Errors\n"
                                "07/25/2020,10:00:01,1,Normal\n"
                                "07/25/2020,10:00:02,2,Flow error\n"
                                "07/25/2020,10:00:03,3,Normal\n"
                                "07/25/2020,10:00:04,n/a,Normal\n"
                                "07/25/2020,10:00:05,5,Normal\n");
    tool::Tables tables;
    tool::Console console(nullptr);
    tool::LegacyTally tally;
    tool::read_legacy_log(name_, "NO2", 2, kStart, tables.samples, console, &tally);
    EXPECT_EQ(tally.rows, 5);
    EXPECT_EQ(tally.abnormal, 1);
    EXPECT_EQ(tally.unreadable, 1);
    EXPECT_EQ(tally.accepted, 3);
    EXPECT_EQ(tables.samples.sample_count, 1);
}

}  // namespace
