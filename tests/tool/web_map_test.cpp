// The web map's page as a file: self-contained (nothing fetched when it opens), and text from
// the user (species, units, the tile credit) unable to end the page's scripts early or reach
// its markup. What the page draws is tested in the browser (tests/e2e).
#include "tool/writers/web_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>

#include "survey.h"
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
