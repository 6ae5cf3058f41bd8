// The GeoJSON writer. Concentrations go out as the shortest decimal that reads back to the
// same single-precision value (5.1, not 5.099999904632568), positions rounded to 1e-7 degrees
// (about a centimetre, the precision GPS loggers write); a value that is not a number is null.
#include "tool/writers/geojson.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace tool {
namespace {

using Json = nlohmann::ordered_json;

// A concentration as a JSON real: null when it is not finite. Written through a double holding
// the float's shortest decimal, which the dump then repeats; integral values keep their ".0".
Json concentration(float value) {
    if (!std::isfinite(value)) return nullptr;
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text - 1, value).ptr;
    *end = '\0';
    return std::strtod(text, nullptr);
}

// A place on the ramp from 0 to 1, to six decimals (a 256th is 0.0039); null for a value that is
// not a number.
Json place(double value) {
    if (!std::isfinite(value)) return nullptr;
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return std::strtod(text, nullptr);
}

double degrees(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.7f", value);
    return std::strtod(text, nullptr);
}

// A line through the stretch's points: a file of one geometry type, which every GIS format
// (a Shapefile above all) takes; a point only on a track of one.
Json geometry(const TrackPoints& points, const DrawnStretch& d) {
    const std::vector<std::int32_t> kept = line_points(points, d);
    if (kept.empty()) return nullptr;
    auto position = [&](std::int32_t k) {
        return Json::array({degrees(points.xlon[k]), degrees(points.ylat[k])});
    };
    if (kept.size() == 1) return Json{{"type", "Point"}, {"coordinates", position(kept.front())}};
    Json line = Json::array();
    for (const std::int32_t k : kept)
        line.push_back(position(k));
    return Json{{"type", "LineString"}, {"coordinates", std::move(line)}};
}

}  // namespace

std::string ramp_place_text(double value) {
    return place(value).dump();
}

std::string geojson_text(const SurveyRoute& route) {
    std::string text = "{\"type\":\"FeatureCollection\",\"features\":[\n";
    const std::vector<DrawnStretch> drawn = drawn_stretches(route.samples);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const ClassifiedSample& s = drawn[i].s;
        Json properties = {
            {"sample", s.sample},
            {"begin", route.clock.with_offset(s.first)},
            {"end", route.clock.with_offset(s.last)},
            {"raw", concentration(s.conc)},
            {"smoothed", concentration(s.smoothed)},
        };
        // On the ramp a stretch has no class but a place between the scale's ends.
        if (route.scale.ramp())
            properties["place"] = place(route.scale.place(s.smoothed));
        else
            properties["class"] = s.colour_class;
        properties["colour"] = route.scale.hex_rgb(s.colour_class);
        properties["units"] = route.units;
        const Json feature = {{"type", "Feature"},
                              {"geometry", geometry(route.points, drawn[i])},
                              {"properties", std::move(properties)}};
        text += feature.dump();
        text += i + 1 < drawn.size() ? ",\n" : "\n";
    }
    return text + "]}\n";
}

}  // namespace tool
