// Smoothing over the box of deg100m around each point, the colour classes, and the grid that
// must give the scan's values to the last bit on any survey, however odd.
#include "tool/engine/smoothing.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "literal.h"
#include "tool/engine/smoothing_grid.h"
#include "tool/engine/smoothing_radius.h"
#include "tool_process.h"

namespace tool {
// The form's name in test names and messages.
void PrintTo(Lanes lanes, std::ostream* out) {
    static const char* const names[] = {"scalar", "sse2", "avx2", "widest"};
    *out << names[static_cast<int>(lanes)];
}
}  // namespace tool

namespace {

using testing_support::crlf;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Point {
    double lon, lat;
    std::int32_t sample;  // sample_of_point
};

// Tables holding the given points and samples (conc and start_second of samples 1, 2, ...).
std::unique_ptr<tool::Tables> survey(const std::vector<Point>& track,
                                     const std::vector<float>& conc,
                                     const std::vector<float>& start_second = {}) {
    auto tables = std::make_unique<tool::Tables>();
    tables->points.point_count = static_cast<std::int32_t>(track.size());
    for (std::size_t k = 0; k < track.size(); ++k) {
        tables->points.xlon[k + 1] = track[k].lon;
        tables->points.ylat[k + 1] = track[k].lat;
        tables->points.sample_of_point[k + 1] = track[k].sample;
    }
    tables->samples.sample_count = static_cast<std::int32_t>(conc.size());
    for (std::size_t i = 0; i < conc.size(); ++i)
        tables->samples.conc[i + 1] = conc[i];
    for (std::size_t i = 0; i < start_second.size(); ++i)
        tables->samples.start_second[i + 1] = start_second[i];
    return tables;
}

float scan(const tool::Tables& t, std::int32_t k, double r) {
    return tool::smooth_conc(k, t.points.point_count, r, t.points.xlon.data(), t.points.ylat.data(),
                             t.samples.sample_count, t.samples.conc.data(),
                             t.points.sample_of_point.data());
}

std::uint32_t bits(float v) {
    return std::bit_cast<std::uint32_t>(v);
}

// ---- smooth_conc -------------------------------------------------------------------------------

// Odd boxes, and what point 1 takes from them: the scan and every form of the grid must agree.
struct BoxCase {
    const char* why;
    std::vector<Point> track;
    std::vector<float> conc;
    double r;
    float expected;  // at point 1
};

const std::vector<BoxCase>& box_cases() {
    static const std::vector<BoxCase> cases = {
        {"only its own sample in the box", {{0, 0, 1}, {1, 0, 2}}, {5, 7}, 0.25, 5},
        {"no sampled point in the box, itself not sampled", {{0, 0, 0}, {1, 1, 1}}, {5}, 0.25, 0},
        {"a point exactly the radius away on both axes is inside",
         {{0, 0, 1}, {0.25, -0.25, 2}},
         {5, 7},
         0.25,
         6},
        {"just past the radius on one axis is outside",
         {{0, 0, 1}, {0.25, std::nextafter(0.25, 1.0), 2}},
         {5, 7},
         0.25,
         5},
        {"an unsampled point itself still averages its neighbours",
         {{0, 0, 0}, {0.1, 0.1, 1}, {-0.1, 0, 2}},
         {3, 6},
         0.25,
         4.5},
        {"a sample counts once for each of its points in the box",
         {{0, 0, 1}, {0.1, 0, 1}, {0.2, 0, 1}, {0, 0.1, 2}},
         {2, 6},
         0.25,
         3},
        {"a neighbour with no number for a coordinate never qualifies",
         {{0, 0, 1}, {kNaN, 0, 2}, {0, kInf, 2}},
         {5, 7},
         0.25,
         5},
        {"a point with no number for a coordinate has nothing in its box",
         {{kNaN, 0, 1}, {0, 0, 2}},
         {5, 7},
         0.25,
         0},
        {"the sum is single precision, formed in point order",
         {{0, 0, 1}, {0, 0, 2}, {0, 0, 3}},
         {1e8f, 1, -1e8f},
         0.25,
         0},
        {"radius 0 keeps only points at the same place",
         {{0.5, 0.5, 1}, {0.5, 0.5, 2}, {0.5, std::nextafter(0.5, 1.0), 3}},
         {1, 2, 100},
         0,
         1.5},
        {"a negative radius holds nothing, not even the point itself", {{0, 0, 1}}, {5}, -1, 0},
        {"a radius that is not a number holds nothing", {{0, 0, 1}}, {5}, kNaN, 0},
        {"coordinates whose differences from the far end of the track overflow",
         {{0.85e308, 0, 0}, {0.5e308, 0, 1}, {-1e308, 0, 2}},
         {7, 5},
         0.4e308,
         7},
        {"the same in latitude",
         {{0, 0.85e308, 0}, {0, 0.5e308, 1}, {0, -1e308, 2}},
         {7, 5},
         0.4e308,
         7},
        {"an infinite radius holds every point with finite coordinates",
         {{0, 0, 1}, {1e300, -1e300, 2}, {kNaN, 0, 2}},
         {4, 8},
         kInf,
         6},
    };
    return cases;
}

TEST(SmoothConc, BoxCases) {
    for (const BoxCase& c : box_cases()) {
        SCOPED_TRACE(c.why);
        const auto t = survey(c.track, c.conc);
        EXPECT_EQ(bits(scan(*t, 1, c.r)), bits(c.expected)) << scan(*t, 1, c.r);
    }
}

// ---- The grid's forms of lanes -----------------------------------------------------------------

const char* why_unsupported(tool::Lanes lanes) {
    switch (lanes) {
        case tool::Lanes::sse2:
            return "this build has no SSE2 lanes: they are built for x86 processors only";
        case tool::Lanes::avx2:
            return "AVX2 lanes need an x86-64 build and a processor with AVX2; here one is missing";
        default:
            return "every build runs this form";
    }
}

// Every form of lanes, run where this build and processor can, else skipped with the reason.
class SmootherLanes : public testing::TestWithParam<tool::Lanes> {
  protected:
    void SetUp() override {
        if (!tool::lanes_supported(GetParam())) GTEST_SKIP() << why_unsupported(GetParam());
    }
};

TEST(SmootherLanesChoice, AFormTheProcessorLacksGivesWayToTheWidestNarrowerOne) {
    struct Case {
        tool::Lanes asked;
        std::vector<tool::Lanes> widest_first;  // what may run, in order of preference
    };
    const std::vector<Case> cases = {
        {tool::Lanes::widest, {tool::Lanes::avx2, tool::Lanes::sse2, tool::Lanes::scalar}},
        {tool::Lanes::avx2, {tool::Lanes::avx2, tool::Lanes::sse2, tool::Lanes::scalar}},
        {tool::Lanes::sse2, {tool::Lanes::sse2, tool::Lanes::scalar}},
        {tool::Lanes::scalar, {tool::Lanes::scalar}},
    };
    const auto t = survey({{0, 0, 1}}, {5});
    for (const Case& c : cases) {
        tool::Lanes expected = tool::Lanes::widest;  // never what runs
        for (tool::Lanes lanes : c.widest_first)
            if (tool::lanes_supported(lanes)) {
                expected = lanes;
                break;
            }
        const tool::Smoother smoother(t->points, t->samples, 0.25, c.asked);
        EXPECT_EQ(smoother.lanes(), expected) << "asked for " << testing::PrintToString(c.asked);
    }
    EXPECT_TRUE(tool::lanes_supported(tool::Lanes::scalar)) << "plain C++ runs everywhere";
}

TEST_P(SmootherLanes, RunsTheFormAskedFor) {
    // Otherwise every test below would check one form under three names.
    const auto t = survey({{0, 0, 1}}, {5});
    EXPECT_EQ(tool::Smoother(t->points, t->samples, 0.25, GetParam()).lanes(), GetParam());
}

TEST_P(SmootherLanes, BoxCases) {
    for (const BoxCase& c : box_cases()) {
        SCOPED_TRACE(c.why);
        const auto t = survey(c.track, c.conc);
        tool::Smoother smoother(t->points, t->samples, c.r, GetParam());
        EXPECT_EQ(bits(smoother.point_value(1)), bits(c.expected)) << smoother.point_value(1);
    }
}

TEST_P(SmootherLanes, SixteenPointsCloseTogetherEachKeepTheirOwnLane) {
    // Points 1..16 a 64th apart along a parallel (close enough to be smoothed as one group, two
    // with eight lanes), concentration 0; points 17..32 each exactly the radius 1 east of one
    // of them, concentration 1. Point k (k = 1..16) sees all of 1..16 and the edge points of
    // 1..k, so each lane has its own count and sum: a lane that took another's would show.
    std::vector<Point> track;
    for (int k = 0; k < 16; ++k)
        track.push_back({k / 64.0, 0, 1});
    for (int k = 0; k < 16; ++k)
        track.push_back({k / 64.0 + 1.0, 0, 2});
    const auto t = survey(track, {0, 1});
    tool::Smoother smoother(t->points, t->samples, 1.0, GetParam());
    for (int k = 1; k <= 16; ++k) {
        const float expected = static_cast<float>(k) / static_cast<float>(16 + k);
        EXPECT_EQ(bits(smoother.point_value(k)), bits(expected))
            << "point " << k << ": " << smoother.point_value(k);
        EXPECT_EQ(bits(scan(*t, k, 1.0)), bits(expected)) << "point " << k;
    }
    for (int k = 17; k <= 32; ++k)
        EXPECT_EQ(bits(smoother.point_value(k)), bits(scan(*t, k, 1.0))) << "point " << k;
}

INSTANTIATE_TEST_SUITE_P(Forms, SmootherLanes,
                         testing::Values(tool::Lanes::scalar, tool::Lanes::sse2, tool::Lanes::avx2),
                         [](const testing::TestParamInfo<tool::Lanes>& info) {
                             return testing::PrintToString(info.param);
                         });

// ---- One grid for the species of a run --------------------------------------------------------

// Points half a degree apart along the equator, then one alone at 3; radius 1, so point 1 holds
// points 1 to 3 (point 3 exactly on its edge). The first species reads 10, 20 and 40 on samples 1
// (points 1, 2) and 2 (points 3, 4), point 5 having no sample: point 1 smooths to
// (10 + 10 + 20) / 3.
std::unique_ptr<tool::Tables> first_species() {
    return survey({{0, 0, 1}, {0.5, 0, 1}, {1.0, 0, 2}, {1.5, 0, 2}, {3, 0, 0}}, {10, 20, 40});
}

// The next species smooths on the first one's grid only when its samples fall on the same
// points of the same track at the same radius; wherever they differ the grid is built again, and
// every value is the scan's either way. A grid wrongly kept would count a point that no longer
// has a sample, or miss one that gained one.
TEST(SmoothingCache, AGridServesTheNextSpeciesOnlyWhereItsSamplesFallAlike) {
    struct Case {
        const char* why;
        std::function<void(tool::Tables&)> next;  // the next species, from the first
        double r;
        bool kept;
        float point1;  // the next species' value at point 1, by hand
    };
    const std::vector<Case> cases = {
        {"other readings on the same samples", [](tool::Tables& t) { t.samples.conc[1] = 4; }, 1.0,
         true, (4.0f + 4.0f + 20.0f) / 3.0f},
        {"point 3 has no sample (its reading unreadable for this species)",
         [](tool::Tables& t) { t.points.sample_of_point[3] = 0; }, 1.0, false, 10.0f},
        {"point 5 gained a sample", [](tool::Tables& t) { t.points.sample_of_point[5] = 3; }, 1.0,
         false, 40.0f / 3.0f},
        {"point 3 moved beyond the edge", [](tool::Tables& t) { t.points.xlon[3] = 1.0625; }, 1.0,
         false, 10.0f},
        {"a narrower radius", [](tool::Tables&) {}, 0.5, false, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        tool::SmoothingCache kept;
        const auto first = first_species();
        tool::Smoother one(first->points, first->samples, 1.0, tool::Lanes::widest, &kept);
        EXPECT_EQ(bits(one.point_value(1)), bits(40.0f / 3.0f));
        auto next = first_species();
        c.next(*next);
        tool::Smoother two(next->points, next->samples, c.r, tool::Lanes::widest, &kept);
        EXPECT_EQ(kept.grids_built(), c.kept ? 1 : 2);
        EXPECT_EQ(bits(two.point_value(1)), bits(c.point1)) << two.point_value(1);
        for (std::int32_t k = 1; k <= next->points.point_count; ++k)
            EXPECT_EQ(bits(two.point_value(k)), bits(scan(*next, k, c.r))) << "point " << k;
    }
}

// ---- Maximum and class passes ------------------------------------------------------------------

struct Classified {
    std::vector<tool::ClassifiedSample> samples;
    std::string console;
};

// Thread counts the passes are run with: one (the points smoothed as the samples ask for them),
// two, and more than the cells of a small survey can keep busy.
constexpr int kThreadCounts[] = {1, 2, 3, 7};

Classified classify_fast(const tool::Tables& t, double r, int threads = 1) {
    Classified out;
    tool::Console console(nullptr);
    tool::smooth_and_classify(t.points, t.samples, r, tool::ScaleChoice{}, threads, console,
                              [&](const tool::ClassifiedSample& s) { out.samples.push_back(s); });
    out.console = console.kept();
    return out;
}

Classified classify_literal(const tool::Tables& t, double r) {
    Classified out;
    tool::Console console(nullptr);
    reference::literal_smooth_and_classify(
        t.points, t.samples, r, tool::ScaleChoice{}, 1, console,
        [&](const tool::ClassifiedSample& s) { out.samples.push_back(s); });
    out.console = console.kept();
    return out;
}

void expect_same(const std::vector<tool::ClassifiedSample>& got,
                 const std::vector<tool::ClassifiedSample>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("placemark " + std::to_string(i + 1));
        EXPECT_EQ(got[i].sample, want[i].sample);
        EXPECT_EQ(bits(got[i].conc), bits(want[i].conc));
        EXPECT_EQ(bits(got[i].smoothed), bits(want[i].smoothed))
            << got[i].smoothed << " " << want[i].smoothed;
        EXPECT_EQ(got[i].colour_class, want[i].colour_class);
        EXPECT_EQ(got[i].first, want[i].first);
        EXPECT_EQ(got[i].last, want[i].last);
    }
}

TEST(SmoothAndClassify, InvalidAndEmptySamplesDrawNothingButFeedTheirNeighbours) {
    // Radius 0.25 along a line of longitude steps:
    //   point 1 (sample 1, starts at 0: invalid) lies exactly 0.25 from point 2;
    //   points 2, 3 sample 2; sample 3 starts where sample 4 does: an empty stretch;
    //   points 4, 5, 6 sample 4, a quarter apart, so 4 and 6 do not see each other;
    //   point 7 (sample 5, its range reaches point 8, past the track: invalid) feeds point 6;
    //   sample 6 is the last and has no window.
    const auto t = survey(
        {{0, 0, 1}, {0.25, 0, 2}, {2, 0, 2}, {4, 0, 4}, {4.25, 0, 4}, {4.5, 0, 4}, {4.75, 0, 5}},
        {10, 20, 99, 40, 100, 5}, {0, 2, 4, 4, 7, 9});
    // Point values: 1 -> 15, 2 -> 15, 3 -> 20, 4 -> 40, 5 -> 40, 6 -> (40 + 40 + 100) / 3 = 60.
    // Sample 2: (15 + 20) / 2 = 17.5. Sample 4: (40 + 40 + 60) / 3 = 140 / 3 in single precision.
    const float s4 = 140.0f / 3.0f;
    const std::vector<tool::ClassifiedSample> want = {{2, 20, 17.5f, 4, 2, 3},
                                                      {4, 40, s4, 10, 4, 6}};
    const std::string console =
        crlf({" max smoothed concentration: " + text::free_number(s4), " sample 2 20 17.5",
              " sample 4 40 " + text::free_number(s4)});
    for (int threads : kThreadCounts) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        const Classified fast = classify_fast(*t, 0.25, threads);
        expect_same(fast.samples, want);
        EXPECT_EQ(fast.console, console);
    }
    const Classified literal = classify_literal(*t, 0.25);
    expect_same(literal.samples, want);
    EXPECT_EQ(literal.console, console);
}

