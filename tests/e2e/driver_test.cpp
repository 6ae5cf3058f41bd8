// The run as a surveyor starts it: the command line, the averaging count, the output's name,
// and what is left on disk and on the screen when a run ends early.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "survey.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;
using namespace survey;
using testing_support::crlf;
using testing_support::read_file;
using testing_support::run_tool;
using testing_support::TempDir;
using testing_support::write_file;

std::set<std::string> files_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// The survey's track and log in a fresh folder.
struct Survey {
    TempDir dir;
    explicit Survey(const std::string& track = "survey.kml", const std::string& log = csv_text()) {
        write_file(dir / track, track_text());
        write_file(dir / "data.csv", log);
    }
};

TEST(Driver, FewerThanThreeArgumentsPrintUsageAndStop) {
    const std::vector<std::vector<std::string>> arg_lists = {
        {}, {"survey.kml"}, {"survey.kml", "data.csv"}};
    for (const auto& args : arg_lists) {
        SCOPED_TRACE(args.size());
        Survey s;
        const auto r = run_tool(s.dir.path(), args);
        EXPECT_EQ(r.out,
                  crlf({" trackhue needs at least 3 command line arguments", " 1. input kml file",
                        " 2. input concentration csv", " 3. target species in csv file",
                        " 4. (optional) inverse averaging freq for concs"}));
        // The message keeps its own leading blank: two blanks after STOP.
        EXPECT_EQ(r.err, "STOP  too few command line arguments\r\n");
        EXPECT_EQ(r.status, 1) << "a stop is not a success";
        EXPECT_EQ(files_in(s.dir.path()), (std::set<std::string>{"survey.kml", "data.csv"}));
    }
}

TEST(Driver, ANormalRunWritesTheWholeDocument) {
    Survey s;
    const auto r = run_tool(s.dir.path(), {"survey.kml", "data.csv", "NO2"});
    EXPECT_EQ(r.status, 0) << r.err;
    // A legacy log's summary of what became of its readings goes to standard error.
    EXPECT_TRUE(r.err.starts_with(" readings read: ") &&
                testing_support::only_reading_summary(r.err))
        << r.err;
    EXPECT_TRUE(
        starts_with(r.out, crlf(console_through_log("survey.kml", "survey_NO2.kml", "103000\">"))));
    EXPECT_NE(r.out.find("\r\n total number of coordinates: 6\r\n"), std::string::npos);
    EXPECT_NE(r.out.find("\r\n sample 1 5 5\r\n sample 2 7 7\r\n"), std::string::npos);
    EXPECT_EQ(read_file(s.dir / "survey_NO2.kml"), full_output(header_lines()));
}

// Readings of 5, 7 and 9: averaged three at a time they make one sample of 7, one at a time
// three samples with a maximum of 9. A single sample has no next one to end its stretch, so
// nothing is drawn and the run stops rather than leave an empty map.
TEST(Driver, AveragingCountFromTheFourthArgumentOnly) {
    struct Case {
        const char* why;
        std::vector<std::string> extra;
        std::string totals;
        int status = 0;
    };
    const Case cases[] = {
        {"three arguments: navg 1", {}, " total concentrations read: 3 9 7"},
        {"fourth argument 3", {"3"}, " total concentrations read: 1 7 7", 1},
        {"only the first integer of the text", {"3 rows"}, " total concentrations read: 1 7 7", 1},
        {"five arguments: the fourth is ignored",
         {"3", "extra"},
         " total concentrations read: 3 9 7"},
        {"five arguments: even an unreadable fourth",
         {"x", "extra"},
         " total concentrations read: 3 9 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Survey s;
        std::vector<std::string> args = {"survey.kml", "data.csv", "NO2"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto r = run_tool(s.dir.path(), args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.out.find("\r\n" + c.totals + "\r\n"), std::string::npos) << r.out;
        if (c.status == 1) {
            EXPECT_TRUE(starts_with(r.err, "STOP nothing to draw\r\nonly one sample")) << r.err;
        }
    }
}

// A count below one would draw nothing (or count backwards): refused before any file is opened.
TEST(Driver, AnAveragingCountBelowOneIsFatalBeforeAnythingElse) {
    for (const std::string navg : {"0", "-1", "-2147483648", " -0"}) {
        SCOPED_TRACE("navg \"" + navg + "\"");
        Survey s;
        const auto r = run_tool(s.dir.path(), {"survey.kml", "data.csv", "NO2", navg});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, kFatal + "the averaging count must be 1 or more\r\n");
        EXPECT_EQ(files_in(s.dir.path()), (std::set<std::string>{"survey.kml", "data.csv"}));
    }
}

TEST(Driver, AnUnreadableAveragingCountIsFatalBeforeAnythingElse) {
    for (const std::string navg : {"x", "2.5", "", "  ", "1e1", "99999999999"}) {
        SCOPED_TRACE("navg \"" + navg + "\"");
        Survey s;
        const auto r = run_tool(s.dir.path(), {"survey.kml", "data.csv", "NO2", navg});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "") << "no console line before the count is read";
        EXPECT_TRUE(starts_with(r.err, kFatal)) << r.err;
        EXPECT_EQ(files_in(s.dir.path()), (std::set<std::string>{"survey.kml", "data.csv"}));
    }
}

