// Whole runs of the binary on small surveys, the output KML and the console compared with
// what the rules give, worked out by hand; and the run's fast phases against the literal scans
// on random surveys, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "coord2/coord2.h"
#include "literal.h"
#include "survey.h"
#include "text/write_number.h"
#include "tool/run.h"
#include "tool_process.h"

namespace {

using testing_support::crlf;

// The track of these surveys starts on 2 January 2020 at 10:00:00.
const std::vector<std::string> kHeader = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
    "<kml xmlns=\"http://www.opengis.net/kml/2.2\">",
    "<Document>",
    "<Placemark id=\"20200102-100000\">",
    "<LineString><coordinates>",
};

std::string track_file(const std::vector<std::string>& points) {
    return survey::lf(
        survey::joined(kHeader, points,
                       std::vector<std::string>{"</coordinates></LineString>", "</Placemark>",
                                                "</Document></kml>"}));
}

std::vector<std::string> output_opening() {
    return survey::output_opening(kHeader);
}

std::vector<std::string> console_opening(const std::string& species, const std::string& log) {
    return survey::joined(
        survey::console_until_styles("track.kml", "track_" + species + ".kml", {"100000\">"}),
        std::vector<std::string>{" reading from input file **" + log + "**"});
}

// The scale step's three lines for a track whose mean is (lon, lat): the fixed cone for the
// reported position, 100 m north on a cone centred on the track for the radius.
std::vector<std::string> scale_lines(float lon, float lat, double& deg100m) {
    const double a = 6378206.5;
    const double e = 0.08227189630270004;
    double x = 0;
    double y = 0;
    coord2::ll2lam(30, 60, 37, -120.5f, lat, lon, x, y, a, e);
    double cx = 0;
    double cy = 0;
    coord2::ll2lam(30, 60, 37, lon, lat, lon, cx, cy, a, e);
    float north = 0;
    float ignored = 0;
    coord2::lam2ll(30, 60, 37, lon, cx, cy + 100, north, ignored, a, e);
    deg100m = static_cast<double>(north) - static_cast<double>(lat);
    return {" xlat_ave,ylon_ave: " + text::free_number(lon) + " " + text::free_number(lat),
            " average x,y= " + text::free_number(x) + " " + text::free_number(y),
            " 100m in degrees at this lat: " + text::free_number(deg100m)};
}

void append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
    to.insert(to.end(), lines.begin(), lines.end());
}

