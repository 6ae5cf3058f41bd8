// The route as the web map and the GeoJSON draw it: each sample's stretch of track, carried on
// to the next stretch's first point when that is the next track point, so the drawn route has
// no gaps between readings (with a reading every second a stretch is a single point, and a
// line needs two). Also the class colours and ranges both outputs show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tool/smoothing.h"
#include "tool/tables.h"
#include "tool/writers/sample_writer.h"

namespace tool {

struct DrawnStretch {
    ClassifiedSample s;
    std::int32_t end;  // last point drawn: s.last, or s.last + 1 when joined to the next stretch
};

// The stretches of `samples` (in sample order) with their drawn ends.
std::vector<DrawnStretch> drawn_stretches(const std::vector<ClassifiedSample>& samples);

// Runs of consecutive joined stretches of one class: [begin, end) indices into `drawn`, the
// unit the web map draws as one path. A stretch not joined to its successor ends its run.
struct StretchRun {
    std::size_t begin, end;
};
std::vector<StretchRun> class_runs(const std::vector<DrawnStretch>& drawn);

// "#rrggbb" of colour class k, the colour of the KML style.
std::string class_colour(int k);

// "2.4 to 4.8" or "21.6 and above": the smoothed values of class k on a scale topped at `scale`.
std::string class_bounds(int k, float scale);

// The positions of points first..end with finite longitude and latitude: a point the track
// could not place is left out of the drawing rather than drawn at a made-up position.
std::vector<std::int32_t> drawable_points(const TrackPoints& points, std::int32_t first,
                                          std::int32_t end);

// Gathers the samples for a writer that draws the route once the scale is known.
class RouteWriter : public SampleWriter {
  public:
    void sample(const ClassifiedSample& s) override { samples_.push_back(s); }

  protected:
    std::vector<ClassifiedSample> samples_;
};

}  // namespace tool