TEST(SmoothAndClassify, ZeroMaximumPutsZeroInTheTopClassAndNegativesInTheFirst) {
    const auto t = survey({{0, 0, 1}, {0, 0, 1}, {5, 0, 2}}, {0, -3, 1}, {1, 3, 4});
    const Classified fast = classify_fast(*t, 0.25);
    expect_same(fast.samples, {{1, 0, 0, 10, 1, 2}, {2, -3, -3, 1, 3, 3}});
    EXPECT_EQ(fast.console,
              crlf({" max smoothed concentration: 0", " sample 1 0 0", " sample 2 -3 -3"}));
}

TEST(SmoothAndClassify, NotANumberSampleIsTopClassAndNeverTheMaximum) {
    const auto t =
        survey({{0, 0, 1}, {5, 0, 2}, {9, 0, 3}}, {std::nanf(""), 4, 2, 0}, {1, 2, 3, 4});
    const Classified fast = classify_fast(*t, 0.25);
    expect_same(
        fast.samples,
        {{1, std::nanf(""), std::nanf(""), 10, 1, 1}, {2, 4, 4, 10, 2, 2}, {3, 2, 2, 6, 3, 3}});
    EXPECT_EQ(fast.console, crlf({" max smoothed concentration: 4", " sample 1 NaN NaN",
                                  " sample 2 4 4", " sample 3 2 2"}));
}

