// The GeoJSON as a GIS reads it: GDAL's ogrinfo must find one feature per drawn stretch, the
// geometry type, and every property typed as its meaning (numbers as numbers, times as times).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

#include "survey.h"
#include "tool_process.h"

namespace {

using testing_support::run_tool;
using testing_support::TempDir;
using testing_support::write_file;

std::string ogrinfo(const std::filesystem::path& file) {
    const std::string command =
        std::string(TRACKHUE_OGRINFO) + " -ro -al " + file.string() + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> chunk;
    while (pipe && std::fgets(chunk.data(), chunk.size(), pipe.get()) != nullptr)
        out += chunk.data();
    return out;
}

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
        // Samples on points 1-2 and 3: the first reaches point 3, the second stays a point.
        {survey::track_of(3),
         survey::log({survey::reading(1, "5"), survey::reading(3, "7.5"), survey::reading(4, "9")}),
         "Feature Count: 2",
         "Geometry: Unknown (any)",
         {"LINESTRING (-122 37.25,-122.00001 37.25,-122.00002 37.25)", "POINT (-122.00002 37.25)"},
         "a lone point at the end of the track"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_file(dir / "t.kml", c.track);
        write_file(dir / "d.csv", c.log);
        const auto r = run_tool(dir.path(), {"t.kml", "d.csv", "NO2", "--geojson"});
        ASSERT_EQ(r.status, 0) << c.why << "\n" << r.err;
        const std::string info = ogrinfo(dir / "t_NO2.geojson");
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

}  // namespace
