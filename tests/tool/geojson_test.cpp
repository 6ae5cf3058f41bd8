// The GeoJSON of a small route: one feature per stretch, every one a line (a lone point drawn
// to its neighbour) but on a track of one point, and properties a GIS types correctly (reals
// with a decimal point, null where a value is not a number).
#include "tool/writers/geojson.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

TEST(GeoJson, OneFeaturePerStretchWithItsTimesValuesAndColour) {
    // Points 1-5 along 45 N; sample 1 on points 1-2 reaches point 3, where sample 2 begins;
    // sample 2 ends at 3 and the next stretch begins at 5 (point 4 has no reading), so its lone
    // point is drawn to the next point, 4; sample 4, alone on the last point, from the one
    // before.
    const auto tables = std::make_unique<tool::Tables>();
    tool::TrackPoints& p = tables->points;
    for (int k = 1; k <= 5; ++k) {
        p.xlon[k] = 10.0 + 0.1 * k;
        p.ylat[k] = 45.0;
    }
    p.xlon[1] = 10.123456789;  // rounded to 1e-7 degrees
    p.point_count = 5;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<tool::ClassifiedSample> samples = {
        {1, 5.0f, 5.1f, 4, 1, 2},
        {2, nan, inf, 10, 3, 3},
        {4, 0.25f, 0.25f, 1, 5, 5},
    };
    // A track of instants in London's summer time, an hour ahead of UTC: its start 09:30:00Z
    // shows as 10:30:00+01:00.
    const tool::RunZone london("Europe/London");
    const tool::Instant start{std::chrono::sys_days{std::chrono::June / 24 / 2015} +
                              std::chrono::hours{9} + std::chrono::minutes{30}};
    const tool::TrackClock clock{london.fields(start), start, london};
    tool::ScaleChoice choice;
    choice.top = 9.5f;
    const tool::ColourScale scale(choice, 9.5f);
    const std::string text = tool::geojson_text({p, samples, clock, "ppb", scale});

    // Reals keep their decimal point, so a GIS does not take a column of 5s for integers.
    EXPECT_NE(text.find("\"raw\":5.0,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"smoothed\":5.1,"), std::string::npos) << text;

    const json doc = json::parse(text);
    EXPECT_EQ(doc["type"], "FeatureCollection");
    const json& f = doc["features"];
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0]["type"], "Feature");
    EXPECT_EQ(f[0]["geometry"],
              json::parse(R"({"type":"LineString","coordinates":[[10.1234568,45.0],[10.2,45.0],
                              [10.3,45.0]]})"));
    EXPECT_EQ(f[1]["geometry"],
              json::parse(R"({"type":"LineString","coordinates":[[10.3,45.0],[10.4,45.0]]})"));
    EXPECT_EQ(f[2]["geometry"],
              json::parse(R"({"type":"LineString","coordinates":[[10.4,45.0],[10.5,45.0]]})"));

    EXPECT_EQ(f[0]["properties"], json::parse(R"({"sample":1,
        "begin":"2015-06-24T10:30:01+01:00","end":"2015-06-24T10:30:02+01:00",
        "raw":5.0,"smoothed":5.1,"class":4,"colour":"#009a65","units":"ppb"})"));
    EXPECT_EQ(f[1]["properties"]["raw"], nullptr);
    EXPECT_EQ(f[1]["properties"]["smoothed"], nullptr);
    EXPECT_EQ(f[1]["properties"]["colour"], "#cb3400");
    EXPECT_EQ(f[2]["properties"]["sample"], 4);
    EXPECT_EQ(f[2]["properties"]["begin"], "2015-06-24T10:30:05+01:00");
    EXPECT_EQ(f[2]["properties"]["raw"], 0.25);
}

