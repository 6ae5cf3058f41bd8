// The web map's page as a file: self-contained (nothing fetched when it opens), and text from
// the user (species, units, the tile credit) unable to end the page's scripts early or reach
// its markup. What the page draws is tested in the browser (tests/e2e).
#include "tool/writers/web_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "survey.h"
#include "text/write_number.h"
#include "tool/engine/colour_scale.h"

namespace {

TEST(WebMapPage, CarriesEverythingAndKeepsUserTextInert) {
    const auto tables = std::make_unique<tool::Tables>();
    tool::TrackPoints& p = tables->points;
    p.xlon[1] = 4.41;
    p.ylat[1] = 51.21;
    p.xlon[2] = 4.42;
    p.ylat[2] = 51.21;
    p.point_count = 2;
    const std::vector<tool::ClassifiedSample> samples = {{1, 5.0f, 5.0f, 10, 1, 2}};
    const tool::RunZone utc;
    const tool::TrackClock clock{{2024, 5, 14, 8, 30, 0}, std::nullopt, utc};
    const std::string hostile = "</script><b>&";
    const tool::ColourScale scale(tool::ScaleChoice{}, 5.0f);
    const std::string page =
        tool::web_map_html({p, samples, clock, hostile, scale}, "NO2" + hostile,
                           tool::Tiles{"https://t/{z}/{x}/{y}.png", hostile});

    // Three scripts (the survey, Leaflet, the map's own): no other end tag may stand in it.
    EXPECT_EQ(survey::count_of(page, "</script>"), 3);
    EXPECT_EQ(survey::count_of(page, "<script"), 3);
    EXPECT_NE(page.find("<title>NO2&lt;/script&gt;&lt;b&gt;&amp; survey 2024-05-14</title>"),
              std::string::npos);
    // Nothing loaded from elsewhere: the markup around the inlined scripts and styles names no
    // script or style file and no image.
    std::string markup;
    for (std::size_t at = 0; at < page.size();) {
        const std::size_t open = std::min(page.find("<script", at), page.find("<style", at));
        markup += page.substr(at, open - at);
        if (open == std::string::npos) break;
        const bool script = page.compare(open, 7, "<script") == 0;
        const std::size_t close = page.find(script ? "</script>" : "</style>", open);
        ASSERT_NE(close, std::string::npos);
        markup += page.substr(open, page.find('>', open) - open + 1);
        at = close;
    }
    EXPECT_NE(markup.find("<div id=\"map\">"), std::string::npos) << markup;
    for (const char* fetch : {"src=", "href=", "<link", "<img"})
        EXPECT_EQ(markup.find(fetch), std::string::npos) << fetch << " in\n" << markup;
    // The tile URL is data for the script, its credit too, with "<" written as \u003c.
    EXPECT_NE(page.find("\"tiles\":\"https://t/{z}/{x}/{y}.png\""), std::string::npos);
    EXPECT_NE(page.find("\"attribution\":\"\\u003c/script>\\u003cb>&\""), std::string::npos);
}

// What the page shows of values: each as a reader is told it (three significant digits, more
// where a neighbouring stretch would read the same), and the legend's ranges with their units
// after the number, "900 ppm and above".
TEST(WebMapPage, ValuesAsShownAndRangesWithTheirUnitsAfterTheNumber) {
    const auto tables = std::make_unique<tool::Tables>();
    tool::TrackPoints& p = tables->points;
    for (int k = 1; k <= 6; ++k) {
        p.xlon[k] = 4.4 + 0.01 * k;
        p.ylat[k] = 51.2;
    }
    p.point_count = 6;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Raw 11.84 and 11.76 read alike at three digits, so both take four; smoothed 5.0001 and 5
    // need five; the equal 5s beside each other keep three.
    const std::vector<tool::ClassifiedSample> samples = {
        {1, 11.84f, 5.0f, 1, 1, 1},  {2, 11.76f, 5.0f, 1, 2, 2}, {3, 941.0f, nan, 10, 3, 3},
        {4, 0.5f, 5.0001f, 1, 4, 4}, {5, 2.0f, 5.0f, 1, 5, 5},
    };
    // Bounds 100 to 900 of a fixed top of 1000.
    tool::ScaleChoice choice;
    choice.top = 1000.0f;
    choice.units = "ppm";
    const tool::ColourScale scale(choice, 941.0f);
    const tool::RunZone utc;
    const tool::TrackClock clock{{2024, 5, 14, 8, 30, 0}, std::nullopt, utc};
    const std::string page =
        tool::web_map_html({p, samples, clock, "ppm", scale}, "CO2", std::nullopt);
    EXPECT_NE(page.find("\"raw\":[\"11.84\",\"11.76\",\"941\",\"0.500\",\"2.00\"]"),
              std::string::npos);
    EXPECT_NE(page.find("\"smoothed\":[\"5.00\",\"5.00\",null,\"5.0001\",\"5.0000\"]"),
              std::string::npos);
    // The top class first, the lowest last.
    EXPECT_NE(
        page.find("\"legend\":[{\"class\":10,\"colour\":\"#cb3400\",\"range\":\"900 ppm and "
                  "above\"},{\"class\":9,\"colour\":\"#996600\",\"range\":\"800 to 900 ppm\"}"),
        std::string::npos);
    EXPECT_NE(page.find("{\"class\":1,\"colour\":\"#0000ff\",\"range\":\"below 100 ppm\"}]"),
              std::string::npos);
}

// The script shows a second of the survey as the start's clock time moved on by it, with the
// start's offset, unless the survey lists a change of offset at or before that second. A track
// of instants from 00:59:58Z on the night summer time ends in Rome (02:59:58+02:00) crosses it
// at its second 2, after which its clock stands an hour behind the start's count; a track on a
// wall clock has no offset to change, nor one to show.
TEST(WebMapPage, CarriesTheChangesOfTheClocksOffset) {
    using namespace std::chrono;
    const auto tables = std::make_unique<tool::Tables>();
    tool::TrackPoints& p = tables->points;
    for (int k = 1; k <= 3; ++k) {
        p.xlon[k] = 12.0 + 0.01 * k;
        p.ylat[k] = 41.9;
    }
    p.point_count = 3;
    const std::vector<tool::ClassifiedSample> samples = {{1, 5.0f, 5.0f, 10, 1, 3}};
    const tool::ColourScale scale(tool::ScaleChoice{}, 5.0f);
    const tool::RunZone rome("Europe/Rome");
    const tool::Instant start{sys_days{2015y / October / 25} + minutes{59} + seconds{58}};
    const struct {
        const char* why;
        tool::TrackClock clock;
        std::string data;  // how the survey's data says when its clock stands
    } cases[] = {
        {"across the end of summer time",
         {rome.fields(start), start, rome},
         "\"start\":\"2015-10-25T02:59:58\",\"offset\":\"+02:00\","
         "\"changes\":[[2,-3600,\"+01:00\"]],\"tiles\""},
        {"on a wall clock",
         {{2015, 10, 25, 2, 59, 58}, std::nullopt, rome},
         "\"start\":\"2015-10-25T02:59:58\",\"offset\":\"\",\"tiles\""},
    };
    for (const auto& c : cases) {
        const std::string page =
            tool::web_map_html({p, samples, c.clock, "ppb", scale}, "NO2", std::nullopt);
        EXPECT_NE(page.find(c.data), std::string::npos) << c.why;
    }
}

// Text the surveyor typed stays JSON in the survey's block: quotes, backslashes and line ends
// escaped, bytes that are no UTF-8 shown as U+FFFD rather than failing the page; and the page
// is the same bytes when it is flushed after every piece of the route, as a day's page is.
TEST(WebMapPage, EscapedTextAndTheSameBytesFlushedPieceByPiece) {
    const auto tables = std::make_unique<tool::Tables>();
    tool::TrackPoints& p = tables->points;
    for (int k = 1; k <= 4; ++k) {
        p.xlon[k] = 4.4 + 0.01 * k;
        p.ylat[k] = 51.2;
    }
    p.point_count = 4;
    const std::vector<tool::ClassifiedSample> samples = {
        {1, 11.84f, 5.0f, 1, 1, 1}, {2, 11.76f, 5.0f, 1, 2, 2}, {3, 30.0f, 7.0f, 10, 3, 4}};
    const tool::RunZone utc;
    const tool::TrackClock clock{{2024, 5, 14, 8, 30, 0}, std::nullopt, utc};
    const tool::ColourScale scale(tool::ScaleChoice{}, 30.0f);
    const tool::SurveyRoute route{p, samples, clock, "ppb\xff", scale};
    const std::string species = "NO2 \"a\"\\\n";
    const std::string page = tool::web_map_html(route, species, std::nullopt);
    EXPECT_NE(page.find("{\"species\":\"NO2 \\\"a\\\"\\\\\\n\",\"units\":\"ppb\xef\xbf\xbd\","),
              std::string::npos);
    // The lists as they run through the pieces: five numbers a stretch (each joined to the next
    // stretch's first point, so two positions each), the positions as differences in 1e-7
    // degrees, 11.84 and 11.76 kept apart by a fourth digit.
    EXPECT_NE(page.find("\"stretches\":[1,1,1,2,1,2,2,2,2,1,3,3,4,2,10],\n"
                        "\"raw\":[\"11.84\",\"11.76\",\"30.0\"],\n"
                        "\"smoothed\":[\"5.00\",\"5.00\",\"7.00\"],\n"
                        "\"runs\":[0,2,2,3],\n"
                        "\"positions\":[44100000,512000000,100000,0,0,0,100000,0,0,0,100000,0]}"),
              std::string::npos)
        << page.substr(page.find("\"stretches\""), 300);

    std::string buffer, written;
    int pieces = 0;
    tool::write_web_map(buffer, route, species, std::nullopt, {}, [&] {
        ++pieces;
        written += buffer;
        buffer.clear();
    });
    EXPECT_GT(pieces, 3);  // at least one a stretch
    EXPECT_EQ(written + buffer, page);
}

// A day's lists are formatted in blocks of stretches, on as many threads as the run has: each
// block finds what its edges need from the stretches beside it (a value's neighbours, the last
// position before it, past a stretch with none), so the page is the same bytes however the
// stretches are cut and shared out. Raw 11.76 takes a fourth digit from 11.84 in the block
// before; the stretch of sample 2 has no drawable point (point 2 has no position and it is not
// joined to the next), so the position of sample 3 is told from point 1.
TEST(WebMapBlocks, ListsAcrossBlockEdgesAsOnePassWritesThem) {
    const auto tables = std::make_unique<tool::Tables>();
    tool::TrackPoints& p = tables->points;
    const double nowhere = std::numeric_limits<double>::quiet_NaN();
    const double lon[] = {0, 4.41, nowhere, 4.42, 4.43, 4.44};
    const double lat[] = {0, 51.21, 51.21, 51.21, 51.22, 51.22};
    for (int k = 1; k <= 5; ++k) {
        p.xlon[k] = lon[k];
        p.ylat[k] = lat[k];
    }
    p.point_count = 5;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<tool::ClassifiedSample> samples = {
        {1, 11.84f, 5.0f, 1, 1, 1}, {2, 11.76f, 5.0f, 2, 2, 2}, {3, nan, 7.0f, 3, 4, 5}};
    const tool::RunZone utc;
    const tool::TrackClock clock{{2024, 5, 14, 8, 30, 0}, std::nullopt, utc};
    const tool::ColourScale scale(tool::ScaleChoice{}, 7.0f);
    const tool::SurveyRoute route{p, samples, clock, "ppb", scale};
    // Sample 1 is joined to sample 2's point 2 (no position), sample 2 to nothing; the runs
    // break at each change of class.
    const std::string lists =
        "\"stretches\":[1,1,1,1,1,2,2,2,0,2,3,4,5,2,3],\n"
        "\"raw\":[\"11.84\",\"11.76\",null],\n"
        "\"smoothed\":[\"5.00\",\"5.00\",\"7.00\"],\n"
        "\"runs\":[0,1,1,2,2,3],\n"
        "\"positions\":[44100000,512100000,200000,100000,100000,0]}";
    const std::string one_pass = tool::web_map_html(route, "NO2", std::nullopt, {}, {1, 8192});
    EXPECT_NE(one_pass.find(lists), std::string::npos)
        << one_pass.substr(one_pass.find("\"stretches\""), 300);
    for (const std::size_t stretches : {1, 2})
        for (const int threads : {1, 2, 3})
            EXPECT_EQ(tool::web_map_html(route, "NO2", std::nullopt, {}, {threads, stretches}),
                      one_pass)
                << threads << " threads, blocks of " << stretches;
}

// A route of a few hundred stretches in blocks of a few: values that need from three to nine
// digits to stay apart from a neighbour, values that are no number, points without a position
// and gaps between stretches. The page is the one of a single block on one thread whatever
// the threads and blocks, and each series reads as the values apart from their neighbours do.
TEST(WebMapBlocks, TheSamePageOnAnyThreadsAndBlocks) {
    const auto tables = std::make_unique<tool::Tables>();
    tool::TrackPoints& p = tables->points;
    const int points = 900;
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int k = 1; k <= points; ++k) {
        const bool placed = next() % 17 != 0;
        p.xlon[k] = placed ? 4.4 + 1e-5 * k : std::numeric_limits<double>::quiet_NaN();
        p.ylat[k] = 51.2 + 1e-5 * static_cast<double>(next() % 100);
    }
    p.point_count = points;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<tool::ClassifiedSample> samples;
    std::int32_t first = 1;
    for (std::int32_t sample = 1; first <= points - 3; ++sample) {
        const std::int32_t last = first + static_cast<std::int32_t>(next() % 3);
        // Close values step by a few units of the float's last place, far ones jump.
        const auto value = [&](float base) {
            switch (next() % 8) {
                case 0:
                    return nan;
                case 1:
                    return inf;
                case 2:
                    return base;
                case 3:
                    return std::nextafter(base, 100.0f);
                default:
                    return base + static_cast<float>(next() % 1000) * 1e-5f;
            }
        };
        const float base = 20.0f + static_cast<float>(next() % 4);
        samples.push_back(
            {sample, value(base), value(base), 1 + static_cast<int>(next() % 3), first, last});
        first = last + 1 + (next() % 5 == 0 ? 2 : 0);  // now and then a gap in the track
    }
    ASSERT_GT(samples.size(), 300u);
    const tool::RunZone utc;
    const tool::TrackClock clock{{2024, 5, 14, 8, 30, 0}, std::nullopt, utc};
    const tool::ColourScale scale(tool::ScaleChoice{}, 24.0f);
    const tool::SurveyRoute route{p, samples, clock, "ppb", scale};
    const std::string one_pass =
        tool::web_map_html(route, "NO2", std::nullopt, {}, {1, samples.size()});

