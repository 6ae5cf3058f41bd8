// The GeoJSON of a small route: one feature per stretch, every one a line (a lone point drawn
// to its neighbour) but on a track of one point, and properties a GIS types correctly (reals
// with a decimal point, null where a value is not a number).
#include "tool/writers/geojson.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "tool/writers/json_text.h"
#include "tool/writers/placemarks.h"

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

    // Flushed after each block of one feature: what went out, then what is left, is the same
    // file.
    std::string buffer, written;
    int features = 0;
    tool::write_geojson(
        buffer, route,
        [&] {
            ++features;
            written += buffer;
            buffer.clear();
        },
        nullptr, 1, 1);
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

// Positions formatted ahead on a second core, or each as the feature is written: the same text,
// worked out here by hand, at the edges of their rounding to 1e-7 degrees.
TEST(GeoJson, PositionsWrittenAheadOrAsTheyGoAreTheSame) {
    const auto tables = std::make_unique<tool::Tables>();
    tool::TrackPoints& p = tables->points;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double lon, lat;
        const char* position;  // "" for a point that is not drawn
        const char* why;
    } points[] = {
        {-0.00000004, 51.5, "[-0.0,51.5]", "rounds to a zero that keeps its sign"},
        {0.00000004, -33.86785, "[0.0,-33.86785]", "rounds to zero"},
        {179.99999996, 0.00000006, "[180.0,1e-07]", "carries to a whole degree; a tiny latitude"},
        {nan, 10.0, "", "no longitude: not drawn"},
        {-122.12345676, 37.5, "[-122.1234568,37.5]", "rounded at the seventh decimal"},
        {2.0, 48.8566, "[2.0,48.8566]", "a whole degree keeps its point"},
    };
    p.point_count = 0;
    for (const auto& point : points) {
        ++p.point_count;
        p.xlon[p.point_count] = point.lon;
        p.ylat[p.point_count] = point.lat;
    }
    // One stretch over every point, and a lone one on the last.
    const std::vector<tool::ClassifiedSample> samples = {{1, 1.0f, 1.0f, 1, 1, 5},
                                                         {2, 1.0f, 1.0f, 1, 6, 6}};
    const tool::ColourScale scale(tool::ScaleChoice{}, 5.0f);
    const tool::RunZone wall;
    const tool::TrackClock clock{{2024, 5, 14, 8, 30, 0}, std::nullopt, wall};
    const tool::SurveyRoute route{p, samples, clock, "ppb", scale};
    std::string line;
    for (const auto& point : points)
        if (*point.position != '\0') line += std::string(line.empty() ? "" : ",") + point.position;

    const tool::CoordinateLines ahead(p, true);
    for (int k = 1; k <= p.point_count; ++k) {
        const auto& point = points[k - 1];
        if (*point.position == '\0') continue;
        EXPECT_EQ(ahead.position(k), point.position) << point.why;
        std::string alone;
        tool::append_geojson_position(alone, p, k);
        EXPECT_EQ(alone, point.position) << point.why;
    }
    // Positions of every size: halves at the seventh decimal (odd multiples of 1/256), the
    // doubles nearest a half and those either side of it (whose product with 1e7 rounds to the
    // half though it lies off it), and others at random; each must be the double nearest its
    // text to seven places, written as the library writes it.
    std::mt19937_64 gen(1984);
    tool::TrackPoints& q = tables->points;
    for (int i = 0; i < 200000; ++i) {
        const double sign = gen() % 2 == 0 ? 1 : -1;
        const double near_half = sign * (static_cast<double>(gen() % 1800000000) + 0.5) / 1e7;
        double lon = 0;
        switch (i % 5) {
            case 0:
                lon = sign * static_cast<double>(2 * (gen() % 46080) + 1) / 256;
                break;
            case 1:
                lon = near_half;
                break;
            case 2:
                lon = std::nextafter(near_half, gen() % 2 == 0 ? 1e9 : -1e9);
                break;
            case 3:
                lon = sign * std::ldexp(static_cast<double>(gen() >> 11),
                                        -53 - static_cast<int>(gen() % 40));
                break;
            default:
                lon = sign * std::ldexp(static_cast<double>(gen() >> 11), -53) * 180;
        }
        q.xlon[1] = lon;
        q.ylat[1] = -lon / 2;
        std::string expected = "[";
        for (const double v : {lon, -lon / 2}) {
            char text[64];
            std::snprintf(text, sizeof text, "%.7f", v);
            tool::append_json_real(expected, std::strtod(text, nullptr));
            expected += ',';
        }
        expected.back() = ']';
        std::string written;
        tool::append_geojson_position(written, q, 1);
        ASSERT_EQ(written, expected) << std::hexfloat << lon;
    }
    q.xlon[1] = points[0].lon;
    q.ylat[1] = points[0].lat;

    const std::string as_they_go = tool::geojson_text(route);
    std::string written_ahead;
    tool::write_geojson(written_ahead, route, {}, &ahead);
    EXPECT_EQ(written_ahead, as_they_go);
    EXPECT_NE(as_they_go.find("\"coordinates\":[" + line + "]}"), std::string::npos) << as_they_go;
    EXPECT_NE(as_they_go.find("\"coordinates\":[[-122.1234568,37.5],[2.0,48.8566]]"),
              std::string::npos)
        << as_they_go;
    // Lines made without the positions leave the writer to format its own.
    const tool::CoordinateLines lines_only(p);
    EXPECT_FALSE(lines_only.has_positions());
    std::string without;
    tool::write_geojson(without, route, {}, &lines_only);
    EXPECT_EQ(without, as_they_go);
}

