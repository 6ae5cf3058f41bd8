// Alignment and local scale. The lookup of samples by second replaces a scan from the first
// sample for every point; windows are filled in sample order and a second already taken is
// never taken again, so where windows overlap the lowest-numbered sample keeps the point.
#include "tool/alignment.h"

#include <cmath>
#include <numeric>

#include "coord2/coord2.h"

namespace tool {
namespace {

// Lowest whole second n with n >= bound (for n < bound, pass bound and subtract one).
double first_second_from(float bound) {
    return std::ceil(static_cast<double>(bound));
}

}  // namespace

PointAssignment::PointAssignment(const SampleSeries& samples)
    : sample_(static_cast<std::size_t>(kMaxPoints) + 1, 0) {
    // next[n]: the lowest second >= n that no window has taken yet (kMaxPoints + 1: none).
    std::vector<std::int32_t> next(static_cast<std::size_t>(kMaxPoints) + 2);
    std::iota(next.begin(), next.end(), 0);
    auto find = [&](std::int32_t n) {
        std::int32_t root = n;
        while (next[root] != root)
            root = next[root];
        while (next[n] != root) {
            const std::int32_t up = next[n];
            next[n] = root;
            n = up;
        }
        return root;
    };
    std::int32_t left = kMaxPoints;
    for (std::int32_t i = 1; i < samples.sample_count && left > 0; ++i) {
        const float from = samples.start_second[i];
        const float to = samples.start_second[i + 1];
        if (std::isnan(from) || std::isnan(to)) continue;  // no second compares true
        const double lo = std::max(1.0, first_second_from(from));
        const double hi = std::min(static_cast<double>(kMaxPoints), first_second_from(to) - 1);
        if (lo > hi) continue;
        for (std::int32_t n = find(static_cast<std::int32_t>(lo));
             n <= static_cast<std::int32_t>(hi); n = find(n)) {
            sample_[n] = i;
            next[n] = n + 1;
            --left;
        }
    }
}

double scale_step(const TrackPoints& points, Console& console) {
    console.say("total number of coordinates:", points.point_count);
    double sum_lon = 0;
    double sum_lat = 0;
    for (std::int32_t n = 1; n <= points.point_count; ++n) {
        sum_lon += points.xlon[n];
        sum_lat += points.ylat[n];
    }
    // The sums run over the whole table, whose entries past the last point are 0: adding +0
    // changes nothing but a sum of -0, which becomes +0.
    if (points.point_count < kMaxPoints) {
        sum_lon += 0.0;
        sum_lat += 0.0;
    }
    const auto lon = static_cast<float>(sum_lon / points.point_count);
    const auto lat = static_cast<float>(sum_lat / points.point_count);
    console.say("xlat_ave,ylon_ave:", lon, lat);

    const coord2::Ellipsoid& clarke = coord2::clarke1866_float;
    coord2::XY average{0, 0};
    coord2::ll2lam(coord2::Cone{30.0f, 60.0f, 37.0f, -120.5f}, clarke, {lat, lon}, average);
    console.say("average x,y=", average.x, average.y);

    // North is the cone's y axis only on its central meridian, so the 100 m step is taken
    // on a cone centred on the track: far from -120.5 the fixed cone's y points elsewhere
    // and gives a wrong, even negative, radius.
    const bool south = lat < 0;
    const coord2::Cone local{south ? -30.0f : 30.0f, south ? -60.0f : 60.0f, south ? -37.0f : 37.0f,
                             lon};
    coord2::XY step{0, 0};
    coord2::ll2lam(local, clarke, {lat, lon}, step);
    step.y += 100;
    coord2::LatLon north{0, 0};
    coord2::lam2ll(local, clarke, step, north);
    const double deg100m = static_cast<double>(north.phi) - static_cast<double>(lat);
    console.say("100m in degrees at this lat:", deg100m);
    return deg100m;
}

void jump_check(const TrackPoints& points, double deg100m, Console& console) {
    const double limit = 2 * deg100m;
    for (std::int32_t k = 1; k < points.point_count; ++k) {
        if (std::abs(points.xlon[k] - points.xlon[k + 1]) > limit ||
            std::abs(points.ylat[k] - points.ylat[k + 1]) > limit)
            console.say("strange jump at ", k, points.xlon[k], points.ylat[k]);
    }
}

}  // namespace tool
