// Several species in one run: a list of species or --all-species maps each as a run of it
// alone would, a species without readings is reported and skipped, the options that name one
// file are refused, and --html writes one page for them all.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "survey.h"
#include "tool_process.h"

namespace {

using namespace survey;
using testing_support::crlf;
using testing_support::files_in;
using testing_support::read_file;
using testing_support::run_tool;
using testing_support::TempDir;
using testing_support::ToolResult;
using testing_support::write_file;

// The session export of the morning run's six points, one a second from 10:30:01, with PM1
// readings `pm1`, PM2.5 readings of 5, 5, 5, 7, 7 and 9, PM10 readings `pm10` and RH readings
// `rh` (each the same in every row; an empty text leaves the column blank).
// As session(), with the PM1 reading of each row as given.
std::string session_of(const std::vector<std::string>& pm1, const std::string& pm10,
                       const std::string& rh) {
    const char* const pm25[] = {"5", "5", "5", "7", "7", "9"};
    std::vector<std::string> rows;
    int n = 0;
    for (const std::string& line : point_lines()) {
        const auto c1 = line.find(','), c2 = line.find(',', c1 + 1);
        const std::string lat = line.substr(c1 + 1, c2 - c1 - 1), lon = line.substr(0, c1);
        rows.push_back("2015-06-24T10:30:0" + std::to_string(n + 1) + ".000," + lat + "," + lon +
                       "," + pm1[static_cast<std::size_t>(n)] + "," + pm25[n] + "," + pm10 + "," +
                       rh);
        ++n;
    }
    return session_export(rows);
}

std::string session(const std::string& pm1, const std::string& pm10, const std::string& rh) {
    return session_of(std::vector<std::string>(6, pm1), pm10, rh);
}

// The map from the track's closing line on when samples 1 to 5 sit on points 1 to 5, each
// with its value (as the placemark's name writes it) and class. The points are 0.01 degrees
// apart, so each smooths to itself, and a reading of one second is drawn on to the next point.
std::string map_tail(const std::vector<std::pair<std::string, std::string>>& samples) {
    const char* const coordinates[] = {
        "-122.50000000,37.25000000,0.000", "-122.49000000,37.25000000,0.000",
        "-122.48000000,37.25000000,0.000", "-122.47000000,37.25000000,0.000",
        "-122.46000000,37.25000000,0.000", "-122.45000000,37.25000000,0.000"};
    std::vector<std::string> lines = joined(std::vector<std::string>{kTrackClose}, style_lines());
    for (std::size_t k = 1; k <= samples.size(); ++k) {
        const auto& [value, colour_class] = samples[k - 1];
        const std::string id = "scan0000" + std::to_string(k);
        lines.push_back("<Placemark id=\"" + id + "\"><name>Track " + id + " " + value + " " +
                        value + "</name>");
        lines.push_back("<styleUrl>#color0" + colour_class +
                        "</styleUrl>  <LineString> <coordinates>");
        lines.push_back(coordinates[k - 1]);
        lines.push_back(coordinates[k]);
        lines.push_back(kTrackClose);
    }
    lines.push_back(kClosingLine);
    return crlf(lines);
}

// PM2.5: 5 of the maximum 7 is class 8, 7 class 10 (the sixth reading, 9, has no window).
std::string pm25_map() {
    return map_tail({{"5.00000", "08"},
                     {"5.00000", "08"},
                     {"5.00000", "08"},
                     {"7.00000", "10"},
                     {"7.00000", "10"}});
}

// A reading the same everywhere is its own maximum: class 10 all along.
std::string even_map(const std::string& value) {
    return map_tail({{value, "10"}, {value, "10"}, {value, "10"}, {value, "10"}, {value, "10"}});
}

std::string after_header(const std::string& output) {
    const auto at = output.find(kTrackClose);
    return at == std::string::npos ? "" : output.substr(at);
}

using Names = std::set<std::string>;

ToolResult run_in(const TempDir& dir, const std::string& log,
                  const std::vector<std::string>& args) {
    write_file(dir / "session.csv", log);
    std::vector<std::string> all = {"session.csv", "session.csv"};
    all.insert(all.end(), args.begin(), args.end());
    return run_tool(dir.path(), all);
}

// Each species of the list gets its own map, the one a run of it alone makes; PM10, blank in
// every row, is said to be skipped and leaves no file.
TEST(SeveralSpecies, EachGetsItsMapAndOneWithoutReadingsIsSkipped) {
    TempDir dir;
    const ToolResult r = run_in(dir, session("2", "", "55"), {"PM2.5,PM1,PM10"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files_in(dir.path()), (Names{"session.csv", "session_PM2.5.kml", "session_PM1.kml"}));
    EXPECT_EQ(after_header(read_file(dir / "session_PM2.5.kml")), pm25_map());
    EXPECT_EQ(after_header(read_file(dir / "session_PM1.kml")), even_map("2.00000"));
    // The species in the list's order, each with its own scale (7 and 2 at the top).
    const auto first = r.out.find(" species 1 of 3: PM2.5\r\n");
    const auto second = r.out.find(" species 2 of 3: PM1\r\n");
    const auto third = r.out.find(" species 3 of 3: PM10\r\n");
    ASSERT_TRUE(first != std::string::npos && second != std::string::npos &&
                third != std::string::npos)
        << r.out;
    EXPECT_TRUE(first < second && second < third) << r.out;
    EXPECT_NE(r.out.find("relative to the maximum smoothed value 7,"), std::string::npos);
    EXPECT_NE(r.out.find("relative to the maximum smoothed value 2,"), std::string::npos);
    EXPECT_NE(r.out.find(" log: session.csv, comma separated, titles under a header block of 8 "
                         "rows, 6 rows read; time \"Timestamp\", species PM2.5, PM1 and PM10\r\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(" PM10 skipped: no reading was read from session.csv\r\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.err.find("trackhue: warning: PM10: nothing drawn (no reading was read from "
                         "session.csv); its files are not written\r\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find(" map written: session_PM2.5.kml\r\n map written: session_PM1.kml\r\n"),
              std::string::npos)
        << r.out;
}

// The run fails only when no species draws a stretch: then it stops with each one's reason and
// leaves nothing behind.
TEST(SeveralSpecies, NoSpeciesDrawnIsAStopThatWritesNothing) {
    TempDir dir;
    const ToolResult r = run_in(dir, session("2", "", ""), {"PM10,Sensor1-RH", "--svg"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(starts_with(r.err,
                            "STOP nothing to draw\r\n"
                            "  PM10: no reading was read from session.csv\r\n"
                            "  Sensor1-RH: no reading was read from session.csv\r\n"))
        << r.err;
    EXPECT_EQ(files_in(dir.path()), Names{"session.csv"});
}

// A species of a list gets the very files a run of it alone writes, beside and inside the map.
TEST(SeveralSpecies, EachSpeciesFilesAreThoseOfARunOfItAlone) {
    const std::vector<std::string> options = {"--svg", "--geojson", "--legend", "--timespan"};
    TempDir alone, listed;
    std::vector<std::string> args = {"PM2.5"};
    args.insert(args.end(), options.begin(), options.end());
    ASSERT_EQ(run_in(alone, session("2", "30", "55"), args).status, 0);
    args[0] = "Sensor1-RH,PM2.5,PM10";
    const ToolResult r = run_in(listed, session("2", "30", "55"), args);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* file : {"session_PM2.5.kml", "session_PM2.5.svg", "session_PM2.5.geojson",
                             "session_PM2.5_legend.png"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(std::filesystem::exists(listed / file));
        EXPECT_EQ(read_file(listed / file), read_file(alone / file));
    }
    // PM10 on a scale of its own: 30 everywhere, its top class from 0.9 of 30.
    const std::string pm10 = read_file(listed / "session_PM10.kml");
    EXPECT_EQ(count_of(pm10, "30.00000 30.00000</name>"), 5);
    EXPECT_NE(pm10.find("<name>PM10 27.0 µg/m³ and above</name>"), std::string::npos);
}

// The species of a run share the smoothing's grid only where their samples fall on the same
// points. PM1's last cell is unreadable, so its last sample is the reading of 32 on point 5,
// which has no window: point 5, PM2.5's fifth sample, has none of PM1's. Smoothed over 1200 m
// (0.0108 degrees here, so each point holds its neighbours 0.01 degrees away), PM1's points 1
// to 4 take (2 + 4) / 2 = 3, (2 + 4 + 8) / 3, (4 + 8 + 16) / 3 and (8 + 16) / 2 = 12, point 5
// counting for none of them. Its map, mapped after PM2.5, must be the one a run of it alone draws.
TEST(SeveralSpecies, ASpeciesWhoseSamplesFallElsewhereIsSmoothedAsAlone) {
    const std::string log = session_of({"2", "4", "8", "16", "32", "x"}, "30", "55");
    TempDir alone, listed;
    ASSERT_EQ(run_in(alone, log, {"PM1", "--radius=1200"}).status, 0);
    const ToolResult r = run_in(listed, log, {"PM2.5,PM1", "--radius=1200"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string pm1 = read_file(listed / "session_PM1.kml");
    EXPECT_EQ(pm1, read_file(alone / "session_PM1.kml"));
    // Classes in tenths of the maximum 12: 3 below 3.6, 4.67 below 4.8, 9.33 below 9.6.
    const std::vector<std::pair<std::string, std::string>> names = {{"2.00000 3.00000", "03"},
                                                                    {"4.00000 4.66667", "04"},
                                                                    {"8.00000 9.33333", "08"},
                                                                    {"16.00000 12.00000", "10"}};
    for (const auto& [name, colour_class] : names)
        EXPECT_NE(pm1.find(name + "</name>\r\n<styleUrl>#color0" + colour_class), std::string::npos)
            << name;
    EXPECT_EQ(count_of(pm1, "<Placemark id=\"scan"), 4) << pm1;
}

// A list, even of one species, is read by the modern reader: the morning run's legacy log then
// draws the map the legacy reader draws, and the console gives the short account.
TEST(SeveralSpecies, AListIsReadByTheModernReaderEvenOfOneSpecies) {
    TempDir dir;
    write_file(dir / "survey.kml", track_text());
    write_file(dir / "data.csv", csv_text());
    const ToolResult r = run_tool(dir.path(), {"survey.kml", "data.csv", "NO2,"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir / "survey_NO2.kml"), full_output(header_lines()));
    EXPECT_EQ(r.out.find(" reading from input file"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" log: data.csv, comma separated, 3 rows read; date \"Date\", time "
                         "\"Start Time\", species NO2\r\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(" species 1 of 1: NO2\r\n"), std::string::npos) << r.out;
}

// --all-species with a header block: the columns it names (the four sensors), each named by its
// sensor since the titles only number them; ObjectID (the rows' labels and a row counter), the
// session's name, the time and the position are no species. PM10 is blank and skipped.
TEST(AllSpecies, TheHeaderBlockNamesTheSpecies) {
    TempDir dir;
    const ToolResult r = run_in(dir, session("2", "", "55"), {"--all-species"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("species Sensor2-PM1, Sensor2-PM2.5, Sensor2-PM10 and Sensor1-RH\r\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(files_in(dir.path()), (Names{"session.csv", "session_Sensor2-PM1.kml",
                                           "session_Sensor2-PM2.5.kml", "session_Sensor1-RH.kml"}));
    EXPECT_EQ(after_header(read_file(dir / "session_Sensor2-PM2.5.kml")), pm25_map());
    EXPECT_EQ(after_header(read_file(dir / "session_Sensor1-RH.kml")), even_map("55.00000"));
    // The averaging count stands third when --all-species takes the species' place.
    const ToolResult averaged = run_in(dir, session("2", "", "55"), {"--all-species", "5"});
    EXPECT_EQ(averaged.status, 1) << "five readings make one sample: nothing to draw";
    EXPECT_TRUE(starts_with(averaged.err, "STOP nothing to draw\r\n")) << averaged.err;
}

// --all-species without a header block: every column whose cells are numbers in nine rows of
// ten; the row counter, the status column, the time, the position, a column of words and one
// with numbers in only eight rows of ten are left out. Titles lose their unit as names.
TEST(AllSpecies, ColumnsOfNumbersAreTheSpecies) {
    std::string log = "Row,Time,Latitude,Longitude,NO2 (ppb),Flags,Note,Sparse,Sparser\n";
    for (int n = 1; n <= 10; ++n) {
        const std::string lon = "-122." + std::to_string(50 - n).substr(0, 2);
        log += std::to_string(n) + ",2015-06-24T10:30:" + (n < 10 ? "0" : "") + std::to_string(n) +
               "Z,37.25," + lon + "," + std::to_string(10 + n % 3) + ",0,calm," +
               (n == 4 ? "" : "3") + "," + (n == 4 || n == 7 ? "x" : "3") + "\n";
    }
    TempDir dir;
    write_file(dir / "walk.csv", log);
    const ToolResult r =
        run_tool(dir.path(), {"walk.csv", "walk.csv", "--all-species", "--status=Flags"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("; time \"Time\", species NO2 and Sparse\r\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(files_in(dir.path()), (Names{"walk.csv", "walk_NO2.kml", "walk_Sparse.kml"}));
    // Without --status the flags are numbers like any reading's, and a species of their own.
    const ToolResult flags = run_tool(dir.path(), {"walk.csv", "walk.csv", "--all-species"});
    ASSERT_EQ(flags.status, 0) << flags.err;
    EXPECT_NE(flags.out.find("species NO2, Flags and Sparse\r\n"), std::string::npos) << flags.out;
}

// Options that name one file, or give one species' unit, are refused before anything is read
// when the run maps several species; given alone they still go beside each map.
TEST(SeveralSpecies, OptionsForOneFileAreRefused) {
    const struct {
        std::vector<std::string> args;
        std::string fatal;
    } cases[] = {
        {{"PM1,PM2.5", "--output=day.kml"}, "--output=FILE names one map"},
        {{"--all-species", "--output=day.kml"}, "--output=FILE names one map"},
        {{"PM1,PM2.5", "--svg=day.svg"}, "--svg=FILE names one file"},
        {{"PM1,PM2.5", "--html=day.html"}, "--html=FILE names one file"},
        {{"--all-species", "--geojson=day.geojson"}, "--geojson=FILE names one file"},
        {{"PM1,PM2.5", "--units=ppb"}, "--units=TEXT gives the unit of one species"},
        {{"PM1,PM1"}, "the species \"PM1\" is in the list twice"},
        {{" , ,"}, "the species list \" , ,\" names no species"},
        {{"PM2.5,pm2.5"},
         "the species PM2.5 and pm2.5 name the same column of session.csv, \"Sensor2-PM2.5\""},
        {{"--all-species", "PM1"}, "the averaging count \"PM1\" is not a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        TempDir dir;
        const ToolResult r = run_in(dir, session("2", "30", "55"), c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(starts_with(r.err, kFatal + c.fatal)) << r.err;
        EXPECT_EQ(files_in(dir.path()), Names{"session.csv"});
    }
}

// --html writes one page for every species: a block of each species' survey, in the order they
// were mapped, the survey the map draws, and the bar its switch goes in; no page per species.
TEST(SeveralSpecies, OnePageHoldsEverySpecies) {
    TempDir dir;
    const ToolResult r = run_in(dir, session("2", "", "55"), {"PM2.5,PM10,PM1", "--html"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files_in(dir.path()), (Names{"session.csv", "session_PM2.5.kml", "session_PM1.kml",
                                           "session_species.html"}));
    EXPECT_NE(r.out.find(" web map written: session_species.html\r\n"), std::string::npos);
    const std::string page = read_file(dir / "session_species.html");
    EXPECT_EQ(count_of(page, "class=\"th-layer\""), 2) << "the skipped PM10 has no layer";
    const auto pm25 = page.find("class=\"th-layer\" data-species=\"PM2.5\">");
    const auto pm1 = page.find("class=\"th-layer\" data-species=\"PM1\">");
    ASSERT_TRUE(pm25 != std::string::npos && pm1 != std::string::npos);
    EXPECT_LT(pm25, pm1);
    EXPECT_NE(page.find("\"species\":\"PM2.5\",\"units\":\"µg/m³\""), std::string::npos);
    EXPECT_EQ(count_of(page, "id=\"th-survey\""), 1);
    EXPECT_EQ(count_of(page, "id=\"th-species\""), 1);
    EXPECT_EQ(count_of(page, "</script>"), count_of(page, "<script")) << "a block ends early";
}

}  // namespace

namespace {

std::vector<std::string> csv_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    for (std::string& line : lines)
        if (!line.empty() && line.back() == '\r') line.pop_back();
    return lines;
}

}  // namespace

// The species of a run share one statistics file and one table of readings, beside the one
// page: a row each in the first (none for a species skipped), each reading under its species
// in the second.
TEST(SeveralSpecies, ShareOneStatisticsFileAndOneTableOfReadings) {
    TempDir dir;
    const ToolResult r =
        run_in(dir, session("2", "", "55"), {"PM2.5,PM1,PM10", "--stats", "--points"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files_in(dir.path()),
              (Names{"session.csv", "session_PM2.5.kml", "session_PM1.kml",
                     "session_species_stats.csv", "session_species_points.csv"}));
    const std::vector<std::string> stats = csv_lines(read_file(dir / "session_species_stats.csv"));
    ASSERT_EQ(stats.size(), 3u) << read_file(dir / "session_species_stats.csv");
    EXPECT_TRUE(stats[0].starts_with("species,read,drawn,skipped,non_finite,")) << stats[0];
    // Six readings each, the last without a window: five drawn, one skipped.
    EXPECT_TRUE(stats[1].starts_with("PM2.5,6,5,1,0,")) << stats[1];
    EXPECT_TRUE(stats[2].starts_with("PM1,6,5,1,0,")) << stats[2];
    // The mean of 5, 5, 5, 7 and 7, and of five 2s.
    EXPECT_NE(stats[1].find(",5.8,"), std::string::npos) << stats[1];
    EXPECT_NE(stats[2].find(",2,"), std::string::npos) << stats[2];

    const std::vector<std::string> points =
        csv_lines(read_file(dir / "session_species_points.csv"));
    ASSERT_EQ(points.size(), 11u);
    EXPECT_TRUE(points[0].starts_with("species,utc,local_time,")) << points[0];
    for (std::size_t k = 1; k <= 10; ++k)
        EXPECT_TRUE(points[k].starts_with(k <= 5 ? "PM2.5," : "PM1,")) << points[k];
    EXPECT_NE(r.out.find(" statistics written: session_species_stats.csv\r\n readings written: "
                         "session_species_points.csv\r\n"),
              std::string::npos)
        << r.out;
}