    // Each series as one pass over it keeps its values apart.
    for (const auto& [name, value] : {std::pair{"raw", &tool::ClassifiedSample::conc},
                                      std::pair{"smoothed", &tool::ClassifiedSample::smoothed}}) {
        std::vector<double> values;
        for (const tool::ClassifiedSample& s : samples)
            values.push_back(static_cast<double>(s.*value));
        const std::vector<std::string> texts = text::write_significant_apart(values, 3);
        std::string list = "\"" + std::string(name) + "\":[";
        std::size_t longest = 0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            list += i == 0 ? "" : ",";
            list += std::isfinite(values[i]) ? "\"" + texts[i] + "\"" : "null";
            longest = std::max(longest, texts[i].size());
        }
        EXPECT_GE(longest, 8u) << name << ": some value needs more than six digits";
        EXPECT_NE(one_pass.find(list + "]"), std::string::npos) << name;
    }
    for (const std::size_t stretches : {1, 7, 64})
        for (const int threads : {1, 2, 3})
            EXPECT_EQ(tool::web_map_html(route, "NO2", std::nullopt, {}, {threads, stretches}),
                      one_pass)
                << threads << " threads, blocks of " << stretches;
}

}  // namespace

namespace measures {

// The guideline values and the statistics travel in the survey's block, user text inert in it;
// a run that asks for neither carries neither.
TEST(WebMapMeasures, ThresholdsAndStatisticsInTheSurvey) {
    const auto tables = std::make_unique<tool::Tables>();
    tool::TrackPoints& p = tables->points;
    p.xlon[1] = 4.41;
    p.ylat[1] = 51.21;
    p.point_count = 1;
    const std::vector<tool::ClassifiedSample> samples = {{1, 5.0f, 5.0f, 10, 1, 1}};
    const tool::RunZone utc;
    const tool::TrackClock clock{{2024, 5, 14, 8, 30, 0}, std::nullopt, utc};
    const tool::ColourScale scale(tool::ScaleChoice{}, 5.0f);
    const std::string plain = tool::web_map_html({p, samples, clock, "ppb", scale}, "NO2", {});
    EXPECT_EQ(plain.find("\"thresholds\""), std::string::npos);
    EXPECT_EQ(plain.find("\"statistics\""), std::string::npos);

    const std::string hostile = "</script>";
    const tool::WebMapMeasures measures{{{25, "25"}, {0.5, ".5"}},
                                        {{"species", "NO2" + hostile}, {"mean", "6.5"}}};
    const std::string page =
        tool::web_map_html({p, samples, clock, "ppb", scale}, "NO2", {}, measures);
    EXPECT_NE(page.find("\"thresholds\":[{\"value\":25,\"label\":\"25 ppb\"},"
                        "{\"value\":0.5,\"label\":\".5 ppb\"}]"),
              std::string::npos);
    EXPECT_NE(page.find("\"statistics\":[[\"species\",\"NO2\\u003c/script>\"],"
                        "[\"mean\",\"6.5\"]]"),
              std::string::npos);
    EXPECT_EQ(survey::count_of(page, "</script>"), 3);
}

}  // namespace measures