TEST(Driver, OutputNamedAfterTheTrackLessFourCharacters) {
    struct Case {
        const char* why;
        std::string track, species, output;
    };
    const std::string species40 = "NO2_ppb_from_the_second_channel_of_the_box";
    const Case cases[] = {
        {"the usual name", "survey.kml", "NO2", "survey_NO2.kml"},
        {"the last four characters go whatever they are", "run1.kml.bak", "O3", "run1.kml_O3.kml"},
        {"shorter than four: nothing of it remains", "ab", "CO", "_CO.kml"},
        {"exactly four: nothing of it remains", "abcd", "CO", "_CO.kml"},
        {"trailing blanks of the species dropped", "survey.kml", "NO2  ", "survey_NO2.kml"},
        {"a species longer than 32 characters is cut to 32", "survey.kml", species40,
         "survey_" + species40.substr(0, 32) + ".kml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The log names its column by the species as the run uses it.
        const std::string column = std::string(c.species.substr(0, 32));
        std::string log = csv_text();
        log.replace(log.find("NO2"), 3, column.substr(0, column.find_last_not_of(' ') + 1));
        Survey s(c.track, log);
        const auto r = run_tool(s.dir.path(), {c.track, "data.csv", c.species});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(starts_with(r.out, crlf({" reading from input file **" + c.track + "**",
                                             " writing to file **" + c.output})))
            << r.out;
        EXPECT_EQ(files_in(s.dir.path()), (std::set<std::string>{c.track, "data.csv", c.output}));
        EXPECT_EQ(read_file(s.dir / c.output), full_output(header_lines()));
    }
}

TEST(Driver, AMissingTrackIsFatalAfterItsConsoleLine) {
    Survey s;
    const auto r = run_tool(s.dir.path(), {"missing.kml", "data.csv", "NO2"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, crlf({" reading from input file **missing.kml**"}));
    EXPECT_TRUE(starts_with(r.err, kFatal)) << r.err;
    EXPECT_NE(r.err.find("missing.kml"), std::string::npos) << "the diagnostic names the file";
    EXPECT_EQ(files_in(s.dir.path()), (std::set<std::string>{"survey.kml", "data.csv"}));
}

TEST(Driver, AnOutputThatCannotBeCreatedIsFatal) {
    Survey s;
    fs::create_directory(s.dir / "survey_NO2.kml");  // a folder stands where the file would go
    const auto r = run_tool(s.dir.path(), {"survey.kml", "data.csv", "NO2"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, crlf({" reading from input file **survey.kml**",
                           " writing to file **survey_NO2.kml"}));
    EXPECT_TRUE(starts_with(r.err, kFatal)) << r.err;
    EXPECT_NE(r.err.find("survey_NO2.kml"), std::string::npos);
}

TEST(Driver, AnExistingOutputIsReplaced) {
    Survey s;
    write_file(s.dir / "survey_NO2.kml", std::string(100000, 'x'));
    const auto r = run_tool(s.dir.path(), {"survey.kml", "data.csv", "NO2"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(s.dir / "survey_NO2.kml"), full_output(header_lines()));
}

TEST(Driver, AStopInTheLogLeavesHeaderAndStylesOnDisk) {
    // Neither a time column nor a TimeStamp column: the log cannot be lined up.
    Survey s("survey.kml", "Date,NO2\n06/24/2015,5\n");
    const auto r = run_tool(s.dir.path(), {"survey.kml", "data.csv", "NO2"});
    EXPECT_EQ(r.status, 1);
    // The STOP line first, as ever; then what the log held, then where the lines went.
    EXPECT_TRUE(starts_with(r.err, "STOP req index not found\r\n")) << r.err;
    EXPECT_NE(r.err.find("titles found: \"Date\" \"NO2\""), std::string::npos) << r.err;
    EXPECT_TRUE(
        r.err.ends_with("trackhue: the lines written so far are in "
                        "survey_NO2.kml.partial; survey_NO2.kml was not written\r\n"))
        << r.err;
    EXPECT_EQ(
        r.out,
        crlf(joined(std::vector<std::string>{" reading from input file **survey.kml**",
                                             " writing to file **survey_NO2.kml",
                                             " internal start time 103000\">"},
                    style_console_lines(),
                    std::vector<std::string>{" reading from input file **data.csv**", " i_error 0",
                                             " req index not found tspec,date,time: 2 1 0"})));
    EXPECT_EQ(files_in(s.dir.path()),
              (std::set<std::string>{"survey.kml", "data.csv", "survey_NO2.kml.partial"}));
    EXPECT_EQ(read_file(s.dir / "survey_NO2.kml.partial"),
              crlf(joined(header_lines(), std::vector<std::string>{kTrackClose}, style_lines())));
}

TEST(Driver, AMissingLogIsFatalAfterTheStyles) {
    Survey s;
    const auto r = run_tool(s.dir.path(), {"survey.kml", "nolog.csv", "NO2"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(starts_with(r.err, kFatal)) << r.err;
    EXPECT_NE(r.err.find("nolog.csv"), std::string::npos);
    EXPECT_EQ(read_file(s.dir / "survey_NO2.kml.partial"),
              crlf(joined(header_lines(), std::vector<std::string>{kTrackClose}, style_lines())));
}

TEST(Driver, AFileNameLongerThanItsWidthIsRefusedNotCut) {
    Survey s;
    const std::string long_name = std::string(1025, 'a');
    const auto r = run_tool(s.dir.path(), {long_name, "data.csv", "NO2"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(starts_with(r.err, kFatal)) << r.err;
    EXPECT_EQ(files_in(s.dir.path()), (std::set<std::string>{"survey.kml", "data.csv"}));
}

TEST(Driver, AnOutputThatCannotBeWrittenInFullIsNoSuccess) {
    Survey s;
    // A file size limit of one kilobyte: the header and styles alone are larger.
    const auto r = run_tool(s.dir.path(), {"survey.kml", "data.csv", "NO2"}, "ulimit -f 1;");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(starts_with(r.err, kFatal)) << r.err;
    EXPECT_NE(r.err.find("survey_NO2.kml"), std::string::npos);
}

}  // namespace
