// The order in which a run's outputs are put in place: the map always last, so a viewer that
// watches the map's name never sees a new map beside old companions, and a companion that
// cannot be put in place leaves the earlier map as it was. And what an interruption keeps.
#include "tool/io/outputs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tool/io/output_file.h"
#include "tool/survey/errors.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing_support::files_in;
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

// An interruption keeps the files from another thread while the run's own may still be
// writing: it keeps what the run has flushed, never the lines still in its buffer, removes a
// file never begun, leaves files already put in place alone, and says where every kept file
// is, those a failure kept before included, since the run will not live to say it.
TEST(OutputsInterrupted, KeepWhatWasWrittenAndLeaveWhatWasPutInPlace) {
    struct Case {
        const char* what;
        std::function<void(tool::Outputs&)> so_far;  // the run up to the interruption
        bool kept;                                   // the map's lines are said to be kept
        std::string map;                             // the map's name holds
        std::optional<std::string> partial;          // the map's .partial holds, if there
        std::set<std::string> files;                 // every file of the folder afterwards
    };
    const Case cases[] = {
        {"in the middle of the run: the line in the buffer is not on disk",
         [](tool::Outputs&) {},
         true,
         "earlier map",
         "",
         {"m.kml", "m.kml.partial"}},
        {"after a failure kept the lines",
         [](tool::Outputs& o) { o.keep_partial(); },
         true,
         "earlier map",
         "new map\r\n",
         {"m.kml", "m.kml.partial"}},
        {"after a normal end",
         [](tool::Outputs& o) { o.commit(); },
         false,
         "new map\r\n",
         std::nullopt,
         {"m.kml", "m.svg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string map = (dir / "m.kml").string();
        write_file(map, "earlier map");
        tool::Outputs outputs;
        const auto m = outputs.add(map, /*is_map=*/true);
        outputs.add((dir / "m.svg").string());  // never handed out: not begun
        outputs.prepare({});
        outputs.file(m).line("new map");
        c.so_far(outputs);

        const std::string said = outputs.keep_when_interrupted();
        EXPECT_EQ(said, c.kept ? "trackhue: the lines written so far are in " + map + ".partial; " +
                                     map + " is as it was\r\n"
                               : "");
        EXPECT_EQ(read_file(map), c.map);
        if (c.partial) {
            EXPECT_EQ(read_file(map + ".partial"), *c.partial);
        }
        EXPECT_EQ(files_in(dir.path()), c.files) << "no temporary file is left behind";
    }
}

// A run told not to keep what it wrote (one outside the legacy form that has drawn no stretch
// yet) removes every file it began, whether it fails or is interrupted, and says that nothing was
// written; told again to keep them, it keeps them as any run does.
TEST(OutputsOnFailure, KeptOnlyWhileWorthKeeping) {
    const std::string nothing = "trackhue: nothing was written\r\n";
    const struct {
        const char* what;
        std::vector<bool> told;  // keep_on_failure, in turn
        bool interrupted;        // else a failure
        bool kept;
    } cases[] = {
        {"a failure before anything is worth keeping", {false}, false, false},
        {"an interruption before anything is worth keeping", {false}, true, false},
        {"a failure once the lines are worth keeping", {false, true}, false, true},
        {"an interruption once the lines are worth keeping", {false, true}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string map = (dir / "m.kml").string();
        write_file(map, "earlier map");
        tool::Outputs outputs;
        const auto m = outputs.add(map, /*is_map=*/true);
        const auto svg = outputs.add((dir / "m.svg").string());
        outputs.prepare({});
        outputs.file(m).line("new map");
        outputs.file(svg).line("<svg/>");
        for (const bool keep : c.told)
            outputs.keep_on_failure(keep);
        const std::string said =
            c.interrupted ? outputs.keep_when_interrupted() : outputs.keep_partial().lines;
        EXPECT_EQ(said == nothing, !c.kept) << said;
        EXPECT_EQ(read_file(map), "earlier map");
        const std::set<std::string> left =
            c.kept ? std::set<std::string>{"m.kml", "m.kml.partial", "m.svg.partial"}
                   : std::set<std::string>{"m.kml"};
        // Without the temporary files that hold the lines until the run ends.
        EXPECT_EQ(files_in(dir.path()), left);
    }
}

// Long texts made elsewhere go out as they are, between the lines buffered before and after
// them: the file holds everything in the order it was given. A disk that refuses them is a
// fatal error naming the file.
TEST(OutputFileTexts, LongTextsGoOutInOrderBetweenBufferedLines) {
    TempDir dir;
    const std::string path = (dir.path() / "t.csv").string();
    tool::OutputFile file;
    file.create(path);
    std::string expected;
    for (const std::size_t size : {10, 100000, 3, 400000, 70000, 1000000, 65536, 5}) {
        const std::string text(size, static_cast<char>('a' + size % 26));
        file.write_text(text);
        file.line("between");
        expected += text + "between\r\n";
    }
    EXPECT_FALSE(file.empty());
    file.close();
    EXPECT_EQ(read_file(path), expected);

    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to refuse the writes";
    tool::OutputFile full;
    full.create("/dev/full", "full.csv");
    try {
        full.write_text(std::string(1000000, 'x'));
        full.close();
        ADD_FAILURE() << "the refused write was not reported";
    } catch (const tool::Fatal& e) {
        EXPECT_THAT(e.what(), HasSubstr("cannot write full.csv"));
    }
}

}  // namespace
