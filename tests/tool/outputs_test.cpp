// The order in which a run's outputs are put in place: the map always last, so a viewer that
// watches the map's name never sees a new map beside old companions, and a companion that
// cannot be put in place leaves the earlier map as it was.
#include "tool/outputs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tool/errors.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

TEST(OutputsOrder, TheMapIsPutInPlaceAfterEveryCompanionWhereverItWasDeclared) {
    TempDir dir;
    const std::string before = (dir / "before.svg").string();
    const std::string map = (dir / "m.kml").string();
    const std::string after = (dir / "after.png").string();
    write_file(before, "earlier picture");
    write_file(map, "earlier map");
    write_file(after, "earlier legend");

    tool::Outputs outputs;
    const auto b = outputs.add(before);
    const auto m = outputs.add(map, /*is_map=*/true);
    const auto a = outputs.add(after);
    outputs.prepare({});
    outputs.file(b).line("new picture");
    outputs.file(m).line("new map");
    outputs.file(a).line("new legend");

    // The legend declared after the map cannot be put in place: a folder has taken its name.
    fs::remove(after);
    fs::create_directory(after);
    write_file(dir / "after.png" / "inside", "x");

    try {
        outputs.commit();
        FAIL() << "a rename over a folder went through";
    } catch (const tool::Fatal& failure) {
        EXPECT_THAT(failure.what(), HasSubstr("cannot replace " + after));
    }
    // The picture declared first is in place; the map, which comes last, is not.
    EXPECT_EQ(read_file(before), "new picture\r\n");
    EXPECT_EQ(read_file(map), "earlier map");

    const tool::Outputs::Kept kept = outputs.keep_partial();
    EXPECT_EQ(read_file(map + ".partial"), "new map\r\n");
    EXPECT_THAT(kept.lines, HasSubstr(map + ".partial; " + map + " is as it was"));
    EXPECT_TRUE(kept.failures.empty());
}

}  // namespace