TEST(WholeRun, FiltersWindowsBoxAndClasses) {
    testing_support::TempDir dir;
    // Thirteen points along latitude 38. The radius there is about 0.000925 degrees, so points
    // 0.0009 apart see each other and points 0.00095 apart do not.
    const std::vector<std::string> points = {
        "-121.0000,38,12.5",   // 1  sample 1
        "-121.0009,38,-3.25",  // 2  sample 2, sees point 1
        "-121.0200,38,12.5",   // 3  sample 3
        "-121.0200,38,12.5",   // 4  sample 3
        "-121.02095,38,12.5",  // 5  sample 3, just outside the box of 3 and 4
        "-121.0300,38,12.5",   // 6  sample 4
        "-121.0300,38,12.5",   // 7  sample 4
        "-121.0300,38,12.5",   // 8  sample 4
        "-121.0400,38,12.5",   // 9  sample 5
        "-121.0400,38,12.5",   // 10 sample 5
        "-121.0400,38,12.5",   // 11 sample 5
        "-121.0409,38,12.5",   // 12 sample 6, sees 9 to 11
        "-121.04185,38,12.5",  // 13 sample 6, sees nothing but itself
    };
    testing_support::write_file(dir / "track.kml", track_file(points));
    testing_support::write_file(dir / "log.csv",
                                "Date,Start Time,NO2,Instrument Errors\n"
                                "01/02/2020,10:00:00,10,Normal\n"            // s1 at 0: not drawn
                                "01/02/2020,10:00:02,20,NORMAL operation\n"  // s2
                                "01/02/2020,10:00:03,99,Flow error\n"        // starts s3
                                "01/02/2020,10:00:04,40 ppb,Normal\n"        // s3 from 3
                                "01/02/2020,10:00:06,12.5ppb,Normal\n"       // starts s4
                                "01/02/2020,10:00:05,30,Abnormal\n"          // skipped
                                "01/02/2020,10:00:05,50,normal\n"            // s4 from 6
                                "01/02/2020,10:00:09,/,Normal\n"             // s5, 50 again
                                "01/02/2020,10:00:12,60,Normal\n"            // s6
                                "01/02/2020,10:00:14,70,Normal\n");          // s7: no window
    const auto result = testing_support::run_tool(dir.path(), {"track.kml", "log.csv", "NO2"});
    EXPECT_EQ(result.status, 0);
    // What became of the ten rows, on standard error as for every legacy log: s1 to s6 drawn or
    // on the track; "12.5ppb" no number; the two abnormal rows; s7, at 14 s, past the 13 points.
    // That is a tenth outside the track: the advice names its line, the last of the file.
    EXPECT_EQ(
        result.err,
        crlf({" readings read: 10 in 7 samples", "  used: 6 readings, 6 samples",
              "  unreadable value: 1 readings, 0 samples", "  abnormal: 2 readings, 0 samples",
              "  after or past its end: 1 readings, 1 samples",
              "trackhue: 1 of 10 readings fall outside the track; the first, line 11, at "
              "2020-01-02T10:00:14; the track runs from 2020-01-02T10:00:00 to "
              "2020-01-02T10:00:13. If the instrument's clock was off, give "
              "--time-offset=SECONDS; if its times are of another zone, --tz=Area/City"}));

    // The "Abnormal" row is skipped like the "Flow error" one: samples 10, 20, 40, 50, 50, 60,
    // 70, mean 300/7. Windows: s1 [0,2) point 1; s2 [2,3) point 2; s3 [3,6) points 3-5;
    // s4 [6,9) points 6-8; s5 [9,12) points 9-11; s6 [12,14) points 12-13.
    // Point values: 1, 2 -> (10+20)/2 = 15; 3, 4 -> 40; 5 -> 40; 6-8 -> 50;
    // 9-12 -> (50+50+50+60)/4 = 52.5; 13 -> 60.
    // Samples: s2 15; s3 40; s4 50; s5 52.5; s6 (52.5+60)/2 = 56.25, the maximum. Classes of
    // v/56.25: 15 -> 3 (16.875 > 15), 40 -> 8 (45 > 40), 50 -> 9 (50.625 > 50),
    // 52.5 -> 10 (56.25 > 52.5), 56.25 -> 10.
    std::vector<std::string> console = console_opening("NO2", "log.csv");
    append(console, {" i_error 4", " skipping abnormal measurement at icount 3",
                     " skipping abnormal measurement at icount 4",
                     " total concentrations read: 7 70 42.857143",
                     " resetting conc_max to 0.5 ug/m3", " total number of coordinates: 13"});
    const double lons[] = {-121.0000, -121.0009, -121.0200, -121.0200, -121.02095,
                           -121.0300, -121.0300, -121.0300, -121.0400, -121.0400,
                           -121.0400, -121.0409, -121.04185};
    double sum = 0;
    for (double lon : lons)
        sum += lon;
    double deg100m = 0;
    append(console, scale_lines(static_cast<float>(sum / 13), 38, deg100m));
    ASSERT_GT(deg100m, 0.00091);  // the layout above relies on it
    ASSERT_LT(deg100m, 0.00094);
    append(console, {" strange jump at 2 -121.0009 38", " strange jump at 5 -121.02095 38",
                     " strange jump at 8 -121.03 38", " max smoothed concentration: 56.25",
                     " sample 2 20 15", " sample 3 40 40", " sample 4 50 50", " sample 5 50 52.5",
                     " sample 6 60 56.25"});
    EXPECT_EQ(result.out, crlf(console));

    const std::string close = "</coordinates> </LineString> </Placemark>";
    const std::string style = "</styleUrl>  <LineString> <coordinates>";
    std::vector<std::string> kml = output_opening();
    append(kml, {
                    "<Placemark id=\"scan00002\"><name>Track scan00002 20.00000 15.00000</name>",
                    "<styleUrl>#color003" + style,
                    "-121.00090000,38.00000000,-3.250",
                    "-121.02000000,38.00000000,12.500",  // a stretch of one point runs to the next
                    close,
                    "<Placemark id=\"scan00003\"><name>Track scan00003 40.00000 40.00000</name>",
                    "<styleUrl>#color008" + style,
                    "-121.02000000,38.00000000,12.500",
                    "-121.02000000,38.00000000,12.500",
                    "-121.02095000,38.00000000,12.500",
                    close,
                    "<Placemark id=\"scan00004\"><name>Track scan00004 50.00000 50.00000</name>",
                    "<styleUrl>#color009" + style,
                    "-121.03000000,38.00000000,12.500",
                    "-121.03000000,38.00000000,12.500",
                    "-121.03000000,38.00000000,12.500",
                    close,
                    "<Placemark id=\"scan00005\"><name>Track scan00005 50.00000 52.50000</name>",
                    "<styleUrl>#color010" + style,
                    "-121.04000000,38.00000000,12.500",
                    "-121.04000000,38.00000000,12.500",
                    "-121.04000000,38.00000000,12.500",
                    close,
                    "<Placemark id=\"scan00006\"><name>Track scan00006 60.00000 56.25000</name>",
                    "<styleUrl>#color010" + style,
                    "-121.04090000,38.00000000,12.500",
                    "-121.04185000,38.00000000,12.500",
                    close,
                    "</Document> </kml>",
                });
    EXPECT_EQ(testing_support::read_file(dir / "track_NO2.kml"), crlf(kml));
}

