// The ten line styles of the output: five lines per class, right after the closed track
// placemark, each announced on the console with its colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "survey.h"
#include "tool_process.h"

namespace {

using namespace survey;
using testing_support::crlf;
using testing_support::read_file;
using testing_support::run_tool;
using testing_support::TempDir;
using testing_support::write_file;

TEST(Styles, TenBlocksWrittenBeforeTheLogIsOpened) {
    // The log is missing: the run ends when it tries to open it, after the styles.
    TempDir dir;
    write_file(dir / "survey.kml", track_text());
    const auto r = run_tool(dir.path(), {"survey.kml", "data.csv", "NO2"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out,
              crlf(joined(std::vector<std::string>{" reading from input file **survey.kml**",
                                                   " writing to file **survey_NO2.kml",
                                                   " internal start time 103000\">"},
                          style_console_lines(),
                          std::vector<std::string>{" reading from input file **data.csv**"})));
    const std::string output = read_file(dir / "survey_NO2.kml.partial");
    EXPECT_EQ(output,
              crlf(joined(header_lines(), std::vector<std::string>{kTrackClose}, style_lines())));
}

TEST(Styles, TheBlocksWordForWord) {
    // Spelled out for two classes, so the builder of all ten is checked as well.
    const std::vector<std::string> lines = style_lines();
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[0], "<Style id=\"color001\">");
    EXPECT_EQ(lines[1], "<LineStyle> <color>ffFF0000</color> <width>3</width> </LineStyle>");
    EXPECT_EQ(lines[2], "<PolyStyle> <color>ffFF0000</color> </PolyStyle>");
    EXPECT_EQ(lines[3].size(), 229u);
    EXPECT_EQ(lines[4], "</Style>");
    EXPECT_EQ(lines[45], "<Style id=\"color010\">");
    EXPECT_EQ(lines[46], "<LineStyle> <color>ff0034CB</color> <width>3</width> </LineStyle>");
    EXPECT_EQ(lines[47], "<PolyStyle> <color>ff0034CB</color> </PolyStyle>");
    EXPECT_EQ(style_console_lines()[9], " i,AABBGGRR 10 ff0034CB");
}

}  // namespace
