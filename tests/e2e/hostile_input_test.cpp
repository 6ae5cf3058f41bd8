// Whatever loggers and instruments leave behind, handed to the tool on its command line: empty
// and binary files, folders, unreadable files, endless lines, odd line ends, files cut short,
// numbers no survey has. Each row gives the exit status and a piece of the message the user
// sees; no row may crash, hang or draw a sanitizer report. The capacities of the tables (a
// track of more than a day, a log of more samples than the table holds) are met in
// limits_test.cpp. A FIFO without a writer is left out: opening it waits for a writer, as any
// reader of a file does, and no permission bit stops root from reading a file, so unreadable
// files are made by linking to /proc/self/mem, whose first page never reads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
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

const std::vector<std::string> kPoints = {"-122.50000,37.25,10", "-122.50001,37.25,10",
                                          "-122.50002,37.25,10", "-122.50003,37.25,10"};
const std::vector<std::string> kReadings = {survey::reading(1, "5"), survey::reading(2, "6"),
                                            survey::reading(3, "7")};
// Four points and three readings a second apart: values 5, 6 and 7, maximum 7, mean 6.
const std::string kTrack = survey::track(kPoints);
const std::string kLog = survey::log(kReadings);
const std::string kSummary = " total concentrations read: 3 7 6\r\n";

// The four points, one a line.
std::string lf_points() {
    std::string text;
    for (const std::string& point : kPoints)
        text += point + "\n";
    return text;
}

std::string random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 engine(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes)
        c = static_cast<char>(engine() & 0xFF);
    return bytes;
}

// Lines joined with the given line ends in turn.
std::string joined(const std::vector<std::string>& lines, const std::vector<std::string>& ends) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += lines[i] + ends[i % ends.size()];
    return text;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

using Setup = std::function<void(const fs::path&)>;

Setup files(const std::string& track, const std::string& log) {
    return [=](const fs::path& dir) {
        write_file(dir / "t.kml", track);
        write_file(dir / "c.csv", log);
    };
}

Setup with(Setup first, Setup then) {
    return [=](const fs::path& dir) {
        first(dir);
        then(dir);
    };
}

Setup replace_by_folder(const std::string& name) {
    return [=](const fs::path& dir) {
        fs::remove(dir / name);
        fs::create_directory(dir / name);
    };
}

Setup replace_by_unreadable(const std::string& name) {
    return [=](const fs::path& dir) {
        fs::remove(dir / name);
        fs::create_symlink("/proc/self/mem", dir / name);
    };
}

struct Row {
    const char* what;
    Setup setup;
    int status;
    std::string err = {};  // a piece of the error stream
    std::string out = {};  // a piece of the console; empty: not looked at
    std::function<void(const std::string& kml)> kml = nullptr;  // checks on the output
    std::vector<std::string> args = {"t.kml", "c.csv", "NO2"};
    std::string prefix = "timeout 120";  // a hang ends in status 124
};

Setup link(const std::string& target, const std::string& name, bool hard = false) {
    return [=](const fs::path& dir) {
        if (hard)
            fs::create_hard_link(dir / target, dir / name);
        else
            fs::create_symlink(target, dir / name);
    };
}

std::vector<std::string> with_options(std::vector<std::string> options) {
    std::vector<std::string> args = {"t.kml", "c.csv", "NO2"};
    args.insert(args.end(), options.begin(), options.end());
    return args;
}

