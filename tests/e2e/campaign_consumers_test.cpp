// A campaign's outputs as their consumers read them, coloured by classes and by the ramp: the
// KML well formed for xmllint with a polygon a cell in a style it defines, the GeoJSON's Polygon
// features and typed fields for GDAL's ogrinfo and converted by ogr2ogr to a GeoPackage, and
// the readings' CSV read by GDAL as points. Each check skips itself when its program is not
// installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gis_reads.h"
#include "tool_process.h"

namespace {

using testing_support::installed;
using testing_support::ogrinfo;
using testing_support::quoted;
using testing_support::run_command;
using testing_support::run_tool;
using testing_support::Said;
using testing_support::TempDir;
using testing_support::write_file;

// Two surveys over three cells about 240 m apart, with eight readings: at 45.0 N 9.0 E a's pass
// mean 15 and b's 5, median 10; at 9.003 E a's 19 alone, the highest; at 45.002 N b's 7 alone.
void write_campaign(const TempDir& dir) {
    write_file(dir / "a.csv",
               "Time,Latitude,Longitude,PM2.5\n"
               "2025-05-01T10:00:00Z,45.0,9.0,10\n2025-05-01T10:00:01Z,45.0,9.0,20\n"
               "2025-05-01T10:00:02Z,45.0,9.003,30\n2025-05-01T10:00:03Z,45.0,9.003,8\n");
    write_file(dir / "b.csv",
               "Time,Latitude,Longitude,PM2.5\n"
               "2025-05-02T10:00:00Z,45.0,9.0,4\n2025-05-02T10:00:01Z,45.0,9.0,6\n"
               "2025-05-02T10:00:02Z,45.002,9.0,7\n2025-05-02T10:00:03Z,45.002,9.0,7\n");
    write_file(dir / "days.csv", "track,log\na.csv,\nb.csv,\n");
}

// How each scale colours the cells: ten classes relative to the highest median 19, or the
// classic ramp from 0 to 19.
struct Colouring {
    std::vector<std::string> options;
    // The middle cell's median 10: class 6 (the bounds 1.9 to 9.5 lie at or below it), 00FF00;
    // on the ramp place 10/19 = 0.526316, step 134, 186/255 of the way from class 5's 00CD32 to
    // class 6's 00FF00 (green 241.47, blue 13.53): 00F10E.
    const char* middle_style;
    const char* middle_fill;  // the KML's seen-through fill, alpha B3, then BB GG RR
    // The highest cell: class 10, or the ramp's last step; CB3400 either way.
    const char* top_style;
    const char* why;
};

const Colouring kColourings[] = {
    {{}, "#class06", "b300FF00", "#class10", "ten classes"},
    {{"--ramp"}, "#class135", "b30EF100", "#class256", "the ramp"},
};

// The XPath of an element by its local name, whatever the namespace.
std::string named(const std::string& name) {
    return "*[local-name()='" + name + "']";
}

std::string xpath_string(const std::filesystem::path& file, const std::string& path) {
    const Said said = run_command("xmllint --xpath \"" + path + "\" " + quoted(file));
    return said.out.substr(0, said.out.find_last_not_of("\n") + 1);
}

TEST(CampaignConsumers, TheKmlIsWellFormedWithAPolygonACell) {
    if (!installed("xmllint")) GTEST_SKIP() << "xmllint is not installed";
    for (const Colouring& c : kColourings) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        write_campaign(dir);
        std::vector<std::string> args = {"--campaign=days.csv", "PM2.5", "--units=µg/m³"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto r = run_tool(dir.path(), args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto kml = dir / "days_PM2.5.kml";
        EXPECT_EQ(run_command("xmllint --noout " + quoted(kml)).status, 0);
        EXPECT_EQ(xpath_string(kml, "count(//" + named("Placemark") + "/" + named("Polygon") + ")"),
                  "3");
        // Each ring closes on its first corner: five positions.
        const std::string ring = xpath_string(kml, "string((//" + named("coordinates") + ")[1])");
        std::size_t positions = 1;
        for (const char ch : ring)
            positions += ch == ' ';
        EXPECT_EQ(positions, 5u) << ring;

        // The cell of a median names its style, and that style is in the file with its colour.
        const auto style_of = [&](const char* median) {
            return xpath_string(kml, "string(//" + named("Placemark") + "[.//" + named("Data") +
                                         "[@name='median']/" + named("value") + "='" + median +
                                         "']/" + named("styleUrl") + ")");
        };
        const auto fill_of = [&](const std::string& url) {
            return xpath_string(kml, "string(//" + named("Style") + "[@id='" + url.substr(1) +
                                         "']/" + named("PolyStyle") + "/" + named("color") + ")");
        };
        EXPECT_EQ(style_of("10"), c.middle_style);
        EXPECT_EQ(fill_of(c.middle_style), c.middle_fill);
        EXPECT_EQ(style_of("19"), c.top_style);
        EXPECT_EQ(fill_of(c.top_style), "b30034CB");
    }
}

TEST(CampaignConsumers, GdalReadsTheCellsAsPolygonsAndConvertsThem) {
    if (!installed("ogrinfo") || !installed("ogr2ogr"))
        GTEST_SKIP() << "GDAL's programs are not installed";
    const struct {
        std::vector<std::string> options;
        std::vector<std::string> fields;  // beyond the figures every cell carries
        std::vector<std::string> middle;  // the middle cell's colour, as ogrinfo lists it
        const char* absent;               // the field this scale has not
        const char* why;
    } cases[] = {
        {{},
         {"class: Integer", "colour: String"},
         {"class (Integer) = 6", "colour (String) = #00ff00"},
         "place: Real",
         "ten classes"},
        // Place 10/19 to six decimals; its colour worked out in kColourings.
        {{"--ramp"},
         {"place: Real", "colour: String"},
         {"place (Real) = 0.526316", "colour (String) = #00f10e"},
         "class: Integer",
         "the ramp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        write_campaign(dir);
        std::vector<std::string> args = {"--campaign=days.csv", "PM2.5", "--geojson", "--points"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto r = run_tool(dir.path(), args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto geojson = dir / "days_PM2.5.geojson";
        const Said info = ogrinfo(geojson);
        ASSERT_EQ(info.status, 0) << info.out;
        std::vector<std::string> lines = {
            "Feature Count: 3", "Geometry: Polygon", "cell_x: Integer", "cell_y: Integer",
            "surveys: Integer", "readings: Integer", "median: Real",    "mean: Real",
            "min: Real",        "max: Real",         "first: DateTime", "last: DateTime"};
        lines.insert(lines.end(), c.fields.begin(), c.fields.end());
        lines.insert(lines.end(), c.middle.begin(), c.middle.end());
        for (const std::string& line : lines)
            EXPECT_NE(info.out.find(line), std::string::npos) << line << "\n" << info.out;
        EXPECT_EQ(info.out.find(c.absent), std::string::npos) << info.out;
        // The cell both surveys saw: passes 15 and 5, median 10.
        EXPECT_NE(info.out.find("median (Real) = 10\n"), std::string::npos) << info.out;

        const auto gpkg = dir / "days.gpkg";
        ASSERT_EQ(run_command("ogr2ogr -f GPKG " + quoted(gpkg) + " " + quoted(geojson)).status, 0);
        const Said converted = ogrinfo(gpkg, "-so");
        EXPECT_NE(converted.out.find("Feature Count: 3"), std::string::npos) << converted.out;
        EXPECT_NE(converted.out.find("Polygon"), std::string::npos) << converted.out;

        // Every reading as a point at its track position.
        const Said points =
            ogrinfo(dir / "days_PM2.5_points.csv",
                    "-so -oo X_POSSIBLE_NAMES=longitude -oo Y_POSSIBLE_NAMES=latitude");
        EXPECT_NE(points.out.find("Feature Count: 8"), std::string::npos) << points.out;
        EXPECT_NE(points.out.find("Geometry: Point"), std::string::npos) << points.out;
    }
}

}  // namespace
