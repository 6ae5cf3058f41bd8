// Reading the GPS track: the header copied to the output, the start taken from the
// "Placemark id" line, and one point per line of the coordinate list.
#include <gtest/gtest.h>

#include <functional>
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
using testing_support::ToolResult;
using testing_support::write_file;

// Runs the standard log against the given track text; the output is read back when it exists:
// the map after a normal end, else the lines the run kept in survey_NO2.kml.partial.
struct TrackRun {
    ToolResult result;
    std::string output;
    explicit TrackRun(const std::string& track, const std::string& log = csv_text()) {
        TempDir dir;
        write_file(dir / "survey.kml", track);
        write_file(dir / "data.csv", log);
        result = run_tool(dir.path(), {"survey.kml", "data.csv", "NO2"});
        const std::string left = result.status == 0 ? "survey_NO2.kml" : "survey_NO2.kml.partial";
        EXPECT_FALSE(result.status != 0 && std::filesystem::exists(dir / "survey_NO2.kml"));
        if (std::filesystem::exists(dir / left)) output = read_file(dir / left);
    }
};

std::vector<std::string> header_with(const std::vector<std::string>& before_placemark,
                                     const std::vector<std::string>& placemark = {
                                         "<Placemark id=\"20150624-103000\">"}) {
    const auto h = header_lines();
    return joined(std::vector<std::string>(h.begin(), h.begin() + 3), before_placemark, placemark,
                  std::vector<std::string>(h.begin() + 4, h.end()));
}

// The console up to the styles of a run on survey.kml, with the start fields the header gave.
std::vector<std::string> console_until_styles(const std::vector<std::string>& start_fields) {
    return survey::console_until_styles("survey.kml", "survey_NO2.kml", start_fields);
}

TEST(TrackHeader, LinesAreCopiedTrimmedAndCut) {
    struct Case {
        const char* why;
        std::string input, copied;
    };
    const Case cases[] = {
        {"trailing blanks dropped", "<name>run</name>    ", "<name>run</name>"},
        {"leading blanks kept", "    <name>run</name>", "    <name>run</name>"},
        {"a line of blanks becomes an empty line", "        ", ""},
        {"an empty line stays empty", "", ""},
        {"a trailing tab is not a blank", "<name>run</name>\t", "<name>run</name>\t"},
        // Copied whole: a line cut in the middle could leave the map's XML broken.
        {"a 3000-character line is copied whole", std::string(3000, 'x'), std::string(3000, 'x')},
        {"blanks inside a long line stay", std::string(2040, 'y') + std::string(20, ' ') + "zzz",
         std::string(2040, 'y') + std::string(20, ' ') + "zzz"},
        {"exactly 2048 characters", std::string(2047, 'w') + "v", std::string(2047, 'w') + "v"},
    };
    std::vector<std::string> inputs, copied;
    for (const Case& c : cases) {
        inputs.push_back(c.input);
        copied.push_back(c.copied);
    }
    const TrackRun run(lf(header_with(inputs)) + lf(point_lines()) + lf(closing_lines()));
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_EQ(run.output, full_output(header_with(copied)));
}

TEST(TrackHeader, EveryKindOfLineEndReadsTheSame) {
    struct Case {
        const char* why;
        std::string end;
    };
    const Case cases[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR alone", "\r"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string track;
        for (const auto& line : joined(header_lines(), point_lines(), closing_lines()))
            track += line + c.end;
        const TrackRun run(track);
        EXPECT_EQ(run.result.status, 0) << run.result.err;
        EXPECT_EQ(run.output, full_output(header_lines()));
    }
    // Mixed ends; CR CR and LF LF hold an empty line, the last line needs no end at all.
    const std::string mixed =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\r"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n\n"
        "<Document>\r\n"
        "<Placemark id=\"20150624-103000\">\r"
        "<name>morning run</name>\n"
        "<LineString>\r\n\r\n"
        "<coordinates>\r" +
        lf(point_lines()) + "</coordinates>";
    const TrackRun run(mixed);
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_EQ(run.output,
              full_output({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "",
                           "<kml xmlns=\"http://www.opengis.net/kml/2.2\">", "", "<Document>",
                           "<Placemark id=\"20150624-103000\">", "<name>morning run</name>",
                           "<LineString>", "", "<coordinates>"}));
}

