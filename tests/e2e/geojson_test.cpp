// The GeoJSON as a GIS reads it: GDAL's ogrinfo must find one feature per drawn stretch, one
// geometry type, and every property typed as its meaning (numbers as numbers, times as times);
// GDAL's ogr2ogr must convert it to a Shapefile and a GeoPackage; and a unit from a Windows
// export, not UTF-8, reaches it and every other output readable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "gis_reads.h"
#include "survey.h"
#include "tool_process.h"

namespace {

using testing_support::ogrinfo;
using testing_support::quoted;
using testing_support::read_file;
using testing_support::run_command;
using testing_support::run_tool;
using testing_support::Said;
using testing_support::TempDir;
using testing_support::write_file;

TEST(GeoJsonInGis, FeaturesGeometriesAndFieldTypesAsGdalReadsThem) {
    const struct {
        std::string track, log;
        const char* count;
        const char* geometry;
        std::vector<std::string> shapes;  // the features' geometries, in order
        const char* why;
    } cases[] = {
        // Samples on points 1-3 and 4-5: the first reaches point 4, the second has no successor.
        // Their values 5 and 7 are whole numbers, still read as reals.
        {survey::track_text(),
         survey::csv_text(),
         "Feature Count: 2",
         "Geometry: Line String",
         {"LINESTRING (-122.5 37.25,-122.49 37.25,-122.48 37.25,-122.47 37.25)",
          "LINESTRING (-122.47 37.25,-122.46 37.25)"},
         "stretches of several points"},
        // Samples on points 1-2 and 3: the first reaches point 3, the second, alone on the
        // track's last point, is drawn from the point before, as the KML draws it.
        {survey::track_of(3),
         survey::log({survey::reading(1, "5"), survey::reading(3, "7.5"), survey::reading(4, "9")}),
         "Feature Count: 2",
         "Geometry: Line String",
         {"LINESTRING (-122 37.25,-122.00001 37.25,-122.00002 37.25)",
          "LINESTRING (-122.00001 37.25,-122.00002 37.25)"},
         "a lone point at the end of the track"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_file(dir / "t.kml", c.track);
        write_file(dir / "d.csv", c.log);
        const auto r = run_tool(dir.path(), {"t.kml", "d.csv", "NO2", "--geojson"});
        ASSERT_EQ(r.status, 0) << c.why << "\n" << r.err;
        const std::string info = ogrinfo(dir / "t_NO2.geojson").out;
        EXPECT_NE(info.find(c.count), std::string::npos) << c.why << "\n" << info;
        EXPECT_NE(info.find(c.geometry), std::string::npos) << c.why << "\n" << info;
        for (const char* field :
             {"sample: Integer", "begin: DateTime", "end: DateTime", "raw: Real", "smoothed: Real",
              "class: Integer", "colour: String", "units: String"})
            EXPECT_NE(info.find(std::string("\n") + field), std::string::npos)
                << c.why << ": " << field << "\n"
                << info;
        std::size_t at = 0;
        for (const std::string& shape : c.shapes) {
            at = info.find(shape, at);
            EXPECT_NE(at, std::string::npos) << c.why << ": " << shape << "\n" << info;
        }
    }
}

// A GIS layer holds one geometry type: GDAL writes a Shapefile only of lines or only of
// points, so every stretch must be a line but on a track of a single point. Each survey goes
// through ogr2ogr to a Shapefile and to a GeoPackage, and both read back with its stretches.
TEST(GeoJsonInGis, Ogr2ogrConvertsItToAShapefileAndAGeoPackage) {
#ifndef TRACKHUE_OGR2OGR
    GTEST_SKIP() << "GDAL's ogr2ogr is not installed: the GeoJSON was not converted";
#else
    const struct {
        std::string track, log;
        const char* geometry;
        std::vector<std::string> shapes;  // the features' geometries, in order
        const char* why;
    } cases[] = {
        // A reading a second: samples 1 to 3 each hold one point and reach the next; sample 4,
        // alone on the last point, is drawn from point 3.
        {survey::track_of(4),
         survey::log({survey::reading(1, "5"), survey::reading(2, "6"), survey::reading(3, "7"),
                      survey::reading(4, "8"), survey::reading(5, "9")}),
         "Geometry: Line String",
         {"LINESTRING (-122 37.25,-122.00001 37.25)",
          "LINESTRING (-122.00001 37.25,-122.00002 37.25)",
          "LINESTRING (-122.00002 37.25,-122.00003 37.25)",
          "LINESTRING (-122.00002 37.25,-122.00003 37.25)"},
         "one point a stretch, the last at the track's end"},
        // A track of one point can only be drawn as a point: the one Point file.
        {survey::track_of(1),
         survey::log({survey::reading(1, "5"), survey::reading(2, "6")}),
         "Geometry: Point",
         {"POINT (-122 37.25)"},
         "a track of a single point"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        write_file(dir / "t.kml", c.track);
        write_file(dir / "d.csv", c.log);
        const auto r = run_tool(dir.path(), {"t.kml", "d.csv", "NO2", "--geojson"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string count = "Feature Count: " + std::to_string(c.shapes.size());
        for (const char* format : {"ESRI Shapefile", "GPKG"}) {
            const auto converted = dir / (std::string("t.") + (format[0] == 'E' ? "shp" : "gpkg"));
            const Said said = run_command(std::string(TRACKHUE_OGR2OGR) + " -f '" + format + "' " +
                                          quoted(converted) + " " + quoted(dir / "t_NO2.geojson"));
            ASSERT_EQ(said.status, 0) << format << "\n" << said.out;
            const std::string info = ogrinfo(converted).out;
            EXPECT_NE(info.find(c.geometry), std::string::npos) << format << "\n" << info;
            EXPECT_NE(info.find(count), std::string::npos) << format << "\n" << info;
            std::size_t at = 0;
            for (const std::string& shape : c.shapes) {
                at = info.find(shape, at);
                ASSERT_NE(at, std::string::npos) << format << ": " << shape << "\n" << info;
                ++at;
            }
        }
        // A GeoPackage keeps the times with their time of day.
        EXPECT_NE(ogrinfo(dir / "t.gpkg").out.find("\nbegin: DateTime"), std::string::npos);
    }
#endif
}

}  // namespace

namespace {

// "PM2.5 (µg/m³)" as a Windows export writes it, in Latin-1: micro and cube are the bytes B5 and
// B3, which are no UTF-8. Every output takes the unit with U+FFFD for each, and stays readable:
// the GeoJSON as JSON, the map and the picture as XML.
TEST(GeoJsonInGis, ALatin1UnitReachesEveryOutputAsReplacementCharacters) {
    TempDir dir;
    write_file(dir / "t.kml", survey::track_text());
    write_file(dir / "d.csv",
               "Time,NO2 (\xb5g/m\xb3)\n2015-06-24T10:30:01,5\n2015-06-24T10:30:04,7\n"
               "2015-06-24T10:30:06,9\n");
    const auto r =
        run_tool(dir.path(), {"t.kml", "d.csv", "NO2", "--geojson", "--legend", "--svg", "--html"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string unit = "\xef\xbf\xbdg/m\xef\xbf\xbd";

    const auto geojson = nlohmann::json::parse(read_file(dir / "t_NO2.geojson"));
    ASSERT_EQ(geojson["features"].size(), 2u);
    for (const auto& feature : geojson["features"])
        EXPECT_EQ(feature["properties"]["units"], unit);

    // The legend's top class from 0.9 of the maximum 7, and the picture's title.
    EXPECT_NE(read_file(dir / "t_NO2.kml").find("<name>NO2 6.30 " + unit + " and above</name>"),
              std::string::npos);
    EXPECT_NE(read_file(dir / "t_NO2.svg").find("NO2 (smoothed, " + unit + ")"), std::string::npos);
    EXPECT_NE(read_file(dir / "t_NO2.html").find("\"units\":\"" + unit + "\""), std::string::npos);
    if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
        for (const char* xml : {"t_NO2.kml", "t_NO2.svg"}) {
            const std::string check = "xmllint --noout " + (dir / xml).string();
            EXPECT_EQ(std::system(check.c_str()), 0) << xml;
        }
    }
}

}  // namespace