// A track of a single point draws a point: the only file of points, all of one type again.
TEST(GeoJson, OnlyATrackOfOnePointIsDrawnAsAPoint) {
    const auto tables = std::make_unique<tool::Tables>();
    tool::TrackPoints& p = tables->points;
    p.xlon[1] = 10.5;
    p.ylat[1] = 45.0;
    p.point_count = 1;
    const std::vector<tool::ClassifiedSample> samples = {{1, 5.0f, 5.0f, 10, 1, 1}};
    const tool::ColourScale scale(tool::ScaleChoice{}, 5.0f);
    const tool::RunZone utc;
    const tool::TrackClock clock{{2015, 6, 24, 10, 30, 0}, std::nullopt, utc};
    const json doc = json::parse(tool::geojson_text({p, samples, clock, "", scale}));
    ASSERT_EQ(doc["features"].size(), 1u);
    EXPECT_EQ(doc["features"][0]["geometry"],
              json::parse(R"({"type":"Point","coordinates":[10.5,45.0]})"));
}

// The file as a whole, worked out by hand: text the surveyor typed (units with quotes, a
// backslash, a tab and letters beyond ASCII) escaped as JSON writes it, and the same bytes
// when the file is flushed after every feature, as a day's route is.
TEST(GeoJson, EscapedTextAndTheSameBytesFlushedFeatureByFeature) {
    const auto tables = std::make_unique<tool::Tables>();
    tool::TrackPoints& p = tables->points;
    for (int k = 1; k <= 3; ++k) {
        p.xlon[k] = 10.4 + 0.1 * k;
        p.ylat[k] = 45.0;
    }
    p.point_count = 3;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Sample 1 on points 1-2 reaches point 3, where sample 2 stands alone at the track's end,
    // drawn from the point before.
    const std::vector<tool::ClassifiedSample> samples = {
        {1, 2.5f, 2.5f, 10, 1, 2},
        {2, nan, 3.0f, 1, 3, 3},
    };
    const tool::ColourScale scale(tool::ScaleChoice{}, 5.0f);
    const tool::RunZone wall;
    const tool::TrackClock clock{{2024, 5, 14, 8, 30, 0}, std::nullopt, wall};
    const std::string units = "\xc2\xb5g/m\xc2\xb3 \"dry\"\t\\";
    const std::string units_json = "\"\xc2\xb5g/m\xc2\xb3 \\\"dry\\\"\\t\\\\\"";
    const std::string expected =
        "{\"type\":\"FeatureCollection\",\"features\":[\n"
        "{\"type\":\"Feature\",\"geometry\":{\"type\":\"LineString\",\"coordinates\":"
        "[[10.5,45.0],[10.6,45.0],[10.7,45.0]]},\"properties\":{\"sample\":1,"
        "\"begin\":\"2024-05-14T08:30:01\",\"end\":\"2024-05-14T08:30:02\",\"raw\":2.5,"
        "\"smoothed\":2.5,\"class\":10,\"colour\":\"#cb3400\",\"units\":" +
        units_json +
        "}},\n"
        "{\"type\":\"Feature\",\"geometry\":{\"type\":\"LineString\",\"coordinates\":"
        "[[10.6,45.0],[10.7,45.0]]},\"properties\":{\"sample\":2,"
        "\"begin\":\"2024-05-14T08:30:03\",\"end\":\"2024-05-14T08:30:03\",\"raw\":null,"
        "\"smoothed\":3.0,\"class\":1,\"colour\":\"#0000ff\",\"units\":" +
        units_json + "}}\n]}\n";
    const tool::SurveyRoute route{p, samples, clock, units, scale};
    EXPECT_EQ(tool::geojson_text(route), expected);

    // Flushed after each feature: what went out, then what is left, is the same file.
    std::string buffer, written;
    int features = 0;
    tool::write_geojson(buffer, route, [&] {
        ++features;
        written += buffer;
        buffer.clear();
    });
    EXPECT_EQ(features, 2);
    EXPECT_EQ(written + buffer, expected);
}

TEST(GeoJson, NothingDrawnIsAnEmptyCollection) {
    const auto tables = std::make_unique<tool::Tables>();
    const std::vector<tool::ClassifiedSample> none;
    const tool::ColourScale scale(tool::ScaleChoice{}, 1.0f);
    const tool::RunZone utc;
    const tool::TrackClock clock{tables->start, std::nullopt, utc};
    const json doc = json::parse(tool::geojson_text({tables->points, none, clock, "", scale}));
    EXPECT_EQ(doc, json::parse(R"({"type":"FeatureCollection","features":[]})"));
}

}  // namespace
