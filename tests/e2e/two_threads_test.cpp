// A run on two or more threads reads the track's points while it reads the log, and formats the
// placemarks' coordinates there: it must say, write and stop exactly as a run on one thread
// does. Each survey is run in two folders holding the same files, once with --threads=1 and
// once with more, and everything the runs leave is compared byte for byte: the exit status,
// both console streams (less the time the run took) and every file in the folder (the map, or
// its .partial when the run ends early). Where a run fails, the error must be the one the
// one-thread run meets first: the log is read before the points, so a bad log wins over a bad
// point. A run of several species maps the next species while it writes one, and must still
// tell and write them in the list's order, stopping where the one-thread run stops.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "survey.h"
#include "tool_process.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;
using testing_support::files_in;
using testing_support::read_file;
using testing_support::run_tool;
using testing_support::TempDir;
using testing_support::ToolResult;
using testing_support::without_time_taken;
using testing_support::write_file;

// Everything a run left behind: its status, its two streams, and every file of its folder.
struct RunLeft {
    ToolResult result;
    std::vector<std::pair<std::string, std::string>> files;
};

// `threads` empty: the run's own choice.
RunLeft run_in_fresh_folder(const std::vector<std::pair<std::string, std::string>>& inputs,
                            std::vector<std::string> args, const std::string& threads) {
    TempDir dir;
    for (const auto& [name, text] : inputs)
        write_file(dir / name, text);
    if (!threads.empty()) args.push_back("--threads=" + threads);
    RunLeft left{run_tool(dir.path(), args), {}};
    for (const std::string& name : files_in(dir.path()))
        left.files.emplace_back(name, read_file(dir / name));
    return left;
}

// The run on more threads left what the one-thread run left: status, both streams (but the time
// taken) and every file, byte for byte.
void expect_same_as_one_thread(const RunLeft& many, const RunLeft& one) {
    EXPECT_EQ(many.result.status, one.result.status);
    EXPECT_EQ(many.result.out, one.result.out);
    EXPECT_EQ(without_time_taken(many.result.err), without_time_taken(one.result.err));
    ASSERT_EQ(many.files.size(), one.files.size());
    for (std::size_t k = 0; k < one.files.size(); ++k) {
        EXPECT_EQ(many.files[k].first, one.files[k].first);
        EXPECT_TRUE(many.files[k].second == one.files[k].second)
            << many.files[k].first << " differs from the one-thread run's";
    }
}

// A readings log of `count` readings a second apart from 10:30:01, of rising values, with the
// rows from `rows_after` on as given.
std::string readings(int count, const std::vector<std::string>& rows_after = {}) {
    std::vector<std::string> rows;
    for (int s = 1; s <= count; ++s)
        rows.push_back(survey::reading(s, std::to_string(5 + s % 7)));
    rows.insert(rows.end(), rows_after.begin(), rows_after.end());
    return survey::log(rows);
}

// The start of row i of a long two-species log, `tenths` of a second after 10:00 on
// 24/06/2015: its time, an NO2 cell empty every 53rd row and a PM10 cell unreadable every 71st.
std::string two_species_cells(int tenths, int i) {
    const int second = tenths / 10;
    char time[32];
    std::snprintf(time, sizeof time, "24/06/2015 %02d:%02d:%02d.%d", 10 + second / 3600,
                  second / 60 % 60, second % 60, tenths % 10);
    std::string row = time;
    row += i % 53 == 0 ? "," : "," + std::to_string(5 + i % 17) + "." + std::to_string(i % 10);
    row += i % 71 == 0 ? ",n/a" : "," + std::to_string(20 + i % 13);
    return row;
}

// `n` points as track_of gives them, with `after` in place of the plain closing line.
std::string points_then(int n, const std::string& after) {
    std::string text = survey::track_of(n);
    return text.substr(0, text.size() - std::string("</coordinates>\n").size()) + after;
}