TEST(WholeRun, TimeStampFormsAveragingAndSamplesBeforeTheStart) {
    testing_support::TempDir dir;
    // Six points at one place: every point's box holds every sampled point.
    testing_support::write_file(dir / "track.kml",
                                track_file(std::vector<std::string>(6, "-121.5,37.5,100")));
    testing_support::write_file(dir / "log.csv",
                                "TimeStamp,CO\n"
                                "02/01/2020 09:59:58.0,1\n"   // s1 starts at -2
                                "09:59:59.5,3\n"              // four pieces: -1 replaces -2
                                "02/01/2020 10:00:02.25,5\n"  // s2 starts at 2
                                "02/01/2020 10:00:03,7\n"     // six pieces: keeps 10:00:02
                                "10:00:04.0,9\n"              // s3 starts at 4
                                "10:00:06.0,11\n"
                                "10:00:09.0,13\n");  // a group never completed
    const auto result = testing_support::run_tool(dir.path(), {"track.kml", "log.csv", "CO", "2"});
    EXPECT_EQ(result.status, 0);
    // On standard error: pairs of rows make samples; s1 and s2 hold points, s3 has no window, the
    // seventh row is a group never completed.
    EXPECT_EQ(result.err, crlf({" readings read: 7 in 3 samples", "  used: 4 readings, 2 samples",
                                "  the last sample (no window): 2 readings, 1 samples",
                                "  an incomplete last group: 1 readings, 0 samples"}));

    // Samples: s1 = 2 from -1, s2 = 6 from 2, s3 = 10 from 4 (last: no window).
    // Windows: s1 [-1,2) point 1, s2 [2,4) points 2-3. s1 starts before the track: not drawn.
    // Every point: (2 + 6 + 6) / 3 = 14/3 in single precision, 4.6666665; s2 the same, and
    // the maximum, so class 10.
    std::vector<std::string> console = console_opening("CO", "log.csv");
    append(console, {" i_error 0", " total concentrations read: 3 10 6",
                     " resetting conc_max to 0.5 ug/m3", " total number of coordinates: 6"});
    double deg100m = 0;
    append(console, scale_lines(-121.5f, 37.5f, deg100m));
    append(console, {" max smoothed concentration: 4.6666665", " sample 2 6 4.6666665"});
    EXPECT_EQ(result.out, crlf(console));

    std::vector<std::string> kml = output_opening();
    append(kml, {"<Placemark id=\"scan00002\"><name>Track scan00002 6.00000 4.66667</name>",
                 "<styleUrl>#color010</styleUrl>  <LineString> <coordinates>",
                 "-121.50000000,37.50000000,100.000", "-121.50000000,37.50000000,100.000",
                 "</coordinates> </LineString> </Placemark>", "</Document> </kml>"});
    EXPECT_EQ(testing_support::read_file(dir / "track_CO.kml"), crlf(kml));
}

