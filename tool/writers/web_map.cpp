// The web map's page. The survey travels as one JSON block the script decodes: per stretch its
// sample, first and last second, number of positions and class; the values as the text a
// reader is shown (three significant digits, more only where a neighbour would read alike);
// positions in 1e-7 degrees, each as the difference to the one before, so a day of one point a
// second stays a few megabytes.
#include "tool/writers/web_map.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>

#include "text/write_number.h"
#include "tool/time/track_time.h"
#include "tool/writers/legend.h"
#include "tool/writers/statistics_csv.h"
#include "tool/writers/web_map_assets.h"

namespace tool {
namespace {

// A JSON string safe inside a <script> element: no "<" to end it early.
std::string script_string(const std::string& text) {
    const std::string json =
        nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string safe;
    for (char c : json)
        safe += c == '<' ? std::string("\\u003c") : std::string(1, c);
    return safe;
}

void append_integer(std::string& out, std::int64_t v) {
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, v).ptr);
    out += ',';
}

// The list's closing bracket in place of its last comma.
void close_list(std::string& out) {
    if (out.back() == ',') out.pop_back();
    out += ']';
}

// A list written item by item: the comma goes before each item after the first, so the list is
// right whenever the file is flushed.
class ListText {
  public:
    explicit ListText(std::string& out) : out_(out) { out_ += '['; }
    void integer(std::int64_t v) {
        next();
        char text[24];
        out_.append(text, std::to_chars(text, text + sizeof text, v).ptr);
    }
    void text(std::string_view item) {
        next();
        out_ += item;
    }
    void close() { out_ += ']'; }

  private:
    void next() {
        if (!first_) out_ += ',';
        first_ = false;
    }
    std::string& out_;
    bool first_ = true;
};

// The values of one series along the route as strings the page shows as they are, "3.50"
// keeping its last zero; null for a value that is not a number. The strip draws them too:
// three digits are within half a percent of the value, under a pixel of its height.
void write_shown_values(std::string& out, const std::vector<DrawnStretch>& drawn,
                        float ClassifiedSample::*value, const std::function<void()>& piece_done) {
    constexpr int kDigits = 3;
    const std::size_t n = drawn.size();
    const auto at = [&](std::size_t i) { return static_cast<double>(drawn[i].s.*value); };
    // Each value's text at three digits, worked out once for it and its two neighbours: only
    // where a neighbour reads alike does the value need more.
    std::string before, here, after = n > 0 ? text::write_significant(at(0), kDigits) : "";
    ListText list(out);
    for (std::size_t i = 0; i < n; ++i) {
        before = std::move(here);
        here = std::move(after);
        after = i + 1 < n ? text::write_significant(at(i + 1), kDigits) : "";
        const double v = at(i);
        if (!std::isfinite(v)) {
            list.text("null");
        } else {
            const auto alike = [&](std::size_t j, const std::string& shown) {
                return std::isfinite(at(j)) && at(j) != v && shown == here;
            };
            const double left = i > 0 ? at(i - 1) : 0, right = i + 1 < n ? at(i + 1) : 0;
            const bool apart =
                !(i > 0 && alike(i - 1, before)) && !(i + 1 < n && alike(i + 1, after));
            list.text('"' +
                      (apart
                           ? here
                           : text::write_significant_apart(v, i > 0 ? &left : nullptr,
                                                           i + 1 < n ? &right : nullptr, kDigits)) +
                      '"');
        }
        if (piece_done) piece_done();
    }
    list.close();
}

// The changes of the clock's offset over the track, as "changes":[[second,shift,"+hh:mm"],...]:
// from that second on the clock shows its time `shift` seconds off the start's count and that
// offset. Only a track across a change (daylight saving's end or start) carries the list.
std::string offset_changes(const SurveyRoute& route) {
    const std::vector<OffsetChange> changes =
        route.clock.offset_changes(0, route.points.point_count);
    if (changes.empty()) return "";
    const std::int32_t first = route.clock.offset(0);
    std::string list = "[";
    for (const OffsetChange& change : changes) {
        list += '[';
        append_integer(list, change.second);
        append_integer(list, change.offset - first);
        list += script_string(offset_text(change.offset));
        list += "],";
    }
    close_list(list);
    return ",\"changes\":" + list;
}

// The ramp's colours, bottom first, and its ticks, for its legend's script:
// {"colours":[256 "#rrggbb"],"ticks":[{"place":0..1,"label":"12.5"}, bottom first]}.
std::string ramp_json(const ColourScale& scale) {
    std::string colours = "[", ticks = "[";
    for (int k = 1; k <= scale.classes(); ++k)
        colours += script_string(scale.hex_rgb(k)) + ",";
    for (const RampTick& tick : scale.ticks())
        ticks += "{\"place\":" + text::free_number(tick.place) +
                 ",\"label\":" + script_string(tick.text) + "},";
    close_list(colours);
    close_list(ticks);
    return "{\"colours\":" + colours + ",\"ticks\":" + ticks + "}";
}

