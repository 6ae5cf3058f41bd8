// Whatever ends a run, the lines written to the output KML so far are kept (in the map at a
// normal end, else in <map>.partial); and a run whose output (or console) could not be written
// never ends with exit status 0. Tests run as
// root, where a read-only folder stays writable, so the failures come from a file size limit
// and from /dev/full behind a link named like the output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "survey.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;
using testing_support::read_file;
using testing_support::run_tool;
using testing_support::TempDir;
using testing_support::write_file;

// Three readings a second apart on a track of four points: samples 1 and 2 have a window,
// so a finished output holds two placemarks.
const std::string kLog =
    survey::log({survey::reading(1, "5"), survey::reading(2, "6"), survey::reading(3, "7")});
// A log without the species column: the run stops after the styles.
const std::string kLogWithoutNO2 = "TimeStamp,SO2\n" + survey::reading(1, "5") + "\n";
// A latitude that is a word: a fatal error in the coordinate pass, after the styles.
const std::string kTrackWithWord = survey::track({"-122.5,37.25,10", "-122.5,north,10"});

// A header of 300 comment lines of 1000 characters: more than the output buffer holds, so
// part of it has gone to the file before the run ends.
std::string long_header() {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "<!-- " + std::string(991, static_cast<char>('a' + i % 26)) + " -->\n";
    return text;
}

// The output lines that copying long_header() gives, before the usual head.
std::string long_header_out() {
    std::string text = long_header();
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        out += text.substr(at, end - at) + "\r\n";
        at = end + 1;
    }
    return out;
}

void expect_only_crlf_line_ends(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
        }
    EXPECT_TRUE(text.empty() || text.ends_with("\r\n"));
}

struct Case {
    const char* what;
    std::string track;
    std::string log;
    std::string prefix;                           // shell commands run before the tool
    std::function<void(const fs::path&)> before;  // set up the folder
    int status;
    std::vector<std::string> err;  // fragments of the error stream
    enum Output { complete, through_styles, none, cut_at_limit } output;
    std::string head;       // what the output starts with
    std::size_t limit = 0;  // for cut_at_limit: the file size limit in bytes
};