// A long route formatted in blocks on several threads: the same bytes as one thread writing
// feature after feature, with the times and the values that repeat from feature to feature.
TEST(GeoJson, TheSameBytesWhateverTheThreadsAndTheBlocks) {
    const auto tables = std::make_unique<tool::Tables>();
    tool::TrackPoints& p = tables->points;
    std::mt19937 gen(2024);
    std::uniform_int_distribution<int> step(1, 3);
    p.point_count = 3000;
    for (int k = 1; k <= p.point_count; ++k) {
        p.xlon[k] = -1.5 + 1e-5 * k;
        p.ylat[k] = 53.8 + 1e-5 * (k % 97);
    }
    // Stretches of one to three points with values of one decimal (the same few hundred
    // again and again), one that is not a number now and then, and smoothed values of many
    // digits.
    std::vector<tool::ClassifiedSample> samples;
    for (int first = 1, sample = 1; first <= p.point_count; ++sample) {
        const int last = std::min(first + step(gen) - 1, p.point_count);
        const float raw = sample % 50 == 0 ? std::numeric_limits<float>::quiet_NaN()
                                           : static_cast<float>(gen() % 400) / 10.0f;
        const float smoothed = static_cast<float>(gen() % 4000000) / 99991.0f;
        samples.push_back({sample, raw, smoothed, 1 + sample % 10, first, last});
        first = last + 1;
    }
    const tool::ColourScale scale(tool::ScaleChoice{}, 40.0f);
    const tool::RunZone zone("Europe/London");
    const tool::Instant start{std::chrono::sys_days{std::chrono::March / 29 / 2015} +
                              std::chrono::minutes{30}};  // summer time begins at 01:00Z
    const tool::TrackClock clock{zone.fields(start), start, zone};
    const tool::SurveyRoute route{p, samples, clock, "ppb", scale};

    // One feature at a time, each property as the library dumps it.
    std::string expected = "{\"type\":\"FeatureCollection\",\"features\":[\n";
    const std::string whole = tool::geojson_text(route);
    const auto doc = nlohmann::ordered_json::parse(whole);
    ASSERT_EQ(doc["features"].size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto& f = doc["features"][i];
        EXPECT_EQ(f["properties"]["begin"], clock.with_offset(samples[i].first));
        const std::string feature = f.dump();
        expected += feature + (i + 1 < samples.size() ? ",\n" : "\n");
    }
    expected += "]}\n";
    EXPECT_EQ(whole, expected);
    EXPECT_NE(whole.find("T00:59:5"), std::string::npos);
    EXPECT_NE(whole.find("T02:00:00+01:00"), std::string::npos) << "the offset changes";

    const tool::CoordinateLines ahead(p, true);
    for (const int threads : {1, 2, 3})
        for (const std::size_t features_a_block :
             {std::size_t{1}, std::size_t{7}, std::size_t{256}, tool::kFeaturesABlock}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", blocks of " +
                         std::to_string(features_a_block));
            std::string buffer, written;
            tool::write_geojson(
                buffer, route,
                [&] {
                    written += buffer;
                    buffer.clear();
                },
                &ahead, threads, features_a_block);
            EXPECT_TRUE(written + buffer == whole);
        }
}

// Strings without anything to escape are written as they are, the rest by the library: either
// way the library's text.
TEST(GeoJson, StringsWrittenAsTheLibraryDumpsThem) {
    const std::vector<std::string> texts = {"",
                                            "2015-03-29T02:00:00+01:00",
                                            "#ff0000",
                                            "ppb",
                                            "a \"quote\"",
                                            "back\\slash",
                                            "tab\there",
                                            std::string("nul\0inside", 10),
                                            "\x1f",
                                            "\x7f",
                                            "\xc2\xb5g/m\xc2\xb3",
                                            "~ }{"};
    for (const std::string& t : texts) {
        std::string out;
        tool::JsonText(out).string(t);
        EXPECT_EQ(out, json(t).dump()) << t;
    }
    std::string bad;
    EXPECT_THROW(tool::JsonText(bad).string("\xff"), json::type_error);
}

// The reals are written by the JSON library's digits routine without a value made for each:
// it must give the characters the library's dump of that value gives.
TEST(GeoJson, RealsWrittenAsTheLibraryDumpsThem) {
    std::mt19937_64 gen(7946);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  5.1,
                                  1e15,
                                  1e16,
                                  1e17,
                                  123456789012345678.0,
                                  1e-4,
                                  1e-5,
                                  0.1,
                                  0.3,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    for (int i = 0; i < 100000; ++i) {
        switch (i % 4) {
            case 0:  // a degree rounded to 1e-7
                values.push_back(std::round(unit(gen) * 180e7) / 1e7);
                break;
            case 1:  // any magnitude
                values.push_back(std::ldexp(unit(gen), static_cast<int>(gen() % 2100) - 1075));
                break;
            case 2:  // a whole number
                values.push_back(std::round(std::ldexp(unit(gen), static_cast<int>(gen() % 70))));
                break;
            default:  // a reading's shortest decimal held in a double
                values.push_back(std::stod(std::to_string(static_cast<float>(unit(gen) * 300))));
        }
    }
    int differ = 0;
    for (std::size_t i = 0; i < values.size() && differ < 5; ++i) {
        std::string got;
        tool::append_json_real(got, values[i]);
        const std::string expected = json(values[i]).dump();
        if (got != expected) {
            ++differ;
            ADD_FAILURE() << expected << " written as " << got;
        }
    }
    for (const std::int64_t v : {std::int64_t{0}, std::int64_t{-7}, std::int64_t{86400},
                                 std::numeric_limits<std::int64_t>::min()}) {
        std::string got;
        tool::append_json_integer(got, v);
        EXPECT_EQ(got, json(v).dump());
    }
}

}  // namespace
