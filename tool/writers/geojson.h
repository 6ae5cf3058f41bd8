// The survey for a GIS: an RFC 7946 FeatureCollection with one feature per drawn stretch of
// route (joined to the next stretch as in the web map), carrying the sample's number, times,
// values, class and colour, so a GIS can style, filter and join it without the KML.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tool/console.h"
#include "tool/smoothing.h"
#include "tool/tables.h"
#include "tool/writers/drawn_stretches.h"

namespace tool {

struct SurveyRoute {
    const TrackPoints& points;
    const std::vector<ClassifiedSample>& samples;  // in sample order
    const TrackStart& start;
    std::int32_t utc_offset;  // seconds the track's clock runs ahead of UTC
    std::string units;        // of the concentrations; may be empty
    float scale;              // top of the colour scale
};

// The FeatureCollection as text, one feature a line.
std::string geojson_text(const SurveyRoute& route);

// Writes the GeoJSON to `file` once the scale is known, with a console line naming it.
class GeoJsonWriter : public RouteWriter {
  public:
    GeoJsonWriter(std::string file, const TrackPoints& points, const TrackStart& start,
                  std::int32_t utc_offset, std::string units, Console& console)
        : file_(std::move(file)),
          points_(points),
          start_(start),
          utc_offset_(utc_offset),
          units_(std::move(units)),
          console_(console) {}
    void finish(float scale) override;

  private:
    std::string file_;
    const TrackPoints& points_;
    const TrackStart& start_;
    std::int32_t utc_offset_;
    std::string units_;
    Console& console_;
};

}  // namespace tool
