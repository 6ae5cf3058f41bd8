// Lining samples up with track points, the smoothing radius found at the track's mean position
// and the report of jumps in the track.
#include "tool/alignment.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "coord2/coord2.h"
#include "literal.h"
#include "tool_process.h"

namespace {

using testing_support::crlf;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

void set_offsets(tool::SampleSeries& samples, const std::vector<float>& offsets) {
    samples.sample_count = static_cast<std::int32_t>(offsets.size());
    for (std::size_t i = 0; i < offsets.size(); ++i)
        samples.start_second[i + 1] = offsets[i];
}

// ---- Point assignment --------------------------------------------------------------------------

TEST(PointAssignment, WindowsByHand) {
    struct Case {
        const char* why;
        std::vector<float> offsets;
        std::vector<std::int32_t> sample_of_point;  // points 1, 2, ...
    };
    auto run_of = [](std::int32_t sample, int n) { return std::vector<std::int32_t>(n, sample); };
    auto join = [](std::vector<std::vector<std::int32_t>> parts) {
        std::vector<std::int32_t> all;
        for (const auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const std::vector<Case> cases = {
        {"windows from 0, 10 and 20: the last sample has none",
         {0, 10, 20},
         join({run_of(1, 9), run_of(2, 10), run_of(0, 6)})},
        {"a sample before the track start takes the first points", {-5, 3}, {1, 1, 0, 0}},
        {"a repeated start leaves the first of the pair empty",
         {0, 5, 5, 9},
         join({run_of(1, 4), run_of(3, 4), run_of(0, 3)})},
        {"a backward window is empty, and a later window cannot take points already taken",
         {0, 10, 4, 8},
         join({run_of(1, 9), run_of(0, 3)})},
        {"a later sample reaching back takes what no earlier window holds",
         {10, 20, 0, 15},
         join({run_of(3, 9), run_of(1, 10), run_of(0, 2)})},
        {"a not-a-number start or end holds no point", {0, kNaN, 10}, run_of(0, 12)},
        {"a single sample has no window", {0}, run_of(0, 5)},
        {"no samples", {}, run_of(0, 5)},
        {"huge and infinite bounds", {-kInf, 3, 1e30f}, join({run_of(1, 2), run_of(2, 3)})},
        {"a window up to infinity", {2, kInf}, {0, 1, 1, 1}},
        {"fractional bounds: a point must not be below the start and must be below the end",
         {2.5f, 4.5f, 5.0f},
         {0, 0, 1, 1, 0, 0}},
    };
    auto tables = std::make_unique<tool::Tables>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        tables->samples = tool::SampleSeries{};
        set_offsets(tables->samples, c.offsets);
        const tool::PointAssignment assignment(tables->samples);
        tables->points.point_count = static_cast<std::int32_t>(c.sample_of_point.size());
        reference::literal_assign(tables->samples, tables->points);
        for (std::size_t n = 1; n <= c.sample_of_point.size(); ++n) {
            EXPECT_EQ(assignment.sample_of(static_cast<std::int32_t>(n)), c.sample_of_point[n - 1])
                << "point " << n;
            EXPECT_EQ(tables->points.sample_of_point[n], c.sample_of_point[n - 1])
                << "literal, point " << n;
        }
    }
}

// One random offset: mostly small whole seconds so that windows overlap, repeat and run
// backwards, now and then a not-a-number, an infinity or a huge value.
float random_offset(std::mt19937& gen) {
    std::uniform_int_distribution<int> kind(0, 19);
    std::uniform_int_distribution<int> small(-8, 60);
    switch (kind(gen)) {
        case 0:
            return kNaN;
        case 1:
            return kInf;
        case 2:
            return -kInf;
        case 3:
            return 3e9f;
        case 4:
            return -3e9f;
        case 5:
            return static_cast<float>(small(gen)) + 0.5f;
        default:
            return static_cast<float>(small(gen));
    }
}

TEST(PointAssignment, EqualsTheScanFromTheFirstSample) {
    std::mt19937 gen(20240611);
    auto tables = std::make_unique<tool::Tables>();
    std::uniform_int_distribution<int> count(0, 14);
    std::uniform_int_distribution<int> points(0, 70);
    std::uniform_int_distribution<int> coin(0, 3);
    for (int trial = 0; trial < 400; ++trial) {
        tool::SampleSeries& samples = tables->samples;
        const int sample_count = count(gen);
        std::vector<float> offsets;
        for (int i = 0; i < sample_count; ++i) {
            // Every fourth start repeats the one before, to make empty windows common.
            if (!offsets.empty() && coin(gen) == 0)
                offsets.push_back(offsets.back());
            else
                offsets.push_back(random_offset(gen));
        }
        set_offsets(samples, offsets);
        tables->points.point_count = points(gen);
        reference::literal_assign(samples, tables->points);
        const tool::PointAssignment assignment(samples);
        for (std::int32_t n = 1; n <= tables->points.point_count; ++n)
            ASSERT_EQ(assignment.sample_of(n), tables->points.sample_of_point[n])
                << "trial " << trial << ", point " << n;
    }
}

TEST(PointAssignment, EqualsTheScanOverAWholeDay) {
    std::mt19937 gen(86400);
    std::uniform_int_distribution<int> second(-100, tool::kMaxPoints + 100);
    auto tables = std::make_unique<tool::Tables>();
    for (int trial = 0; trial < 4; ++trial) {
        std::vector<float> offsets;
        for (int i = 0; i < 12; ++i)
            offsets.push_back(static_cast<float>(second(gen)));
        offsets.push_back(static_cast<float>(tool::kMaxPoints) + 1);
        set_offsets(tables->samples, offsets);
        tables->points.point_count = tool::kMaxPoints;
        reference::literal_assign(tables->samples, tables->points);
        const tool::PointAssignment assignment(tables->samples);
        for (std::int32_t n = 1; n <= tool::kMaxPoints; ++n)
            ASSERT_EQ(assignment.sample_of(n), tables->points.sample_of_point[n])
                << "trial " << trial << ", point " << n;
    }
}

// ---- Scale step --------------------------------------------------------------------------------

// Length in metres of one degree of latitude on Clarke 1866 at latitude `lat`.
double degree_of_latitude(double lat) {
    const double e2 = tool::kClarkeE * tool::kClarkeE;
    const double s = std::sin(lat * M_PI / 180);
    const double meridian_radius = tool::kClarkeA * (1 - e2) / std::pow(1 - e2 * s * s, 1.5);
    return meridian_radius * M_PI / 180;
}

// Scale factor of the 30/60 cone at latitude `lat` (the southern cone mirrors it): 100 m of
// the plane are 100 / k metres of ground.
double cone_scale(double lat) {
    const double e = tool::kClarkeE;
    const auto m = [&](double p) {
        return std::cos(p) / std::sqrt(1 - e * e * std::sin(p) * std::sin(p));
    };
    const auto t = [&](double p) {
        return std::tan(M_PI / 4 - p / 2) /
               std::pow((1 - e * std::sin(p)) / (1 + e * std::sin(p)), e / 2);
    };
    const double p1 = 30 * M_PI / 180;
    const double p2 = 60 * M_PI / 180;
    const double p = std::abs(lat) * M_PI / 180;
    const double n = std::log(m(p1) / m(p2)) / std::log(t(p1) / t(p2));
    return m(p1) * std::pow(t(p), n) / (m(p) * std::pow(t(p1), n));
}

// The radius the scale step should find: 100 m north on a cone through the track's position.
double expected_radius(double lat) {
    return 100 / (cone_scale(lat) * degree_of_latitude(lat));
}

void fill_track(tool::TrackPoints& points, double lon, double lat, int n) {
    points.clear();
    points.point_count = n;
    for (int k = 1; k <= n; ++k) {
        // A small back-and-forth around the mean that cancels out exactly.
        const double d = (k % 2 == 0 ? 1 : -1) * 0.0001 * ((k + 1) / 2);
        points.xlon[k] = lon + (n % 2 == 0 ? d : 0);
        points.ylat[k] = lat + (n % 2 == 0 ? d : 0);
    }
}

TEST(ScaleStep, RadiusAtThirtyEightNorth) {
    auto tables = std::make_unique<tool::Tables>();
    tool::TrackPoints& points = tables->points;
    fill_track(points, -121, 38, 1);
    tool::Console console(nullptr);
    const double deg100m = tool::scale_step(points, console);

    // Whole multiples of the single-precision spacing at 38 degrees.
    const double steps = deg100m * 262144.0;
    EXPECT_EQ(steps, std::floor(steps));
    EXPECT_NEAR(deg100m, expected_radius(38), 1.0 / 262144);
    // Within the cone's few per cent of scale error of 100 m of meridian.
    EXPECT_NEAR(deg100m, 100 / degree_of_latitude(38), 0.03 * deg100m);

    double x = 0;
    double y = 0;
    coord2::ll2lam(30, 60, 37, -120.5f, 38, -121, x, y, tool::kClarkeA, tool::kClarkeE);
    EXPECT_LT(x, 0);
    EXPECT_GT(y, 0);
    EXPECT_EQ(console.kept(),
              crlf({" total number of coordinates: 1", " xlat_ave,ylon_ave: -121 38",
                    " average x,y= " + text::free_number(x) + " " + text::free_number(y),
                    " 100m in degrees at this lat: " + text::free_number(deg100m)}));
}

TEST(ScaleStep, RadiusIsSensibleFarFromTheFixedCone) {
    struct Case {
        const char* where;
        double lon, lat;
    };
    const std::vector<Case> cases = {
        {"Italy", 12.3, 42.1},
        {"the Netherlands", 5.1, 52.2},
        {"Australia", 151.2, -33.9},
        {"California", -121.9, 37.4},
        {"Japan", 139.7, 35.7},
        {"Argentina", -58.4, -34.6},
        {"Singapore, near the equator", 103.8, 1.35},
    };
    auto tables = std::make_unique<tool::Tables>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        fill_track(tables->points, c.lon, c.lat, 20);
        tool::Console console(nullptr);
        const double deg100m = tool::scale_step(tables->points, console);
        // Within two single-precision spacings of 100 m north on a cone through the track.
        const double spacing = std::abs(c.lat) >= 32 ? 1.0 / 262144 : 1.0 / 131072;
        EXPECT_NEAR(deg100m, expected_radius(c.lat), 2 * spacing);
        EXPECT_GT(deg100m, 0.0007);
        EXPECT_LT(deg100m, 0.001);
    }
}

TEST(ScaleStep, MeanPositionIsPrintedInSinglePrecision) {
    auto tables = std::make_unique<tool::Tables>();
    tool::TrackPoints& points = tables->points;
    points.point_count = 3;
    const double lon[] = {-121.1, -121.2, -121.6};
    const double lat[] = {38.1, 38.2, 38.6};
    for (int k = 0; k < 3; ++k) {
        points.xlon[k + 1] = lon[k];
        points.ylat[k + 1] = lat[k];
    }
    tool::Console console(nullptr);
    tool::scale_step(points, console);
    const float mean_lon = static_cast<float>((-121.1 + -121.2 + -121.6) / 3);
    const float mean_lat = static_cast<float>((38.1 + 38.2 + 38.6) / 3);
    EXPECT_NE(console.kept().find(" xlat_ave,ylon_ave: " + text::free_number(mean_lon) + " " +
                                  text::free_number(mean_lat) + "\r\n"),
              std::string::npos)
        << console.kept();
}

TEST(ScaleStep, NoPointsGiveNoNumbers) {
    auto tables = std::make_unique<tool::Tables>();
    tool::Console console(nullptr);
    const double deg100m = tool::scale_step(tables->points, console);
    EXPECT_TRUE(std::isnan(deg100m));
    EXPECT_EQ(console.kept(),
              crlf({" total number of coordinates: 0", " xlat_ave,ylon_ave: NaN NaN",
                    " average x,y= NaN NaN", " 100m in degrees at this lat: NaN"}));
}

// ---- Jump check --------------------------------------------------------------------------------

TEST(JumpCheck, ReportsPairsMoreThanTwoRadiiApart) {
    auto tables = std::make_unique<tool::Tables>();
    tool::TrackPoints& points = tables->points;
    // Radius 0.25: the limit is 0.5, exactly representable, so the boundary is sharp.
    const std::vector<std::pair<double, double>> track = {
        {-121.0, 38.0},                             // 1 -> 2: exactly 0.5 in longitude, no jump
        {-120.5, 38.0},                             // 2 -> 3: 0.75 in longitude, a jump
        {-121.25, 38.0},                            // 3 -> 4: 0.5 in latitude, no jump
        {-121.25, 38.5},                            // 4 -> 5: 0.625 in latitude, a jump
        {-121.25, 37.875}, {std::nan(""), 37.875},  // 5 -> 6 and 6 -> 7: not a number, no jump
        {-121.0, 37.875},
    };
    points.point_count = static_cast<std::int32_t>(track.size());
    for (std::size_t k = 0; k < track.size(); ++k) {
        points.xlon[k + 1] = track[k].first;
        points.ylat[k + 1] = track[k].second;
    }
    tool::Console console(nullptr);
    tool::jump_check(points, 0.25, console);
    EXPECT_EQ(console.kept(),
              crlf({" strange jump at 2 -120.5 38", " strange jump at 4 -121.25 38.5"}));
}

TEST(JumpCheck, ThreeRadiiInLongitude) {
    auto tables = std::make_unique<tool::Tables>();
    tool::TrackPoints& points = tables->points;
    const double r = 0.0009;
    points.point_count = 8;
    for (int k = 1; k <= 8; ++k) {
        points.xlon[k] = -121 + (k > 5 ? 3 * r : 0) + 0.0001 * k;
        points.ylat[k] = 38;
    }
    tool::Console console(nullptr);
    tool::jump_check(points, r, console);
    EXPECT_EQ(console.kept(),
              crlf({" strange jump at 5 " + text::free_number(points.xlon[5]) + " 38"}));
}

TEST(JumpCheck, SinglePointOrNotANumberRadiusReportsNothing) {
    auto tables = std::make_unique<tool::Tables>();
    tool::TrackPoints& points = tables->points;
    points.point_count = 1;
    points.xlon[1] = -121;
    points.xlon[2] = 50;  // past the last point: never looked at
    tool::Console console(nullptr);
    tool::jump_check(points, 0.0009, console);
    points.point_count = 2;
    tool::jump_check(points, std::nan(""), console);
    EXPECT_EQ(console.kept(), "");
}

}  // namespace