struct Case {
    const char* what;
    std::string track;
    std::string log;
    std::vector<std::string> args;  // after the two inputs
    int status;
    std::string err_start;  // what the error stream begins with, as the rules give it
    std::string err_part;   // a line it must hold besides
};

TEST(TwoThreads, EveryByteAndLineAsOneThreadGivesThem) {
    const std::string log40 = readings(40);
    // A latitude that is a word, on the track's 31st point: a fatal error in the points.
    std::vector<std::string> bad_points;
    for (int i = 0; i < 40; ++i)
        bad_points.push_back("-122." + std::to_string(100000 + i).substr(1) +
                             (i == 30 ? ",north,10" : ",37.25,10"));
    const std::string bad_track = survey::track(bad_points);
    // A reading on the next day, after twenty good ones: the log stops the run part-way.
    const std::string next_day_log =
        readings(20, {"25/06/2015 10:30:21.0,5", "25/06/2015 10:30:22.0,6"});
    const std::string both_species = [] {
        std::string text = "TimeStamp,NO2,PM10\n";
        for (int s = 1; s <= 30; ++s)
            text += "24/06/2015 10:30:" + std::to_string(s) + ".0," + std::to_string(s % 5) + "," +
                    std::to_string(20 - s % 9) + "\n";
        return text;
    }();
    // Three species over thirty readings, by column title, each cell from `cell(species, s)`
    // ("" for none): the species are mapped side by side on more than one thread, and must still
    // be told, written and stopped in the list's order.
    const auto three_species = [](const std::string& titles, auto cell) {
        std::string text = "TimeStamp," + titles + "\n";
        for (int s = 1; s <= 30; ++s) {
            text += "24/06/2015 10:30:" + std::to_string(s) + ".0";
            for (int species = 0; species < 3; ++species)
                text += "," + cell(species, s);
            text += "\n";
        }
        return text;
    };
    // The middle species never read (its cells empty), the others of different shapes.
    const auto middle_unread = [](int species, int s) -> std::string {
        if (species == 1) return "";
        return std::to_string(species == 0 ? s % 5 : 20 - s % 9);
    };
    const auto all_read = [](int species, int s) {
        return std::to_string((species + 2) * (s % 4) + species);
    };
    const std::vector<std::string> every_file = {"--html", "--stats", "--points"};
    const std::string refused_pm10 =
        survey::kFatal +
        "c.csv: the unit \"pp<U+007F>\" in the log's column title for PM10: it "
        "holds";
    const Case cases[] = {
        {"a clean survey", survey::track_of(40), log40, {"NO2"}, 0, "", ""},
        {"a clean survey averaged three to a sample",
         survey::track_of(40),
         log40,
         {"NO2", "3"},
         0,
         "",
         ""},
        {"a track of one point, mapped as a point",
         survey::track_of(1),
         readings(3),
         {"NO2"},
         0,
         "",
         ""},
        {"a position on the closing line and a second line string: the points' warnings",
         points_then(40, "-122.00040,37.25,10</coordinates>\n<LineString><coordinates>\n"),
         log40,
         {"NO2"},
         0,
         "",
         "trackhue: warning: t.kml, line 44: a position on the </coordinates> line is not read; "
         "put "
         "each position on a line of its own\r\n"},
        {"a point that is no number",
         bad_track,
         log40,
         {"NO2"},
         2,
         survey::kFatal + "t.kml, line 34: the latitude \"north\" is not a number\r\n",
         ""},
        {"a log without the species and a bad point: the log's stop comes first",
         bad_track,
         "TimeStamp,SO2\n" + survey::reading(1, "5") + "\n",
         {"NO2"},
         1,
         "STOP req index not found\r\n",
         ""},
        {"a log that runs into the next day and a bad point: the log's stop comes first",
         bad_track,
         next_day_log,
         {"NO2"},
         1,
         "STOP date mismatch\r\n",
         ""},
        {"a log whose first time is no time and a bad point: the log's error comes first",
         bad_track,
         survey::log({"soon,5"}),
         {"NO2"},
         2,
         survey::kFatal + "c.csv, line 2: the TimeStamp \"soon\" is neither",
         ""},
        {"a track without points",
         survey::track({}),
         log40,
         {"NO2"},
         2,
         survey::kFatal +
             "t.kml: the track has no points: nothing to line the readings up with\r\n",
         ""},
        {"two species, each to a map of its own",
         survey::track_of(40),
         both_species,
         {"NO2,PM10"},
         0,
         "",
         ""},
        {"two species and a bad point",
         bad_track,
         both_species,
         {"NO2,PM10"},
         2,
         survey::kFatal + "t.kml, line 34: the latitude \"north\" is not a number\r\n",
         ""},
        {"three species to a web page, statistics and every reading, the middle one unread",
         survey::track_of(40),
         three_species("NO2 (ppb),O3,PM10", middle_unread),
         {"NO2,O3,PM10", "--html", "--stats", "--points"},
         0,
         "",
         "trackhue: warning: O3: nothing drawn (no reading was read from c.csv); its files are "
         "not written\r\n"},
        {"three species, each drawn, with a line for every stretch",
         survey::track_of(40),
         three_species("NO2,O3,PM10", all_read),
         {"PM10,NO2,O3", "--html", "--stats", "--points", "--verbose"},
         0,
         "",
         ""},
        {"three species, the second's unit refused: the first written, the third never begun",
         survey::track_of(40),
         three_species("NO2,PM10 (pp\x7f),O3", all_read),
         {"NO2,PM10,O3", "--html", "--stats", "--points", "--verbose"},
         2,
         refused_pm10,
         ""},
        {"three species, the first unread and the last's unit refused",
         survey::track_of(40),
         three_species("O3,NO2,PM10 (pp\x7f)",
                       [](int species, int s) -> std::string {
                           return species == 0 ? "" : std::to_string(s % 6 + species);
                       }),
         {"O3,NO2,PM10", "--html", "--stats", "--points"},
         2,
         refused_pm10,
         ""},
        {"three species and a bad point: the points' error before any species",
         bad_track,
         three_species("NO2 (ppb),O3,PM10", middle_unread),
         {"NO2,O3,PM10", "--html", "--stats", "--points"},
         2,
         survey::kFatal + "t.kml, line 34: the latitude \"north\" is not a number\r\n",
         ""},
        // The positions the GeoJSON writes are formatted ahead on the second thread.
        {"the GeoJSON and the picture beside the map",
         survey::track_of(40),
         log40,
         {"NO2", "--geojson", "--svg"},
         0,
         "",
         ""},
        {"two species, each with its GeoJSON from the one set of positions",
         survey::track_of(40),
         both_species,
         {"NO2,PM10", "--geojson"},
         0,
         "",
         ""},
        {"the placemarks' times for a time slider",
         survey::track_of(40),
         log40,
         {"NO2", "--timespan"},
         0,
         "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"t.kml", "c.csv"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const std::vector<std::pair<std::string, std::string>> inputs = {{"t.kml", c.track},
                                                                         {"c.csv", c.log}};
        const RunLeft one = run_in_fresh_folder(inputs, args, "1");
        EXPECT_EQ(one.result.status, c.status);
        EXPECT_THAT(one.result.err, StartsWith(c.err_start));
        EXPECT_THAT(one.result.err, HasSubstr(c.err_part));
        for (const char* threads : {"2", "3"}) {
            SCOPED_TRACE(std::string("--threads=") + threads);
            expect_same_as_one_thread(run_in_fresh_folder(inputs, args, threads), one);
        }
    }
}

