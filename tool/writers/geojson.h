// The survey for a GIS: an RFC 7946 FeatureCollection with one line feature per drawn stretch
// of route (joined to the next stretch as in the web map, a lone point drawn to its neighbour as
// in the KML), carrying the sample's number, times (with the offset in force at each), values,
// class and colour, so a GIS can style, filter and join it without the KML.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "tool/writers/drawn_stretches.h"

namespace tool {

// A value's place on the ramp, from 0 to 1, as the GeoJSON of a survey and of a campaign gives
// it: a JSON number to six decimals (a step is 0.0039), "null" for a value that is not a number.
std::string ramp_place_text(double place);

// Point k's position as the GeoJSON writes it, [longitude,latitude] to 1e-7 degrees.
void append_geojson_position(std::string& out, const TrackPoints& points, std::int32_t k);

// A day's GeoJSON is formatted in blocks of this many features.
inline constexpr std::size_t kFeaturesABlock = 1024;

// The FeatureCollection, one feature a line, appended to `out` a block of features at a time,
// the blocks formatted on up to `threads` threads; `piece_done` is called after each block, so a
// day's route goes out as it is written. The positions are copied from `ahead` when it holds
// them. The bytes are the same whatever the threads, the blocks or the positions.
void write_geojson(std::string& out, const SurveyRoute& route,
                   const std::function<void()>& piece_done = {},
                   const CoordinateLines* ahead = nullptr, int threads = 1,
                   std::size_t features_a_block = kFeaturesABlock);
// The same as one text.
std::string geojson_text(const SurveyRoute& route);

// Writes the GeoJSON once the scale is known; on more than one thread, a run on classes has
// its features written while the samples are still being classified, on the core the
// placemarks leave idle.
class GeoJsonWriter : public RouteWriter {
  public:
    GeoJsonWriter(const WriterRun& run, Outputs::Id id);
    ~GeoJsonWriter() override;

  protected:
    void write(const SurveyRoute& route, OutputFile& out) const override;

  private:
    class FeaturesAhead;
    std::unique_ptr<FeaturesAhead> ahead_;
};

}  // namespace tool
