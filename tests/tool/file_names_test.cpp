// Names derived from the map's: only the extension of the file name itself is replaced.
#include "tool/file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FileNames, TheExtensionAfterTheLastDotOfTheFileNameIsReplaced) {
    const struct {
        const char* map;
        const char* ending;
        const char* derived;
        const char* why;
    } cases[] = {
        {"survey_NO2.kml", ".svg", "survey_NO2.svg", "the usual map"},
        {"survey_NO2.kml", "_legend.png", "survey_NO2_legend.png", "an ending with a suffix"},
        {"monday", ".kmz", "monday.kmz", "a map named without an extension"},
        {"day.1.kml", ".kmz", "day.1.kmz", "only the last dot"},
        {"out.d/map", ".svg", "out.d/map.svg", "a dot in a folder is no extension"},
        {"out.d\\map", ".svg", "out.d\\map.svg", "nor behind a backslash"},
        {"maps/.kml", ".svg", "maps/.svg", "a name that is all extension"},
        {"map.", ".svg", "map.svg", "an empty extension"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tool::derived_name(c.map, c.ending), c.derived) << c.why;
}

TEST(FileNames, BaseNameDropsTheFolders) {
    EXPECT_EQ(tool::base_name("a/b/map_legend.png"), "map_legend.png");
    EXPECT_EQ(tool::base_name("c:\\maps\\x.png"), "x.png");
    EXPECT_EQ(tool::base_name("x.png"), "x.png");
}

}  // namespace