std::vector<Row> rows() {
    const std::string no_start = "t.kml: the track header gives no start date and time";
    const std::string megabytes(5 << 20, 'x');
    const std::vector<std::string> track_lines = lines_of(kTrack);
    const std::vector<std::string> log_lines = lines_of(kLog);
    return {
        // Empty, missing, folder, unreadable.
        {"empty track", files("", kLog), 2, no_start, " writing to file **t_NO2.kml\r\n"},
        {"empty log", files(kTrack, ""), 2, "read past the end of c.csv (after line 0)",
         " reading from input file **c.csv**\r\n"},
        {"track is a folder", with(files(kTrack, kLog), replace_by_folder("t.kml")), 2,
         "cannot read t.kml: it is a directory"},
        {"log is a folder", with(files(kTrack, kLog), replace_by_folder("c.csv")), 2,
         "cannot read c.csv: it is a directory"},
        {"track missing",
         files(kTrack, kLog),
         2,
         "cannot open none.kml for reading: No such file or directory",
         " reading from input file **none.kml**\r\n",
         nullptr,
         {"none.kml", "c.csv", "NO2"}},
        {"log missing",
         files(kTrack, kLog),
         2,
         "cannot open none.csv for reading: No such file or directory",
         " reading from input file **none.csv**\r\n",
         nullptr,
         {"t.kml", "none.csv", "NO2"}},
        {"empty track name",
         files(kTrack, kLog),
         2,
         "cannot open  for reading",
         " reading from input file ****\r\n",
         nullptr,
         {"", "c.csv", "NO2"}},
        {"track cannot be read", with(files(kTrack, kLog), replace_by_unreadable("t.kml")), 2,
         "cannot read t.kml after line 0: Input/output error"},
        {"log cannot be read", with(files(kTrack, kLog), replace_by_unreadable("c.csv")), 2,
         "cannot read c.csv after line 0: Input/output error", " i,AABBGGRR 10 ff0034CB\r\n"},

        // NUL bytes and binary junk.
        {"track of NUL bytes", files(std::string(1 << 16, '\0'), kLog), 2, no_start},
        // One title of NUL bytes: no column is found.
        {"log of NUL bytes", files(kTrack, std::string(1 << 16, '\0')), 1,
         "STOP req index not found\r\n", " req index not found tspec,date,time: 0 0 0\r\n"},
        {"track of random bytes", files(random_bytes(1 << 16, 7), kLog), 2, no_start},
        // Junk after a good header: the first point line's longitude is no number.
        {"random bytes for points",
         files(survey::short_header() + "\x01" + random_bytes(4096, 11), kLog), 2,
         "t.kml, line 4: the longitude \""},
        // Junk after a good title: whatever the junk splits into, its TimeStamp gives no time.
        {"random bytes for readings", files(kTrack, "TimeStamp,NO2\n\x01" + random_bytes(4096, 13)),
         2, "c.csv, line 2: "},

        // Endless lines: each is read as its first 2048 characters, and what is cut away is never
        // read; a header line is still copied whole, so the map's XML stays whole.
        {"lines of megabytes",
         files(
             "<!-- " + megabytes + " -->\n" +
                 survey::track({kPoints[0] + "," + megabytes, kPoints[1], kPoints[2], kPoints[3]}),
             survey::log({kReadings[0] + "," + megabytes, kReadings[1], kReadings[2]})),
         0, "", kSummary,
         [](const std::string& kml) {
             EXPECT_TRUE(kml.starts_with("<!-- " + std::string(5 << 20, 'x') + " -->\r\n<kml>"));
         }},
        // Cut to 2048 commas, the line holds 2048 empty fields.
        {"5000 commas for a point", files(survey::track({std::string(5000, ',')}), kLog), 2,
         "t.kml, line 4: more than 512 fields in a line", kSummary},

        // Line ends of other systems and of spreadsheets.
        {"CR line ends", files(joined(track_lines, {"\r"}), joined(log_lines, {"\r"})), 0, "",
         " total number of coordinates: 4\r\n",
         [](const std::string& kml) { EXPECT_TRUE(kml.starts_with(survey::output_head())); }},
        // CR CR is an empty line: skipped among points and readings alike.
        {"mixed line ends",
         files(joined(track_lines, {"\r\n", "\n", "\r", "\r\r"}),
               joined(log_lines, {"\r", "\r\n", "\r\r", "\n"})),
         0, "", kSummary,
         [](const std::string& kml) {
             EXPECT_TRUE(kml.starts_with(survey::output_head()));
             EXPECT_EQ(survey::count_of(kml, "<Placemark id=\"scan"), 2);
         }},

        // Files cut short.
        {"log of its title line only, without a line end", files(kTrack, "TimeStamp,NO2"), 1,
         "STOP nothing to draw\r\nno reading was read from c.csv\r\n",
         " total concentrations read: 0 0 NaN\r\n",
         [](const std::string& kml) {
             EXPECT_EQ(survey::count_of(kml, "<Placemark id=\"scan"), 0);
             EXPECT_TRUE(kml.ends_with("</Style>\r\n"));
         }},
        // The start is known, so the log is read; the point list never opened.
        {"track ends inside the header",
         files("<kml><Document>\n<Placemark id=\"20150624-103000\">\n<LineStr", kLog), 2,
         "read past the end of t.kml (after line 3)", kSummary,
         [](const std::string& kml) {
             EXPECT_TRUE(kml.starts_with(
                 "<kml><Document>\r\n<Placemark id=\"20150624-103000\">\r\n<LineStr\r\n<Style"));
             EXPECT_EQ(survey::count_of(kml, "<Style id=\"color"), 10);
             EXPECT_THAT(kml, Not(HasSubstr(survey::kTrackClose)));
         }},
        // The last line has no altitude (0) and no line end: two points all the same.
        {"track ends inside a point line",
         files(survey::short_header() + kPoints[0] + "\n-122.50001,37.25", kLog), 0, "",
         " total number of coordinates: 2\r\n",
         [](const std::string& kml) {
             EXPECT_THAT(kml, HasSubstr("\r\n-122.50001000,37.25000000,0.000\r\n"));
         }},
        {"track ends after a longitude",
         files(survey::short_header() + kPoints[0] + "\n-122.50001,", kLog), 2,
         "t.kml, line 5: the latitude \"\" is not a number"},

        // Numbers that are not numbers, and numbers no survey has.
        {"word for a latitude", files(survey::track({kPoints[0], "-122.5,north,10"}), kLog), 2,
         "t.kml, line 5: the latitude \"north\" is not a number"},
        {"hexadecimal longitude", files(survey::track({"0x1F,37.25,10"}), kLog), 2,
         "t.kml, line 4: the longitude \"0x1F\" is not a number"},
        // Altitudes are single precision: 1e39 is beyond it, 1e-50 below its smallest step;
        // a negative zero keeps its sign. Values: the first sample's is infinite.
        {"huge, tiny and negative zero values",
         files(survey::track({"-122.5,37.25,1e39", "-122.50001,37.25,1e-50", "-122.50002,37.25,-0",
                              kPoints[3]}),
               survey::log({survey::reading(1, "1e39"), survey::reading(2, "1e-50"),
                            survey::reading(3, "-0"), survey::reading(4, "5")})),
         0, "", " total concentrations read: 4 Infinity Infinity\r\n",
         [](const std::string& kml) {
             EXPECT_THAT(kml, HasSubstr("\r\n-122.50000000,37.25000000,Infinity\r\n"));
             EXPECT_THAT(kml, HasSubstr("\r\n-122.50001000,37.25000000,0.000\r\n"));
             EXPECT_THAT(kml, HasSubstr("\r\n-122.50002000,37.25000000,-0.000\r\n"));
         }},
        // Too wide for the 13 characters of a coordinate: asterisks, and the run goes on.
        {"longitude of 1e39",
         files(survey::track({"1e39,37.25,10", kPoints[1], kPoints[2], kPoints[3]}), kLog), 0, "",
         kSummary,
         [](const std::string& kml) {
             EXPECT_THAT(kml, HasSubstr("\r\n*************,37.25000000,10.000\r\n"));
         }},
        // Outputs that would write over an input or each other: refused before anything is
        // written, the inputs as they were.
        {"--svg names the log", files(kTrack, kLog), 2,
         "the output c.csv is the log c.csv (the same file)", "", nullptr,
         with_options({"--svg=c.csv"})},
        {"--output names the track", files(kTrack, kLog), 2,
         "the output t.kml is the track t.kml (the same file)", "", nullptr,
         with_options({"--output=t.kml"})},
        {"--svg names the map", files(kTrack, kLog), 2,
         "the outputs t_NO2.kml and t_NO2.kml are the same file", "", nullptr,
         with_options({"--svg=t_NO2.kml"})},
        {"the map's name a symbolic link to the log",
         with(files(kTrack, kLog), link("c.csv", "t_NO2.kml")), 2,
         "the output t_NO2.kml is the log c.csv (the same file)"},
        {"the map's name a hard link to the track",
         with(files(kTrack, kLog), link("t.kml", "t_NO2.kml", true)), 2,
         "the output t_NO2.kml is the track t.kml (the same file)"},
        {"--output names a folder", files(kTrack, kLog), 2, "cannot write .: it is a folder", "",
         nullptr, with_options({"--output=."})},

        // Runs that would draw nothing have failed.
        {"averaging count 0",
         files(kTrack, kLog),
         2,
         "the averaging count must be 1 or more",
         "",
         nullptr,
         {"t.kml", "c.csv", "NO2", "0"}},
        {"averaging count -1",
         files(kTrack, kLog),
         2,
         "the averaging count must be 1 or more",
         "",
         nullptr,
         {"t.kml", "c.csv", "NO2", "-1"}},
        {"averaging count -2147483648",
         files(kTrack, kLog),
         2,
         "the averaging count must be 1 or more",
         "",
         nullptr,
         {"t.kml", "c.csv", "NO2", "-2147483648"}},
        {"a track without points", files(survey::track({}), kLog), 2,
         "t.kml: the track has no points"},
        // Two hours apart: 12:30:01 to 12:30:03 against a track of four seconds from 10:30:00.
        {"log and track hours apart",
         files(kTrack, survey::log({"24/06/2015 12:30:1.0,5", "24/06/2015 12:30:2.0,6",
                                    "24/06/2015 12:30:3.0,7"})),
         1,
         "STOP nothing to draw\r\nno reading falls within the track's time: the readings run "
         "from 12:30:01 to 12:30:03, the track from 10:30:01 to 10:30:04"},
        // Each reading's stretch would end before it begins.
        {"log rows in reverse order",
         files(kTrack, survey::log({survey::reading(3, "7"), survey::reading(2, "6"),
                                    survey::reading(1, "5")})),
         1,
         "STOP nothing to draw\r\nno reading falls within the track's time: the readings run "
         "from 10:30:01 to 10:30:03"},
        {"every reading abnormal, \"Abnormal\" among them",
         files(kTrack, "TimeStamp,NO2,Instrument Errors\n" + survey::reading(1, "5") +
                           ",Abnormal\n" + survey::reading(2, "6") + ",ABNORMAL flow\n" +
                           survey::reading(3, "7") + ",Flow error\n"),
         1, "STOP nothing to draw\r\nevery reading of c.csv was abnormal (3 skipped)\r\n",
         " skipping abnormal measurement at icount 1\r\n"},
        {"a log of one reading", files(kTrack, survey::log({survey::reading(1, "5")})), 1,
         "STOP nothing to draw\r\nonly one sample was read from c.csv"},

        // A track that would be read wrongly without a word.
        {"several positions on one line",
         files(survey::track({kPoints[0] + " " + kPoints[1], kPoints[2], kPoints[3]}), kLog), 2,
         "t.kml, line 4: several positions on one line (\"10 -122.50001\")"},
        {"a latitude of 91", files(survey::track({kPoints[0], "-122.5,91,10"}), kLog), 2,
         "t.kml, line 5: the latitude \"91\" is beyond 90 degrees north or south"},
        // Warned of; the map stays as the legacy run drew it.
        {"a position on the <coordinates> line",
         files("<kml><Document>\n<Placemark id=\"20150624-103000\">\n<LineString><coordinates>" +
                   kPoints[0] + "\n" + kPoints[1] + "\n" + kPoints[2] + "\n" + kPoints[3] +
                   "\n</coordinates>\n",
               kLog),
         0, "trackhue: warning: t.kml, line 3: a position on the <coordinates> line is not read"},
        {"a position on the </coordinates> line",
         files(survey::short_header() + kPoints[0] + "\n" + kPoints[1] + "\n" + kPoints[2] + "\n" +
                   kPoints[3] + "</coordinates>\n",
               kLog),
         0, "trackhue: warning: t.kml, line 7: a position on the </coordinates> line is not read"},
        {"a second LineString",
         files(kTrack + "<Placemark><LineString><coordinates>\n-122.4,37.2,0\n</coordinates>\n",
               kLog),
         0, "trackhue: warning: t.kml, line 9: a second LineString is not read"},

        // Headers whose open elements the map's fixed closing lines would not close.
        {"a header whose placemark holds a MultiGeometry",
         files("<kml><Document>\n<Placemark id=\"20150624-103000\">\n<MultiGeometry><LineString>"
               "<coordinates>\n" +
                   lf_points() + "</coordinates>\n",
               kLog),
         2,
         "t.kml, line 3: the track's coordinates stand in kml > Document > Placemark > "
         "MultiGeometry > LineString > coordinates, not in kml > Document > Placemark > "
         "LineString > coordinates"},
        {"a header of kml:-prefixed tags",
         files("<kml:kml xmlns:kml=\"http://www.opengis.net/kml/2.2\"><kml:Document>\n"
               "<kml:Placemark id=\"20150624-103000\">\n<kml:LineString><kml:coordinates>\n" +
                   lf_points() + "</kml:coordinates>\n",
               kLog),
         2, "stand in kml:kml > kml:Document > kml:Placemark > kml:LineString > kml:coordinates"},
        {"a track in a Folder",
         files("<kml><Document><Folder>\n<Placemark id=\"20150624-103000\">\n<LineString>"
               "<coordinates>\n" +
                   lf_points() + "</coordinates>\n",
               kLog),
         2, "stand in kml > Document > Folder > Placemark > LineString > coordinates"},
        {"a header that is no XML",
         files("<kml><Document>\n<Placemark id=\"20150624-103000\">\n<LineString <coordinates>\n" +
                   lf_points() + "</coordinates>\n",
               kLog),
         2, "t.kml, line 3: the track header is not well-formed XML"},

        // A species goes into the map's legend and picture: refused before any file opens.
        {"a species with a tab",
         files(kTrack, kLog),
         2,
         "the species holds a control character",
         "",
         nullptr,
         {"t.kml", "c.csv", "NO\t2"}},
        {"a species in Latin-1",
         files(kTrack, kLog),
         2,
         "the species is not UTF-8 text",
         "",
         nullptr,
         {"t.kml", "c.csv", "NO2 \xb5g"}},
        {"a species cut inside a character",
         files(kTrack, kLog),
         2,
         "the species is not UTF-8 text once cut to its 32 characters",
         "",
         nullptr,
         {"t.kml", "c.csv", std::string(31, 'x') + "\xe2\x82\x82"}},

        // Fifty zeros before 0.5e40: past the largest float, so infinity, never zero.
        {"a reading with fifty leading zeros and a large exponent",
         files(kTrack, survey::log({survey::reading(1, "5"),
                                    survey::reading(2, std::string(50, '0') + "0.5e40"),
                                    survey::reading(3, "7")})),
         0, "", " total concentrations read: 3 Infinity Infinity\r\n"},

        // With standard output closed, no output file may take its place.
        {"standard output closed",
         files(kTrack, kLog),
         0,
         "",
         "",
         [](const std::string& kml) {
             EXPECT_THAT(kml, Not(HasSubstr("reading from input file")));
             EXPECT_TRUE(kml.ends_with(survey::kClosingLine + "\r\n"));
         },
         {"t.kml", "c.csv", "NO2"},
         "timeout 120 sh -c '\"$0\" \"$@\" >&-'"},

        {"averaging count beyond 32 bits",
         files(kTrack, kLog),
         2,
         "the averaging count \"99999999999\" is not a whole number",
         "",
         nullptr,
         {"t.kml", "c.csv", "NO2", "99999999999"}},
    };
}