TEST(SmoothAndClassify, NoValidSampleGivesAZeroMaximumAndNoLines) {
    const std::vector<std::vector<float>> offsets = {{}, {3}, {0, 2}, {-4, 2}, {2, 9}};
    for (const auto& start_second : offsets) {
        const auto t = survey({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                              std::vector<float>(start_second.size(), 1.0f), start_second);
        const Classified fast = classify_fast(*t, 0.25);
        EXPECT_TRUE(fast.samples.empty());
        EXPECT_EQ(fast.console, crlf({" max smoothed concentration: 0"}));
    }
}

// With no smoothing each sample keeps its own reading to the last bit, even where a box of 0
// would hold other samples' points at the same spot, and where averaging its own points would
// not give it back: 0.9 summed three times in single precision and divided by 3 is 0.89999992.
TEST(SmoothAndClassify, RadiusZeroKeepsEachSamplesOwnReading) {
    // Four points at one spot: sample 1 on points 1 to 3, sample 2 on point 4, sample 3 last.
    const auto t =
        survey({{-121.5, 38.25, 1}, {-121.5, 38.25, 1}, {-121.5, 38.25, 1}, {-121.5, 38.25, 2}},
               {0.9f, 5, 7}, {1, 4, 5});
    // 0.9 of the maximum 5: bounds 0.5, 1.0, ...: class 2; 5 is the top class.
    const std::vector<tool::ClassifiedSample> want = {{1, 0.9f, 0.9f, 2, 1, 3},
                                                      {2, 5, 5, 10, 4, 4}};
    const std::string console = crlf(
        {" max smoothed concentration: 5",
         " sample 1 " + text::free_number(0.9f) + " " + text::free_number(0.9f), " sample 2 5 5"});
    for (int threads : kThreadCounts) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        const Classified fast = classify_fast(*t, 0, threads);
        expect_same(fast.samples, want);
        EXPECT_EQ(fast.console, console);
    }
    const Classified literal = classify_literal(*t, 0);
    expect_same(literal.samples, want);
    EXPECT_EQ(literal.console, console);
}

