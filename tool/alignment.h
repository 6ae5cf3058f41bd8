// Lining the readings up with the track: each track point gets the sample whose time window
// holds it, and the track's mean position sets how many degrees 100 m make there.
#pragma once

#include <cstdint>
#include <vector>

#include "coord2/coord2.h"
#include "tool/console.h"
#include "tool/tables.h"

namespace tool {

// The sample of every second of the day, found once from the samples' start offsets: the
// lowest-numbered sample i (of 1 .. sample_count-1) with start_second(i) <= n < start_second(i+1),
// or 0.
class PointAssignment {
  public:
    explicit PointAssignment(const SampleSeries& samples);
    std::int32_t sample_of(std::int32_t n) const {
        return (n >= 1 && n <= kMaxPoints) ? sample_[static_cast<std::size_t>(n)] : 0;
    }

  private:
    std::vector<std::int32_t> sample_;
};

// Clarke 1866 in single precision, the ellipsoid of the scale step; its figures under the names
// the tool's tests know them by.
inline constexpr double kClarkeA = coord2::clarke1866_float.a;
inline constexpr double kClarkeE = coord2::clarke1866_float.e;

// Reports the point count, the mean position and its Lambert coordinates, and returns
// deg100m: the degrees of latitude that 100 m of meridian make at the mean position.
double scale_step(const TrackPoints& points, Console& console);

// Reports consecutive points more than two smoothing radii apart.
void jump_check(const TrackPoints& points, double deg100m, Console& console);

}  // namespace tool
