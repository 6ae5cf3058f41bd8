// The run's request: which options are taken out and what stays positional, what is refused and
// in which words, the arguments checked in the legacy order, and the one table of options that
// --help and the README both follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tool/request.h"
#include "tool/survey/errors.h"

namespace {

using Args = std::vector<std::string>;

TEST(Options, TakenOutWhereverTheyStandAndTheRestKeepsItsOrder) {
    Args args{"--legend", "a.kml",       "--svg", "b.csv", "--time-offset=-90",
              "NO2",      "--threads=3", "3",     "--"};
    const tool::RunRequest o = tool::take_request(args);
    EXPECT_EQ(o.arguments, (Args{"a.kml", "b.csv", "NO2", "3"}));
    EXPECT_TRUE(o.legend);
    EXPECT_EQ(o.threads, 3);
    ASSERT_TRUE(o.svg.has_value());
    EXPECT_EQ(*o.svg, "");
    EXPECT_EQ(o.time_offset, -90);
    EXPECT_FALSE(o.timespan);
}

TEST(Options, ALoneDoubleDashEndsThemAndSingleDashesArePositional) {
    Args args{"a.kml", "--", "--legend", "-3", "-"};
    const tool::RunRequest o = tool::take_request(args);
    EXPECT_FALSE(o.legend);
    EXPECT_EQ(o.arguments, (Args{"a.kml", "--legend", "-3", "-"}));
}

TEST(Options, RunsWithoutOptionsKeepEveryArgument) {
    Args args{"a.kml", "b.csv", "NO2", "x", "y"};
    const tool::RunRequest o = tool::take_request(args);
    EXPECT_EQ(o.arguments, args);
    EXPECT_FALSE(o.threads.has_value()) << "the run then takes the processor's threads";
}

TEST(Options, BadOptionsAreRefused) {
    const struct {
        const char* arg;
        const char* why;
    } cases[] = {
        {"--colour", "unknown option"},
        {"--legend=yes", "a flag takes no value"},
        {"--scale-max", "a value is needed"},
        {"--scale-max=", "an empty value"},
        {"--scale-max=0", "zero is no scale"},
        {"--scale-max=-5", "negative"},
        {"--scale-max=nan", "not a number"},
        {"--scale-max=inf", "not finite"},
        {"--scale-max=12ppb", "trailing text"},
        {"--time-offset", "a value is needed"},
        {"--time-offset=1:30", "needs HH:MM:SS"},
        {"--time-offset=00:60:00", "minutes past 59"},
        {"--time-offset=ten", "not a number"},
        {"--time-offset=99999999", "more than a year"},
        {"--scale-min", "a value is needed"},
        {"--scale-min=low", "not a number"},
        {"--scale-min=nan", "not finite"},
        {"--breaks=", "no bound"},
        {"--breaks=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20", "twenty bounds"},
        {"--breaks=1,2,3,4,5,5,7,8,9", "two equal bounds leave a class empty"},
        {"--breaks=5,5", "two equal bounds of two"},
        {"--breaks=1,,3", "an empty bound between two"},
        {"--breaks=9,8,7,6,5,4,3,2,1", "descending"},
        {"--breaks=1,2,3,4,5,6,7,8,", "an empty ninth bound"},
        {"--breaks=1,2,3,4,5,6,7,8,9ppb", "trailing text"},
        {"--palette=rainbow", "no such palette"},
        {"--palette", "a value is needed"},
        {"--units", "a value is needed"},
        {"--quiet=yes", "a flag takes no value"},
        {"--tiles", "a value is needed"},
        {"--tiles-attribution=", "an empty value"},
        {"--threads", "a value is needed"},
        {"--threads=0", "no thread to smooth on"},
        {"--threads=x", "not a number"},
        {"--threads=-2", "negative"},
        {"--threads=2.5", "not a whole number"},
        {"--threads=65", "more than the most threads"},
        {"--radius", "a value is needed"},
        {"--radius=", "an empty value"},
        {"--radius=-1", "a negative distance"},
        {"--radius=5000.5", "past five kilometres"},
        {"--radius=1e9", "far past five kilometres"},
        {"--radius=nan", "not a number"},
        {"--radius=inf", "not finite"},
        {"--radius=100m", "trailing text: the unit is always metres"},
        {"--ramp=yes", "a flag takes no value"},
        {"--threshold", "a value is needed"},
        {"--threshold=", "an empty value"},
        {"--threshold=high", "not a number"},
        {"--threshold=25,", "an empty second value"},
        {"--threshold=25,,50", "an empty value between two"},
        {"--threshold=25,25", "the same time would be counted twice"},
        {"--threshold=25,2.5e1", "the same value written two ways"},
        {"--threshold=inf", "not finite"},
        {"--threshold=1,2,3,4,5,6,7,8,9,10,11", "eleven values"},
        {"--threshold=25ppb", "trailing text"},
    };
    for (const auto& c : cases) {
        Args args{"a.kml", c.arg, "b.csv", "NO2"};
        EXPECT_THROW(tool::take_request(args), tool::Fatal) << c.arg << ": " << c.why;
    }
}

TEST(Options, WebOutputsGoBesideTheMapOrWhereToldAndABaseMapNeedsTheWebMap) {
    Args args{"a.kml",
              "--html",
              "--geojson=day.json",
              "--tiles=https://t/{z}/{x}/{y}.png",
              "--tiles-attribution=(c) someone",
              "b.csv",
              "NO2"};
    const tool::RunRequest o = tool::take_request(args);
    EXPECT_EQ(o.arguments, (Args{"a.kml", "b.csv", "NO2"}));
    EXPECT_EQ(o.html, "");
    EXPECT_EQ(o.geojson, "day.json");
    EXPECT_EQ(o.tiles, "https://t/{z}/{x}/{y}.png");
    EXPECT_EQ(o.tiles_attribution, "(c) someone");

    // A base map or its credit with nothing to draw it under would be silently lost.
    const Args refused[] = {
        {"a.kml", "--tiles=https://t/{z}/{x}/{y}.png", "--geojson"},
        {"a.kml", "--html", "--tiles-attribution=(c) someone"},
    };
    for (const Args& bad : refused)
        EXPECT_THROW(tool::take_request(bad), tool::Fatal) << bad[1] << " " << bad[2];
}

// The statistics and the table of readings go beside the map or where told; guideline values are
// kept in their order and as written, for the titles and labels that name them, and need an
// output that counts or draws them.
TEST(Options, MeasuresAndTheirThresholds) {
    const tool::RunRequest o = tool::take_request(
        {"a.kml", "--stats", "--points=all.csv", "--threshold=50,2.5e1,-3,0.5", "b.csv", "NO2"});
    EXPECT_EQ(o.stats, "");
    EXPECT_EQ(o.points, "all.csv");
    const std::vector<std::pair<double, std::string>> expected = {
        {50, "50"}, {25, "2.5e1"}, {-3, "-3"}, {0.5, "0.5"}};
    ASSERT_EQ(o.thresholds.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(o.thresholds[i].value, expected[i].first);
        EXPECT_EQ(o.thresholds[i].text, expected[i].second);
    }
    EXPECT_FALSE(o.legacy_options()) << "a run with statistics gives its own account";
    EXPECT_FALSE(tool::take_request({"a.kml", "--points", "b.csv", "NO2"}).legacy_options());

    for (const char* output : {"--stats", "--svg", "--html"})
        EXPECT_NO_THROW(tool::take_request({"a.kml", "--threshold=25", output, "b.csv", "NO2"}))
            << output;
    // Neither the table of readings nor the map counts time above a value or draws it.
    for (const char* output : {"--points", "--geojson", "--legend"})
        EXPECT_THROW(tool::take_request({"a.kml", "--threshold=25", output, "b.csv", "NO2"}),
                     tool::Fatal)
            << output;
}

// Units, a tile server's URL and credit, and a zone reach the outputs, so each passes the check
// of outside texts as it is taken: bytes that are no UTF-8 become U+FFFD, a control character
// or a noncharacter is a fatal error naming the option.
TEST(Options, TextsBoundForOutputsAreCheckedAsTheyAreTaken) {
    const std::string fffd = "\xef\xbf\xbd";
    const std::string tiles = "--tiles=https://t/{z}/{x}/{y}.png";
    const struct {
        const char* why;
        Args args;
        std::string refusal;  // how the fatal error begins; empty: taken
    } cases[] = {
        {"a tab in the units",
         {"--units=ppb\t"},
         "--units=ppb<U+0009>: it holds U+0009, a control"},
        {"U+FFFE in the units",
         {"--units=\xef\xbf\xbe"},
         "--units=<U+FFFE>: it holds U+FFFE, a noncharacter"},
        {"DEL in the tile URL", {"--html", tiles + "\x7f"}, tiles + "<U+007F>: it holds U+007F"},
        {"C1 in the credit",
         {"--html", tiles, "--tiles-attribution=\xc2\xa9 \xc2\x85x"},
         "--tiles-attribution=\xc2\xa9 <U+0085>x: it holds U+0085"},
        {"a line end in the zone", {"--tz=Europe/Rome\n"}, "--tz=Europe/Rome<U+000A>: "},
        {"a credit in UTF-8", {"--html", tiles, "--tiles-attribution=\xc2\xa9 someone"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        try {
            tool::take_request(c.args);
            EXPECT_EQ(c.refusal, "") << "taken";
        } catch (const tool::Fatal& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(c.refusal)) << e.what();
            EXPECT_NE(c.refusal, "") << e.what();
        }
    }
    // Latin-1 units (micro, cube) reach every output as replacement characters.
    EXPECT_EQ(tool::take_request({"--units=\xb5g/m\xb3"}).units, fffd + "g/m" + fffd);
}

// A legacy run takes the options it always took and --threads, which changes no byte; any other
// option makes the run one with the short console. The options are told apart by name, as given.
TEST(Options, OnlyTheOptionsALegacyRunTakesKeepItOne) {
    const struct {
        Args options;
        bool legacy;
    } cases[] = {
        {{}, true},
        {{"--time-offset=60", "--scale-max=5", "--timespan", "--legend", "--svg", "--quiet",
          "--output=m.kml", "--threads=2"},
         true},
        {{"--svg=look.svg", "--"}, true},
        {{"--verbose"}, false},
        {{"--legend", "--html"}, false},
        {{"--geojson"}, false},
        {{"--kmz"}, false},
        {{"--units=ppb"}, false},
        {{"--palette=classic"}, false},
        {{"--scale-min=0"}, false},
        {{"--breaks=1,2,3,4,5,6,7,8,9"}, false},
        {{"--tz=UTC"}, false},
        {{"--time-column=Time"}, false},
        {{"--radius=100"}, false},
        {{"--ramp"}, false},
    };
    for (const auto& c : cases) {
        Args args{"a.kml", "b.csv", "NO2"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(tool::take_request(args).legacy_options(), c.legacy)
            << testing::PrintToString(c.options);
    }
    // After a lone --, what looks like an option is an argument.
    EXPECT_TRUE(tool::take_request({"--", "a.kml", "b.csv", "NO2", "--html"}).legacy_options());
}

TEST(Options, ScaleOptionsThatContradictEachOtherAreRefused) {
    const std::vector<Args> cases = {
        {"--breaks=1,2,3,4,5,6,7,8,9", "--scale-max=10"},
        {"--scale-min=2", "--breaks=1,2,3,4,5,6,7,8,9"},
        {"--scale-min=50", "--scale-max=50"},
        {"--scale-max=40", "--scale-min=50"},
        {"--ramp", "--breaks=1,2,3,4,5,6,7,8,9"},
        {"--breaks=5", "--ramp"},
    };
    for (const Args& args : cases) {
        const std::string line = args[0] + " " + args[1];
        EXPECT_THROW(tool::take_request(args), tool::Fatal) << line;
    }
}

TEST(Options, ScaleOptionsTakeTheirValues) {
    Args args{"--scale-min=-2.5", "--scale-max=40", "--palette=cividis", "--units=µg/m³",
              "--quiet"};
    const tool::RunRequest o = tool::take_request(args);
    EXPECT_EQ(o.scale_min, -2.5);
    EXPECT_EQ(o.scale_max, 40.0f);
    EXPECT_EQ(o.palette, tool::Palette::cividis);
    EXPECT_EQ(o.units, "µg/m³");
    EXPECT_TRUE(o.quiet);
    const tool::RunRequest g =
        tool::take_request({"--breaks=-1,0.5,2,10,25,40,60,80,100.25", "--units="});
    ASSERT_TRUE(g.breaks.has_value());
    EXPECT_EQ(*g.breaks, (std::vector<double>{-1, 0.5, 2, 10, 25, 40, 60, 80, 100.25}));
    EXPECT_EQ(g.units, "") << "an empty unit says there is none";
    EXPECT_EQ(g.palette, tool::Palette::classic);
}

TEST(Options, TheRadiusIsMetresFromNothingToFiveKilometres) {
    const struct {
        const char* arg;
        double metres;
    } cases[] = {
        {"--radius=0", 0},      {"--radius=-0", 0},      {"--radius=25", 25},
        {"--radius=100", 100},  {"--radius=12.5", 12.5}, {"--radius=5000", 5000},
        {"--radius=0350", 350},
    };
    for (const auto& c : cases) {
        const tool::RunRequest r = tool::take_request({c.arg});
        ASSERT_TRUE(r.radius.has_value()) << c.arg;
        EXPECT_EQ(*r.radius, c.metres) << c.arg;
        EXPECT_FALSE(std::signbit(*r.radius)) << c.arg << ": said as 0 m, not -0 m";
    }
    EXPECT_FALSE(tool::take_request({"a.kml", "b.csv", "NO2"}).radius.has_value())
        << "without the option the run keeps its 100 m step";
    const tool::RunRequest ramp = tool::take_request({"--ramp", "--scale-min=5", "--scale-max=9"});
    EXPECT_TRUE(ramp.ramp) << "a ramp takes the scale's ends";
    EXPECT_FALSE(tool::take_request({"--palette=viridis"}).ramp);
}

TEST(Options, BreaksTakeOneToNineteenAscendingBounds) {
    const struct {
        const char* arg;
        std::vector<double> bounds;
    } cases[] = {
        {"--breaks=941", {941}},
        {"--breaks=12,35.5,55.5,150.5,250.5", {12, 35.5, 55.5, 150.5, 250.5}},
        {"--breaks=-3,-2.5,0", {-3, -2.5, 0}},
        {"--breaks=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
    };
    for (const auto& c : cases) {
        const tool::RunRequest r = tool::take_request({c.arg});
        ASSERT_TRUE(r.breaks.has_value()) << c.arg;
        EXPECT_EQ(*r.breaks, c.bounds) << c.arg;
    }
}

TEST(Options, ClockOffsetsAreSecondsOrHoursMinutesSeconds) {
    const struct {
        const char* text;
        std::optional<std::int32_t> seconds;
    } cases[] = {
        {"90", 90},
        {"-90", -90},
        {"+5", 5},
        {"00:01:30", 90},
        {"-01:00:00", -3600},
        {"25:00:00", 90000},
        {"0", 0},
        {"1.5", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"00:1:30", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tool::parse_offset(c.text), c.seconds) << c.text;
}

// The words of each refusal, worked out from the rules: the kind of value a row takes decides
// the first five, the row's own check the rest, and options that contradict each other are
// only looked at once every option has passed its own check, the first bad one in line order.
TEST(Options, EachRefusalInItsOwnWordsAndTheFirstInLineOrderFirst) {
    const std::string zone =
        ": no such zone in the system's time zone database; give an IANA name such as "
        "Europe/Rome, UTC, or a fixed offset such as +02:00 or -07:00";
    const struct {
        Args args;
        std::string message;
    } cases[] = {
        {{"--colour=red"}, "unknown option --colour (see trackhue --help)"},
        {{"--legend="}, "the option --legend takes no value"},
        {{"--scale-max"}, "the option --scale-max needs a value: --scale-max=VALUE"},
        {{"--output="}, "the option --output needs a value: --output=VALUE"},
        {{"--units"}, "the option --units needs a value: --units=TEXT"},
        {{"--tz=Mars/Olympus"}, "--tz=Mars/Olympus" + zone},
        {{"--date-order=ydm"}, "--date-order=ydm: give dmy, mdy or ymd"},
        {{"--palette=jet"}, "--palette=jet: give classic, viridis or cividis"},
        {{"--threads=65"}, "--threads=65: give a whole number of threads from 1 to 64"},
        {{"--scale-max=-5"}, "--scale-max=-5: give a positive number"},
        {{"--scale-min=low"}, "--scale-min=low: give a number"},
        {{"--time-offset=soon"},
         "--time-offset=soon: give signed seconds (e.g. -90) or [-]HH:MM:SS (e.g. 00:01:30), at "
         "most 366 days (31622400 s) either way"},
        {{"--breaks=2,1"},
         "--breaks=2,1: give 1 to 19 ascending numbers separated by commas, e.g. "
         "--breaks=50,100,150,200,300 for six classes"},
        {{"--tiles=https://t", "--geojson"},
         "--tiles and --tiles-attribution draw under the web map: add --html"},
        {{"--html", "--tiles-attribution=(c) someone"},
         "--tiles-attribution=TEXT credits a base map: add --tiles=URL"},
        {{"--scale-max=10", "--breaks=1,2,3,4,5,6,7,8,9"},
         "--breaks gives every bound of the scale: it goes with neither --scale-min nor "
         "--scale-max"},
        {{"--scale-min=50", "--scale-max=50"}, "--scale-min must be below --scale-max"},
        {{"--palette=jet", "--tz=Mars/Olympus"}, "--palette=jet: give classic, viridis or cividis"},
        {{"--tz=Mars/Olympus", "--palette=jet"}, "--tz=Mars/Olympus" + zone},
        {{"--tiles=https://t", "--threads=0"},
         "--threads=0: give a whole number of threads from 1 to 64"},
    };
    for (const auto& c : cases) {
        try {
            tool::take_request(c.args);
            ADD_FAILURE() << c.args[0] << ": taken";
        } catch (const tool::Fatal& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.args[0];
        }
    }
}

TEST(Options, AnOptionalValueMayBeLeftOutOrEmpty) {
    const tool::RunRequest r = tool::take_request({"--svg=", "--html", "--geojson=day.json"});
    EXPECT_EQ(r.svg, "") << "an empty file name puts the picture beside the map";
    EXPECT_EQ(r.html, "");
    EXPECT_EQ(r.geojson, "day.json");
    EXPECT_FALSE(tool::take_request({}).svg.has_value());
}

// The zone is looked up once, as --tz is taken; every reader is then handed that value.
TEST(Options, TheZoneIsLookedUpAsItIsTaken) {
    const tool::RunRequest rome = tool::take_request({"a.gpx", "--tz=Europe/Rome"});
    EXPECT_TRUE(rome.zone.named());
    EXPECT_EQ(rome.zone.name(), "Europe/Rome");
    const tool::RunRequest utc = tool::take_request({"a.gpx", "--tz=UTC"});
    EXPECT_TRUE(utc.zone.named()) << "UTC named is a zone named";
    const tool::RunRequest none = tool::take_request({"a.gpx"});
    EXPECT_FALSE(none.zone.named());
    EXPECT_EQ(none.zone.name(), "UTC");
    // A fixed offset, written as after an ISO 8601 time: its value begins with a sign, and is
    // no option of its own.
    const tool::RunRequest west = tool::take_request({"a.gpx", "--tz=-07:00"});
    EXPECT_TRUE(west.zone.named());
    EXPECT_EQ(west.zone.name(), "-07:00");
    EXPECT_EQ(west.arguments, (Args{"a.gpx"}));
}

// The positional arguments are checked only when the run asks for them, in the legacy order:
// the averaging count, the species, the track's name (survey()), and the log's name when the
// log is read.
TEST(Arguments, EachIsCheckedInTheLegacyOrder) {
    const std::string long_name(1025, 'a');
    const std::string width_with_blank = std::string(1024, 'a') + " ";
    const struct {
        const char* why;
        Args args;
        std::string refusal;  // what survey() says; empty: taken
    } cases[] = {
        {"no averaging count", {"a.kml", "b.csv", "NO2"}, ""},
        {"a count that is no number",
         {"a.kml", "b.csv", "NO2", "x"},
         "the averaging count \"x\" is not a whole number"},
        {"a count below 1",
         {"a.kml", "b.csv", "NO2", "0"},
         "the averaging count must be 1 or more"},
        {"a fifth argument leaves the fourth unread", {"a.kml", "b.csv", "NO2", "x", "y"}, ""},
        {"a tab in the species",
         {"a.kml", "b.csv", "NO\t2"},
         "the species holds a control character (a tab, a line end, ...): give the column title "
         "as printable text"},
        {"bytes that are no UTF-8",
         {"a.kml", "b.csv", "NO\xff"},
         "the species is not UTF-8 text: give the column title in UTF-8"},
        {"a character cut in two at the 32nd byte",
         {"a.kml", "b.csv", std::string(31, 'N') + "\xc3\xa9"},
         "the species is not UTF-8 text once cut to its 32 characters: give the column title in "
         "UTF-8"},
        {"a track name past its width",
         {long_name, "b.csv", "NO2"},
         "the track file name is longer than 1024 characters"},
        {"the width is the argument's, trailing blanks and all",
         {width_with_blank, "b.csv", "NO2"},
         "the track file name is longer than 1024 characters"},
        {"the count before the species",
         {"a.kml", "b.csv", "NO\t2", "0"},
         "the averaging count must be 1 or more"},
        {"the species before the track's name",
         {long_name, "b.csv", "NO\xff"},
         "the species is not UTF-8 text: give the column title in UTF-8"},
        {"the log's name is not met here", {"a.kml", long_name, "NO2"}, ""},
    };
    for (const auto& c : cases) {
        const tool::RunRequest request = tool::take_request(c.args);
        try {
            request.survey();
            EXPECT_EQ(c.refusal, "") << c.why << ": taken";
        } catch (const tool::Fatal& e) {
            EXPECT_EQ(std::string(e.what()), c.refusal) << c.why;
        }
    }
}

TEST(Arguments, TakenAsTheRunUsesThem) {
    // The species' 32 characters end in three blanks, which are dropped with the rest.
    const tool::RunRequest request = tool::take_request(
        {"a.kml  ", " b.csv ", " NO2 and more than thirty-two   characters", "3"});
    EXPECT_FALSE(request.too_few_arguments());
    const tool::SurveyArguments survey = request.survey();
    EXPECT_EQ(survey.navg, 3);
    EXPECT_EQ(survey.species, " NO2 and more than thirty-two") << "cut to 32, then trimmed";
    EXPECT_EQ(survey.track_name, "a.kml") << "trailing blanks dropped";
    EXPECT_EQ(request.log_name(), " b.csv") << "leading blanks are part of a name";
    // Options are not arguments, but what follows a lone -- is.
    EXPECT_TRUE(tool::take_request({"a.kml", "b.csv", "--quiet"}).too_few_arguments());
    EXPECT_FALSE(tool::take_request({"a.kml", "b.csv", "--", "--quiet"}).too_few_arguments());
}

// A log name past its width is met when the log is read, after the map's header and styles:
// before that the outputs are still compared with it as it stands.
TEST(Arguments, ALogNamePastItsWidthIsMetWhenTheLogIsRead) {
    const std::string long_name = std::string(1025, 'b') + " ";
    const tool::RunRequest request = tool::take_request({"a.kml", long_name, "NO2"});
    const tool::SurveyArguments survey = request.survey();
    const std::vector<tool::RunInput> inputs = request.inputs(survey);
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0].name, "a.kml");
    EXPECT_EQ(inputs[1].name, std::string(1025, 'b'));
    // The log is opened under its name before the run's first line, so that its form can be
    // told; the name's width is met where the log is read.
    EXPECT_EQ(request.log_request(survey, true).file, std::string(1025, 'b'));
    try {
        request.log_name();
        ADD_FAILURE() << "taken";
    } catch (const tool::Fatal& e) {
        EXPECT_EQ(std::string(e.what()),
                  "the concentration file name is longer than 1024 characters");
    }
}

// What the log's reader is asked comes from the request in one place: the species as checked
// and as given, the count, the log's columns, the zone and the clock's lead.
TEST(Arguments, TheLogIsAskedWhatTheCommandLineSaid) {
    const tool::RunRequest request = tool::take_request(
        {"a.gpx", "b.csv ", " NO2 ", "2", "--time-column=Zeit", "--date-column=Tag",
         "--date-order=dmy", "--status=Flags", "--tz=Europe/Rome", "--time-offset=-00:01:30"});
    const tool::LogRequest log = request.log_request(request.survey(), false);
    EXPECT_EQ(log.file, "b.csv");
    EXPECT_EQ(log.species, " NO2");
    EXPECT_EQ(log.species_argument, " NO2 ") << "its blanks count in the modern reader's match";
    EXPECT_EQ(log.navg, 2);
    EXPECT_EQ(log.titles.time, "Zeit");
    EXPECT_EQ(log.titles.date, "Tag");
    EXPECT_EQ(log.date_order, tool::DateOrder::dmy);
    EXPECT_EQ(log.status, "Flags");
    EXPECT_EQ(log.zone.name(), "Europe/Rome");
    EXPECT_FALSE(log.legacy_track);
    EXPECT_EQ(log.time_offset, -90);
    EXPECT_FALSE(tool::legacy_run(log));

    // The plain run: nothing but the arguments, a legacy track, and a legacy log request.
    const tool::RunRequest plain = tool::take_request({"a.kml", "b.csv", "NO2"});
    const tool::LogRequest legacy = plain.log_request(plain.survey(), true);
    EXPECT_EQ(legacy.navg, 1);
    EXPECT_EQ(legacy.time_offset, 0);
    EXPECT_FALSE(legacy.zone.named());
    EXPECT_TRUE(tool::legacy_run(legacy));
    // Any option that reaches the log makes it the modern reader's.
    for (const char* option :
         {"--time-column=T", "--date-column=D", "--date-order=mdy", "--status=S", "--tz=UTC"}) {
        const tool::RunRequest r = tool::take_request({"a.kml", "b.csv", "NO2", option});
        EXPECT_FALSE(tool::legacy_run(r.log_request(r.survey(), true))) << option;
    }
}

// ---- Several species -------------------------------------------------------------------------

// A species argument with a comma is a list: split at commas outside double quotes, each name
// cut and checked as a single species is, empty names dropped; each keeps the text written
// between its commas for the first, exact match.
TEST(SpeciesList, SplitAtCommasOutsideQuotes) {
    const struct {
        const char* why;
        std::string arg;
        std::vector<std::string> names, arguments;
    } cases[] = {
        {"three names", "PM1,PM2.5,PM10", {"PM1", "PM2.5", "PM10"}, {"PM1", "PM2.5", "PM10"}},
        {"a comma inside quotes", "\"PM2,5\",NO2", {"PM2,5", "NO2"}, {"PM2,5", "NO2"}},
        {"a list of one, by its trailing comma", "NO2,", {"NO2"}, {"NO2"}},
        {"blanks around names", " NO2 , PM10", {"NO2", "PM10"}, {" NO2 ", " PM10"}},
        {"a doubled quote inside quotes is one", "\"a\"\"b\",c", {"a\"b", "c"}, {"a\"b", "c"}},
        {"cut to 32 characters",
         "x,Nitrogen dioxide at the inlet in ppb by volume",
         {"x", "Nitrogen dioxide at the inlet in"},
         {"x", "Nitrogen dioxide at the inlet in ppb by volume"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const tool::RunRequest request = tool::take_request({"t.kml", "d.csv", c.arg});
        EXPECT_TRUE(request.several_species());
        const tool::SurveyArguments survey = request.survey();
        std::vector<std::string> names, arguments;
        for (const tool::SpeciesAsked& asked : survey.species_list) {
            names.push_back(asked.name);
            arguments.push_back(asked.argument);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(arguments, c.arguments);
        EXPECT_FALSE(request.log_request(survey, true).species_list.empty());
    }
    // Without a comma the species is one, as it always was, quotes and all.
    const tool::RunRequest one = tool::take_request({"t.kml", "d.csv", "\"NO2\""});
    EXPECT_FALSE(one.several_species());
    EXPECT_EQ(one.survey().species, "\"NO2\"");
    EXPECT_TRUE(one.survey().species_list.empty());
}

// --all-species takes the species' place: TRACK READINGS [NAVG], the count third.
TEST(SpeciesList, AllSpeciesTakesTheSpeciesPlace) {
    const tool::RunRequest two = tool::take_request({"--all-species", "t.kml", "d.csv"});
    EXPECT_FALSE(two.too_few_arguments());
    EXPECT_TRUE(two.several_species());
    EXPECT_EQ(two.survey().navg, 1);
    EXPECT_TRUE(two.log_request(two.survey(), true).all_species);
    EXPECT_EQ(tool::take_request({"--all-species", "t.kml", "d.csv", "10"}).survey().navg, 10);
    EXPECT_TRUE(tool::take_request({"--all-species", "t.kml"}).too_few_arguments());
    EXPECT_FALSE(tool::take_request({"--all-species", "t.kml", "d.csv"}).legacy_options());
}

// ---- The table of options, the help and the README -----------------------------------------

TEST(OptionTable, EachOptionIsOneRowWithItsOwnName) {
    std::vector<std::string> names;
    for (const tool::OptionRow& row : tool::option_table()) {
        const std::string name(row.name);
        EXPECT_TRUE(name.starts_with("--") && name.find('=') == std::string::npos) << name;
        // A flag has no value to name; every other row names its value in the help.
        EXPECT_EQ(row.kind == tool::OptionKind::flag, row.value_name.empty()) << name;
        EXPECT_NE(row.help, "") << name;
        EXPECT_NE(row.take, nullptr) << name;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end())
        << "a second row of one name would never be reached";
}

// The help is printed from the table: each row's form at the start of a line, in table order,
// with every word of its help beside it and on the lines under it, none lost to the wrapping.
TEST(OptionTable, TheHelpIsEveryRowWithAllItsWords) {
    const std::vector<std::string> help = tool::option_help();
    ASSERT_FALSE(help.empty());
    struct Entry {
        std::string form, words;
    };
    std::vector<Entry> entries;
    auto add_words = [](std::string& words, const std::string& text) {
        std::istringstream in(text);
        for (std::string word; in >> word;)
            words += (words.empty() ? "" : " ") + word;
    };
    for (std::size_t k = 1; k < help.size(); ++k) {
        EXPECT_LE(help[k].size(), 95u) << help[k];
        if (!help[k].starts_with(" ")) {
            const std::size_t gap = help[k].find("  ");
            ASSERT_NE(gap, std::string::npos) << help[k];
            entries.push_back({help[k].substr(0, gap), ""});
            add_words(entries.back().words, help[k].substr(gap));
        } else {
            ASSERT_FALSE(entries.empty()) << help[k];
            EXPECT_TRUE(help[k].starts_with(std::string(23, ' '))) << help[k];
            add_words(entries.back().words, help[k]);
        }
    }
    const auto& table = tool::option_table();
    ASSERT_EQ(entries.size(), table.size());
    for (std::size_t k = 0; k < table.size(); ++k) {
        std::string words;
        add_words(words, table[k].help);
        EXPECT_EQ(entries[k].form, tool::option_form(table[k]));
        EXPECT_EQ(entries[k].words, words) << entries[k].form;
    }
    EXPECT_EQ(tool::option_form(table[0]), "--help");
}

TEST(OptionTable, FormsSayHowEachKindTakesItsValue) {
    const struct {
        tool::OptionKind kind;
        const char* form;
    } cases[] = {
        {tool::OptionKind::flag, "--x"},
        {tool::OptionKind::value, "--x=V"},
        {tool::OptionKind::maybe_empty_value, "--x=V"},
        {tool::OptionKind::optional_value, "--x[=V]"},
    };
    for (const auto& c : cases) {
        const tool::OptionRow row{"--x", c.kind, c.kind == tool::OptionKind::flag ? "" : "V",
                                  "help", nullptr};
        EXPECT_EQ(tool::option_form(row), c.form);
    }
}

// The README's table of options: the backticked form that starts each row of the section.
std::vector<std::string> readme_option_forms() {
    std::ifstream readme(std::filesystem::path(TRACKHUE_SOURCE_DIR) / "README.md");
    std::vector<std::string> forms;
    bool in_options = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.starts_with("#")) in_options = line == "### Options";
        if (in_options && line.starts_with("| `--"))
            forms.push_back(line.substr(3, line.find('`', 3) - 3));
    }
    return forms;
}

TEST(OptionTable, TheReadmeNamesEveryOptionAsTheHelpWritesIt) {
    std::vector<std::string> readme = readme_option_forms();
    ASSERT_FALSE(readme.empty()) << "no table of options under \"### Options\" in README.md";
    std::vector<std::string> table;
    for (const tool::OptionRow& row : tool::option_table())
        table.push_back(tool::option_form(row));
    std::sort(readme.begin(), readme.end());
    std::sort(table.begin(), table.end());
    EXPECT_EQ(readme, table);
}

}  // namespace
