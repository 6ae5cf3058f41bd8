// The survey as an interactive web map: one HTML file that carries Leaflet, its own script and
// the survey, so it opens offline by a double-click and can be mailed. The route in its class
// colours, a popup for the stretch clicked, the legend, and a strip of the values over time.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tool/engine/survey_statistics.h"
#include "tool/writers/drawn_stretches.h"

namespace tool {

// What the surveyor's measures add to the page: the guideline values, each a labelled line in
// the strip, and the statistics as the statistics file gives them, each title with its cell
// (empty when the run writes none).
struct WebMapMeasures {
    std::vector<Threshold> thresholds;
    std::vector<std::pair<std::string, std::string>> statistics;
};

// How the page's long lists (a number or a value per stretch) are formatted: in blocks of
// `stretches` stretches on up to `threads` threads, the bytes the same for any number of either.
struct WebMapBlocks {
    int threads = 1;
    std::size_t stretches = 2048;  // a block of a list's text is some tens of kilobytes
};

// The page, appended to `out` as it is written; `piece_done` is called after each piece of the
// route, so a day's page goes out as it is written.
void write_web_map(std::string& out, const SurveyRoute& route, const std::string& species,
                   const std::optional<Tiles>& tiles, const WebMapMeasures& measures,
                   const std::function<void()>& piece_done = {}, const WebMapBlocks& blocks = {});
// The same as one text.
std::string web_map_html(const SurveyRoute& route, const std::string& species,
                         const std::optional<Tiles>& tiles, const WebMapMeasures& measures = {},
                         const WebMapBlocks& blocks = {});

// The legend of a continuous ramp, on the survey's page as on the campaign's: the style of its
// bar, and the ramp's colours and ticks with the script that draws the bar in place of the
// page's list of 256 steps, which follows the page's own script.
std::string ramp_legend_style();
std::string ramp_legend_scripts(const ColourScale& scale);

// The measures of the run's species, from its drawn stretches.
WebMapMeasures web_map_measures(const WriterRun& run, std::span<const ClassifiedSample> drawn);

// The page of several species: one map and strip, each species' survey in a block of its own,
// and a switch above the map that draws the species chosen (the first at the start) where the
// view stands. The opening goes up to the first species' block, and the closing after the last
// carries Leaflet and the scripts.
// A page of ramps carries the ramp's legend script, and each block the ramp of its species.
std::string species_page_opening(const std::vector<std::string>& species, const TrackClock& clock,
                                 bool ramp);
void write_species_page_layer(std::string& out, const SurveyRoute& route,
                              const std::string& species, const std::optional<Tiles>& tiles,
                              const WebMapMeasures& measures,
                              const std::function<void()>& piece_done = {},
                              const WebMapBlocks& blocks = {});
std::string species_page_layer(const SurveyRoute& route, const std::string& species,
                               const std::optional<Tiles>& tiles, const WebMapMeasures& measures);
std::string species_page_closing(bool ramp);

// Writes one species' block of the page of several, once its scale is known.
class SpeciesLayerWriter : public RouteWriter {
  public:
    SpeciesLayerWriter(const WriterRun& run, Outputs::Id id) : RouteWriter(run, id) {}

  protected:
    void write(const SurveyRoute& route, OutputFile& out) const override {
        write_species_page_layer(out.buffer(), route, run().species, run().asked.tiles,
                                 web_map_measures(run(), route.samples),
                                 [&out] { out.flush_when_full(); }, {run().threads});
    }
};

// Writes the page once the scale is known.
class HtmlMapWriter : public RouteWriter {
  public:
    HtmlMapWriter(const WriterRun& run, Outputs::Id id) : RouteWriter(run, id) {}

  protected:
    void write(const SurveyRoute& route, OutputFile& out) const override {
        write_web_map(out.buffer(), route, run().species, run().asked.tiles,
                      web_map_measures(run(), route.samples), [&out] { out.flush_when_full(); },
                      {run().threads});
    }
};

}  // namespace tool
