// The web map's page. The survey travels as one JSON block the script decodes: per stretch its
// sample, first and last second, number of positions and class; the values as the text a
// reader is shown (three significant digits, more only where a neighbour would read alike);
// positions in 1e-7 degrees, each as the difference to the one before, so a day of one point a
// second stays a few megabytes.
#include "tool/writers/web_map.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>

#include "text/write_number.h"
#include "tool/threads/blocks_in_order.h"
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

// The survey's long lists, one after another, each a JSON list of items formatted in blocks on
// the run's threads; all in one go, so the threads are started once for them all (starting one
// costs a few milliseconds). A block's format appends each of its items after a comma, and each
// list's first comma is dropped as the blocks go out in order, so a block's text needs nothing
// from the blocks before it.
class ListsInBlocks {
  public:
    using Format = std::function<void(std::size_t block, std::string& text)>;

    // A list of `blocks` blocks (an empty one for none) after the text `before` it.
    void add(std::string before, std::size_t blocks, Format format) {
        lists_.push_back({std::move(before), std::max<std::size_t>(blocks, 1), std::move(format)});
    }

    // Appends the lists to `out`, `piece_done` called after each block.
    void write(std::string& out, int threads, const std::function<void()>& piece_done) const {
        std::vector<std::size_t> starts;  // each list's first block among all
        std::size_t count = 0;
        for (const List& list : lists_) {
            starts.push_back(count);
            count += list.blocks;
        }
        const auto list_of = [&](std::size_t block) {
            return static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), block) -
                                            starts.begin()) -
                   1;
        };
        std::size_t written = 0;
        bool first_item = true;
        write_blocks_in_order(
            threads, count,
            [&](std::size_t block, std::string& text) {
                const std::size_t k = list_of(block);
                lists_[k].format(block - starts[k], text);
            },
            [&](const std::string& text) {
                // Blocks are written one at a time and in order: the one written is the next.
                const std::size_t block = written++;
                const std::size_t k = list_of(block);
                if (block == starts[k]) {
                    out += lists_[k].before;
                    out += '[';
                    first_item = true;
                }
                if (!text.empty()) {
                    out.append(text, first_item ? 1 : 0);
                    first_item = false;
                }
                if (block + 1 == starts[k] + lists_[k].blocks) out += ']';
                if (piece_done) piece_done();
            });
    }

  private:
    struct List {
        std::string before;
        std::size_t blocks;
        Format format;
    };
    std::vector<List> lists_;
};

// An item put at `p` after its comma, for items gathered a stretch or a point at a time and
// appended to the list's text at once: a day has a million of them.
constexpr std::size_t kItemChars = 21;  // the comma and an int64's 20 characters
char* put_item(char* p, std::int64_t v) {
    *p++ = ',';
    return std::to_chars(p, p + kItemChars - 1, v).ptr;
}

void append_item(std::string& text, std::int64_t v) {
    char item[kItemChars];
    text.append(item, put_item(item, v));
}

// One value's texts at three digits and more, each worked out when first asked for: a value is
// compared with both its neighbours at each count of digits, and each text serves all three.
class ShownValue {
  public:
    static constexpr int kDigits = 3;  // within half a percent, under a pixel of the strip
    static constexpr int kMostDigits = 9;

    void reset(double value) {
        value_ = value;
        known_ = 0;
    }
    double value() const { return value_; }
    const std::string& text(int digits) {
        const auto k = static_cast<std::size_t>(digits - kDigits);
        if ((known_ & (1u << k)) == 0) {
            texts_[k] = text::write_significant(value_, digits);
            known_ |= 1u << k;
        }
        return texts_[k];
    }

  private:
    double value_ = 0;
    unsigned known_ = 0;
    std::array<std::string, kMostDigits - kDigits + 1> texts_;
};

// The values of stretches begin..end-1 of one series, as strings the page shows as they are,
// "3.50" keeping its last zero; null for a value that is not a number. A value is written with
// three digits, or the fewest more, up to nine, that keep it apart from a different value
// beside it. Its neighbours' texts come from their values, so a block of the series stands alone.
void append_shown_values(std::string& text, const std::vector<DrawnStretch>& drawn,
                         float ClassifiedSample::*value, std::size_t begin, std::size_t end) {
    const std::size_t n = drawn.size();
    const auto at = [&](std::size_t i) { return static_cast<double>(drawn[i].s.*value); };
    // The window of the value before, this one and the one after, moved on by turning it.
    std::array<ShownValue, 3> window;
    ShownValue *before = &window[0], *here = &window[1], *after = &window[2];
    if (begin > 0) here->reset(at(begin - 1));
    if (begin < end) after->reset(at(begin));
    for (std::size_t i = begin; i < end; ++i) {
        ShownValue* const spare = before;
        before = here;  // i - 1
        here = after;   // i
        after = spare;
        if (i + 1 < n) after->reset(at(i + 1));
        const double v = here->value();
        if (!std::isfinite(v)) {
            text += ",null";
            continue;
        }
        // Values that are not numbers read alike however many digits are written.
        const auto alike = [&](bool present, ShownValue& other, int digits) {
            return present && std::isfinite(other.value()) && other.value() != v &&
                   other.text(digits) == here->text(digits);
        };
        int digits = ShownValue::kDigits;
        while (digits < ShownValue::kMostDigits &&
               (alike(i > 0, *before, digits) || alike(i + 1 < n, *after, digits)))
            ++digits;
        text += ",\"";
        text += here->text(digits);
        text += '"';
    }
}