TEST(HostileInput, EveryRowEndsWithItsStatusAndMessage) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.what);
        TempDir dir;
        row.setup(dir.path());
        const std::string track_before = fs::exists(dir / "t.kml") ? read_file(dir / "t.kml") : "";
        const std::string log_before = fs::exists(dir / "c.csv") ? read_file(dir / "c.csv") : "";
        const auto r = run_tool(dir.path(), row.args, row.prefix);
        EXPECT_EQ(r.status, row.status);
        EXPECT_THAT(r.err, HasSubstr(row.err));
        if (row.status == 0 && row.err.empty()) {
            EXPECT_TRUE(testing_support::only_reading_summary(r.err)) << r.err;
        }
        // Whatever happened, the inputs are as they were.
        if (fs::is_regular_file(dir / "t.kml")) {
            EXPECT_EQ(read_file(dir / "t.kml"), track_before);
        }
        if (fs::is_regular_file(dir / "c.csv")) {
            EXPECT_EQ(read_file(dir / "c.csv"), log_before);
        }
        EXPECT_THAT(r.err, Not(HasSubstr("Sanitizer")));
        EXPECT_THAT(r.err, Not(HasSubstr("runtime error")));
        if (!row.out.empty()) {
            EXPECT_THAT(r.out, HasSubstr(row.out));
        }
        // A run that did not end normally leaves its lines beside the map's name.
        if (row.kml) row.kml(read_file(dir / (r.status == 0 ? "t_NO2.kml" : "t_NO2.kml.partial")));
    }
}

}  // namespace
