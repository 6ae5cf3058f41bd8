// The campaign's web map page: Leaflet, the page's style and script inline, and the campaign as
// one JSON block: the cells with their corners and figures, the legend (on the ramp its steps,
// drawn as the single survey's page draws them), and each survey's track thinned to at most 2000
// positions.
#include <cmath>
#include <nlohmann/json.hpp>

#include "text/write_number.h"
#include "tool/writers/campaign_map.h"
#include "tool/writers/legend.h"
#include "tool/writers/web_map.h"
#include "tool/writers/web_map_assets.h"

namespace tool {
namespace {

// JSON safe inside a <script> element: no "<" to end it early.
std::string script_json(const nlohmann::json& value) {
    const std::string json = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string safe;
    safe.reserve(json.size());
    for (const char c : json)
        if (c == '<')
            safe += "\\u003c";
        else
            safe += c;
    return safe;
}

// Degrees rounded to 1e-7, a centimetre, so the page stays small.
double rounded(double degrees) {
    return std::round(degrees * 1e7) / 1e7;
}

nlohmann::json campaign_json(const CampaignMap& map, const std::vector<SurveyTrack>& tracks,
                             const std::optional<Tiles>& tiles) {
    nlohmann::json cells = nlohmann::json::array();
    for (const CellFigures& c : map.cells) {
        nlohmann::json ring = nlohmann::json::array();
        for (const coord2::LatLonD& p : cell_corners(map.zone, map.side, c.cell)) {
            ring.push_back(rounded(p.lam));
            ring.push_back(rounded(p.phi));
        }
        cells.push_back({{"class", map.scale.class_of(static_cast<float>(c.median))},
                         {"ring", ring},
                         {"x", c.cell.x},
                         {"y", c.cell.y},
                         {"surveys", c.surveys},
                         {"readings", c.readings},
                         {"median", text::write_significant(c.median, 3)},
                         {"mean", text::write_significant(c.mean, 3)},
                         {"min", text::write_significant(c.min, 3)},
                         {"max", text::write_significant(c.max, 3)},
                         {"first", utc_text(c.first)},
                         {"last", utc_text(c.last)}});
    }
    nlohmann::json legend = nlohmann::json::array();
    for (int k = map.scale.classes(); k >= 1; --k)
        legend.push_back(
            {{"class", k}, {"colour", map.scale.hex_rgb(k)}, {"range", map.scale.range_label(k)}});
    nlohmann::json shown = nlohmann::json::array();
    for (const SurveyTrack& track : tracks) {
        nlohmann::json points = nlohmann::json::array();
        for (const auto& p : track.points) {
            points.push_back(rounded(p[0]));
            points.push_back(rounded(p[1]));
        }
        shown.push_back({{"label", track.label}, {"points", points}});
    }
    return {{"species", map.species},
            {"units", map.scale.units()},
            {"title", map.title},
            {"tiles", tiles ? nlohmann::json(tiles->url) : nlohmann::json()},
            {"attribution", tiles ? tiles->attribution : ""},
            {"legend", legend},
            {"cells", cells},
            {"tracks", shown}};
}

}  // namespace

std::string campaign_web_map_html(const CampaignMap& map, const std::vector<SurveyTrack>& tracks,
                                  const std::optional<Tiles>& tiles) {
    std::string page;
    page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    page += "<title>" + xml_escaped(map.species + " campaign " + map.title) + "</title>\n";
    page += "<style>\n";
    page += web_assets::leaflet_css;
    page += "\n</style>\n<style>\n";
    page += web_assets::web_map_css;
    if (map.scale.ramp()) page += ramp_legend_style();
    page += "#map { height: 100%; }\n</style>\n</head>\n<body>\n<div id=\"map\"></div>\n";
    page += "<script type=\"application/json\" id=\"th-campaign\">\n";
    page += script_json(campaign_json(map, tracks, tiles));
    page += "\n</script>\n<script>\n";
    page += web_assets::leaflet_js;
    page += "\n</script>\n<script>\n";
    page += web_assets::campaign_map_js;
    page += "</script>\n";
    // On the ramp the cells take the colours of its steps, and the legend becomes its bar.
    if (map.scale.ramp()) page += ramp_legend_scripts(map.scale);
    page += "</body>\n</html>\n";
    return page;
}

}  // namespace tool