// The track is read in large blocks: a CR LF or a long line split between two blocks must read
// as if it were not.
TEST(TrackHeader, LinesAcrossAMegabyteBoundary) {
    constexpr std::size_t kMegabyte = std::size_t{1} << 20;
    const std::string prefix = lf({header_lines()[0], header_lines()[1], header_lines()[2]});
    struct Case {
        const char* why;
        std::size_t straddle;  // bytes from the last filler line's CR to the megabyte mark
        std::string last_line;
    };
    const Case cases[] = {
        {"CR the last byte of the first block, LF the first of the next", 1, ""},
        {"a 3000-character line across the mark", 1500, std::string(3000, 'q')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Filler comments of 1000 characters with CR LF, then one whose CR falls on byte
        // kMegabyte - c.straddle (counted from 0), then the straddling line.
        const std::size_t cr = kMegabyte - c.straddle;
        std::vector<std::string> filler;
        std::string body = prefix;
        while (body.size() + 1002 + 1100 < cr) {
            filler.push_back("<!--" + std::string(993, 'f') + "-->");
            body += filler.back() + "\r\n";
        }
        filler.push_back("<!--" + std::string(cr - body.size() - 7, 'g') + "-->");
        body += filler.back() + "\r\n";
        ASSERT_EQ(body[cr], '\r');
        ASSERT_EQ(body[cr + 1], '\n');
        std::vector<std::string> copied = filler;
        if (!c.last_line.empty()) {
            body += c.last_line + "\r\n";
            copied.push_back(c.last_line);
        }
        const auto h = header_lines();
        body += lf(std::vector<std::string>(h.begin() + 3, h.end())) + lf(point_lines()) +
                lf(closing_lines());
        const TrackRun run(body);
        EXPECT_EQ(run.result.status, 0) << run.result.err;
        EXPECT_EQ(run.output,
                  full_output(joined(std::vector<std::string>(h.begin(), h.begin() + 3), copied,
                                     std::vector<std::string>(h.begin() + 3, h.end()))));
    }
}

TEST(TrackStart, TakenFromThePlacemarkIdLine) {
    struct Case {
        const char* why;
        std::vector<std::string> placemark;   // the lines where the standard one stands
        std::vector<std::string> start_text;  // the "internal start time" texts
    };
    const Case cases[] = {
        {"the standard opening tag", {"<Placemark id=\"20150624-103000\">"}, {"103000\">"}},
        {"a later line overwrites date and time of an earlier one",
         {"<Placemark id=\"20140101-235959\"></Placemark>", "<Placemark id=\"20150624-103000\">"},
         {"235959\"></Placemark>", "103000\">"}},
        {"leading blanks before the tag", {"   <Placemark id=\"20150624-103000\">"}, {"103000\">"}},
        {"lower-case words are copied, not split",
         {"<!-- placemark id=\"track-1\" -->", "<Placemark id=\"20150624-103000\">"},
         {"103000\">"}},
        {"whatever follows the time digits is part of the console text",
         {"<Placemark id=\"20150624-103000\"> <name>x</name>"},
         {"103000\"> <name>x</name>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto header = header_with({}, c.placemark);
        const TrackRun run(lf(header) + lf(point_lines()) + lf(closing_lines()));
        EXPECT_EQ(run.result.status, 0) << run.result.err;
        EXPECT_TRUE(starts_with(run.result.out, crlf(console_until_styles(c.start_text))))
            << run.result.out;
        // The same start: the same placemarks.
        EXPECT_EQ(run.output, full_output(header));
    }
}

TEST(TrackStart, TheDateIsTheOneTheLogIsCheckedAgainst) {
    // The second line moves the track to 25 June: the log of the 24th no longer matches.
    const auto header = header_with({}, {"<Placemark id=\"20150624-103000\"></Placemark>",
                                         "<Placemark id=\"20150625-103000\">"});
    const TrackRun run(lf(header) + lf(point_lines()) + lf(closing_lines()));
    EXPECT_EQ(run.result.status, 1);
    EXPECT_TRUE(starts_with(run.result.err, "STOP date mismatch\r\n")) << run.result.err;
    EXPECT_NE(run.result.out.find("\r\n date mismatch\r\n kml date: 2015 6 25\r\n conc date: 2015 "
                                  "6 24\r\n"),
              std::string::npos)
        << run.result.out;
}

TEST(TrackStart, OneLineCanOpenTheListToo) {
    const std::vector<std::string> header = {
        "<kml><Document>", "<Placemark id=\"20150624-103000\"><LineString><coordinates>"};
    const TrackRun run(lf(header) + lf(point_lines()) + lf(closing_lines()));
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_TRUE(starts_with(run.result.out,
                            crlf(console_until_styles({"103000\"><LineString><coordinates>"}))));
    EXPECT_EQ(run.output, full_output(header));
}

TEST(TrackStart, AnUnusableStartIsFatalInTheHeaderPass) {
    struct Case {
        const char* why;
        std::vector<std::string> placemark;
        std::vector<std::string> start_text;  // console lines before the error
        bool header_finished;                 // the error comes at the end of the header
    };
    const Case cases[] = {
        {"an id that is a word: letters where the date digits belong",
         {"<Placemark id=\"track-1\">"},
         {},
         false},
        {"time digits that are not digits",
         {"<Placemark id=\"20150624-10h30m\">"},
         {"10h30m\">"},
         false},
        {"no Placemark id line at all", {"<Placemark>"}, {}, true},
        {"a date and no time", {"<Placemark id=\"20150624\">"}, {}, true},
        {"a time and no date", {"<Placemark id-103000>"}, {"103000>"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto header = header_with({}, c.placemark);
        const TrackRun run(lf(header) + lf(point_lines()) + lf(closing_lines()));
        EXPECT_EQ(run.result.status, 2);
        EXPECT_TRUE(starts_with(run.result.err, kFatal)) << run.result.err;
        EXPECT_NE(run.result.err.find("survey.kml"), std::string::npos) << run.result.err;
        std::vector<std::string> console = {" reading from input file **survey.kml**",
                                            " writing to file **survey_NO2.kml"};
        for (const auto& f : c.start_text)
            console.push_back(" internal start time " + f);
        EXPECT_EQ(run.result.out, crlf(console));
        // Copied up to the line at fault, or the whole header; no styles either way.
        const auto cut = header.begin() + 3 + static_cast<long>(c.placemark.size());
        EXPECT_EQ(run.output, c.header_finished
                                  ? crlf(joined(header, std::vector<std::string>{kTrackClose}))
                                  : crlf(std::vector<std::string>(header.begin(), cut)));
    }
}

// Every variant gives the survey's six points, so the output is the standard one.
TEST(TrackPoints, PointLinesInTheirVariousForms) {
    struct Case {
        const char* why;
        std::function<std::vector<std::string>(std::vector<std::string>)> edit;
    };
    const auto each = [](auto f) {
        return [f](std::vector<std::string> lines) {
            for (auto& line : lines)
                line = f(line);
            return lines;
        };
    };
    const auto replace_all = [](std::string s, const std::string& from, const std::string& to) {
        for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
        return s;
    };
    const Case cases[] = {
        {"leading blanks", each([](const std::string& l) { return "   " + l; })},
        {"tab indentation: a tab is a blank to a number",
         each([](const std::string& l) { return "\t\t" + l; })},
        {"tabs after the commas",
         each([&](const std::string& l) { return replace_all(l, ",", ",\t"); })},
        {"blanks around the commas",
         each([&](const std::string& l) { return replace_all(l, ",", " , ") + "   "; })},
        {"a fourth value is ignored", each([](const std::string& l) { return l + ",99"; })},
        {"CR LF ends on point lines", each([](const std::string& l) { return l + "\r"; })},
        {"blank and tab-only lines between points are no points",
         [](std::vector<std::string> l) {
             l.insert(l.begin() + 2, "    ");
             l.insert(l.begin() + 4, "\t \t");
             l.insert(l.begin(), "");
             return l;
         }},
        {"exponents with E and D",
         [](std::vector<std::string> l) {
             l[0] = "-1.225E2,3.725e1,1.25D1";
             return l;
         }},
        {"a slash ends a number",
         [](std::vector<std::string> l) {
             l[0] = "-122.5/w,37.25/n,12.5/m";
             return l;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const TrackRun run(lf(header_lines()) + lf(c.edit(point_lines())) + lf(closing_lines()));
        EXPECT_EQ(run.result.status, 0) << run.result.err;
        EXPECT_EQ(run.output, full_output(header_lines()));
        EXPECT_NE(run.result.out.find("\r\n total number of coordinates: 6\r\n"),
                  std::string::npos);
    }
}

TEST(TrackPoints, APointWithoutAltitudeLiesAtZero) {
    auto points = point_lines();
    points[1] = "-122.49,37.25";
    const TrackRun run(lf(header_lines()) + lf(points) + lf(closing_lines()));
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    auto expected = joined(header_lines(), std::vector<std::string>{kTrackClose}, style_lines(),
                           placemark_lines());
    for (auto& line : expected)
        if (line == "-122.49000000,37.25000000,13.000") line = "-122.49000000,37.25000000,0.000";
    EXPECT_EQ(run.output, crlf(expected));
}

TEST(TrackPoints, NothingAfterTheClosingLineIsRead) {
    const TrackRun run(
        lf(header_lines()) + lf(point_lines()) +
        lf({"</coordinates>", "-100,north,0", "<Placemark id=\"bad-id\">", "garbage"}));
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_EQ(run.output, full_output(header_lines()));
}

TEST(TrackPoints, TheEndOfTheFileEndsTheList) {
    const TrackRun run(lf(header_lines()) + lf(point_lines()));
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_EQ(run.output, full_output(header_lines()));
}

TEST(TrackPoints, AnUnreadablePointIsFatal) {
    struct Case {
        const char* why;
        std::string line;
    };
    const Case cases[] = {
        {"a latitude that is a word", "-122.49,north,13"},
        {"an empty longitude", ",37.25,13"},
        {"no latitude", "-122.49"},
        {"an empty latitude", "-122.49,,13"},
        {"an altitude that is a word", "-122.49,37.25,high"},
        {"a number glued to letters", "-122.49W,37.25,13"},
        {"a leading slash is no value", "/,37.25,13"},
        // Read as one point, several would shift every reading after them by seconds.
        {"several positions on one line, as standard KML writes them",
         "-122.49,37.25,13 -122.48,37.25,13"},
        {"a second position after the latitude", "-122.49,37.25 -122.48,37.25"},
        {"a latitude beyond the north pole", "-122.49,91,13"},
        {"a latitude beyond the south pole", "-122.49,-90.5,13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto points = point_lines();
        points[1] = c.line;  // line 9 of the file
        const TrackRun run(lf(header_lines()) + lf(points) + lf(closing_lines()));
        EXPECT_EQ(run.result.status, 2);
        EXPECT_TRUE(starts_with(run.result.err, kFatal)) << run.result.err;
        EXPECT_NE(run.result.err.find("survey.kml, line 9"), std::string::npos) << run.result.err;
        EXPECT_EQ(run.result.out,
                  crlf(console_through_log("survey.kml", "survey_NO2.kml", "103000\">")));
        EXPECT_EQ(run.output, crlf(joined(header_lines(), std::vector<std::string>{kTrackClose},
                                          style_lines())));
    }
}

TEST(TrackPoints, AHeaderWithoutACoordinateListIsFatalInTheCoordinatePass) {
    const auto h = header_lines();
    const std::vector<std::string> header(h.begin(), h.end() - 1);  // no <coordinates> line
    const TrackRun run(lf(header));
    EXPECT_EQ(run.result.status, 2);
    EXPECT_TRUE(starts_with(run.result.err, kFatal)) << run.result.err;
    EXPECT_NE(run.result.err.find("survey.kml"), std::string::npos);
    // The styles and the log have had their turn.
    EXPECT_EQ(run.result.out,
              crlf(console_through_log("survey.kml", "survey_NO2.kml", "103000\">")));
    EXPECT_EQ(run.output, crlf(joined(header, style_lines())));
}

TEST(TrackPoints, MoreThanADayOfPointsIsRefused) {
    std::string points;
    for (int k = 0; k < 86401; ++k)
        points += "-122.5,37.25,12.5\n";
    const TrackRun run(lf(header_lines()) + points + lf(closing_lines()));
    EXPECT_EQ(run.result.status, 2);
    EXPECT_TRUE(starts_with(run.result.err, kFatal)) << run.result.err;
    EXPECT_NE(run.result.err.find("line " + std::to_string(7 + 86401)), std::string::npos)
        << run.result.err;
}

TEST(TrackPoints, ALineOfMoreFieldsThanTheListHoldsIsRefused) {
    auto points = point_lines();
    for (int k = 0; k < 600; ++k)
        points[0] += ",0";
    const TrackRun run(lf(header_lines()) + lf(points) + lf(closing_lines()));
    EXPECT_EQ(run.result.status, 2);
    EXPECT_TRUE(starts_with(run.result.err, kFatal)) << run.result.err;
    EXPECT_NE(run.result.err.find("survey.kml, line 8"), std::string::npos) << run.result.err;
}

}  // namespace
