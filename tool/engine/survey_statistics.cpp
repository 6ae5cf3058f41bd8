// The statistics are computed in double from the readings as they were written; the order of the
// readings changes no result, since the spread is found on their values in ascending order.
#include "tool/engine/survey_statistics.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <numbers>
#include <span>

namespace tool {
namespace {

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

bool placed(const TrackPoints& points, std::int32_t k) {
    return std::isfinite(points.xlon[k]) && std::isfinite(points.ylat[k]);
}

// A position in degrees with the cosine of its latitude, which a route's steps share: each
// point's is found once, not once for the step to it and again for the step from it.
struct OnSphere {
    double lat, lon;
    double cos_lat;  // std::cos(radians(lat))
};

double haversine_m(const OnSphere& from, const OnSphere& to) {
    const double dlat = radians(to.lat - from.lat), dlon = radians(to.lon - from.lon);
    const double a = std::sin(dlat / 2) * std::sin(dlat / 2) +
                     from.cos_lat * to.cos_lat * std::sin(dlon / 2) * std::sin(dlon / 2);
    return 2 * kEarthRadiusM * std::asin(std::min(1.0, std::sqrt(a)));
}

// A value of the readings and how often it came.
struct ValueCount {
    float value;
    std::uint32_t count;
};

// A percentile of n values, `at(i)` the value of rank i in ascending order: one formula for a
// sorted list and for counted values, so both give the same bits.
template <typename At>
double percentile_at(std::size_t n, double p, const At& at) {
    const double rank = p * static_cast<double>(n - 1);
    const auto below = static_cast<std::size_t>(std::floor(rank));
    if (below + 1 >= n) return at(n - 1);
    const double fraction = rank - static_cast<double>(below);
    return at(below) + fraction * (at(below + 1) - at(below));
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

// The value of rank i among counted values, stepping from the rank asked before: the
// percentiles ask ranks in nearly ascending order, so all of them take one walk over the values.
class RankCursor {
  public:
    explicit RankCursor(const std::vector<ValueCount>& ascending) : values_(ascending) {}
    double operator()(std::size_t rank) {
        while (rank < first_)
            first_ -= values_[--at_].count;
        while (rank >= first_ + values_[at_].count)
            first_ += values_[at_++].count;
        return as_written(values_[at_].value);
    }

  private:
    const std::vector<ValueCount>& values_;
    std::size_t at_ = 0;  // the entry holding ranks first_ .. first_ + count - 1
    std::size_t first_ = 0;
};

// The distinct values of a species' drawn readings and how often each came. A survey's readings
// repeat a few thousand values at most (an instrument writes a decimal or two), so they are
// counted in a small table as they come; values of many more digits are gathered whole and
// sorted instead, as counting them would take more room than the readings.
class ValueTally {
  public:
    explicit ValueTally(std::size_t values) : expected_(values) {}

    // Called for every drawn reading: a value seen before is one probe or two and a count.
    void add(float v) {
        if (!counting_) [[unlikely]]
            return gather(v);
        const std::uint32_t key = std::bit_cast<std::uint32_t>(v);
        std::size_t i = slot_of(key);
        while (slots_[i].count != 0 && slots_[i].key != key)
            i = (i + 1) & (slots_.size() - 1);
        if (slots_[i].count++ == 0) [[unlikely]]
            first_seen(i, key);
    }

    // The values in ascending order, a negative zero before a positive one, each with its count.
    std::vector<ValueCount> ascending() && {
        std::vector<ValueCount> values = std::move(gathered_);
        if (values.empty()) {
            values.reserve(distinct_);
            for (const Slot& s : slots_)
                if (s.count != 0) values.push_back({std::bit_cast<float>(s.key), s.count});
        }
        std::sort(values.begin(), values.end(), [](const ValueCount& a, const ValueCount& b) {
            return a.value < b.value ||
                   (a.value == b.value && std::signbit(a.value) && !std::signbit(b.value));
        });
        // Gathered values come one by one: equal ones are summed into one entry.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (kept > 0 && std::bit_cast<std::uint32_t>(values[kept - 1].value) ==
                                std::bit_cast<std::uint32_t>(values[i].value))
                values[kept - 1].count += values[i].count;
            else
                values[kept++] = values[i];
        }
        values.resize(kept);
        return values;
    }