// A surveyor's radius of 350 m at 38.25 N: a point exactly that many degrees east or north is in
// the box, one a hair further west or south is out. The degrees are a difference of two
// single-precision latitudes, so adding them to the spot's coordinates is exact.
TEST(SmoothAndClassify, TheSurveyorsRadiusHoldsPointsOnItsEdgeAndNoneBeyond) {
    const double x0 = -121.5, y0 = 38.25;
    const auto where = survey({{x0, y0, 0}}, {});
    const double r = tool::smoothing_radius(where->points, 350);
    // 350 m of meridian are 0.00315 degrees; the cone's scale here makes them some 3 % more.
    ASSERT_GT(r, 0.0031);
    ASSERT_LT(r, 0.0033);
    // Sample 1: the spot, 10. Sample 2: r east and r north, 20 each. Sample 3: just beyond r
    // west and south, 80 each. Sample 4 is the last.
    const auto t = survey({{x0, y0, 1},
                           {x0 + r, y0, 2},
                           {x0, y0 + r, 2},
                           {std::nextafter(x0 - r, -200.0), y0, 3},
                           {x0, std::nextafter(y0 - r, -100.0), 3}},
                          {10, 20, 80, 0}, {1, 2, 4, 6});
    ASSERT_EQ(tool::smoothing_radius(t->points, 350), r) << "the fixture keeps the mean position";
    // The spot and the two edge points see each other (the east and north points are r apart on
    // each axis): (10 + 20 + 20) / 3 for each; the points beyond see only themselves.
    const float third = 50.0f / 3.0f;
    const std::vector<tool::ClassifiedSample> want = {
        {1, 10, third, 3, 1, 1}, {2, 20, third, 3, 2, 3}, {3, 80, 80, 10, 4, 5}};
    for (int threads : kThreadCounts) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        expect_same(classify_fast(*t, r, threads).samples, want);
    }
    expect_same(classify_literal(*t, r).samples, want);
}