// The guideline values as "thresholds":[{"value":25,"label":"25 ppb"},...] and the statistics as
// "statistics":[["mean","6.5"],...]; nothing for a run that asks for neither.
std::string measures_json(const WebMapMeasures& measures, const std::string& units) {
    std::string json;
    if (!measures.thresholds.empty()) {
        std::string list = "[";
        for (const Threshold& t : measures.thresholds)
            list += "{\"value\":" + text::free_number(t.value) +
                    ",\"label\":" + script_string(t.text + (units.empty() ? "" : " " + units)) +
                    "},";
        close_list(list);
        json += ",\n\"thresholds\":" + list;
    }
    if (!measures.statistics.empty()) {
        std::string list = "[";
        for (const auto& [title, cell] : measures.statistics)
            list += "[" + script_string(title) + "," + script_string(cell) + "],";
        close_list(list);
        json += ",\n\"statistics\":" + list;
    }
    return json;
}

// The survey's block, written straight to `out` as the route goes, `piece_done` called after
// each stretch of each list.
void write_survey_json(std::string& out, const SurveyRoute& route, const std::string& species,
                       const std::optional<Tiles>& tiles, const WebMapMeasures& measures,
                       const std::function<void()>& piece_done) {
    // The classes from the top, each range with its units after the numbers; on the ramp its
    // steps, whose colours the route takes, and which its own legend then draws as a bar.
    std::string legend = "[";
    for (int k = route.scale.classes(); k >= 1; --k)
        legend += "{\"class\":" + std::to_string(k) +
                  ",\"colour\":" + script_string(route.scale.hex_rgb(k)) +
                  ",\"range\":" + script_string(route.scale.range_label(k)) + "},";
    close_list(legend);
    out += "{\"species\":" + script_string(species) + ",\"units\":" + script_string(route.units) +
           ",\"start\":" + script_string(route.clock.wall(0)) +
           ",\"offset\":" + script_string(route.clock.offset_shown(0)) + offset_changes(route) +
           ",\"tiles\":" + (tiles ? script_string(tiles->url) : std::string("null")) +
           ",\"attribution\":" + script_string(tiles ? tiles->attribution : "") +
           ",\"legend\":" + legend + ",\n\"stretches\":";

    const std::vector<DrawnStretch> drawn = drawn_stretches(route.samples);
    ListText stretches(out);
    for (const DrawnStretch& d : drawn) {
        stretches.integer(d.s.sample);
        stretches.integer(d.s.first);
        stretches.integer(d.s.last);
        stretches.integer(
            static_cast<std::int64_t>(drawable_points(route.points, d.s.first, d.end).size()));
        stretches.integer(d.s.colour_class);
        if (piece_done) piece_done();
    }
    stretches.close();
    out += ",\n\"raw\":";
    write_shown_values(out, drawn, &ClassifiedSample::conc, piece_done);
    out += ",\n\"smoothed\":";
    write_shown_values(out, drawn, &ClassifiedSample::smoothed, piece_done);
    out += ",\n\"runs\":";
    ListText runs(out);
    for (const StretchRun& run : class_runs(drawn)) {
        runs.integer(static_cast<std::int64_t>(run.begin));
        runs.integer(static_cast<std::int64_t>(run.end));
    }
    runs.close();
    out += ",\n\"positions\":";
    ListText positions(out);
    std::int64_t lon = 0, lat = 0;
    for (const DrawnStretch& d : drawn) {
        for (const std::int32_t k : drawable_points(route.points, d.s.first, d.end)) {
            const auto x = static_cast<std::int64_t>(std::llround(route.points.xlon[k] * 1e7));
            const auto y = static_cast<std::int64_t>(std::llround(route.points.ylat[k] * 1e7));
            positions.integer(x - lon);
            positions.integer(y - lat);
            lon = x;
            lat = y;
        }
        if (piece_done) piece_done();
    }
    positions.close();
    out += measures_json(measures, route.units) + "}";
}

// The switch of the page of several species: a bar above the map, one choice a species.
constexpr const char* kSpeciesCss =
    "#th-species { flex: 0 0 auto; padding: 4px 10px; border-bottom: 1px solid #bbb; "
    "background: #fff; }\n"
    "#th-species label { margin-right: 14px; cursor: pointer; white-space: nowrap; }\n";

}  // namespace

