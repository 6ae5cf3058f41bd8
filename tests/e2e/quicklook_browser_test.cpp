// The quick-look picture as a person sees it: rendered by a real browser, every class colour
// of the survey must be on the screen.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "tool_process.h"

namespace {

using testing_support::run_tool;
using testing_support::TempDir;
using testing_support::write_file;

std::string browser() {
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
        const std::string probe = std::string("command -v ") + name + " >/dev/null 2>&1";
        if (std::system(probe.c_str()) == 0) return name;
    }
    return "";
}

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

Image read_png(const std::filesystem::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Image result;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return result;
    image.format = PNG_FORMAT_RGBA;
    result.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, result.rgba.data(), 0, nullptr)) return {};
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    return result;
}

TEST(QuickLookInBrowser, EveryClassColourIsDrawnOnTheMap) {
    const std::string chromium = browser();
    if (chromium.empty())
        GTEST_SKIP() << "no Chromium on this machine: the picture was not rendered";

    // Ten readings valued 0.5 to 9.5, each on two points of a straight eastward track, far
    // enough apart that each point smooths only to itself: classes 1 to 10 (maximum 9.5).
    TempDir dir;
    std::string kml =
        "<kml><Document>\n<Placemark id=\"20200301-120000\">\n<LineString><coordinates>\n";
    for (int n = 1; n <= 22; ++n) {
        char point[64];
        std::snprintf(point, sizeof point, "%.3f,45.0,0\n", 10.0 + 0.01 * n);
        kml += point;
    }
    kml += "</coordinates>\n</LineString></Placemark></Document></kml>\n";
    std::string csv = "Date,Start Time,NO2\n";
    for (int i = 0; i <= 10; ++i) {
        char row[64];
        std::snprintf(row, sizeof row, "03/01/2020,12:00:%02d,%.1f\n", 1 + 2 * i, 0.5 + i);
        csv += row;
    }
    write_file(dir / "t.kml", kml);
    write_file(dir / "d.csv", csv);
    const auto r = run_tool(dir.path(), {"t.kml", "d.csv", "NO2", "--svg"});
    ASSERT_EQ(r.status, 0) << r.err;

    const auto shot = dir / "shot.png";
    const std::string command =
        "timeout 120 " + chromium +
        " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run"
        " --disable-background-networking --disable-component-update --disable-sync"
        " --hide-scrollbars --user-data-dir=" +
        (dir / "profile").string() + " --window-size=1220,1100 --screenshot=" + shot.string() +
        " file://" + (dir / "t_NO2.svg").string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Image image = read_png(shot);
    ASSERT_GT(image.width, 0) << "the screenshot is no PNG";

    // Pixels of each exact class colour in the map area (left of the legend).
    const char* colours[] = {"0000FF", "0034CB", "006798", "009A65", "00CD32",
                             "00FF00", "33CC00", "659A00", "996600", "CB3400"};
    std::map<std::string, int> seen;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < std::min(image.width, 900); ++x) {
            const unsigned char* p =
                &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02X%02X%02X", p[0], p[1], p[2]);
            ++seen[hex];
        }
    for (const char* colour : colours)
        EXPECT_GE(seen[colour], 20) << "class colour #" << colour << " is not on the map";
}

}  // namespace
