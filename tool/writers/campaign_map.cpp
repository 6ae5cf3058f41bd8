// The campaign's cells as KML polygons and GeoJSON Polygon features: one square a cell, styled
// or tagged by the class of its median (or its step and place on the ramp), with the cell's
// figures.
#include "tool/writers/campaign_map.h"

#include <chrono>
#include <cstdio>

#include "text/write_number.h"
#include "text/xml_escape.h"
#include "tool/time/track_time.h"
#include "tool/writers/geojson.h"

namespace tool {
namespace {

// Positions to 1e-7 degrees, about a centimetre: finer than any cell's edge needs.
std::string degrees(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7f", v);
    return text;
}

// The figures every output gives a cell, in this order, as name and text.
std::vector<std::pair<std::string, std::string>> figures_of(const CellFigures& c) {
    return {{"cell_x", std::to_string(c.cell.x)},
            {"cell_y", std::to_string(c.cell.y)},
            {"surveys", std::to_string(c.surveys)},
            {"readings", std::to_string(c.readings)},
            {"median", figure_text(c.median)},
            {"mean", figure_text(c.mean)},
            {"min", figure_text(c.min)},
            {"max", figure_text(c.max)},
            {"first", utc_text(c.first)},
            {"last", utc_text(c.last)}};
}

std::string with_units(double v, const std::string& units) {
    return text::write_significant(v, 3) + (units.empty() ? "" : " " + units);
}

// "class04" of ten classes; "class129" of the ramp's 256 steps, so its ids sort as they run.
std::string style_id(int k, int classes) {
    char id[16];
    std::snprintf(id, sizeof id, "class%0*d", classes > 99 ? 3 : 2, k);
    return id;
}

}  // namespace

std::array<coord2::LatLonD, 4> cell_corners(coord2::UtmZoneD zone, double side, CellIndex cell) {
    const double x0 = cell.x * side, y0 = cell.y * side;
    const std::array<std::array<double, 2>, 4> xy = {
        {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}}};
    std::array<coord2::LatLonD, 4> corners{};
    for (std::size_t k = 0; k < 4; ++k)
        coord2::utm2ll_d(coord2::wgs84, {zone, xy[k][0], xy[k][1]}, corners[k]);
    return corners;
}

std::string utc_text(std::int64_t seconds) {
    const TrackStart f = fields_at(std::chrono::local_seconds{std::chrono::seconds{seconds}});
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", f.year, f.month, f.day,
                  f.hour, f.minute, f.second);
    return text;
}

std::string figure_text(double value) {
    return text::free_number(value);
}

std::string zone_text(coord2::UtmZoneD zone) {
    return std::to_string(zone.number) + (zone.hemisphere == coord2::Hemisphere::north ? "N" : "S");
}

void write_campaign_kml(OutputFile& out, const CampaignMap& map) {
    out.line(R"(<?xml version="1.0" encoding="UTF-8"?>)");
    out.line(R"(<kml xmlns="http://www.opengis.net/kml/2.2">)");
    out.line("<Document>");
    out.line("<name>" + text::xml_escaped(map.title + " " + map.species) + "</name>");
    out.line("<description>" +
             text::xml_escaped("The median of the surveys' means in cells of " +
                               figure_text(map.side) + " m, UTM zone " + zone_text(map.zone)) +
             "</description>");
    // The cells are seen through, so the streets under them stay readable. A style a class,
    // or on the ramp a style a step, as the survey's map has them.
    const int classes = map.scale.classes();
    for (int k = 1; k <= classes; ++k) {
        const std::string colour = map.scale.kml_colour(k);
        out.line("<Style id=\"" + style_id(k, classes) + "\"><LineStyle><color>" + colour +
                 "</color><width>1</width></LineStyle><PolyStyle><color>b3" + colour.substr(2) +
                 "</color></PolyStyle></Style>");
    }
    const std::string& units = map.scale.units();
    for (const CellFigures& c : map.cells) {
        const std::string style =
            style_id(map.scale.class_of(static_cast<float>(c.median)), classes);
        out.line("<Placemark>");
        out.line("<name>" + text::xml_escaped(with_units(c.median, units)) + "</name>");
        const std::string description =
            "median " + with_units(c.median, units) + " of " + std::to_string(c.surveys) +
            (c.surveys == 1 ? " survey" : " surveys") + " (" + std::to_string(c.readings) +
            " readings); mean " + with_units(c.mean, units) + ", min " + with_units(c.min, units) +
            ", max " + with_units(c.max, units) + "; " + utc_text(c.first) + " to " +
            utc_text(c.last);
        out.line("<description>" + text::xml_escaped(description) + "</description>");
        out.line("<styleUrl>#" + style + "</styleUrl>");
        out.line("<ExtendedData>");
        for (const auto& [name, value] : figures_of(c))
            out.line("<Data name=\"" + name + "\"><value>" + value + "</value></Data>");
        out.line("</ExtendedData>");
        std::string ring = "<Polygon><outerBoundaryIs><LinearRing><coordinates>";
        const auto corners = cell_corners(map.zone, map.side, c.cell);
        for (std::size_t i = 0; i <= 4; ++i) {
            const coord2::LatLonD& p = corners[i % 4];
            ring += degrees(p.lam) + "," + degrees(p.phi) + (i < 4 ? " " : "");
        }
        out.line(ring + "</coordinates></LinearRing></outerBoundaryIs></Polygon>");
        out.line("</Placemark>");
    }
    out.line("</Document>");
    out.line("</kml>");
}

void write_campaign_geojson(OutputFile& out, const CampaignMap& map) {
    out.line(R"({"type":"FeatureCollection","features":[)");
    for (std::size_t i = 0; i < map.cells.size(); ++i) {
        const CellFigures& c = map.cells[i];
        const int k = map.scale.class_of(static_cast<float>(c.median));
        std::string feature = R"({"type":"Feature","properties":{)";
        for (const auto& [name, value] : figures_of(c)) {
            const bool quoted = name == "first" || name == "last";
            // A GIS types a field by its values: a median of 15 written "15" would make the
            // column whole numbers, and the next campaign's 15.5 would not fit it.
            const bool real = name == "median" || name == "mean" || name == "min" || name == "max";
            const bool whole = value.find_first_of(".eEnN") == std::string::npos;
            feature += "\"" + name + "\":" +
                       (quoted          ? "\"" + value + "\""
                        : real && whole ? value + ".0"
                                        : value) +
                       ",";
        }
        // On the ramp a cell has no class but its median's place between the scale's ends.
        feature +=
            map.scale.ramp()
                ? "\"place\":" + ramp_place_text(map.scale.place(static_cast<float>(c.median)))
                : "\"class\":" + std::to_string(k);
        feature += ",\"colour\":\"" + map.scale.hex_rgb(k) +
                   "\"},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[";
        const auto corners = cell_corners(map.zone, map.side, c.cell);
        for (std::size_t j = 0; j <= 4; ++j) {
            const coord2::LatLonD& p = corners[j % 4];
            feature += "[" + degrees(p.lam) + "," + degrees(p.phi) + "]" + (j < 4 ? "," : "");
        }
        feature += "]]}}";
        if (i + 1 < map.cells.size()) feature += ",";
        out.line(feature);
    }
    out.line("]}");
}

}  // namespace tool