// ---- The grid against the scan, on random surveys ------------------------------------------

struct SurveyShape {
    std::int32_t max_points;
    double radius;
};

// A random survey: points on a lattice of step r (so many pairs lie exactly on the edge of
// each other's box) with some jitter, a few points without numbers or off to infinity, and
// samples whose windows overlap, repeat and run backwards.
void random_survey(std::mt19937& gen, double r, std::int32_t max_points, tool::Tables& t) {
    std::uniform_int_distribution<int> npoints(0, max_points);
    std::uniform_int_distribution<int> lattice(-6, 6);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> nsamples(0, 16);
    std::uniform_int_distribution<int> offset(-10, max_points + 10);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_real_distribution<float> value(-5, 100);
    const double step = (std::isfinite(r) && r > 0) ? r : 0.001;
    const double base_lon = std::isfinite(r) && r > 1e300 ? 0 : -121.5;
    const double base_lat = std::isfinite(r) && r > 1e300 ? 0 : 38.25;

    t.points.clear();
    t.samples = tool::SampleSeries{};
    t.points.point_count = npoints(gen);
    const int jitter_percent = percent(gen);
    for (std::int32_t k = 1; k <= t.points.point_count; ++k) {
        double lon = base_lon + lattice(gen) * step;
        double lat = base_lat + lattice(gen) * step;
        if (percent(gen) < jitter_percent) {
            lon += unit(gen) * step;
            lat += unit(gen) * step;
        }
        switch (percent(gen)) {
            case 0:
                lon = kNaN;
                break;
            case 1:
                lat = kNaN;
                break;
            case 2:
                lon = kInf;
                break;
            case 3:
                lat = -kInf;
                break;
            case 4:
                lon = 1e300;
                break;
            default:
                break;
        }
        t.points.xlon[k] = lon;
        t.points.ylat[k] = lat;
    }
    t.samples.sample_count = nsamples(gen);
    for (std::int32_t i = 1; i <= t.samples.sample_count; ++i) {
        const int p = percent(gen);
        t.samples.start_second[i] = (p < 15 && i > 1) ? t.samples.start_second[i - 1]
                                    : p < 18          ? std::nanf("")
                                    : p < 20          ? 1e9f
                                                      : static_cast<float>(offset(gen));
        t.samples.conc[i] = percent(gen) < 3 ? std::nanf("") : value(gen);
    }
    reference::literal_assign(t.samples, t.points);
}

