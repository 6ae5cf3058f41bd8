// The GeoJSON writer. Concentrations go out as the shortest decimal that reads back to the
// same single-precision value (5.1, not 5.099999904632568), positions rounded to 1e-7 degrees
// (about a centimetre, the precision GPS loggers write); a value that is not a number is null.
#include "tool/writers/geojson.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "tool/writers/json_text.h"

namespace tool {
namespace {

using Json = JsonText::Json;

// The double nearest `value` written to `decimals` places, as "%.*f" and strtod give it;
// to_chars and from_chars round alike in a fraction of the time, and a value too long for the
// text (never a position on Earth) takes the old way, cut at the text's end as it always was.
double rounded_to(double value, int decimals) {
    char text[48];
    const auto written =
        std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, decimals);
    if (written.ec != std::errc()) {
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        return std::strtod(text, nullptr);
    }
    double rounded = 0;
    std::from_chars(text, written.ptr, rounded);
    return rounded;
}

// A concentration as a JSON real: null when it is not finite. Written through a double holding
// the float's shortest decimal, which the dump then repeats; integral values keep their ".0".
Json concentration(float value) {
    if (!std::isfinite(value)) return nullptr;
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double shortest = 0;
    std::from_chars(text, end, shortest);
    return shortest;
}

// A place on the ramp from 0 to 1, to six decimals (a 256th is 0.0039); null for a value that is
// not a number.
Json place(double value) {
    if (!std::isfinite(value)) return nullptr;
    return rounded_to(value, 6);
}

double degrees(double value) {
    return rounded_to(value, 7);
}

// A position as [longitude, latitude].
void write_position(JsonText& json, const TrackPoints& points, std::int32_t k) {
    json << "[";
    json.value(degrees(points.xlon[k])) << ",";
    json.value(degrees(points.ylat[k])) << "]";
}

// A line through the stretch's points: a file of one geometry type, which every GIS format
// (a Shapefile above all) takes; a point only on a track of one.
void write_geometry(JsonText& json, const TrackPoints& points, const DrawnStretch& d) {
    const std::vector<std::int32_t> kept = line_points(points, d);
    if (kept.empty()) {
        json << "null";
        return;
    }
    if (kept.size() == 1) {
        json << "{\"type\":\"Point\",\"coordinates\":";
        write_position(json, points, kept.front());
        json << "}";
        return;
    }
    json << "{\"type\":\"LineString\",\"coordinates\":[";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) json << ",";
        write_position(json, points, kept[i]);
    }
    json << "]}";
}

void write_properties(JsonText& json, const SurveyRoute& route, const ClassifiedSample& s) {
    json << "{\"sample\":";
    json.value(s.sample) << ",\"begin\":";
    json.value(route.clock.with_offset(s.first)) << ",\"end\":";
    json.value(route.clock.with_offset(s.last)) << ",\"raw\":";
    json.value(concentration(s.conc)) << ",\"smoothed\":";
    json.value(concentration(s.smoothed));
    // On the ramp a stretch has no class but a place between the scale's ends.
    if (route.scale.ramp()) {
        json << ",\"place\":";
        json.value(place(route.scale.place(s.smoothed)));
    } else {
        json << ",\"class\":";
        json.value(s.colour_class);
    }
    json << ",\"colour\":";
    json.value(route.scale.hex_rgb(s.colour_class)) << ",\"units\":";
    json.value(route.units) << "}";
}

}  // namespace

std::string ramp_place_text(double value) {
    return place(value).dump();
}

void write_geojson(std::string& out, const SurveyRoute& route,
                   const std::function<void()>& feature_done) {
    JsonText json(out);
    json << "{\"type\":\"FeatureCollection\",\"features\":[\n";
    const std::vector<DrawnStretch> drawn = drawn_stretches(route.samples);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        json << "{\"type\":\"Feature\",\"geometry\":";
        write_geometry(json, route.points, drawn[i]);
        json << ",\"properties\":";
        write_properties(json, route, drawn[i].s);
        json << (i + 1 < drawn.size() ? "},\n" : "}\n");
        if (feature_done) feature_done();
    }
    json << "]}\n";
}

std::string geojson_text(const SurveyRoute& route) {
    std::string text;
    write_geojson(text, route);
    return text;
}

}  // namespace tool
