// Spatial smoothing and colour classes: every sampled point takes the mean concentration of
// the sampled points within the radius (by default deg100m) of it in longitude and latitude, each
// sample the mean of its points' values, and its class on the colour scale, by default tenths of
// the run's highest smoothed value.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "tool/engine/colour_scale.h"
#include "tool/io/console.h"
#include "tool/survey/survey.h"

namespace tool {

// The smoothed value at point k, by a scan of every point: the points j with sample_of_point(j) > 0
// and both coordinate differences at most r, their concentrations summed in increasing j in single
// precision. Arrays are indexed from 1. The run finds the same values through a grid of cells;
// this scan serves where the grid cannot help.
float smooth_conc(std::int32_t k, std::int32_t point_count, double r, const double* xlon,
                  const double* ylat, std::int32_t sample_count, const float* conc,
                  const std::int32_t* sample_of_point);

class SmoothingGrid;

// The smoothing grid of the last species smoothed, kept for the next species of the run. The grid
// depends only on the track's positions, the radius and which points have a sample, which are the
// same for every species whose samples fall alike (one time column): those build it once. What it
// was built from is kept and compared, never assumed, so a species whose samples fall elsewhere
// (unreadable cells, abnormal readings of its own) gets a grid of its own.
class SmoothingCache {
  public:
    SmoothingCache();
    ~SmoothingCache();
    SmoothingCache(const SmoothingCache&) = delete;
    SmoothingCache& operator=(const SmoothingCache&) = delete;

    // The kept grid when it was built from these very positions, radius and sampled points;
    // otherwise a new grid, kept in its place.
    std::shared_ptr<SmoothingGrid> grid_for(const TrackPoints& points, double r);
    // How many grids were built, for the tests that see it reused or not.
    int grids_built() const { return built_; }

  private:
    std::shared_ptr<SmoothingGrid> grid_;
    double r_ = 0;
    std::vector<double> xlon_, ylat_;    // points 0..point count, as the grid saw them
    std::vector<std::uint8_t> sampled_;  // of points 1..point count
    int built_ = 0;
};

// The maximum pass and the class pass: the console lines, then `write` for every sample that
// has a stretch of track, classed on the surveyor's scale (its top the run's maximum unless
// fixed). `radius` is the box's half-width in degrees; exactly 0 skips smoothing, each sample's
// smoothed value then being its own reading. Returns the run's maximum smoothed concentration.
// With more than one thread the points are smoothed side by side first; the values, lines and
// writes are the same. With a cache, the grid is taken from it and kept in it for the next species.
float smooth_and_classify(const TrackPoints& points, const SampleSeries& samples, double radius,
                          const ScaleChoice& scale, int threads, Console& console,
                          const std::function<void(const ClassifiedSample&)>& write,
                          SmoothingCache* kept = nullptr);

}  // namespace tool