  private:
    struct Slot {
        std::uint32_t key;  // the value's bits
        std::uint32_t count;
    };
    static constexpr std::size_t kMostDistinct = std::size_t{1} << 16;

    std::size_t slot_of(std::uint32_t key) const {
        // Fibonacci hashing: the values' low bits are mostly zeros.
        return static_cast<std::size_t>((key * 2654435769u) >> (32 - bits_));
    }
    [[gnu::noinline]] void first_seen(std::size_t i, std::uint32_t key) {
        slots_[i].key = key;
        if (++distinct_ * 2 > slots_.size()) grow();
    }
    void grow() {
        if (distinct_ > kMostDistinct) {
            // Too many to count: every value gathered, the counted ones with their counts.
            gathered_.reserve(distinct_ + expected_);
            for (const Slot& s : slots_)
                if (s.count != 0) gathered_.push_back({std::bit_cast<float>(s.key), s.count});
            slots_ = {};
            counting_ = false;
            return;
        }
        std::vector<Slot> old = std::move(slots_);
        ++bits_;
        slots_.assign(std::size_t{1} << bits_, Slot{0, 0});
        for (const Slot& s : old) {
            if (s.count == 0) continue;
            std::size_t i = slot_of(s.key);
            while (slots_[i].count != 0)
                i = (i + 1) & (slots_.size() - 1);
            slots_[i] = s;
        }
    }
    [[gnu::noinline]] void gather(float v) {
        if (gathered_.empty() && slots_.empty()) {
            bits_ = 10;
            slots_.assign(std::size_t{1} << bits_, Slot{0, 0});
            counting_ = true;
            return add(v);
        }
        gathered_.push_back({v, 1});
    }

    std::size_t expected_;  // values to come, at most
    int bits_ = 0;
    std::vector<Slot> slots_;
    std::size_t distinct_ = 0;
    bool counting_ = false;  // the table counts: it is set up, and the values were not gathered
    std::vector<ValueCount> gathered_;
};

Spread spread_of(const std::vector<ValueCount>& ascending) {
    // The sums run over the values in ascending order, each as often as it came: the order in
    // which they were always added, so the mean and deviation keep their last bits.
    Spread spread;
    std::int64_t n = 0;
    double sum = 0;
    for (const ValueCount& v : ascending) {
        const double written = as_written(v.value);
        for (std::uint32_t i = 0; i < v.count; ++i)
            sum += written;
        n += v.count;
    }
    spread.count = n;
    spread.mean = sum / static_cast<double>(n);
    double squares = 0;
    for (const ValueCount& v : ascending) {
        const double written = as_written(v.value);
        for (std::uint32_t i = 0; i < v.count; ++i)
            squares += (written - spread.mean) * (written - spread.mean);
    }
    spread.sd = n > 1 ? std::sqrt(squares / static_cast<double>(n - 1)) : std::nan("");
    spread.min = as_written(ascending.front().value);
    spread.max = as_written(ascending.back().value);
    RankCursor at(ascending);
    const auto rank = [&](std::size_t i) { return at(i); };
    const auto count = static_cast<std::size_t>(n);
    spread.p5 = percentile_at(count, 0.05, rank);
    spread.p25 = percentile_at(count, 0.25, rank);
    spread.p50 = percentile_at(count, 0.50, rank);
    spread.p75 = percentile_at(count, 0.75, rank);
    spread.p95 = percentile_at(count, 0.95, rank);
    return spread;
}

// The track points of the first and last drawn reading in time order: the first piece that holds
// a drawn reading, and the last, are all that need looking at.
void find_ends(const DrawnOrder& order, SurveyStatistics& stats) {
    for (std::size_t p = 0; p < order.pieces() && !stats.first; ++p)
        order.visit(p, p + 1, [&](const DrawnReading& d) {
            if (!stats.first) stats.first = d.point;
        });
    for (std::size_t p = order.pieces(); p > 0 && !stats.last; --p)
        order.visit(p - 1, p, [&](const DrawnReading& d) { stats.last = d.point; });
}

}  // namespace

double great_circle_m(double lat1, double lon1, double lat2, double lon2) {
    return haversine_m({lat1, lon1, std::cos(radians(lat1))},
                       {lat2, lon2, std::cos(radians(lat2))});
}