// The form the run's own passes use: the one a Smoother takes when not told.
tool::Lanes runs_lanes() {
    const auto t = survey({{0, 0, 1}}, {5});
    return tool::Smoother(t->points, t->samples, 0.25).lanes();
}

// The form's point values and sample values against the scan, and again with every point
// smoothed ahead on several threads; and with the form the run uses, the run's own passes on
// each count of threads against the literal ones (so a fault in one form fails only its tests).
void check_against_scan(const tool::Tables& t, double r, tool::Lanes lanes, std::mt19937& gen,
                        int trial) {
    SCOPED_TRACE("trial " + std::to_string(trial) + ", radius " + text::free_number(r) +
                 ", points " + std::to_string(t.points.point_count));
    tool::Smoother smoother(t.points, t.samples, r, lanes);
    for (std::int32_t k = 1; k <= t.points.point_count; ++k)
        ASSERT_EQ(bits(smoother.point_value(k)), bits(scan(t, k, r))) << "point " << k;
    if (t.points.point_count > 0) {
        std::uniform_int_distribution<std::int32_t> point(1, t.points.point_count);
        for (int range = 0; range < 12; ++range) {
            std::int32_t first = point(gen);
            std::int32_t last = point(gen);
            if (first > last) std::swap(first, last);
            const float want = reference::literal_sample_value(t.points, t.samples, r, first, last);
            // Twice: a long range is kept after its first sum.
            ASSERT_EQ(bits(smoother.sample_value(first, last)), bits(want))
                << first << ".." << last;
            ASSERT_EQ(bits(smoother.sample_value(first, last)), bits(want))
                << first << ".." << last;
        }
    }
    if (t.points.point_count > 0) {
        tool::Smoother ahead(t.points, t.samples, r, lanes);
        ahead.smooth_windows({{1, t.points.point_count}}, 3);
        for (std::int32_t k = 1; k <= t.points.point_count; ++k)
            ASSERT_EQ(bits(ahead.point_value(k)), bits(scan(t, k, r)))
                << "point " << k << ", smoothed ahead on 3 threads";
    }
    static const tool::Lanes run = runs_lanes();
    if (lanes != run) return;
    const Classified literal = classify_literal(t, r);
    for (int threads : kThreadCounts) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        const Classified fast = classify_fast(t, r, threads);
        EXPECT_EQ(fast.console, literal.console);
        expect_same(fast.samples, literal.samples);
    }
}

TEST_P(SmootherLanes, EqualsTheScanOnRandomSurveys) {
    const std::vector<SurveyShape> shapes = {
        {40, 0.0009},  {120, 0.0009}, {300, 0.0009}, {60, 0.25},  {60, 1e-7},   {60, 0},
        {60, -0.0009}, {40, kNaN},    {40, kInf},    {60, 3e307}, {60, 5e-324}, {60, 1e-300},
    };
    std::mt19937 gen(19660);
    auto tables = std::make_unique<tool::Tables>();
    int trial = 0;
    for (const SurveyShape& shape : shapes) {
        const int trials = shape.max_points >= 300 ? 8 : 60;
        for (int n = 0; n < trials; ++n, ++trial) {
            random_survey(gen, shape.radius, shape.max_points, *tables);
            check_against_scan(*tables, shape.radius, GetParam(), gen, trial);
            if (HasFatalFailure()) return;
        }
    }
}

// The radii a surveyor gives, in metres, turned into degrees where the random surveys lie as
// the run turns them: 0 (no smoothing in the passes, a box of nothing for the points), a few
// metres, the default, and wide boxes that hold much of a survey.
TEST_P(SmootherLanes, EqualsTheScanOnRandomSurveysAtTheSurveyorsRadii) {
    std::mt19937 gen(2022);
    auto tables = std::make_unique<tool::Tables>();
    const auto where = survey({{-121.5, 38.25, 0}}, {});
    int trial = 0;
    for (const double metres : {0.0, 25.0, 100.0, 350.0, 2000.0}) {
        SCOPED_TRACE(text::free_number(metres) + " m");
        const double r = tool::smoothing_radius(where->points, metres);
        for (const std::int32_t max_points : {60, 120, 300}) {
            const int trials = max_points >= 300 ? 4 : 25;
            for (int n = 0; n < trials; ++n, ++trial) {
                random_survey(gen, r, max_points, *tables);
                check_against_scan(*tables, r, GetParam(), gen, trial);
                if (HasFatalFailure()) return;
            }
        }
    }
}

