// The survey for a GIS: an RFC 7946 FeatureCollection with one line feature per drawn stretch
// of route (joined to the next stretch as in the web map, a lone point drawn to its neighbour as
// in the KML), carrying the sample's number, times (with the offset in force at each), values,
// class and colour, so a GIS can style, filter and join it without the KML.
#pragma once

#include <string>

#include "tool/writers/drawn_stretches.h"

namespace tool {

// A value's place on the ramp, from 0 to 1, as the GeoJSON of a survey and of a campaign gives
// it: a JSON number to six decimals (a step is 0.0039), "null" for a value that is not a number.
std::string ramp_place_text(double place);

// The FeatureCollection as text, one feature a line.
std::string geojson_text(const SurveyRoute& route);

// Writes the GeoJSON once the scale is known.
class GeoJsonWriter : public RouteWriter {
  public:
    GeoJsonWriter(const WriterRun& run, Outputs::Id id) : RouteWriter(run, id) {}

  protected:
    std::string text(const SurveyRoute& route) const override { return geojson_text(route); }
};

}  // namespace tool
