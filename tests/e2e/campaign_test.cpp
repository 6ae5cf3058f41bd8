// A campaign run end to end on small surveys worked out by hand: which cell every reading
// stands in, each survey's pass mean there, the cells' medians (of an odd and an even number of
// passes), a survey with its own zone and clock offset, a survey that cannot be read, cells
// left out by --min-surveys, a reading on a cell's edge, the zone of a campaign across two, and
// the cells on the continuous ramp.
// Positions are put at chosen cells through the double-precision UTM inverse, so a cell's
// expected column and row are known by construction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "coord2/coord2.h"
#include "tool_process.h"

namespace {

using testing_support::read_file;
using testing_support::run_tool;
using testing_support::TempDir;
using testing_support::write_file;

constexpr coord2::UtmZoneD k32N{32, coord2::Hemisphere::north};

// The centre of cell (cx, cy) of 50 m in zone 32N, as latitude and longitude text.
std::string centre(int cx, int cy) {
    coord2::LatLonD p{};
    coord2::utm2ll_d(coord2::wgs84, {k32N, cx * 50.0 + 25, cy * 50.0 + 25}, p);
    char text[64];
    std::snprintf(text, sizeof text, "%.9f,%.9f", p.phi, p.lam);
    return text;
}

struct Row {
    std::string position;  // "lat,lon"
    std::string value;
};

// A position log holding its own readings, one row a second from 10:00:00Z on 2025-05-01.
std::string position_log(const std::vector<Row>& rows, int first_second = 0) {
    std::string text = "Time,Latitude,Longitude,PM2.5\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        char time[32];
        const int s = first_second + static_cast<int>(i);
        std::snprintf(time, sizeof time, "2025-05-01T10:%02d:%02dZ", s / 60, s % 60);
        text += std::string(time) + "," + rows[i].position + "," + rows[i].value + "\n";
    }
    return text;
}

// The CSV's rows below its titles, each cut into cells at the commas, by the first cell.
std::map<std::string, std::vector<std::string>> rows_by_first(const std::string& csv) {
    std::map<std::string, std::vector<std::string>> rows;
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream cut(line);
        while (std::getline(cut, cell, ','))
            cells.push_back(cell);
        if (line.ends_with(",")) cells.emplace_back();
        rows[cells.at(0)] = cells;
    }
    return rows;
}

// The GeoJSON's cells, "cell_x cell_y" to the properties' text up to the geometry.
std::map<std::string, std::string> geojson_cells(const std::string& json) {
    std::map<std::string, std::string> cells;
    std::istringstream in(json);
    for (std::string line; std::getline(in, line);) {
        const auto x = line.find("\"cell_x\":");
        if (x == std::string::npos) continue;
        const auto comma = line.find(',', x);
        const auto y = line.find("\"cell_y\":");
        const auto comma2 = line.find(',', y);
        const std::string key =
            line.substr(x + 9, comma - x - 9) + " " + line.substr(y + 9, comma2 - y - 9);
        const auto geometry = line.find(",\"class\"");
        cells[key] = line.substr(comma2 + 1, geometry - comma2 - 1);
    }
    return cells;
}

// Three surveys over cells P (10000, 100000), Q (10001, 100000) and R (10000, 100001):
//   a: P 10, 20 (pass mean 15); Q 30; R 8
//   b: P 40; Q 10, 14 (pass mean 12); its log a separate file on a wall clock in Rome that
//      runs 90 s ahead of the GPS
//   c: P 5, 7 in one second and 9 the next (pass mean 7); its log a separate file
// P: passes 15, 40, 7, median 15, mean 62/3; Q: passes 30, 12, median (12 + 30) / 2 = 21;
// R: one pass, 8.
const std::string P = centre(10000, 100000), Q = centre(10001, 100000), R = centre(10000, 100001);