// Per stretch of begin..end-1 its sample, first and last second, number of positions and class.
void append_stretches(std::string& text, const TrackPoints& points,
                      const std::vector<DrawnStretch>& drawn, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
        const ClassifiedSample& s = drawn[i].s;
        char items[5 * kItemChars];
        char* p = put_item(items, s.sample);
        p = put_item(p, s.first);
        p = put_item(p, s.last);
        p = put_item(
            p, static_cast<std::int64_t>(drawable_points(points, s.first, drawn[i].end).size()));
        p = put_item(p, s.colour_class);
        text.append(items, p);
    }
}

// The positions of stretches begin..end-1 in 1e-7 degrees, each as the difference to the one
// before (the first of the route to 0,0), which a block finds for itself as the last drawable
// point of the stretches before it.
void append_positions(std::string& text, const TrackPoints& points,
                      const std::vector<DrawnStretch>& drawn, std::size_t begin, std::size_t end) {
    const auto position = [&](std::int32_t k) {
        return std::pair{static_cast<std::int64_t>(std::llround(points.xlon[k] * 1e7)),
                         static_cast<std::int64_t>(std::llround(points.ylat[k] * 1e7))};
    };
    std::pair<std::int64_t, std::int64_t> last{0, 0};
    for (std::size_t j = begin; j-- > 0;) {
        const std::vector<std::int32_t> before =
            drawable_points(points, drawn[j].s.first, drawn[j].end);
        if (!before.empty()) {
            last = position(before.back());
            break;
        }
    }
    for (std::size_t i = begin; i < end; ++i)
        for (const std::int32_t k : drawable_points(points, drawn[i].s.first, drawn[i].end)) {
            const auto here = position(k);
            char items[2 * kItemChars];
            text.append(items, put_item(put_item(items, here.first - last.first),
                                        here.second - last.second));
            last = here;
        }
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
                       const std::function<void()>& piece_done, const WebMapBlocks& blocks) {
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
    const std::size_t size = std::max<std::size_t>(blocks.stretches, 1);
    const std::size_t count = (drawn.size() + size - 1) / size;
    // A list of one item or more a stretch, block by block of `size` stretches.
    const auto per_stretch = [&](const auto& append) {
        return [&drawn, size, append](std::size_t block, std::string& text) {
            append(text, block * size, std::min(drawn.size(), (block + 1) * size));
        };
    };
    ListsInBlocks lists;
    lists.add("", count, per_stretch([&](std::string& text, std::size_t begin, std::size_t end) {
                  append_stretches(text, route.points, drawn, begin, end);
              }));
    lists.add(",\n\"raw\":", count,
              per_stretch([&](std::string& text, std::size_t begin, std::size_t end) {
                  append_shown_values(text, drawn, &ClassifiedSample::conc, begin, end);
              }));
    lists.add(",\n\"smoothed\":", count,
              per_stretch([&](std::string& text, std::size_t begin, std::size_t end) {
                  append_shown_values(text, drawn, &ClassifiedSample::smoothed, begin, end);
              }));
    lists.add(",\n\"runs\":", 1, [&](std::size_t, std::string& text) {
        for (const StretchRun& run : class_runs(drawn)) {
            append_item(text, static_cast<std::int64_t>(run.begin));
            append_item(text, static_cast<std::int64_t>(run.end));
        }
    });
    lists.add(",\n\"positions\":", count,
              per_stretch([&](std::string& text, std::size_t begin, std::size_t end) {
                  append_positions(text, route.points, drawn, begin, end);
              }));
    lists.write(out, blocks.threads, piece_done);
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
                              const std::function<void()>& piece_done, const WebMapBlocks& blocks) {
    out += "<script type=\"application/json\" class=\"th-layer\" data-species=\"" +
           xml_escaped(species) + "\">\n";
    write_survey_json(out, route, species, tiles, measures, piece_done, blocks);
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
                   const std::function<void()>& piece_done, const WebMapBlocks& blocks) {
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
    write_survey_json(out, route, species, tiles, measures, piece_done, blocks);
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
                         const std::optional<Tiles>& tiles, const WebMapMeasures& measures,
                         const WebMapBlocks& blocks) {
    std::string page;
    write_web_map(page, route, species, tiles, measures, {}, blocks);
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