TEST_P(SmootherLanes, EqualsTheScanWhenCoordinatesNearTheLimitsOfDoubles) {
    // Differences of such coordinates overflow: the grid must still find what the scan finds.
    std::mt19937 gen(308);
    auto tables = std::make_unique<tool::Tables>();
    const std::vector<double> radii = {4e307, 1e308, 1.5e308};
    int trial = 0;
    for (double r : radii) {
        for (int n = 0; n < 40; ++n, ++trial) {
            tool::Tables& t = *tables;
            random_survey(gen, r, 30, t);
            std::uniform_real_distribution<double> far(-1.7e308, 1.7e308);
            for (std::int32_t k = 1; k <= t.points.point_count; ++k) {
                // Every third point may lie beyond the reach of the others' differences.
                if (std::isfinite(t.points.xlon[k]))
                    t.points.xlon[k] = far(gen) * (k % 3 == 0 ? 1.0 : 0.5);
                if (std::isfinite(t.points.ylat[k])) t.points.ylat[k] = far(gen) / 1e10;
            }
            check_against_scan(t, r, GetParam(), gen, trial);
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace

namespace {

// A walk along a street grid with stops: long runs of consecutive points in one cell, runs
// wholly inside or outside the boxes of the points being smoothed, and dense clusters where
// every box holds hundreds of points. The grid's shortcuts for whole runs must still add the
// same points in the same order as the scan.
TEST_P(SmootherLanes, EqualsTheScanOnWalksWithStops) {
    std::mt19937 gen(4211);
    auto tables = std::make_unique<tool::Tables>();
    const double r = 0.0009;
    for (int trial = 0; trial < 6; ++trial) {
        tool::Tables& t = *tables;
        t.points.clear();
        t.samples = tool::SampleSeries{};
        std::uniform_real_distribution<double> jitter(-0.00004, 0.00004);
        std::uniform_int_distribution<int> percent(0, 99);
        std::uniform_real_distribution<float> value(0, 80);
        double lon = -121.5, lat = 38.25;
        double dlon = 0.000015, dlat = 0;
        int stop = 0;
        t.points.point_count = 1500 + 250 * trial;
        for (std::int32_t k = 1; k <= t.points.point_count; ++k) {
            if (stop > 0) {
                --stop;  // standing still: GPS noise around one spot
            } else {
                lon += dlon;
                lat += dlat;
                const int p = percent(gen);
                if (p < 2)
                    stop = 60 + percent(gen) * 3;
                else if (p < 5)
                    std::swap(dlon, dlat);
                else if (p < 7)
                    dlon = -dlon, dlat = -dlat;
            }
            t.points.xlon[k] = lon + jitter(gen);
            t.points.ylat[k] = lat + jitter(gen);
        }
        t.samples.sample_count = t.points.point_count / 3;
        for (std::int32_t i = 1; i <= t.samples.sample_count; ++i) {
            t.samples.start_second[i] = static_cast<float>(3 * i - 2 + (percent(gen) < 5 ? -7 : 0));
            t.samples.conc[i] = value(gen);
        }
        reference::literal_assign(t.samples, t.points);
        check_against_scan(t, r, GetParam(), gen, trial);
        if (HasFatalFailure()) return;
    }
}

}  // namespace

namespace {

// ---- Surveys that keep returning to the same places --------------------------------------

// Small versions of the days that defeat a grid of cells: every cell holds visits from all
// through the survey, so runs of consecutive points in a cell are one point long, and the
// points of a spot share the sum of the cells around them. Each shape is given in degrees
// around one spot, the radius 0.0009 (about 100 m).
struct Returning {
    const char* why;
    std::function<void(std::mt19937&, std::vector<std::pair<double, double>>&)> track;
};

constexpr double kR = 0.0009;

void scatter(std::mt19937& gen, double spread, double lon, double lat,
             std::vector<std::pair<double, double>>& out) {
    std::uniform_real_distribution<double> off(-spread, spread);
    out.emplace_back(lon + off(gen), lat + off(gen));
}

const std::vector<Returning>& returning_shapes() {
    static const std::vector<Returning> shapes = {
        {"two spots about 1 km apart, each second at the other",
         [](std::mt19937& gen, auto& out) {
             for (int n = 0; n < 1200; ++n)
                 scatter(gen, 0.0002, n % 2 == 0 ? 0 : 0.009, 0, out);
         }},
        {"three spots about 500 m apart, in turn",
         [](std::mt19937& gen, auto& out) {
             const double lon[] = {0, 0.0045, 0.00225}, lat[] = {0, 0, 0.0039};
             for (int n = 0; n < 1200; ++n)
                 scatter(gen, 0.0002, lon[n % 3], lat[n % 3], out);
         }},
        {"two spots whose scatter nearly fills a box: some boxes hold their cells, some not",
         [](std::mt19937& gen, auto& out) {
             for (int n = 0; n < 1200; ++n)
                 scatter(gen, 0.00055, n % 2 == 0 ? 0 : 0.009, 0, out);
         }},
        {"two spots on the corner of four cells (the grid starts 5 cells down and left)",
         [](std::mt19937& gen, auto& out) {
             out.emplace_back(-5 * 1.01 * kR, -5 * 1.01 * kR);
             for (int n = 0; n < 1200; ++n)
                 scatter(gen, 0.0001, n % 2 == 0 ? 0 : 0.009, 0, out);
         }},
        {"spots whose points lie exactly a radius apart, and one just beyond now and then",
         [](std::mt19937&, auto& out) {
             const double edge[][2] = {{0, 0}, {kR, 0}, {0, kR}, {kR, kR}};
             for (int n = 0; n < 1200; ++n) {
                 const double lon = n % 2 == 0 ? 0 : 0.009;
                 if (n % 97 == 0)
                     out.emplace_back(lon + std::nextafter(kR, 1.0), 0);
                 else
                     out.emplace_back(lon + edge[n / 2 % 4][0], edge[n / 2 % 4][1]);
             }
         }},
        {"a figure of eight of two 400 m loops, walked round and round",
         [](std::mt19937& gen, auto& out) {
             const double pi = 3.14159265358979323846, loop = 0.0036, radius = loop / (2 * pi);
             for (int n = 0; n < 2500; ++n) {
                 const double along = std::fmod(0.0000126 * 10 * n, 2 * loop);
                 const bool west = along < loop;
                 const double angle = 2 * pi * (west ? along : along - loop) / loop;
                 const double lon =
                     west ? radius * (std::cos(angle) - 1) : radius * (1 - std::cos(angle));
                 scatter(gen, 0.00003, lon, radius * std::sin(angle), out);
             }
         }},
        {"a long stop within 20 m of one spot, then a walk that passes it again and again",
         [](std::mt19937& gen, auto& out) {
             for (int n = 0; n < 1000; ++n)
                 scatter(gen, 0.00018, 0, 0, out);
             std::uniform_int_distribution<int> turn(0, 19);
             double lon = 0, lat = 0, dlon = 0.00005, dlat = 0;
             for (int n = 0; n < 1000; ++n) {
                 if (turn(gen) == 0) std::swap(dlon, dlat);
                 if (turn(gen) == 0 || std::abs(lon) > 0.004 || std::abs(lat) > 0.004)
                     dlon = -dlon, dlat = -dlat;
                 lon += dlon;
                 lat += dlat;
                 scatter(gen, 0.00002, lon, lat, out);
             }
         }},
    };
    return shapes;
}

TEST_P(SmootherLanes, EqualsTheScanOnSurveysThatKeepReturning) {
    std::mt19937 gen(1500);
    auto tables = std::make_unique<tool::Tables>();
    int trial = 0;
    for (const Returning& shape : returning_shapes()) {
        SCOPED_TRACE(shape.why);
        std::vector<std::pair<double, double>> track;
        shape.track(gen, track);
        tool::Tables& t = *tables;
        t.points.clear();
        t.samples = tool::SampleSeries{};
        t.points.point_count = static_cast<std::int32_t>(track.size());
        for (std::size_t k = 0; k < track.size(); ++k) {
            t.points.xlon[k + 1] = -121.5 + track[k].first;
            t.points.ylat[k + 1] = 38.25 + track[k].second;
        }
        // A reading a second, and now and then a second without one (its point unsampled but
        // still smoothed from its neighbours).
        std::uniform_real_distribution<float> value(0, 80);
        std::uniform_int_distribution<int> percent(0, 99);
        std::int32_t i = 0;
        for (std::int32_t k = 1; k <= t.points.point_count + 1; ++k) {
            if (percent(gen) < 4 && k <= t.points.point_count) continue;
            ++i;
            t.samples.start_second[i] = static_cast<float>(k);
            t.samples.conc[i] = value(gen);
        }
        t.samples.sample_count = i;
        reference::literal_assign(t.samples, t.points);
        check_against_scan(t, kR, GetParam(), gen, trial++);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