void write_three_surveys(const TempDir& dir) {
    write_file(dir / "a.csv", position_log({{P, "10"}, {P, "20"}, {Q, "30"}, {R, "8"}}));
    write_file(dir / "b_track.csv", position_log({{P, "1"}, {Q, "1"}, {Q, "1"}}, 60));
    // Instants at 10:01:00Z to 10:01:02Z are 12:01:00 to 12:01:02 in Rome; the instrument's
    // clock shows them 90 s later.
    write_file(dir / "b_log.csv",
               "Time,PM2.5\n2025-05-01 12:02:30,40\n2025-05-01 12:02:31,10\n"
               "2025-05-01 12:02:32,14\n");
    write_file(dir / "c_track.csv", position_log({{P, "0"}, {P, "0"}, {P, "0"}}, 120));
    write_file(dir / "c_log.csv",
               "Time,PM2.5\n2025-05-01T10:02:00Z,5\n2025-05-01T10:02:00Z,7\n"
               "2025-05-01T10:02:01Z,9\n");
}

const std::string kThreeSurveys =
    "track,log,label,tz,time_offset\n"
    "a.csv,,,,\n"
    "b_track.csv,b_log.csv,b,Europe/Rome,90\n"
    "c_track.csv,c_log.csv,c,,\n";

// Cell P of the three surveys, as the GeoJSON gives its figures.
const std::string kCellP =
    "\"surveys\":3,\"readings\":6,\"median\":15.0,\"mean\":20.666666666666668,\"min\":7.0,"
    "\"max\":40.0,\"first\":\"2025-05-01T10:00:00Z\",\"last\":\"2025-05-01T10:02:01Z\"";

