// The legend a viewer shows: with --legend a picture beside the map and a ScreenOverlay that
// shows it; with --kmz the map and the picture in one archive instead of the map's own file.
#include <cairo.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "survey.h"
#include "tool/writers/legend_png.h"
#include "tool_process.h"

namespace {

using testing_support::read_file;
using testing_support::run_tool;
using testing_support::TempDir;
using testing_support::write_file;

// "#rrggbb" of the pixel at (x, y) of a PNG file, or "" when it cannot be read.
std::string pixel(const std::filesystem::path& png, int x, int y) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    std::string colour;
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS &&
        x < cairo_image_surface_get_width(image) && y < cairo_image_surface_get_height(image)) {
        const unsigned char* row =
            cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
        std::uint32_t argb = 0;
        std::memcpy(&argb, row + 4 * x, 4);
        char text[8];
        std::snprintf(text, sizeof text, "#%06x", argb & 0xffffffu);
        colour = text;
    }
    cairo_surface_destroy(image);
    return colour;
}

// The middle of class k's swatch in the legend picture of `classes` classes.
int swatch_x() {
    return tool::kLegendMargin + tool::kLegendSwatch / 2;
}
int swatch_y(int k, int classes = tool::kClasses) {
    return tool::kLegendTitle + (classes - k) * tool::kLegendRow + tool::kLegendRow / 2 - 3;
}

// The height of a PNG file in pixels, or 0 when it cannot be read.
int picture_height(const std::filesystem::path& png) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    const int height = cairo_surface_status(image) == CAIRO_STATUS_SUCCESS
                           ? cairo_image_surface_get_height(image)
                           : 0;
    cairo_surface_destroy(image);
    return height;
}

// The names and contents of the files in a zip archive, in their order there.
std::vector<std::pair<std::string, std::string>> unzip(const std::filesystem::path& file) {
    std::vector<std::pair<std::string, std::string>> entries;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, nullptr);
    if (archive == nullptr) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, i, 0, &stat);
        std::string content(stat.size, '\0');
        zip_file_t* entry = zip_fopen_index(archive, i, 0);
        zip_fread(entry, content.data(), stat.size);
        zip_fclose(entry);
        entries.emplace_back(stat.name, content);
    }
    zip_close(archive);
    return entries;
}

class LegendPicture : public ::testing::Test {
  protected:
    void SetUp() override {
        write_file(dir / "morning.kml", survey::track_text());
        write_file(dir / "log.csv", survey::csv_text());
    }
    TempDir dir;
};

