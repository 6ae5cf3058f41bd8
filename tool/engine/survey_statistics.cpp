// The statistics are computed in double from the readings as they were written; the order of the
// readings changes no result, since the spread is found on them sorted.
#include "tool/engine/survey_statistics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <numeric>

namespace tool {
namespace {

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

bool placed(const TrackPoints& points, std::int32_t k) {
    return std::isfinite(points.xlon[k]) && std::isfinite(points.ylat[k]);
}

// The point a reading placed at `second` is drawn at: the point of its whole second, held within
// its stretch (a reading of an averaged sample may come out of time order in the log).
std::int32_t point_at(float second, const ClassifiedSample& s) {
    if (!std::isfinite(second)) return s.first;
    const double whole = std::floor(static_cast<double>(second));
    return static_cast<std::int32_t>(
        std::clamp(whole, static_cast<double>(s.first), static_cast<double>(s.last)));
}

Spread spread_of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    Spread spread;
    const auto n = static_cast<std::int64_t>(values.size());
    spread.count = n;
    spread.mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(n);
    double squares = 0;
    for (const double v : values)
        squares += (v - spread.mean) * (v - spread.mean);
    spread.sd = n > 1 ? std::sqrt(squares / static_cast<double>(n - 1)) : std::nan("");
    spread.min = values.front();
    spread.max = values.back();
    spread.p5 = percentile(values, 0.05);
    spread.p25 = percentile(values, 0.25);
    spread.p50 = percentile(values, 0.50);
    spread.p75 = percentile(values, 0.75);
    spread.p95 = percentile(values, 0.95);
    return spread;
}

// A reading as the decimal it was written in, 17.6 and not the 17.6000003814697 of its single
// precision: the statistics then agree with those a data frame computes from the same readings.
double as_written(float v) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    double written = 0;
    std::from_chars(text, end, written);
    return written;
}

}  // namespace

double great_circle_m(double lat1, double lon1, double lat2, double lon2) {
    const double dlat = radians(lat2 - lat1), dlon = radians(lon2 - lon1);
    const double a =
        std::sin(dlat / 2) * std::sin(dlat / 2) +
        std::cos(radians(lat1)) * std::cos(radians(lat2)) * std::sin(dlon / 2) * std::sin(dlon / 2);
    return 2 * kEarthRadiusM * std::asin(std::min(1.0, std::sqrt(a)));
}

double percentile(const std::vector<double>& sorted, double p) {
    const double rank = p * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(rank));
    if (below + 1 >= sorted.size()) return sorted.back();
    const double fraction = rank - static_cast<double>(below);
    return sorted[below] + fraction * (sorted[below + 1] - sorted[below]);
}

std::vector<DrawnReading> drawn_readings(const SampleReadings& readings,
                                         const std::vector<ClassifiedSample>& drawn) {
    // The drawn stretch of each sample number, looked up once per reading.
    std::int32_t highest = 0;
    for (const ClassifiedSample& s : drawn)
        highest = std::max(highest, s.sample);
    std::vector<std::int32_t> stretch_of(static_cast<std::size_t>(highest) + 1, -1);
    for (std::size_t i = 0; i < drawn.size(); ++i)
        stretch_of[static_cast<std::size_t>(drawn[i].sample)] = static_cast<std::int32_t>(i);

    std::vector<DrawnReading> found;
    found.reserve(readings.list.size());
    bool timed_in_order = true;  // every reading timed, none before the one found before it
    for (std::size_t r = 0; r < readings.list.size(); ++r) {
        const std::int32_t sample = readings.list[r].sample;
        if (sample < 1 || sample > highest) continue;
        const std::int32_t i = stretch_of[static_cast<std::size_t>(sample)];
        if (i < 0) continue;
        const auto stretch = static_cast<std::size_t>(i);
        const float second = readings.list[r].second;
        timed_in_order = timed_in_order && std::isfinite(second) &&
                         (found.empty() || readings.list[found.back().reading].second <= second);
        found.push_back({static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(stretch),
                         point_at(second, drawn[stretch])});
    }
    // A log read in time order is found in it: sorting would only copy it, and the copy of a
    // day's readings is as large as the readings.
    if (timed_in_order) return found;
    std::stable_sort(found.begin(), found.end(), [&](const DrawnReading& a, const DrawnReading& b) {
        const float sa = readings.list[a.reading].second;
        const float sb = readings.list[b.reading].second;
        // A reading without a time keeps its place in its sample's order.
        return std::isfinite(sa) && std::isfinite(sb) ? sa < sb : a.point < b.point;
    });
    return found;
}

double route_distance_m(const TrackPoints& points, const std::vector<ClassifiedSample>& drawn) {
    std::vector<bool> on_route(static_cast<std::size_t>(points.point_count) + 1, false);
    for (const ClassifiedSample& s : drawn)
        for (std::int32_t k = std::max(s.first, 1); k <= std::min(s.last, points.point_count); ++k)
            on_route[static_cast<std::size_t>(k)] = true;
    double metres = 0;
    std::int32_t previous = 0;
    for (std::int32_t k = 1; k <= points.point_count; ++k) {
        if (!on_route[static_cast<std::size_t>(k)] || !placed(points, k)) continue;
        if (previous != 0)
            metres += great_circle_m(points.ylat[previous], points.xlon[previous], points.ylat[k],
                                     points.xlon[k]);
        previous = k;
    }
    return metres;
}

std::vector<TimeAbove> time_above(const std::vector<ClassifiedSample>& drawn,
                                  const std::vector<Threshold>& thresholds) {
    std::int64_t seconds = 0;
    for (const ClassifiedSample& s : drawn)
        seconds += s.last - s.first + 1;
    std::vector<TimeAbove> above;
    for (const Threshold& threshold : thresholds) {
        TimeAbove a;
        for (const ClassifiedSample& s : drawn)
            if (static_cast<double>(s.conc) > threshold.value) a.seconds += s.last - s.first + 1;
        a.share = seconds > 0 ? static_cast<double>(a.seconds) / static_cast<double>(seconds) : 0;
        above.push_back(a);
    }
    return above;
}

SurveyStatistics survey_statistics(const StatisticsInput& input) {
    SurveyStatistics stats;
    stats.read = input.read;
    const std::vector<DrawnReading> drawn = drawn_readings(input.readings, input.drawn);
    stats.drawn = static_cast<std::int64_t>(drawn.size());
    stats.skipped = std::max<std::int64_t>(stats.read - stats.drawn, 0);
    std::vector<double> values;
    values.reserve(drawn.size());
    for (const DrawnReading& d : drawn) {
        const float v = input.readings.list[d.reading].value;
        if (std::isfinite(v))
            values.push_back(as_written(v));
        else
            ++stats.non_finite;
    }
    if (!drawn.empty()) {
        stats.first = drawn.front().point;
        stats.last = drawn.back().point;
    }
    stats.distance_m = route_distance_m(input.points, input.drawn);
    if (!values.empty()) stats.spread = spread_of(std::move(values));
    stats.above = time_above(input.drawn, input.thresholds);
    return stats;
}

}  // namespace tool