// A log of two species long enough to be read in stretches side by side (past two mebibytes,
// so every thread has a stretch of its own), with CR LF line ends, a status that drops some
// readings, empty and unreadable cells, rows out of time order and a quoted note holding a line
// break in a late row: the maps, the statistics and the table of every reading with its line
// must be those of the run on one thread.
TEST(TwoThreads, ALongLogReadInStretchesGivesTheSameBytes) {
    std::string log = "TimeStamp,NO2 (ppb),PM10,Instrument Errors,Note\r\n";
    const int rows = 64000;
    for (int i = 0; i < rows; ++i) {
        // Ten readings a second from the track's start, 10:30:00.5; every 97th row two tenths
        // early, out of time order.
        log += two_species_cells(10 * 1800 + 5 + i - (i % 97 == 0 ? 2 : 0), i);
        log += i % 89 == 0 ? ",Fault" : ",Normal";
        log += i == rows - 40 ? ",\"checked\r\nagain\"\r\n" : ",\r\n";
    }
    ASSERT_GT(log.size(), std::size_t{2} << 20);
    const std::vector<std::pair<std::string, std::string>> inputs = {
        {"t.kml", survey::track_of(6500)}, {"c.csv", log}};
    const std::vector<std::string> args = {"t.kml", "c.csv", "NO2,PM10", "--stats", "--points"};
    const RunLeft one = run_in_fresh_folder(inputs, args, "1");
    ASSERT_EQ(one.result.status, 0) << one.result.err;
    // The last second drawn, 12:16:39, takes its last reading, 81999 tenths after 10:00: row
    // 63994, on line 63997 past the titles' line and the note's second line.
    std::string table;
    for (const auto& [name, text] : one.files)
        if (name == "t_species_points.csv") table = text;
    EXPECT_THAT(table, testing::ContainsRegex("\nNO2,,2015-06-24T12:16:39,[^\n]*,63997\n"));
    for (const char* threads : {"2", ""}) {
        SCOPED_TRACE(std::string("threads: ") + (*threads ? threads : "the run's own"));
        expect_same_as_one_thread(run_in_fresh_folder(inputs, args, threads), one);
    }
}