TEST_F(LegendPicture, ShownOverTheMapFromBesideIt) {
    const auto r = run_tool(dir.path(), {"morning.kml", "log.csv", "NO2", "--legend"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string kml = read_file(dir / "morning_NO2.kml");
    EXPECT_TRUE(kml.ends_with(
        "</Folder>\r\n"
        "<ScreenOverlay><name>Legend</name><Icon><href>morning_NO2_legend.png</href></Icon>\r\n"
        "<overlayXY x=\"0\" y=\"0\" xunits=\"fraction\" yunits=\"fraction\"/>\r\n"
        "<screenXY x=\"10\" y=\"30\" xunits=\"pixels\" yunits=\"pixels\"/>\r\n"
        "<size x=\"0\" y=\"0\" xunits=\"pixels\" yunits=\"pixels\"/></ScreenOverlay>\r\n"
        "</Document> </kml>\r\n"))
        << kml.substr(kml.size() - 600);
    // Every class in its colour, top class first: the classic ramp at (k - 1)/10.
    const auto png = dir / "morning_NO2_legend.png";
    const struct {
        int k;
        const char* colour;
    } swatches[] = {{1, "#0000ff"}, {2, "#0034cb"}, {6, "#00ff00"}, {10, "#cb3400"}};
    for (const auto& s : swatches)
        EXPECT_EQ(pixel(png, swatch_x(), swatch_y(s.k)), s.colour) << "class " << s.k;
}

TEST_F(LegendPicture, InThePalettesColours) {
    const auto r =
        run_tool(dir.path(), {"morning.kml", "log.csv", "NO2", "--legend", "--palette=cividis"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto png = dir / "morning_NO2_legend.png";
    EXPECT_EQ(pixel(png, swatch_x(), swatch_y(3)), "#434e6c");
    EXPECT_EQ(pixel(png, swatch_x(), swatch_y(10)), "#f3db42");
}

// Five bounds make six classes: six rows (a title, six rows and the margin: 30 + 6 x 22 + 10
// pixels), each swatch in its class's colour, the classic ten spread over six (see
// colour_scale_test for the mixing).
TEST_F(LegendPicture, ARowPerClassOfTheSurveyorsBounds) {
    const auto r =
        run_tool(dir.path(), {"morning.kml", "log.csv", "NO2", "--legend", "--breaks=1,2,3,4,5"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto png = dir / "morning_NO2_legend.png";
    EXPECT_EQ(picture_height(png), 172);
    const struct {
        int k;
        const char* colour;
    } swatches[] = {{1, "#0000ff"}, {2, "#005da2"}, {5, "#6f9000"}, {6, "#cb3400"}};
    for (const auto& s : swatches)
        EXPECT_EQ(pixel(png, swatch_x(), swatch_y(s.k, 6)), s.colour) << "class " << s.k;
}

TEST_F(LegendPicture, AKmzHoldsTheMapAndThePictureInsteadOfTheMapsFile) {
    ASSERT_EQ(run_tool(dir.path(), {"morning.kml", "log.csv", "NO2", "--legend"}).status, 0);
    const std::string kml = read_file(dir / "morning_NO2.kml");
    const std::string png = read_file(dir / "morning_NO2_legend.png");
    std::filesystem::remove(dir / "morning_NO2.kml");
    std::filesystem::remove(dir / "morning_NO2_legend.png");

    const auto r = run_tool(dir.path(), {"morning.kml", "log.csv", "NO2", "--legend", "--kmz"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "morning_NO2.kml"));
    EXPECT_FALSE(std::filesystem::exists(dir / "morning_NO2_legend.png"));
    const auto entries = unzip(dir / "morning_NO2.kmz");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first, "doc.kml") << "viewers open the first KML of the archive";
    EXPECT_EQ(entries[0].second, kml);
    EXPECT_EQ(entries[1].first, "morning_NO2_legend.png");
    EXPECT_EQ(entries[1].second, png);

    // Without a legend there is no picture to pack.
    ASSERT_EQ(run_tool(dir.path(), {"morning.kml", "log.csv", "NO2", "--kmz"}).status, 0);
    const auto bare = unzip(dir / "morning_NO2.kmz");
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0].first, "doc.kml");
}

// A track whose opening, copied into the map, is longer than the map's buffer: part of the map
// is in its file before the placemarks begin, and the archive still holds the whole map.
TEST_F(LegendPicture, AKmzHoldsAMapWhoseLongOpeningWentOutFirst) {
    std::vector<std::string> lines = survey::header_lines();
    const std::string note = "<!-- " + std::string(1000, 'n') + " -->";
    lines.insert(lines.begin() + 4, 400, note);  // some 400 KB before the point list
    write_file(dir / "long.kml", survey::lf(lines) + survey::lf(survey::point_lines()) +
                                     survey::lf(survey::closing_lines()));
    ASSERT_EQ(run_tool(dir.path(), {"long.kml", "log.csv", "NO2"}).status, 0);
    const std::string kml = read_file(dir / "long_NO2.kml");
    ASSERT_GT(kml.size(), 400000u);

    const auto r = run_tool(dir.path(), {"long.kml", "log.csv", "NO2", "--kmz"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto entries = unzip(dir / "long_NO2.kmz");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].second, kml);
}

TEST_F(LegendPicture, FileNamesInTheMapAreEscaped) {
    // A track named "a&b #1.kml": the map is "a&b #1_NO2.kml", its picture named alike.
    write_file(dir / "a&b #1.kml", survey::track_text());
    const auto r = run_tool(dir.path(), {"a&b #1.kml", "log.csv", "NO2", "--legend"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "a&b #1_NO2_legend.png"));
    EXPECT_NE(read_file(dir / "a&b #1_NO2.kml")
                  .find("<Icon><href>a&amp;b%20%231_NO2_legend.png</href></Icon>"),
              std::string::npos);
}

// A map named on another system (Latin-1 bytes): inside the KMZ the picture bears the name its
// overlay gives, U+FFFD for the byte that is no UTF-8, so the viewer finds it.
TEST_F(LegendPicture, InAKmzThePictureIsNamedAsItsOverlayNamesIt) {
    write_file(dir / "caf\xe9.kml", survey::track_text());
    const auto r = run_tool(dir.path(), {"caf\xe9.kml", "log.csv", "NO2", "--legend", "--kmz"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto entries = unzip(dir / "caf\xe9_NO2.kmz");
    ASSERT_EQ(entries.size(), 2u);
    const std::string name = "caf\xef\xbf\xbd_NO2_legend.png";
    EXPECT_EQ(entries[1].first, name);
    EXPECT_NE(entries[0].second.find("<Icon><href>" + name + "</href></Icon>"), std::string::npos);
}

// The overlay names the picture inside the map: a map's name that no map can carry (a control
// character in the track's name) is refused before anything is written, with the way out.
TEST_F(LegendPicture, APictureNameNoMapCanCarryIsRefusedBeforeAnythingIsWritten) {
    write_file(dir / "run\x01.kml", survey::track_text());
    const auto r = run_tool(dir.path(), {"run\x01.kml", "log.csv", "NO2", "--legend"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.starts_with(
        "trackhue: fatal error: the legend picture's name \"run<U+0001>_NO2_legend.png\" (from "
        "the map's name): it holds U+0001, a control character"))
        << r.err;
    EXPECT_NE(r.err.find("give the map another name with --output=FILE"), std::string::npos);
    for (const char* left : {"run\x01_NO2.kml", "run\x01_NO2.kml.partial", "run\x01_NO2_legend.png",
                             "run\x01_NO2_legend.png.partial"})
        EXPECT_FALSE(std::filesystem::exists(dir / left)) << left;
    // Named otherwise, the same track maps.
    EXPECT_EQ(
        run_tool(dir.path(), {"run\x01.kml", "log.csv", "NO2", "--legend", "--output=run.kml"})
            .status,
        0);
}

}  // namespace

namespace {

// The picture and the KMZ are outputs like the map: a run that fails leaves the earlier ones
// byte for byte, and nothing new beside them.
TEST(LegendPictureOnFailure, EarlierPictureAndKmzStayAsTheyWere) {
    TempDir dir;
    write_file(dir / "morning.kml", survey::track_text());
    write_file(dir / "log.csv", survey::csv_text());
    write_file(dir / "morning_NO2_legend.png", "earlier picture");
    write_file(dir / "morning_NO2.kmz", "earlier kmz");
    for (const char* packing : {"--legend", "--kmz"}) {
        // A log misspelt: the run fails after the outputs were set aside.
        const auto r = run_tool(dir.path(), {"morning.kml", "lg.csv", "NO2", "--legend", packing});
        EXPECT_EQ(r.status, 2) << packing;
        EXPECT_EQ(read_file(dir / "morning_NO2_legend.png"), "earlier picture") << packing;
        EXPECT_EQ(read_file(dir / "morning_NO2.kmz"), "earlier kmz") << packing;
        EXPECT_FALSE(std::filesystem::exists(dir / "morning_NO2.kml")) << packing;
    }
}

// The picture is finished last of all, after the console lines; when those cannot be written
// the run has failed, and the picture just drawn must not replace the earlier one.
TEST(LegendPictureOnFailure, ALostConsoleKeepsTheEarlierPictureAndTheNewOneInPartial) {
    TempDir dir;
    write_file(dir / "morning.kml", survey::track_text());
    write_file(dir / "log.csv", survey::csv_text());
    write_file(dir / "morning_NO2_legend.png", "earlier picture");
    const auto r = run_tool(dir.path(), {"morning.kml", "log.csv", "NO2", "--legend"},
                            "sh -c '\"$0\" \"$@\" >/dev/full'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot write the console lines"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir / "morning_NO2_legend.png"), "earlier picture");
    EXPECT_TRUE(read_file(dir / "morning_NO2_legend.png.partial").starts_with("\x89PNG"));
    EXPECT_FALSE(std::filesystem::exists(dir / "morning_NO2.kml"));
    EXPECT_TRUE(std::filesystem::exists(dir / "morning_NO2.kml.partial"));
}

}  // namespace
