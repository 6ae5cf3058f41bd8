// The survey's statistics, every expected value worked out by hand: great-circle steps on the
// sphere of 6371008.8 m, percentiles interpolated between the closest ranks, the time above a
// guideline value counted in track seconds, and the readings that count as drawn.
#include "tool/engine/survey_statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <numeric>
#include <random>
#include <vector>

namespace {

// One degree of a great circle on the sphere: 6371008.8 m x pi / 180.
constexpr double kDegreeM = 6371008.8 * std::numbers::pi / 180.0;

TEST(GreatCircle, StepsOnTheSphereOfTheEarthsMeanRadius) {
    const struct {
        double lat1, lon1, lat2, lon2, metres;
        const char* why;
    } cases[] = {
        {51.2, 4.4, 51.2, 4.4, 0, "no step"},
        {0, 0, 1, 0, kDegreeM, "a degree along a meridian"},
        {0, 10, 0, 11, kDegreeM, "a degree along the equator"},
        {0, 179.5, 0, -179.5, kDegreeM, "across the antimeridian the short way"},
        {60, 0, 60, 1, 55597.011, "a degree of longitude at 60 N: 2 R asin(cos 60 sin 0.5 deg)"},
        {0, 0, 0, 180, 6371008.8 * std::numbers::pi, "to the antipode, half the circle"},
        {-90, 0, 90, 0, 6371008.8 * std::numbers::pi, "pole to pole"},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(tool::great_circle_m(c.lat1, c.lon1, c.lat2, c.lon2), c.metres, 0.01) << c.why;
}

TEST(Percentile, InterpolatesBetweenTheClosestRanksAsNumPyDoes) {
    const struct {
        std::vector<double> sorted;
        double p, value;
        const char* why;
    } cases[] = {
        {{1, 2, 3, 4}, 0.5, 2.5, "rank 1.5: half-way between 2 and 3"},
        {{1, 2, 3, 4}, 0.05, 1.15, "rank 0.15"},
        {{1, 2, 3, 4}, 0.95, 3.85, "rank 2.85"},
        {{1, 2, 3, 4}, 0, 1, "the least"},
        {{1, 2, 3, 4}, 1, 4, "the greatest"},
        {{10, 20, 30, 40, 50}, 0.25, 20, "rank 1 exactly: no interpolation"},
        {{10, 20, 30, 40, 50}, 0.75, 40, "rank 3 exactly"},
        {{7}, 0.95, 7, "one reading is every percentile"},
        {{5, 5, 5, 9}, 0.5, 5, "rank 1.5 between equal values"},
        {{-4, 0, 6}, 0.25, -2, "rank 0.5 between a negative value and 0"},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(tool::percentile(c.sorted, c.p), c.value, 1e-12) << c.why;
}

tool::ClassifiedSample stretch(std::int32_t sample, float conc, std::int32_t first,
                               std::int32_t last) {
    return {sample, conc, conc, 1, first, last};
}

// Readings kept as a log's reader keeps them, in the order given: each at its second after the
// track's start, with its value and its sample.
struct Kept {
    float second, value;
    std::int32_t sample;
};
void keep_all(tool::SampleReadings& readings, std::initializer_list<Kept> kept) {
    for (const Kept& k : kept)
        readings.add(k.second, k.value, k.sample);
}

// The drawn readings in the order the writers visit them.
std::vector<tool::DrawnReading> drawn_readings(const tool::SampleReadings& readings,
                                               const std::vector<tool::ClassifiedSample>& drawn) {
    const tool::DrawnOrder order(readings, drawn);
    std::vector<tool::DrawnReading> found;
    order.visit(0, order.pieces(), [&](const tool::DrawnReading& d) { found.push_back(d); });
    EXPECT_EQ(found.size(), order.size());
    return found;
}

// Readings of unequal duration: 3 s of 10, 1 s of 30, 6 s of 25, and 2 s of no number.
// A reading is drawn at the point of its whole second, held within its stretch: before the
// first point or past the last it stands at that end, and a reading without a time at the first.
TEST(DrawnOrder, AReadingIsDrawnAtItsWholeSecondHeldWithinItsStretch) {
    const struct {
        float second;
        std::int32_t point;  // in the stretch of points 5 to 8
        const char* why;
    } cases[] = {
        {5.0f, 5, "on the first point"},
        {5.99f, 5, "within the first second"},
        {6.5f, 6, "within a second"},
        {7.9999f, 7, "just before the last point"},
        {8.0f, 8, "on the last point"},
        {8.7f, 8, "within the last second"},
        {40.0f, 8, "past the stretch: held at its last point"},
        {4.99f, 5, "before the stretch: held at its first point"},
        {-3.5f, 5, "before the track's start"},
        {std::nanf(""), 5, "no time"},
        {INFINITY, 5, "an infinite time"},
    };
    for (const auto& c : cases) {
        tool::SampleReadings readings;
        readings.add(c.second, 1.0f, 1);
        const std::vector<tool::ClassifiedSample> drawn{{1, 1.0f, 1.0f, 1, 5, 8}};
        const tool::DrawnOrder order(readings, drawn);
        std::vector<std::int32_t> points;
        order.visit(0, order.pieces(),
                    [&](const tool::DrawnReading& d) { points.push_back(d.point); });
        EXPECT_EQ(points, std::vector<std::int32_t>{c.point}) << c.why;
    }
}

TEST(TimeAbove, CountsTheSecondsOfStretchesStrictlyAboveEachValue) {
    const std::vector<tool::ClassifiedSample> drawn = {stretch(1, 10, 1, 3), stretch(2, 30, 4, 4),
                                                       stretch(3, 25, 5, 10),
                                                       stretch(4, std::nanf(""), 11, 12)};
    const std::vector<tool::Threshold> thresholds = {
        {25, "25"}, {20, "20"}, {5, "5"}, {30, "30"}, {-1, "-1"}};
    const std::vector<tool::TimeAbove> above = tool::time_above(drawn, thresholds);
    const struct {
        std::int64_t seconds;
        double share;
        const char* why;
    } expected[] = {
        {1, 1.0 / 12, "25 itself is not above 25: only the second of 30"},
        {7, 7.0 / 12, "30 for 1 s and 25 for 6 s"},
        {10, 10.0 / 12, "every number; the stretch of no number never counts"},
        {0, 0, "nothing above the highest value"},
        {10, 10.0 / 12, "a value below every reading"},
    };
    ASSERT_EQ(above.size(), std::size(expected));
    for (std::size_t i = 0; i < above.size(); ++i) {
        EXPECT_EQ(above[i].seconds, expected[i].seconds) << expected[i].why;
        EXPECT_DOUBLE_EQ(above[i].share, expected[i].share) << expected[i].why;
    }
    EXPECT_EQ(tool::time_above({}, thresholds).front().share, 0) << "no stretch: no share";
}

// A survey along the equator, a point each 0.001 degrees east, with a reader's kept readings.
class SurveyStatistics : public testing::Test {
  protected:
    void SetUp() override {
        points_->point_count = 6;
        for (std::int32_t k = 1; k <= 6; ++k) {
            points_->xlon[k] = 0.001 * (k - 1);
            points_->ylat[k] = 0;
        }
    }
    void keep(float second, float value, std::int32_t sample) {
        readings_.add(second, value, sample);
    }
    std::unique_ptr<tool::TrackPoints> points_ = std::make_unique<tool::TrackPoints>();
    tool::SampleReadings readings_;
};

// Two readings a sample. Sample 1 (points 1-2): 4 and 8; sample 2 (point 3): no number and 6;
// sample 3 is not drawn (its window holds no point), so its 100 and 100 do not count; sample 4
// (point 5): 2, and 10 placed at second 7, held to the stretch's point 5. Nine rows were read.
TEST_F(SurveyStatistics, OfTheDrawnReadingsOnly) {
    keep(1, 4, 1);
    keep(2, 8, 1);
    keep(3, std::nanf(""), 2);
    keep(3, 6, 2);
    keep(4, 100, 3);
    keep(4, 100, 3);
    keep(5, 2, 4);
    keep(7, 10, 4);
    const std::vector<tool::ClassifiedSample> drawn = {stretch(1, 6, 1, 2), stretch(2, 6, 3, 3),
                                                       stretch(4, 6, 5, 5)};
    const std::vector<tool::Threshold> thresholds = {{5, "5"}};
    const tool::SurveyStatistics stats =
        tool::survey_statistics({*points_, readings_, drawn, 9, thresholds});
    EXPECT_EQ(stats.read, 9);
    EXPECT_EQ(stats.drawn, 6);
    EXPECT_EQ(stats.skipped, 3);
    EXPECT_EQ(stats.non_finite, 1);
    EXPECT_EQ(stats.first, 1);
    EXPECT_EQ(stats.last, 5);
    // Drawn points 1, 2, 3 and 5: steps of 0.001, 0.001 and 0.002 degrees along the equator;
    // point 4 is no drawn point, point 6 beyond the last stretch.
    EXPECT_NEAR(stats.distance_m, 0.004 * kDegreeM, 1e-6);
    // The finite drawn readings 2, 4, 6, 8, 10: mean 6, squares 16 + 4 + 0 + 4 + 16 over 4.
    ASSERT_TRUE(stats.spread);
    const tool::Spread& s = *stats.spread;
    EXPECT_EQ(s.count, 5);
    EXPECT_DOUBLE_EQ(s.mean, 6);
    EXPECT_DOUBLE_EQ(s.sd, std::sqrt(10.0));
    EXPECT_EQ(s.min, 2);
    EXPECT_DOUBLE_EQ(s.p5, 2.4);  // rank 0.2
    EXPECT_EQ(s.p25, 4);
    EXPECT_EQ(s.p50, 6);
    EXPECT_EQ(s.p75, 8);
    EXPECT_DOUBLE_EQ(s.p95, 9.6);  // rank 3.8
    EXPECT_EQ(s.max, 10);
    ASSERT_EQ(stats.above.size(), 1u);
    EXPECT_EQ(stats.above[0].seconds, 4);  // every stretch is at 6: 2 + 1 + 1 seconds
    EXPECT_DOUBLE_EQ(stats.above[0].share, 1.0);
}

// Statistics of readings as written: 17.6 and 17.7 give a median of 17.65, not the 17.6500005
// of their single-precision values.
TEST_F(SurveyStatistics, TakeTheReadingsAsTheyWereWritten) {
    keep(1, 17.6f, 1);
    keep(2, 17.7f, 2);
    const std::vector<tool::ClassifiedSample> drawn = {stretch(1, 17.6f, 1, 1),
                                                       stretch(2, 17.7f, 2, 2)};
    const tool::SurveyStatistics stats =
        tool::survey_statistics({*points_, readings_, drawn, 2, {}});
    ASSERT_TRUE(stats.spread);
    EXPECT_DOUBLE_EQ(stats.spread->p50, 17.65);
    EXPECT_DOUBLE_EQ(stats.spread->mean, 17.65);
    EXPECT_DOUBLE_EQ(stats.spread->min, 17.6);
}

TEST_F(SurveyStatistics, WithoutANumberOrADrawnReading) {
    const std::vector<tool::ClassifiedSample> drawn = {stretch(1, std::nanf(""), 1, 2)};
    keep(1, std::nanf(""), 1);
    keep(2, INFINITY, 1);
    const tool::SurveyStatistics some =
        tool::survey_statistics({*points_, readings_, drawn, 2, {}});
    EXPECT_EQ(some.drawn, 2);
    EXPECT_EQ(some.non_finite, 2) << "not a number and an infinity are both counted";
    EXPECT_FALSE(some.spread) << "and never used";
    EXPECT_EQ(some.first, 1);

    readings_.clear();
    const tool::SurveyStatistics none = tool::survey_statistics({*points_, readings_, {}, 3, {}});
    EXPECT_EQ(none.drawn, 0);
    EXPECT_EQ(none.skipped, 3);
    EXPECT_FALSE(none.first);
    EXPECT_FALSE(none.spread);
    EXPECT_EQ(none.distance_m, 0);
}

TEST_F(SurveyStatistics, OneReadingHasNoSampleDeviation) {
    keep(1, 5, 1);
    const std::vector<tool::ClassifiedSample> drawn = {stretch(1, 5, 1, 1)};
    const tool::SurveyStatistics stats =
        tool::survey_statistics({*points_, readings_, drawn, 1, {}});
    ASSERT_TRUE(stats.spread);
    EXPECT_TRUE(std::isnan(stats.spread->sd));
    EXPECT_EQ(stats.spread->p95, 5);
    EXPECT_EQ(stats.distance_m, 0) << "a single drawn point makes no step";
}

// A point the track could not place is no step of the route: the step runs on from the point
// before it to the next placed point.
TEST_F(SurveyStatistics, StepsOverAPointWithoutAPosition) {
    points_->xlon[3] = std::nan("");
    const std::vector<tool::ClassifiedSample> drawn = {stretch(1, 1, 1, 6)};
    EXPECT_NEAR(tool::route_distance_m(*points_, drawn), 0.005 * kDegreeM, 1e-6);
}

// The first and last drawn readings in time order give the first and last time: samples that
// were not drawn at either end do not count, a reading is at the point of its whole second held
// within its stretch, and a log out of time order is looked at in time order, not as kept.
TEST_F(SurveyStatistics, FirstAndLastOfTheDrawnReadingsInTimeOrder) {
    const struct {
        std::vector<Kept> kept;
        std::vector<tool::ClassifiedSample> drawn;
        std::int32_t first, last;
        const char* why;
    } cases[] = {
        {{{1, 1, 1},
          {1.5f, 1, 1},
          {2, 1, 2},
          {2.5f, 1, 2},
          {3, 1, 3},
          {3.5f, 1, 3},
          {5, 1, 4},
          {5.5f, 1, 4},
          {6, 1, 5}},
         {stretch(2, 1, 2, 2), stretch(3, 1, 3, 4), stretch(4, 1, 5, 6)},
         2,
         5,
         "in time order, samples 1 and 5 not drawn; second 5.5 is at point 5 of the stretch 5-6"},
        {{{3, 1, 1}, {1.5f, 1, 1}, {5.5f, 1, 2}, {4, 1, 2}, {2, 1, 3}},
         {stretch(1, 1, 1, 3), stretch(2, 1, 4, 6)},
         1,
         5,
         "out of time order: seconds 1.5 (point 1) and 5.5 (point 5) are kept second and third; "
         "sample 3 is not drawn"},
        {{{0.5f, 1, 1}, {9, 1, 1}}, {stretch(1, 1, 2, 4)}, 2, 4, "both held within the stretch"},
    };
    for (const auto& c : cases) {
        tool::SampleReadings readings;
        for (const Kept& k : c.kept)
            readings.add(k.second, k.value, k.sample);
        const tool::SurveyStatistics stats = tool::survey_statistics(
            {*points_, readings, c.drawn, static_cast<std::int64_t>(c.kept.size()), {}});
        EXPECT_EQ(stats.first, c.first) << c.why;
        EXPECT_EQ(stats.last, c.last) << c.why;
    }
}

// The haversine as first written, kept as the reference: each step's two cosines found afresh.
double literal_great_circle_m(double lat1, double lon1, double lat2, double lon2) {
    const auto radians = [](double degrees) { return degrees * std::numbers::pi / 180.0; };
    const double dlat = radians(lat2 - lat1), dlon = radians(lon2 - lon1);
    const double a =
        std::sin(dlat / 2) * std::sin(dlat / 2) +
        std::cos(radians(lat1)) * std::cos(radians(lat2)) * std::sin(dlon / 2) * std::sin(dlon / 2);
    return 2 * 6371008.8 * std::asin(std::min(1.0, std::sqrt(a)));
}

// The route's length as first found, kept as the reference: the great-circle step from each
// drawn, placed point to the next, summed in track order. The route's own sum shares each
// point's cosine between its two steps and must give the same bits, as must each step alone.
TEST(RouteDistance, HasTheBitsOfTheSumOfGreatCircleSteps) {
    const auto points = std::make_unique<tool::TrackPoints>();
    points->point_count = 2000;
    std::mt19937 engine(20240515);
    std::uniform_real_distribution<double> step(-0.0004, 0.0006);
    double lat = 51.2, lon = 4.4;
    for (std::int32_t k = 1; k <= points->point_count; ++k) {
        lat += step(engine);
        lon += step(engine);
        points->ylat[k] = lat;
        points->xlon[k] = k % 97 == 0 ? std::nan("") : lon;  // now and then a point without one
    }
    // Stretches of one to five points, one in four not drawn.
    std::vector<tool::ClassifiedSample> drawn;
    std::vector<bool> on_route(static_cast<std::size_t>(points->point_count) + 1, false);
    for (std::int32_t k = 1, sample = 1; k <= points->point_count; ++sample) {
        const std::int32_t last = std::min(k + sample % 5, points->point_count);
        if (sample % 4 != 0) {
            drawn.push_back(stretch(sample, 1, k, last));
            for (std::int32_t p = k; p <= last; ++p)
                on_route[static_cast<std::size_t>(p)] = true;
        }
        k = last + 1;
    }
    double metres = 0;
    std::int32_t previous = 0;
    for (std::int32_t k = 1; k <= points->point_count; ++k) {
        if (!on_route[static_cast<std::size_t>(k)] || std::isnan(points->xlon[k])) continue;
        if (previous != 0) {
            const double step = literal_great_circle_m(
                points->ylat[previous], points->xlon[previous], points->ylat[k], points->xlon[k]);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(
                          tool::great_circle_m(points->ylat[previous], points->xlon[previous],
                                               points->ylat[k], points->xlon[k])),
                      std::bit_cast<std::uint64_t>(step))
                << "the step to point " << k;
            metres += step;
        }
        previous = k;
    }
    ASSERT_GT(metres, 0);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(tool::route_distance_m(*points, drawn)),
              std::bit_cast<std::uint64_t>(metres));
}

TEST(DrawnReadings, InTimeOrderEachAtItsPointWithinItsStretch) {
    tool::SampleReadings readings;
    // Read in this order: a log whose rows are out of time order (the legacy reader keeps them
    // as read), and two readings of one second.
    keep_all(readings, {{12.5f, 1, 2}, {10, 2, 1}, {12, 3, 2}, {11, 4, 1}, {12, 5, 2}, {30, 6, 9}});
    const std::vector<tool::ClassifiedSample> drawn = {stretch(1, 0, 10, 11),
                                                       stretch(2, 0, 12, 14)};
    const std::vector<tool::DrawnReading> found = drawn_readings(readings, drawn);
    const struct {
        std::size_t reading, stretch;
        std::int32_t point;
    } expected[] = {
        {1, 0, 10},  // second 10
        {3, 0, 11},  // second 11
        {2, 1, 12},  // second 12, read before ...
        {4, 1, 12},  // ... the other of second 12
        {0, 1, 12},  // second 12.5: the point of its whole second
    };
    ASSERT_EQ(found.size(), std::size(expected)) << "sample 9 is not drawn";
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].reading, expected[i].reading) << i;
        EXPECT_EQ(found[i].stretch, expected[i].stretch) << i;
        EXPECT_EQ(found[i].point, expected[i].point) << i;
    }
}

