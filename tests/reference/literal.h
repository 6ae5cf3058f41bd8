// The literal algorithms of point assignment and smoothing: a scan from the first sample for
// every point, and a scan of every point for every point of every sample, both passes. Slow,
// plainly right, and the reference the run's fast paths must equal to the last bit.
#pragma once

#include <functional>
#include <optional>

#include "tool/engine/smoothing.h"
#include "tool/run.h"
#include "tool/survey/survey.h"

namespace reference {

// sample_of_point(n) for n = 1 .. point_count: the first i of 1 .. sample_count-1 with
// start_second(i) <= n < start_second(i+1).
void literal_assign(const tool::SampleSeries& samples, tool::TrackPoints& points);

// Smoothed value of a sample's points first..last through the scanning smooth_conc.
float literal_sample_value(const tool::TrackPoints& points, const tool::SampleSeries& samples,
                           double r, std::int32_t first, std::int32_t last);

// Maximum pass and class pass, each computing every sample's value afresh by scanning; a radius
// of exactly 0 takes each sample's own reading instead.
float literal_smooth_and_classify(const tool::TrackPoints& points,
                                  const tool::SampleSeries& samples, double radius,
                                  const tool::ScaleChoice& scale, int threads,
                                  tool::Console& console,
                                  const std::function<void(const tool::ClassifiedSample&)>& write,
                                  tool::SmoothingCache* kept = nullptr);

// Both literal phases, for tool::run.
tool::Phases literal_phases();

}  // namespace reference