TEST(WholeRun, DateMismatchStopsAfterTheStyles) {
    testing_support::TempDir dir;
    testing_support::write_file(dir / "track.kml", track_file({"-121.5,37.5,100"}));
    testing_support::write_file(dir / "log.csv",
                                "Date,Time local (hh:mm:ss),NO2\n2020-01-02,10:00:01,1\n");
    const auto result = testing_support::run_tool(dir.path(), {"track.kml", "log.csv", "NO2"});
    EXPECT_EQ(result.status, 1);
    // The STOP line first, as ever; then the date form assumed and how the log would match.
    EXPECT_TRUE(result.err.starts_with("STOP date mismatch\r\n")) << result.err;
    EXPECT_NE(result.err.find("--date-order"), std::string::npos) << result.err;
    EXPECT_TRUE(
        result.err.ends_with("trackhue: the lines written so far are in "
                             "track_NO2.kml.partial; track_NO2.kml was not written\r\n"))
        << result.err;
    std::vector<std::string> console = console_opening("NO2", "log.csv");
    append(console,
           {" i_error 0", " date mismatch", " kml date: 2020 1 2", " conc date: 2 2020 1"});
    EXPECT_EQ(result.out, crlf(console));
    EXPECT_FALSE(std::filesystem::exists(dir / "track_NO2.kml"));
    EXPECT_EQ(testing_support::read_file(dir / "track_NO2.kml.partial"), crlf(output_opening()));
}

// ---- The fast phases against the literal scans ------------------------------------------------