// A long log in time order has its table of readings and its GeoJSON written while the samples
// are still being classified, each block once every sample it holds is (a GeoJSON's stretch
// once the next has come): with two species to one table, readings past the track's end and a
// stretch of the log whose samples are not drawn, the files must be those of the run on one
// thread; on the ramp the GeoJSON waits for the scale.
TEST(TwoThreads, OutputsWrittenWhileTheSamplesAreClassifiedGiveTheSameBytes) {
    std::string log = "TimeStamp,NO2 (ppb),PM10,Instrument Errors\r\n";
    const int rows = 70000;  // ten a second for 7000 s, past the track's 6500 points
    for (int i = 0; i < rows; ++i) {
        log += two_species_cells(10 * 1800 + 5 + i, i);
        // A stretch of faults, whose samples are not drawn, and single ones here and there.
        log += (i >= 30000 && i < 36000) || i % 89 == 0 ? ",Fault\r\n" : ",Normal\r\n";
    }
    const std::vector<std::pair<std::string, std::string>> inputs = {
        {"t.kml", survey::track_of(6500)}, {"c.csv", log}};
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"t.kml", "c.csv", "NO2", "--points", "--stats", "--geojson"},
          std::vector<std::string>{"t.kml", "c.csv", "PM10,NO2", "--points", "--html", "--geojson",
                                   "--breaks=8,12,16"},
          std::vector<std::string>{"t.kml", "c.csv", "NO2", "--geojson", "--ramp"}}) {
        SCOPED_TRACE(args[2] + " " + args.back());
        const RunLeft one = run_in_fresh_folder(inputs, args, "1");
        ASSERT_EQ(one.result.status, 0) << one.result.err;
        for (const char* threads : {"2", "3"}) {
            SCOPED_TRACE(std::string("--threads=") + threads);
            expect_same_as_one_thread(run_in_fresh_folder(inputs, args, threads), one);
        }
    }
}

}  // namespace