// A log in time order is visited as it was kept, the undrawn samples' readings left out; its
// pieces, visited one range after another, give the same readings as the whole. Navg 2: samples
// 1 to 4, sample 2 not drawn, sample 4's second reading placed past its stretch.
TEST(DrawnReadings, ALogInTimeOrderVisitedInPieces) {
    tool::SampleReadings readings;
    keep_all(readings, {{1, 10, 1},
                        {1.5f, 11, 1},
                        {2, 12, 2},
                        {2.5f, 13, 2},
                        {3, 14, 3},
                        {3, 15, 3},
                        {4, 16, 4},
                        {9.5f, 17, 4}});
    const std::vector<tool::ClassifiedSample> drawn = {stretch(1, 0, 1, 1), stretch(3, 0, 3, 3),
                                                       stretch(4, 0, 4, 6)};
    const tool::DrawnOrder order(readings, drawn);
    EXPECT_EQ(order.size(), 6u);
    EXPECT_EQ(order.pieces(), 4u) << "one piece a sample's run of readings";
    const struct {
        std::uint32_t reading, stretch;
        std::int32_t point;
    } expected[] = {
        {0, 0, 1}, {1, 0, 1},  // sample 1 at point 1
        {4, 1, 3}, {5, 1, 3},  // sample 3, two readings of one second
        {6, 2, 4}, {7, 2, 6},  // sample 4: second 9.5 held to the stretch's last point, 6
    };
    for (std::size_t split = 0; split <= order.pieces(); ++split) {
        std::vector<tool::DrawnReading> found;
        const auto keep = [&](const tool::DrawnReading& d) { found.push_back(d); };
        order.visit(0, split, keep);
        order.visit(split, order.pieces(), keep);
        ASSERT_EQ(found.size(), std::size(expected)) << "split at " << split;
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].reading, expected[i].reading) << split << " " << i;
            EXPECT_EQ(found[i].stretch, expected[i].stretch) << split << " " << i;
            EXPECT_EQ(found[i].point, expected[i].point) << split << " " << i;
        }
    }
}

