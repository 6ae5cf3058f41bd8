// The survey as an interactive web map: one HTML file that carries Leaflet, its own script and
// the survey, so it opens offline by a double-click and can be mailed. The route in its class
// colours, a popup for the stretch clicked, the legend, and a strip of the values over time.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "tool/console.h"
#include "tool/writers/geojson.h"

namespace tool {

// A base map under the route: a tile URL template ({z}/{x}/{y}) and the credit its server asks.
struct Tiles {
    std::string url;
    std::string attribution;
};

// The page as text.
std::string web_map_html(const SurveyRoute& route, const std::string& species,
                         const std::optional<Tiles>& tiles);

// Writes the page to `file` once the scale is known, with a console line naming it.
class HtmlMapWriter : public RouteWriter {
  public:
    HtmlMapWriter(std::string file, const TrackPoints& points, const TrackStart& start,
                  std::int32_t utc_offset, std::string species, std::string units,
                  std::optional<Tiles> tiles, Console& console)
        : file_(std::move(file)),
          points_(points),
          start_(start),
          utc_offset_(utc_offset),
          species_(std::move(species)),
          units_(std::move(units)),
          tiles_(std::move(tiles)),
          console_(console) {}
    void finish(float scale) override;

  private:
    std::string file_;
    const TrackPoints& points_;
    const TrackStart& start_;
    std::int32_t utc_offset_;
    std::string species_;
    std::string units_;
    std::optional<Tiles> tiles_;
    Console& console_;
};

}  // namespace tool