TEST(Campaign, ThreeSurveysGiveEachCellTheMedianOfItsPasses) {
    TempDir dir;
    write_three_surveys(dir);
    write_file(dir / "week.csv", kThreeSurveys);
    const auto r = run_tool(
        dir.path(), {"--campaign=week.csv", "PM2.5", "--geojson", "--points", "--utm-zone=32N"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const auto cells = geojson_cells(read_file(dir / "week_PM2.5.geojson"));
    ASSERT_EQ(cells.size(), 3u) << read_file(dir / "week_PM2.5.geojson");
    EXPECT_EQ(cells.at("10000 100000"), kCellP);
    EXPECT_EQ(
        cells.at("10001 100000"),
        "\"surveys\":2,\"readings\":3,\"median\":21.0,\"mean\":21.0,\"min\":12.0,\"max\":30.0,"
        "\"first\":\"2025-05-01T10:00:02Z\",\"last\":\"2025-05-01T10:01:02Z\"");
    EXPECT_EQ(cells.at("10000 100001"),
              "\"surveys\":1,\"readings\":1,\"median\":8.0,\"mean\":8.0,\"min\":8.0,\"max\":8.0,"
              "\"first\":\"2025-05-01T10:00:03Z\",\"last\":\"2025-05-01T10:00:03Z\"");

    // The summary: each survey's files, times, readings read and used, cells, mean and median.
    const auto surveys = rows_by_first(read_file(dir / "week_PM2.5_surveys.csv"));
    ASSERT_EQ(surveys.size(), 3u);
    EXPECT_EQ(surveys.at("a"),
              (std::vector<std::string>{"a", "a.csv", "a.csv", "2025-05-01T10:00:00Z",
                                        "2025-05-01T10:00:03Z", "4", "4", "3", "17", "15", ""}));
    EXPECT_EQ(surveys.at("b"),
              (std::vector<std::string>{"b", "b_track.csv", "b_log.csv", "2025-05-01T10:01:00Z",
                                        "2025-05-01T10:01:02Z", "3", "3", "2", "21.333333333333332",
                                        "14", ""}));
    EXPECT_EQ(surveys.at("c")[5], "3");
    EXPECT_EQ(surveys.at("c")[7], "1");

    // Two readings of one second both stand at that second's point.
    const std::string points = read_file(dir / "week_PM2.5_points.csv");
    EXPECT_TRUE(points.starts_with("label,utc,longitude,latitude,raw,cell_x,cell_y\r\n"));
    EXPECT_NE(points.find(",5,10000,100000\r\n"), std::string::npos) << points;
    EXPECT_NE(points.find(",7,10000,100000\r\n"), std::string::npos) << points;
    EXPECT_NE(points.find("c,2025-05-01T10:02:00Z,"), std::string::npos) << points;

    // One line a survey on the console, as it is read.
    EXPECT_NE(r.out.find(" survey 2 of 3: b, 3 of 3 readings in 2 cells, 2025-05-01T10:01:00Z to "
                         "2025-05-01T10:01:02Z\r\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(" cells: 3 mapped\r\n"), std::string::npos) << r.out;
}

// The KML: a polygon a cell, its class style, its figures in ExtendedData; the scale relative to
// the highest median, 21 (cell Q), so P's 15 is class 8 (15 / 21 = 0.714) and R's 8 class 4.
TEST(Campaign, KmlCellsAreSquaresStyledByTheClassOfTheirMedian) {
    TempDir dir;
    write_three_surveys(dir);
    write_file(dir / "week.csv", kThreeSurveys);
    const auto r = run_tool(dir.path(), {"--campaign=week.csv", "PM2.5"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string kml = read_file(dir / "week_PM2.5.kml");
    std::size_t placemarks = 0;
    for (auto at = kml.find("<Placemark>"); at != std::string::npos;
         at = kml.find("<Placemark>", at + 1))
        ++placemarks;
    EXPECT_EQ(placemarks, 3u);
    const struct {
        const char* median;
        const char* style;
    } cells[] = {{"15", "#class08"}, {"21", "#class10"}, {"8", "#class04"}};
    for (const auto& c : cells) {
        const auto at = kml.find(std::string("<Data name=\"median\"><value>") + c.median);
        ASSERT_NE(at, std::string::npos) << c.median;
        const auto style = kml.rfind("<styleUrl>", at);
        EXPECT_EQ(kml.substr(style + 10, 8), c.style) << c.median;
    }
    EXPECT_NE(r.out.find("relative to the highest cell value 21"), std::string::npos) << r.out;
}

// The scale's ends as the surveyor gives them, on the same three cells (medians 15, 21, 8): the
// console line names both ends and each cell's class follows them. From 4 to 24 the bounds are
// 6, 8, ..., 22: 15 passes five (class 6), 21 eight (class 9), 8 two (class 3). From 4 to the
// highest median 21 they are 5.7, 7.4, ..., 19.3: 15 passes six (class 7), 21 all nine, 8 two.
TEST(Campaign, TheScaleLineAndTheClassesFollowTheEndsGiven) {
    const struct {
        std::vector<std::string> options;
        const char* line;
        const char* styles[3];  // of the cells whose medians are 15, 21 and 8
    } cases[] = {
        {{},
         " colour scale: 10 classes relative to the highest cell value 21, classic palette\r\n",
         {"#class08", "#class10", "#class04"}},
        {{"--scale-min=4", "--scale-max=24"},
         " colour scale: 10 classes from 4 to 24, classic palette\r\n",
         {"#class06", "#class09", "#class03"}},
        {{"--scale-min=4"},
         " colour scale: 10 classes from 4 to the highest cell value 21, classic palette\r\n",
         {"#class07", "#class10", "#class03"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_three_surveys(dir);
        write_file(dir / "week.csv", kThreeSurveys);
        std::vector<std::string> args{"--campaign=week.csv", "PM2.5"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto r = run_tool(dir.path(), args);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
        const std::string kml = read_file(dir / "week_PM2.5.kml");
        const char* medians[] = {"15", "21", "8"};
        for (int i = 0; i < 3; ++i) {
            const auto at = kml.find(std::string("<Data name=\"median\"><value>") + medians[i]);
            ASSERT_NE(at, std::string::npos) << medians[i];
            EXPECT_EQ(kml.substr(kml.rfind("<styleUrl>", at) + 10, 8), c.styles[i])
                << c.line << medians[i];
        }
    }
}

// The ramp on the viridis palette from 0 to --scale-max=8 over four cells: P's median 0 at the
// bottom, Q's 4 (pass means 2 and 6) in the middle, R's 8 at the top and S's 12 clamped to it.
// Steps 0, 128 and 255 of the published map, each channel x 255 rounded: 0.267004, 0.004874,
// 0.329415 is 440154; 0.127568, 0.566949, 0.550556 is 21918C; 0.993248, 0.906157, 0.143936 is
// FDE725.
TEST(Campaign, TheRampColoursEachCellByItsMediansPlaceInEveryOutput) {
    TempDir dir;
    const std::string S = centre(10001, 100001);
    write_file(dir / "a.csv", position_log({{P, "0"}, {Q, "2"}, {R, "8"}, {S, "12"}}));
    write_file(dir / "b.csv", position_log({{Q, "6"}, {Q, "6"}}, 60));
    write_file(dir / "ramp.csv", "track,log\na.csv,\nb.csv,\n");
    const auto r = run_tool(
        dir.path(), {"--campaign=ramp.csv", "PM2.5", "--ramp", "--scale-max=8", "--palette=viridis",
                     "--units=ppb", "--geojson", "--html", "--utm-zone=32N"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const struct {
        int x, y;
        const char* median;  // as the KML's figures and the GeoJSON give it
        int step;            // 1 plus the ramp's step: the style and the web map's class
        const char* place_and_colour;
    } cells[] = {
        {10000, 100000, "0", 1, "\"place\":0.0,\"colour\":\"#440154\""},
        {10001, 100000, "4", 129, "\"place\":0.5,\"colour\":\"#21918c\""},
        {10000, 100001, "8", 256, "\"place\":1.0,\"colour\":\"#fde725\""},
        {10001, 100001, "12", 256, "\"place\":1.0,\"colour\":\"#fde725\""},
    };

    // KML: a style a step, its fill seen through as the classes' are; each cell in its step's.
    const std::string kml = read_file(dir / "ramp_PM2.5.kml");
    for (const char* style : {"<Style id=\"class001\"><LineStyle><color>ff540144</color><width>1"
                              "</width></LineStyle><PolyStyle><color>b3540144</color>",
                              "<Style id=\"class129\"><LineStyle><color>ff8C9121</color><width>1"
                              "</width></LineStyle><PolyStyle><color>b38C9121</color>",
                              "<Style id=\"class256\"><LineStyle><color>ff25E7FD</color><width>1"
                              "</width></LineStyle><PolyStyle><color>b325E7FD</color>"})
        EXPECT_NE(kml.find(style), std::string::npos) << style;
    EXPECT_EQ(kml.find("<Style id=\"class257\""), std::string::npos);
    for (const auto& c : cells) {
        const auto at =
            kml.find(std::string("<Data name=\"median\"><value>") + c.median + "</value>");
        ASSERT_NE(at, std::string::npos) << c.median;
        const auto style = kml.rfind("<styleUrl>", at);
        char expected[32];
        std::snprintf(expected, sizeof expected, "<styleUrl>#class%03d<", c.step);
        EXPECT_EQ(kml.substr(style, std::strlen(expected)), expected) << c.median;
    }

    // GeoJSON: each cell's median, its place on the ramp and its colour; no class.
    const std::string geojson = read_file(dir / "ramp_PM2.5.geojson");
    EXPECT_EQ(geojson.find("\"class\""), std::string::npos) << geojson;
    for (const auto& c : cells) {
        const std::string key =
            "\"cell_x\":" + std::to_string(c.x) + ",\"cell_y\":" + std::to_string(c.y) + ",";
        const auto at = geojson.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        const std::string feature = geojson.substr(at, geojson.find('\n', at) - at);
        EXPECT_NE(feature.find(std::string("\"median\":") + c.median + ".0,"), std::string::npos)
            << feature;
        EXPECT_NE(feature.find(c.place_and_colour), std::string::npos) << feature;
    }

    // The web map's data: each cell's step, the step's colour in the legend, and the ramp's
    // colours and ticks for its legend's bar.
    const std::string html = read_file(dir / "ramp_PM2.5.html");
    const auto block = [&](const std::string& id) {
        const std::string open = "id=\"" + id + "\">\n";
        const auto from = html.find(open);
        EXPECT_NE(from, std::string::npos) << id;
        if (from == std::string::npos) return nlohmann::json();
        const auto begin = from + open.size();
        return nlohmann::json::parse(html.substr(begin, html.find("\n</script>", begin) - begin));
    };
    const nlohmann::json campaign = block("th-campaign");
    ASSERT_TRUE(campaign.is_object());
    std::map<int, std::string> legend;
    for (const auto& entry : campaign["legend"])
        legend[entry["class"].get<int>()] = entry["colour"].get<std::string>();
    EXPECT_EQ(legend.size(), 256u) << "the legend lists every step, which its bar then draws";
    for (const auto& c : cells) {
        bool found = false;
        for (const auto& cell : campaign["cells"])
            if (cell["x"] == c.x && cell["y"] == c.y) {
                found = true;
                EXPECT_EQ(cell["class"], c.step) << c.median;
            }
        EXPECT_TRUE(found) << c.median;
    }
    EXPECT_EQ(legend[1], "#440154");
    EXPECT_EQ(legend[129], "#21918c");
    EXPECT_EQ(legend[256], "#fde725");
    const nlohmann::json ramp = block("th-ramp");
    ASSERT_TRUE(ramp.is_object()) << "the ramp's colours and ticks for its legend's bar";
    ASSERT_EQ(ramp["colours"].size(), 256u);
    EXPECT_EQ(ramp["colours"][0], "#440154");
    EXPECT_EQ(ramp["colours"][128], "#21918c");
    EXPECT_EQ(ramp["colours"][255], "#fde725");
    std::vector<std::pair<double, std::string>> ticks;
    for (const auto& tick : ramp["ticks"])
        ticks.emplace_back(tick["place"].get<double>(), tick["label"].get<std::string>());
    EXPECT_EQ(ticks, (std::vector<std::pair<double, std::string>>{
                         {0, "0"}, {0.25, "2.00"}, {0.5, "4.00"}, {0.75, "6.00"}, {1, "8.00"}}));

    EXPECT_NE(r.out.find(" colour scale: a ramp of 256 steps relative to 8, viridis palette\r\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(" ramp of PM2.5 in ppb: ticks at 0, 2.00, 4.00, 6.00, 8.00; values "
                         "beyond the ends take their colours\r\n"),
              std::string::npos)
        << r.out;
}

// --stats: a row a survey, then the campaign's, its label empty. Survey a's readings 10, 20,
// 30 and 8: mean 17, deviation sqrt(77) about it, percentiles between the sorted 8, 10, 20, 30
// at ranks 3q: p5 8.3, p25 9.5, p50 15, p75 22.5, p95 28.5.
TEST(Campaign, StatsGiveEachSurveyAndTheCampaignTheirFigures) {
    TempDir dir;
    write_three_surveys(dir);
    write_file(dir / "week.csv", kThreeSurveys);
    const auto r = run_tool(dir.path(), {"--campaign=week.csv", "PM2.5", "--stats"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string stats = read_file(dir / "week_PM2.5_stats.csv");
    EXPECT_TRUE(stats.starts_with(
        "label,species,read,used,skipped,first,last,mean,sd,min,p5,p25,p50,p75,p95,max\r\n"));
    const auto rows = rows_by_first(stats);
    ASSERT_EQ(rows.size(), 4u) << stats;
    const std::vector<std::string>& a = rows.at("a");
    EXPECT_EQ(std::vector<std::string>(a.begin(), a.begin() + 7),
              (std::vector<std::string>{"a", "PM2.5", "4", "4", "0", "2025-05-01T10:00:00Z",
                                        "2025-05-01T10:00:03Z"}));
    const double expected[] = {17, std::sqrt(77.0), 8, 8.3, 9.5, 15, 22.5, 28.5, 30};
    for (std::size_t k = 0; k < std::size(expected); ++k)
        EXPECT_NEAR(std::stod(a.at(7 + k)), expected[k], 1e-12) << stats;
    // The campaign: ten readings, 5 to 40; its median between the fifth and sixth of
    // 5, 7, 8, 9, 10, 10, 14, 20, 30, 40.
    const std::vector<std::string>& all = rows.at("");
    EXPECT_EQ(all.at(2), "10");
    EXPECT_EQ(all.at(5), "2025-05-01T10:00:00Z");
    EXPECT_EQ(all.at(6), "2025-05-01T10:02:01Z");
    EXPECT_EQ(all.at(9), "5");
    EXPECT_EQ(all.at(12), "10");
    EXPECT_EQ(all.at(15), "40");
}

TEST(Campaign, MinSurveysLeavesOutCellsSeenByFewer) {
    TempDir dir;
    write_three_surveys(dir);
    write_file(dir / "week.csv", kThreeSurveys);
    const auto r = run_tool(dir.path(), {"--campaign=week.csv", "PM2.5", "--geojson",
                                         "--min-surveys=2", "--utm-zone=32N"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const auto cells = geojson_cells(read_file(dir / "week_PM2.5.geojson"));
    EXPECT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells.count("10000 100001"), 0u);
    EXPECT_NE(r.out.find(" cells: 2 mapped, 1 seen by fewer than 2 surveys left out\r\n"),
              std::string::npos)
        << r.out;
    const auto none = run_tool(dir.path(), {"--campaign=week.csv", "PM2.5", "--min-surveys=4"});
    EXPECT_EQ(none.status, 1) << none.out << none.err;
    EXPECT_NE(none.err.find("STOP no cell was seen by 4 surveys"), std::string::npos) << none.err;
}

// A survey whose files cannot be read ends the campaign with its row, file and reason; with
// --skip-failed it is listed in the summary and the map is that of the others.
TEST(Campaign, AFailedSurveyStopsTheCampaignUnlessSkipped) {
    TempDir dir;
    write_three_surveys(dir);
    write_file(dir / "week.csv", kThreeSurveys + "gone.csv,,,,\n");
    const auto stopped = run_tool(dir.path(), {"--campaign=week.csv", "PM2.5"});
    EXPECT_EQ(stopped.status, 2);
    EXPECT_NE(stopped.err.find("week.csv, line 5 (gone): "), std::string::npos) << stopped.err;
    EXPECT_NE(stopped.err.find("gone.csv"), std::string::npos) << stopped.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "week_PM2.5.kml"));

    const auto skipped =
        run_tool(dir.path(), {"--campaign=week.csv", "PM2.5", "--skip-failed", "--geojson"});
    ASSERT_EQ(skipped.status, 0) << skipped.out << skipped.err;
    const auto surveys = rows_by_first(read_file(dir / "week_PM2.5_surveys.csv"));
    ASSERT_EQ(surveys.size(), 4u);
    EXPECT_EQ(surveys.at("gone")[5], "");
    EXPECT_NE(surveys.at("gone")[10], "");
    EXPECT_EQ(geojson_cells(read_file(dir / "week_PM2.5.geojson")).at("10000 100000"), kCellP);
    EXPECT_NE(skipped.out.find(" survey 4 of 4: gone skipped: "), std::string::npos) << skipped.out;

    // Only failed surveys: nothing to map.
    write_file(dir / "none.csv", "track,log\ngone.csv,\nlost.csv,\n");
    const auto none = run_tool(dir.path(), {"--campaign=none.csv", "PM2.5", "--skip-failed"});
    EXPECT_EQ(none.status, 1) << none.out << none.err;
}

// A reading on a cell's west or south edge belongs to that cell, the cell to the edge's east or
// north: the central meridian of zone 32 (9 E) is easting 500000, a multiple of 50, and the
// equator northing 0.
TEST(Campaign, AReadingOnAnEdgeBelongsToTheCellAboveAndRight) {
    const struct {
        const char* position;
        const char* cell;
        const char* why;
    } cases[] = {
        {"0.0000000,9.0000000", "10000 0", "on both edges"},
        {"0.0000000,8.9999990", "9999 0", "a tenth of a metre west of the meridian"},
        {"-0.0000010,9.0000000", "10000 -1", "a tenth of a metre south of the equator"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_file(dir / "e.csv", position_log({{c.position, "3"}, {c.position, "3"}}));
        write_file(dir / "edge.csv", "track,log\ne.csv,\n");
        const auto r =
            run_tool(dir.path(), {"--campaign=edge.csv", "PM2.5", "--geojson", "--utm-zone=32N"});
        ASSERT_EQ(r.status, 0) << c.why << r.out << r.err;
        const auto cells = geojson_cells(read_file(dir / "edge_PM2.5.geojson"));
        ASSERT_EQ(cells.size(), 1u) << c.why;
        EXPECT_EQ(cells.begin()->first, c.cell) << c.why;
    }
}

// Surveys either side of 12 E, the edge of zones 32 and 33: the mean longitude of all the
// tracks' points decides the one zone every cell is in.
TEST(Campaign, TheMeanLongitudeOfAllTracksDecidesTheZone) {
    const std::string west = "45.0000000,11.9990000", east = "45.0000000,12.0020000";
    const struct {
        int west_points, east_points;
        const char* zone;
    } cases[] = {
        {6, 2, "UTM zone 32N"},  // mean 11.99975
        {2, 6, "UTM zone 33N"},  // mean 12.00125
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_file(dir / "w.csv", position_log(std::vector<Row>(c.west_points, {west, "1"})));
        write_file(dir / "e.csv", position_log(std::vector<Row>(c.east_points, {east, "2"})));
        write_file(dir / "two.csv", "track,log\nw.csv,\ne.csv,\n");
        const auto r = run_tool(dir.path(), {"--campaign=two.csv", "PM2.5", "--geojson"});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find(c.zone), std::string::npos) << r.out;
        EXPECT_EQ(geojson_cells(read_file(dir / "two_PM2.5.geojson")).size(), 2u);
    }
}

// The list's faults and the options that belong together, refused before any survey is read.
TEST(Campaign, ListAndOptionFaultsAreRefusedWithWhereAndWhy) {
    const struct {
        std::string list;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"track,log,colour\na.csv,\n",
         {"--campaign=l.csv", "PM2.5"},
         "l.csv, line 1: the title \"colour\""},
        {"log\na.csv\n", {"--campaign=l.csv", "PM2.5"}, "the titles track and log"},
        {"track,log,label\na.csv,,x\na.csv,,x\n",
         {"--campaign=l.csv", "PM2.5"},
         "l.csv, line 3: the label \"x\""},
        {"track,log,tz\na.csv,,Mars/Olympus\n", {"--campaign=l.csv", "PM2.5"}, "l.csv, line 2: "},
        {"track,log\na.csv,\n", {"--campaign=l.csv", "PM2.5", "--cell=4"}, "--cell=4: give metres"},
        {"track,log\na.csv,\n", {"--campaign=l.csv", "PM2.5", "--utm-zone=61N"}, "--utm-zone=61N"},
        {"track,log\na.csv,\n", {"--campaign=l.csv", "PM2.5", "--legend"}, "--legend draws"},
        {"track,log\na.csv,\n",
         {"--campaign=l.csv", "PM2.5", "--ramp", "--breaks=1,2"},
         "--breaks gives the bounds of colour classes and --ramp colours without classes"},
        {"track,log\na.csv,\n",
         {"a.csv", "a.csv", "PM2.5", "--min-surveys=2"},
         "--min-surveys belongs to a campaign"},
        {"track,log\na.csv,\n", {"--campaign=l.csv", "a.csv", "PM2.5"}, "takes the species alone"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_file(dir / "a.csv", position_log({{P, "1"}, {P, "2"}}));
        write_file(dir / "l.csv", c.list);
        const auto r = run_tool(dir.path(), c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