double percentile(const std::vector<double>& sorted, double p) {
    return percentile_at(sorted.size(), p, [&](std::size_t i) { return sorted[i]; });
}

std::int32_t DrawnOrder::stretch_of(std::int32_t sample, std::int32_t hint) const {
    const auto at = static_cast<std::size_t>(hint);
    if (hint >= 0 && at < drawn_.size() && drawn_[at].sample == sample) return hint;
    const auto found =
        std::lower_bound(drawn_.begin(), drawn_.end(), sample,
                         [](const ClassifiedSample& s, std::int32_t k) { return s.sample < k; });
    if (found == drawn_.end() || found->sample != sample) return -1;
    return static_cast<std::int32_t>(found - drawn_.begin());
}

DrawnOrder::DrawnOrder(const SampleReadings& readings, std::span<const ClassifiedSample> drawn)
    : readings_(readings), drawn_(drawn) {
    bool timed_in_order = true;  // every reading timed, none before the one found before it
    float latest = -INFINITY;
    visit(0, readings.runs.size(), [&](const DrawnReading& d) {
        const float second = readings.second[d.reading];
        timed_in_order = timed_in_order && std::isfinite(second) && latest <= second;
        latest = second;
        ++count_;
    });
    // A log read in time order is found in it: sorting would only copy it, and the copy of a
    // day's readings is as large as the readings.
    if (timed_in_order) return;
    sorted_.reserve(count_);
    visit(0, readings.runs.size(), [&](const DrawnReading& d) { sorted_.push_back(d); });
    in_runs_ = false;
    std::stable_sort(
        sorted_.begin(), sorted_.end(), [&](const DrawnReading& a, const DrawnReading& b) {
            const float sa = readings.second[a.reading];
            const float sb = readings.second[b.reading];
            // A reading without a time keeps its place in its sample's order.
            return std::isfinite(sa) && std::isfinite(sb) ? sa < sb : a.point < b.point;
        });
}

bool kept_in_time_order(const SampleReadings& readings) {
    float latest = -INFINITY;
    for (std::size_t r = 0; r < readings.size(); ++r) {
        const float second = readings.second[r];
        if (!(std::isfinite(second) && latest <= second)) return false;
        latest = second;
    }
    return true;
}

double route_distance_m(const TrackPoints& points, std::span<const ClassifiedSample> drawn) {
    std::vector<bool> on_route(static_cast<std::size_t>(points.point_count) + 1, false);
    for (const ClassifiedSample& s : drawn)
        for (std::int32_t k = std::max(s.first, 1); k <= std::min(s.last, points.point_count); ++k)
            on_route[static_cast<std::size_t>(k)] = true;
    double metres = 0;
    std::optional<OnSphere> previous;
    for (std::int32_t k = 1; k <= points.point_count; ++k) {
        if (!on_route[static_cast<std::size_t>(k)] || !placed(points, k)) continue;
        const OnSphere here{points.ylat[k], points.xlon[k], std::cos(radians(points.ylat[k]))};
        if (previous) metres += haversine_m(*previous, here);
        previous = here;
    }
    return metres;
}

std::vector<TimeAbove> time_above(std::span<const ClassifiedSample> drawn,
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
    const DrawnOrder order(input.readings, input.drawn);
    stats.drawn = static_cast<std::int64_t>(order.size());
    stats.skipped = std::max<std::int64_t>(stats.read - stats.drawn, 0);
    find_ends(order, stats);
    // The values' tally and count do not depend on the order they come in: the walk over every
    // drawn reading looks at its value alone.
    ValueTally values(order.size());
    const GrowingColumn<float>& value = input.readings.value;
    std::int64_t non_finite = 0;
    order.visit(0, order.pieces(), [&](const DrawnReading& d) {
        const float v = value[d.reading];
        if (std::isfinite(v))
            values.add(v);
        else
            ++non_finite;
    });
    stats.non_finite = non_finite;
    stats.distance_m = route_distance_m(input.points, input.drawn);
    if (stats.drawn > stats.non_finite) stats.spread = spread_of(std::move(values).ascending());
    stats.above = time_above(input.drawn, input.thresholds);
    return stats;
}

}  // namespace tool