// A reading without a time is no reading in time order: the readings are sorted, and it stays
// at its stretch's first point, after the readings of earlier points.
TEST(DrawnReadings, AReadingWithoutATimeStandsAtItsStretchsFirstPoint) {
    tool::SampleReadings readings;
    keep_all(readings, {{1, 10, 1}, {2, 11, 1}, {NAN, 12, 2}, {3, 13, 2}});
    const std::vector<tool::ClassifiedSample> drawn = {stretch(1, 0, 1, 2), stretch(2, 0, 3, 4)};
    const std::vector<tool::DrawnReading> found = drawn_readings(readings, drawn);
    ASSERT_EQ(found.size(), 4u);
    const std::uint32_t order[] = {0, 1, 2, 3};
    const std::int32_t points[] = {1, 2, 3, 3};
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].reading, order[i]) << i;
        EXPECT_EQ(found[i].point, points[i]) << i;
    }
}

// The spread as it was first found, kept here as the reference: every finite drawn reading as
// written, sorted, summed in that order, each percentile read off the sorted list.
double as_written(float v) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    double written = 0;
    std::from_chars(text, end, written);
    return written;
}

tool::Spread sorted_spread(const std::vector<float>& readings) {
    std::vector<double> values;
    for (const float v : readings)
        if (std::isfinite(v)) values.push_back(as_written(v));
    std::sort(values.begin(), values.end());
    tool::Spread s;
    const auto n = static_cast<std::int64_t>(values.size());
    s.count = n;
    s.mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(n);
    double squares = 0;
    for (const double v : values)
        squares += (v - s.mean) * (v - s.mean);
    s.sd = n > 1 ? std::sqrt(squares / static_cast<double>(n - 1)) : std::nan("");
    s.min = values.front();
    s.max = values.back();
    s.p5 = tool::percentile(values, 0.05);
    s.p25 = tool::percentile(values, 0.25);
    s.p50 = tool::percentile(values, 0.50);
    s.p75 = tool::percentile(values, 0.75);
    s.p95 = tool::percentile(values, 0.95);
    return s;
}