TEST(OutputIntegrity, EveryWayARunEndsLeavesTheLinesWrittenAndAFailedWriteIsFatal) {
    const std::string head = survey::output_head();
    const std::string big_head = long_header_out() + head;
    const auto link_to_dev_full = [](const fs::path& dir) {
        fs::create_symlink("/dev/full", dir / "t_NO2.kml");
    };
    const Case cases[] = {
        {"normal end", survey::track_of(4), kLog, "", nullptr, 0, {}, Case::complete, head},
        {"normal end past the buffer",
         long_header() + survey::track_of(4),
         kLog,
         "",
         nullptr,
         0,
         {},
         Case::complete,
         big_head},
        {"stop",
         long_header() + survey::track_of(4),
         kLogWithoutNO2,
         "",
         nullptr,
         1,
         {"STOP req index not found\r\n"},
         Case::through_styles,
         big_head},
        {"fatal error",
         long_header() + kTrackWithWord,
         kLog,
         "",
         nullptr,
         2,
         {"trackhue: fatal error: t.kml, line 305: the latitude \"north\" is not a number\r\n"},
         Case::through_styles,
         big_head},
        // ulimit -f counts 512-byte blocks in a POSIX shell. 2 KiB: the console's few lines fit,
        // the styles do not; written at the close.
        {"file size limit at the close",
         survey::track_of(4),
         kLog,
         "ulimit -f 4;",
         nullptr,
         2,
         {"trackhue: fatal error: cannot write t_NO2.kml: File too large\r\n"},
         Case::cut_at_limit,
         head,
         2048},
        // 100 KiB: the first flush of the 300 KB header already fails, in the header pass.
        {"file size limit in the run",
         long_header() + survey::track_of(4),
         kLog,
         "ulimit -f 200;",
         nullptr,
         2,
         {"cannot write t_NO2.kml: File too large"},
         Case::cut_at_limit,
         big_head,
         102400},
        {"full disk",
         survey::track_of(4),
         kLog,
         "",
         link_to_dev_full,
         2,
         {"trackhue: fatal error: cannot write t_NO2.kml: No space left on device\r\n"},
         Case::none,
         ""},
        // The stop is reported, and so is the output it could not keep.
        {"stop on a full disk",
         survey::track_of(4),
         kLogWithoutNO2,
         "",
         link_to_dev_full,
         2,
         {"STOP req index not found\r\n", "cannot write t_NO2.kml: No space left on device"},
         Case::none,
         ""},
        {"output name taken by a folder",
         survey::track_of(4),
         kLog,
         "",
         [](const fs::path& dir) { fs::create_directory(dir / "t_NO2.kml"); },
         2,
         {"trackhue: fatal error: cannot write t_NO2.kml: it is a folder; give the output a file "
          "name\r\n"},
         Case::none,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        write_file(dir / "t.kml", c.track);
        write_file(dir / "c.csv", c.log);
        if (c.before) c.before(dir.path());
        const auto r = run_tool(dir.path(), {"t.kml", "c.csv", "NO2"}, c.prefix);
        EXPECT_EQ(r.status, c.status);
        if (c.err.empty()) {
            EXPECT_TRUE(testing_support::only_reading_summary(r.err)) << r.err;
        }
        for (const auto& fragment : c.err)
            EXPECT_THAT(r.err, HasSubstr(fragment));
        // The console names the output before the file is created, whatever follows.
        EXPECT_THAT(r.out, HasSubstr(" writing to file **t_NO2.kml\r\n"));
        if (c.output == Case::none) continue;

        // Only a normal end puts the map in place; any other keeps its lines beside the name.
        EXPECT_EQ(fs::exists(dir / "t_NO2.kml"), r.status == 0);
        const std::string kml =
            read_file(dir / (r.status == 0 ? "t_NO2.kml" : "t_NO2.kml.partial"));
        if (c.output == Case::cut_at_limit) {
            // Everything up to the limit reached the file: it is the output of the same run
            // without a limit, cut at the limit and nowhere else.
            EXPECT_EQ(kml.size(), c.limit);
            const std::size_t n = std::min(kml.size(), c.head.size());
            EXPECT_TRUE(kml.compare(0, n, c.head, 0, n) == 0);
            TempDir free_dir;
            write_file(free_dir / "t.kml", c.track);
            write_file(free_dir / "c.csv", c.log);
            ASSERT_EQ(run_tool(free_dir.path(), {"t.kml", "c.csv", "NO2"}).status, 0);
            EXPECT_TRUE(kml == read_file(free_dir / "t_NO2.kml").substr(0, kml.size()));
            continue;
        }
        EXPECT_TRUE(kml.starts_with(c.head));
        expect_only_crlf_line_ends(kml);
        EXPECT_EQ(survey::count_of(kml, "<Style id=\"color"), 10);
        EXPECT_THAT(kml, HasSubstr("<Style id=\"color010\">"));
        if (c.output == Case::complete) {
            EXPECT_EQ(survey::count_of(kml, "<Placemark id=\"scan"), 2);
            EXPECT_TRUE(kml.ends_with("</coordinates> </LineString> </Placemark>\r\n" +
                                      survey::kClosingLine + "\r\n"));
        } else {
            EXPECT_TRUE(kml.ends_with("</Style>\r\n"));
            EXPECT_THAT(kml, Not(HasSubstr(survey::kClosingLine)));
        }
    }
}

// A run whose console lines were lost has not ended normally either: the map is not put in
// place, and its lines, all of them, are in the .partial file.
TEST(OutputIntegrity, AConsoleThatCannotBeWrittenIsAFatalErrorAndTheLinesAreKept) {
    TempDir dir;
    write_file(dir / "t.kml", survey::track_of(4));
    write_file(dir / "c.csv", kLog);
    // The tool's standard output goes to /dev/full; its error stream stays with the test.
    const auto r =
        run_tool(dir.path(), {"t.kml", "c.csv", "NO2"}, "sh -c '\"$0\" \"$@\" >/dev/full'");
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr("trackhue: fatal error: cannot write the console lines to "
                                 "standard output: No space left on device\r\n"));
    EXPECT_FALSE(fs::exists(dir / "t_NO2.kml"));
    const std::string kml = read_file(dir / "t_NO2.kml.partial");
    EXPECT_EQ(survey::count_of(kml, "<Placemark id=\"scan"), 2);
    EXPECT_TRUE(kml.ends_with(survey::kClosingLine + "\r\n"));
}

TEST(OutputIntegrity, AConsoleReaderThatStopsEarlyLeavesEveryLineInThePartialFile) {
    // 10000 points and a reading a second: some 180 KB of sample lines on the console, far more
    // than a pipe holds, so the tool is still writing them when the reader has gone.
    std::vector<std::string> points;
    std::vector<std::string> readings;
    for (int i = 0; i < 10000; ++i) {
        points.push_back("-122.5,37.25,10");
        readings.push_back(survey::reading(i + 1, "5"));
    }
    TempDir dir;
    write_file(dir / "t.kml", survey::track(points));
    write_file(dir / "c.csv", survey::log(readings));
    // The tool's status is kept in a file: the pipeline's own is the reader's.
    const auto r = run_tool(dir.path(), {"t.kml", "c.csv", "NO2"},
                            "sh -c '(\"$0\" \"$@\"; echo $? >status) | head -c 1 >/dev/null'");
    EXPECT_EQ(read_file(dir / "status"), "2\n");
    EXPECT_THAT(r.err, HasSubstr("trackhue: fatal error: cannot write the console lines to "
                                 "standard output: Broken pipe\r\n"));
    // Samples 1 to 9999 each have one second of the track; the last one has no window.
    EXPECT_FALSE(fs::exists(dir / "t_NO2.kml"));
    const std::string kml = read_file(dir / "t_NO2.kml.partial");
    EXPECT_EQ(survey::count_of(kml, "<Placemark id=\"scan"), 9999);
    EXPECT_TRUE(kml.ends_with(survey::kClosingLine + "\r\n"));
}

}  // namespace