std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string two_digits(int v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

// The species of the random surveys' logs, NO2 first.
const char* const kSpecies[] = {"NO2", "PM25", "O3"};

// A random survey: a wandering track with pauses and jumps, and a log whose readings go back
// in time now and then, repeat seconds, and carry odd statuses and values. With more than one
// species, each further column has unreadable cells of its own, so that its samples fall on
// other points than NO2's now and then.
void write_random_survey(std::mt19937& gen, const testing_support::TempDir& dir, int species = 1) {
    std::uniform_int_distribution<int> npoints(1, 250);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_real_distribution<double> step(-0.0007, 0.0007);
    std::vector<std::string> points;
    double lon = -121.2;
    double lat = 38.3;
    const int n = npoints(gen);
    for (int k = 0; k < n; ++k) {
        const int p = percent(gen);
        if (p < 20) {
            // stand still
        } else if (p < 23) {
            lon += 0.01;  // a jump
        } else {
            lon += step(gen);
            lat += step(gen);
        }
        points.push_back(fixed(lon, 7) + "," + fixed(lat, 7) + "," + fixed(percent(gen), 1));
    }
    testing_support::write_file(dir / "track.kml", track_file(points));

    std::string log = "Date,Start Time";
    for (int c = 0; c < species; ++c)
        log += std::string(",") + kSpecies[c];
    log += ",Instrument Errors\n";
    std::uniform_int_distribution<int> rows(0, 60);
    std::uniform_int_distribution<int> advance(0, 8);
    std::uniform_int_distribution<int> back(1, 20);
    std::uniform_real_distribution<double> value(0, 80);
    int second = -10 + advance(gen);
    const int nrows = rows(gen);
    for (int r = 0; r < nrows; ++r) {
        const int p = percent(gen);
        second += p < 10 ? -back(gen) : advance(gen);
        const int s = 36000 + second;
        log += "01/02/2020," + two_digits(s / 3600) + ":" + two_digits(s / 60 % 60) + ":" +
               two_digits(s % 60) + ",";
        const int q = percent(gen);
        log += q < 5 ? "N/A" : q < 8 ? "/" : q < 10 ? "NaN" : fixed(value(gen), 3);
        for (int c = 1; c < species; ++c)
            log += "," + (percent(gen) < 12 ? std::string("N/A") : fixed(value(gen), 3));
        log += percent(gen) < 10 ? ",Flow error\n" : ",Normal\n";
    }
    testing_support::write_file(dir / "log.csv", log);
}

TEST(WholeRun, FastPhasesEqualTheLiteralScansByteForByte) {
    std::mt19937 gen(4242);
    testing_support::TempDir dir;
    const std::vector<std::string> args = {(dir / "track.kml").string(), (dir / "log.csv").string(),
                                           "NO2"};
    const std::vector<std::string> averaged = {args[0], args[1], args[2], "2"};
    int with_samples = 0;
    for (int trial = 0; trial < 12; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        write_random_survey(gen, dir);
        std::vector<std::string> run_args = trial % 3 == 2 ? averaged : args;
        // Every form of scale, so the class rule of the literal pass checks the scale's.
        if (trial % 4 == 1) run_args.push_back("--breaks=1,2,4,8,16,32,64,128,256");
        if (trial % 4 == 3) {
            run_args.insert(run_args.end(), {"--scale-min=-5", "--scale-max=50", "--quiet"});
        }
        // Smoothed on one thread, as the samples ask, or ahead on two or three.
        run_args.push_back("--threads=" + std::to_string(1 + trial / 3 % 3));
        std::string errors;
        tool::Console fast(nullptr);
        const int fast_status = tool::run_to_end(run_args, fast, errors);
        // A survey whose readings all miss the track stops with nothing to draw; its lines are
        // then in the .partial file, and must be the same both ways too.
        const auto map = [&](int status) {
            return testing_support::read_file(
                dir / (status == 0 ? "track_NO2.kml" : "track_NO2.kml.partial"));
        };
        const std::string fast_kml = map(fast_status);
        std::string literal_errors;
        tool::Console literal(nullptr);
        const int literal_status =
            tool::run_to_end(run_args, literal, literal_errors, reference::literal_phases());
        EXPECT_TRUE(fast_status == 0 || errors.starts_with("STOP nothing to draw\r\n")) << errors;
        EXPECT_EQ(fast_status, literal_status);
        EXPECT_EQ(errors, literal_errors);
        EXPECT_EQ(fast.kept(), literal.kept());
        EXPECT_EQ(fast_kml, map(literal_status));
        if (fast.kept().find(" sample ") != std::string::npos) ++with_samples;
    }
    EXPECT_GE(with_samples, 6) << "the surveys should mostly draw something";
}

// Every file a run left in `dir` beside the survey, by name, removed for the next run.
std::map<std::string, std::string> take_outputs(const testing_support::TempDir& dir) {
    std::map<std::string, std::string> outputs;
    for (const std::string& name : testing_support::files_in(dir.path())) {
        if (name == "track.kml" || name == "log.csv") continue;
        outputs[name] = testing_support::read_file(dir / name);
        std::filesystem::remove(dir / name);
    }
    return outputs;
}

// The species of a list are smoothed one after another on a grid they share wherever their
// samples fall alike: every species' map must still be the literal scans' to the byte, the
// ones whose unreadable cells move their samples and the ones after them.
TEST(WholeRun, FastPhasesEqualTheLiteralScansForAListOfSpecies) {
    std::mt19937 gen(2727);
    testing_support::TempDir dir;
    int drawn = 0;
    for (int trial = 0; trial < 9; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        write_random_survey(gen, dir, 3);
        std::vector<std::string> run_args = {(dir / "track.kml").string(),
                                             (dir / "log.csv").string(), "NO2,PM25,O3"};
        if (trial % 3 == 2) run_args.push_back("2");
        run_args.push_back("--threads=" + std::to_string(1 + trial % 3));
        std::string errors;
        tool::Console fast(nullptr);
        const int fast_status = tool::run_to_end(run_args, fast, errors);
        const auto fast_outputs = take_outputs(dir);
        std::string literal_errors;
        tool::Console literal(nullptr);
        const int literal_status =
            tool::run_to_end(run_args, literal, literal_errors, reference::literal_phases());
        EXPECT_EQ(fast_status, literal_status);
        EXPECT_EQ(errors, literal_errors);
        EXPECT_EQ(fast.kept(), literal.kept());
        EXPECT_EQ(fast_outputs, take_outputs(dir));
        for (const char* species : kSpecies)
            if (fast_outputs.contains(std::string("track_") + species + ".kml")) ++drawn;
    }
    EXPECT_GE(drawn, 9) << "the surveys should mostly draw something";
}

}  // namespace