std::uint64_t bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

// The spread found from the values' counts has the very bits of the sorted reference, whatever
// the values, their ties and the order the log gave them in: values of a decimal or two (a few
// hundred of them, each many times over), values of every magnitude (more distinct values than
// are counted, so they are gathered and sorted), negative ones, a handful, a single one. Ten
// readings a sample, one sample in seven not drawn, the readings in time order or shuffled.
TEST(SurveySpread, FromCountsHasTheBitsOfTheSortedReadings) {
    std::mt19937 engine(20240515);
    const auto decimal = [&](int lowest, int highest, double scale) {
        return [&engine, lowest, highest, scale] {
            return static_cast<float>(std::uniform_int_distribution<int>(lowest, highest)(engine) /
                                      scale);
        };
    };
    const auto any_magnitude = [&] {
        const double exponent = std::uniform_real_distribution<double>(-3, 6)(engine);
        const double sign = engine() % 2 == 0 ? 1 : -1;
        return static_cast<float>(sign * std::pow(10.0, exponent));
    };
    const struct {
        std::size_t count;
        std::function<float()> value;
        bool shuffled;
        const char* why;
    } cases[] = {
        {40000, decimal(0, 999, 10), false, "a day's readings of one decimal, many ties"},
        {40000, decimal(-500, 2500, 100), true, "two decimals, negative ones, out of order"},
        {150000, any_magnitude, false, "more distinct values than are counted"},
        {150000, any_magnitude, true, "the same out of order"},
        {7, decimal(0, 3, 1), false, "a handful, nearly all alike"},
        {1, decimal(5, 5, 1), false, "a single reading"},
        {2, decimal(17, 18, 1), true, "two"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<float> values(c.count), seconds(c.count);
        for (std::size_t i = 0; i < c.count; ++i) {
            values[i] = c.value();
            seconds[i] = static_cast<float>(i / 10 + 1);
        }
        std::vector<std::size_t> kept_order(c.count);
        std::iota(kept_order.begin(), kept_order.end(), std::size_t{0});
        if (c.shuffled) std::shuffle(kept_order.begin(), kept_order.end(), engine);
        tool::SampleReadings readings;
        for (const std::size_t i : kept_order)
            readings.add(seconds[i], values[i], static_cast<std::int32_t>(i / 10 + 1));
        std::vector<tool::ClassifiedSample> drawn;
        std::vector<float> drawn_values;
        const auto samples = static_cast<std::int32_t>((c.count + 9) / 10);
        for (std::int32_t k = 1; k <= samples; ++k)
            if (k % 7 != 3) drawn.push_back(stretch(k, 1, k, k));
        for (std::size_t i = 0; i < c.count; ++i)
            if (static_cast<std::int32_t>(i / 10 + 1) % 7 != 3) drawn_values.push_back(values[i]);

        const auto points = std::make_unique<tool::TrackPoints>();
        const tool::SurveyStatistics stats = tool::survey_statistics(
            {*points, readings, drawn, static_cast<std::int64_t>(c.count), {}});
        ASSERT_TRUE(stats.spread);
        const tool::Spread& got = *stats.spread;
        const tool::Spread want = sorted_spread(drawn_values);
        EXPECT_EQ(got.count, want.count);
        const struct {
            double got, want;
            const char* name;
        } figures[] = {
            {got.mean, want.mean, "mean"}, {got.sd, want.sd, "sd"},    {got.min, want.min, "min"},
            {got.p5, want.p5, "p5"},       {got.p25, want.p25, "p25"}, {got.p50, want.p50, "p50"},
            {got.p75, want.p75, "p75"},    {got.p95, want.p95, "p95"}, {got.max, want.max, "max"}};
        for (const auto& f : figures)
            EXPECT_EQ(bits(f.got), bits(f.want)) << f.name << ": " << f.got << " for " << f.want;
    }
}

}  // namespace