std::string species_page_opening(const std::vector<std::string>& species, const TrackClock& clock,
                                 bool ramp) {
    std::string names;
    for (std::size_t k = 0; k < species.size(); ++k)
        names += (k == 0 ? "" : k + 1 == species.size() ? " and " : ", ") + species[k];
    std::string page;
    page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    page +=
        "<title>" + xml_escaped(names) + " survey " + clock.wall(0).substr(0, 10) + "</title>\n";
    page += "<style>\n";
    page += web_assets::leaflet_css;
    page += "\n</style>\n<style>\n";
    page += web_assets::web_map_css;
    page += kSpeciesCss;
    if (ramp) page += web_assets::web_map_ramp_css;
    page += "</style>\n</head>\n<body>\n<div id=\"th-species\"></div>\n<div id=\"map\"></div>\n";
    page +=
        "<div id=\"strip\"><canvas id=\"th-strip\"></canvas><div id=\"th-cursor\"></div>"
        "<div id=\"th-readout\"></div></div>\n";
    // The survey the web map's script draws: the chosen species' block, put here by the switch.
    page += "<script type=\"application/json\" id=\"th-survey\"></script>\n";
    return page;
}

void write_species_page_layer(std::string& out, const SurveyRoute& route,
                              const std::string& species, const std::optional<Tiles>& tiles,
                              const WebMapMeasures& measures,
                              const std::function<void()>& piece_done) {
    out += "<script type=\"application/json\" class=\"th-layer\" data-species=\"" +
           xml_escaped(species) + "\">\n";
    write_survey_json(out, route, species, tiles, measures, piece_done);
    out += "\n</script>\n";
    // Each species has a ramp of its own scale, which the switch draws with the species.
    if (route.scale.ramp())
        out += "<script type=\"application/json\" class=\"th-layer-ramp\">\n" +
               ramp_json(route.scale) + "\n</script>\n";
}

std::string species_page_layer(const SurveyRoute& route, const std::string& species,
                               const std::optional<Tiles>& tiles, const WebMapMeasures& measures) {
    std::string layer;
    write_species_page_layer(layer, route, species, tiles, measures);
    return layer;
}

std::string species_page_closing(bool ramp) {
    std::string page = "<script>\n";
    page += web_assets::leaflet_js;
    // The web map's script, drawn again for each species chosen.
    page += "\n</script>\n<script>\nfunction thDrawSurvey() {\n";
    page += web_assets::web_map_js;
    page += "}\n</script>\n<script>\n";
    if (ramp) {
        page += web_assets::web_map_ramp_js;
        page += "</script>\n<script>\n";
    }
    page += web_assets::web_map_species_js;
    page += "</script>\n</body>\n</html>\n";
    return page;
}

WebMapMeasures web_map_measures(const WriterRun& run, std::span<const ClassifiedSample> drawn) {
    WebMapMeasures measures{run.measures.thresholds, {}};
    if (!run.asked.stats) return measures;
    const std::vector<std::string> titles = statistics_titles(run.measures.thresholds);
    const std::vector<std::string> cells =
        statistics_cells(run.species, statistics_of(run, drawn), run.clock);
    for (std::size_t i = 0; i < titles.size() && i < cells.size(); ++i)
        measures.statistics.emplace_back(titles[i], cells[i]);
    return measures;
}

void write_web_map(std::string& out, const SurveyRoute& route, const std::string& species,
                   const std::optional<Tiles>& tiles, const WebMapMeasures& measures,
                   const std::function<void()>& piece_done) {
    const auto done = [&] {
        if (piece_done) piece_done();
    };
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out += "<title>" + xml_escaped(species) + " survey " + route.clock.wall(0).substr(0, 10) +
           "</title>\n";
    out += "<style>\n";
    out += web_assets::leaflet_css;
    out += "\n</style>\n<style>\n";
    out += web_assets::web_map_css;
    if (route.scale.ramp()) out += ramp_legend_style();
    out += "</style>\n</head>\n<body>\n<div id=\"map\"></div>\n";
    out +=
        "<div id=\"strip\"><canvas id=\"th-strip\"></canvas><div id=\"th-cursor\"></div>"
        "<div id=\"th-readout\"></div></div>\n";
    out += "<script type=\"application/json\" id=\"th-survey\">\n";
    done();
    write_survey_json(out, route, species, tiles, measures, piece_done);
    out += "\n</script>\n<script>\n";
    out += web_assets::leaflet_js;
    done();
    out += "\n</script>\n<script>\n";
    out += web_assets::web_map_js;
    out += "</script>\n";
    // A ramp's legend is drawn by a script of its own, so a map of classes is the page it was.
    if (route.scale.ramp()) out += ramp_legend_scripts(route.scale);
    out += "</body>\n</html>\n";
    done();
}

std::string web_map_html(const SurveyRoute& route, const std::string& species,
                         const std::optional<Tiles>& tiles, const WebMapMeasures& measures) {
    std::string page;
    write_web_map(page, route, species, tiles, measures);
    return page;
}

std::string ramp_legend_style() {
    return std::string(web_assets::web_map_ramp_css);
}

std::string ramp_legend_scripts(const ColourScale& scale) {
    return "<script type=\"application/json\" id=\"th-ramp\">\n" + ramp_json(scale) +
           "\n</script>\n<script>\n" + std::string(web_assets::web_map_ramp_js) + "</script>\n";
}

}  // namespace tool
