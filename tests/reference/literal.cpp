// Literal reference algorithms, written as the rules read, with no index and no cache.
#include "literal.h"

#include "tool/io/legacy_lines.h"

namespace reference {

void literal_assign(const tool::SampleSeries& samples, tool::TrackPoints& points) {
    for (std::int32_t n = 1; n <= points.point_count; ++n) {
        points.sample_of_point[n] = 0;
        for (std::int32_t i = 1; i <= samples.sample_count - 1; ++i) {
            if (samples.start_second[i] <= static_cast<float>(n) &&
                static_cast<float>(n) < samples.start_second[i + 1]) {
                points.sample_of_point[n] = i;
                break;
            }
        }
    }
}

float literal_sample_value(const tool::TrackPoints& points, const tool::SampleSeries& samples,
                           double r, std::int32_t first, std::int32_t last) {
    float sum = 0;
    for (std::int32_t k = first; k <= last; ++k)
        sum += tool::smooth_conc(k, points.point_count, r, points.xlon.data(), points.ylat.data(),
                                 samples.sample_count, samples.conc.data(),
                                 points.sample_of_point.data());
    return sum / static_cast<float>(last - first + 1);
}

namespace {
bool point_range(const tool::TrackPoints& points, const tool::SampleSeries& samples, std::int32_t i,
                 std::int32_t& first, std::int32_t& last) {
    const auto to_point = [](float v) -> std::int32_t {
        if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
        return static_cast<std::int32_t>(v);
    };
    first = to_point(samples.start_second[i]);
    last = to_point(samples.start_second[i + 1] - 1.0f);
    const bool valid =
        first >= 1 && first <= points.point_count && last >= 1 && last <= points.point_count;
    return valid && last >= first;  // an empty stretch is not drawn
}
}  // namespace

float literal_smooth_and_classify(const tool::TrackPoints& points,
                                  const tool::SampleSeries& samples, double radius,
                                  const tool::ScaleChoice& scale, int /*threads: one*/,
                                  tool::Console& console,
                                  const std::function<void(const tool::ClassifiedSample&)>& write,
                                  tool::SmoothingCache* /*none: every species scans alone*/) {
    // A radius of nothing is no smoothing: a sample's value is its own reading.
    const auto value = [&](std::int32_t i, std::int32_t first, std::int32_t last) {
        return radius == 0 ? samples.conc[i]
                           : literal_sample_value(points, samples, radius, first, last);
    };
    float maximum = 0;
    std::int32_t first = 0;
    std::int32_t last = 0;
    for (std::int32_t i = 1; i <= samples.sample_count - 1; ++i) {
        if (!point_range(points, samples, i, first, last)) continue;
        const float v = value(i, first, last);
        if (v > maximum) maximum = v;
    }
    tool::legacy_lines::maximum(console, maximum);
    // Bound k of the scale: the surveyor's breaks, or bottom + k/10 x (top - bottom).
    const int bounds = scale.breaks ? static_cast<int>(scale.breaks->size()) : 9;
    double bound[20] = {};
    for (int k = 1; k <= bounds; ++k) {
        if (scale.breaks) {
            bound[k] = (*scale.breaks)[k - 1];
        } else {
            const double top = scale.top.value_or(maximum);
            const double bottom = scale.bottom.value_or(0.0);
            bound[k] = bottom + static_cast<double>(k) / 10.0 * (top - bottom);
        }
    }
    for (std::int32_t i = 1; i <= samples.sample_count - 1; ++i) {
        if (!point_range(points, samples, i, first, last)) continue;
        const float v = value(i, first, last);
        tool::legacy_lines::sample(console, i, samples.conc[i], v);
        int colour = bounds + 1;
        for (int k = 1; k <= bounds; ++k) {
            if (bound[k] > v) {
                colour = k;
                break;
            }
        }
        write({i, samples.conc[i], v, colour, first, last});
    }
    return maximum;
}

tool::Phases literal_phases() {
    tool::Phases phases;
    phases.assign = literal_assign;
    phases.smooth = literal_smooth_and_classify;
    return phases;
}

}  // namespace reference
