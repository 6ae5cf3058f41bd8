// What the command line asks of a run: the options, GNU style (--name or --name=value, wherever
// they stand, a lone -- ending them), and the positional arguments, in one value. A run without
// any argument beginning with -- is the plain run, byte for byte.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tool/engine/colour_scale.h"
#include "tool/engine/survey_statistics.h"
#include "tool/io/outputs.h"
#include "tool/readers/logs/log_reader.h"
#include "tool/time/run_zone.h"
#include "tool/time/times.h"

namespace tool {

// The positional arguments the run checks before it opens the track, met in this order as the
// legacy run met their faults.
struct SurveyArguments {
    std::int32_t navg = 1;   // readings averaged into one sample
    std::string species;     // cut to its 32 characters, trailing blanks dropped
    std::string track_name;  // trailing blanks dropped
    // The species of a run of several, each as `species` is cut and checked; empty for a run
    // of one species, and for --all-species, whose species the log's columns give.
    std::vector<SpeciesAsked> species_list;
};

// Options are checked as they are taken, so a bad one ends the run before any file is opened.
// The positional arguments are checked only when the run comes to them (survey(), log_name()),
// so that a command line with two faults reports the one it always reported.
struct RunRequest {
    bool help = false;
    bool version = false;
    bool legend = false;
    bool timespan = false;
    bool quiet = false;                         // no console line per sample
    bool verbose = false;                       // a console line per sample, outside legacy runs
    bool kmz = false;                           // the map and its legend picture in one KMZ
    bool all_species = false;                   // every measurement column of the log
    std::optional<std::int32_t> time_offset;    // seconds the instrument's clock runs ahead
    std::optional<float> scale_max;             // fixed top of the colour scale
    std::optional<double> scale_min;            // bound 0 of the colour scale
    std::optional<std::vector<double>> breaks;  // absolute class bounds, 1 to 19
    Palette palette = Palette::classic;
    bool ramp = false;                   // continuous colours instead of classes
    std::optional<double> radius;        // smoothing radius in metres; else 100
    std::optional<std::string> units;    // of the concentrations; else the log's, if it names one
    std::optional<std::string> svg;      // quick-look picture; empty: beside the KML
    std::optional<std::string> html;     // web map; empty: beside the KML
    std::optional<std::string> geojson;  // GeoJSON; empty: beside the KML
    std::optional<std::string> stats;    // statistics CSV; empty: beside the KML
    std::optional<std::string> points;   // CSV of every drawn reading; empty: beside the KML
    std::vector<Threshold> thresholds;   // guideline values for the statistics and the strips
    std::optional<std::string> tiles;    // base map tile URL for the web map
    std::optional<std::string> tiles_attribution;
    // How the legacy reader reads the log's rows: no option sets it; the run takes it from its
    // phases, so that the tests and the benchmark can ask for every row the general way.
    RowReading legacy_rows = RowReading::plain_first;
    // How to read the instrument log: any of these sends it to the modern reader.
    std::optional<std::string> time_column;  // title of the time (or date-time) column
    std::optional<std::string> date_column;  // title of the date column
    std::optional<DateOrder> date_order;     // order of d/m/y and m/d/y dates
    std::optional<std::string> status;       // title of the status column
    RunZone zone;                            // --tz, looked up once; UTC when none is named
    std::optional<std::string> output;       // the map's name, instead of the one made up
    std::optional<int> threads;              // for smoothing; else default_threads()
    // A campaign: many surveys listed in one CSV, mapped together cell by cell.
    std::optional<std::string> campaign;      // the list of surveys
    bool skip_failed = false;                 // a survey that cannot be read is left out
    std::optional<std::string> utm_zone;      // "32N", "33S": the cells' zone, else the mean's
    std::optional<double> cell;               // the cells' side in metres, 5 to 5000
    std::optional<std::int32_t> min_surveys;  // cells seen by fewer are left off the map

    // What is left once the options are taken out, in order: TRACK READINGS SPECIES [NAVG], or
    // with --all-species TRACK READINGS [NAVG].
    std::vector<std::string> arguments;
    // The names of the options given, as written (--name), in their order.
    std::vector<std::string> options_given;

    // Whether every option given is one a legacy run may take: those that change no byte of
    // what it writes (--threads) or that it has always taken.
    bool legacy_options() const;

    // Fewer than the track, the log and the species (or --all-species; a campaign: the species
    // alone): the usage lines and a stop.
    bool too_few_arguments() const {
        return arguments.size() < (campaign ? 1u : all_species ? 2u : 3u);
    }
    // Whether the run maps several species at once: SPECIES is a list (it holds a comma), or
    // --all-species takes its place. Such a run reads its log with the modern reader only.
    bool several_species() const;
    // The averaging count, the species and the track's name, checked in that order. A count
    // that is no whole number or below 1, a species that no column title or XML could hold, or
    // a track name beyond its 1024 characters is a fatal error.
    SurveyArguments survey() const;
    // The log's name as the run opens it; longer than its 1024 characters, a fatal error, met
    // when the log is read (after the map's header and styles, unless the track is cropped to
    // the readings).
    std::string log_name() const;
    // The inputs no output may write over. The log's name is not checked here: its length is
    // met when the log is read, as it always was.
    std::vector<RunInput> inputs(const SurveyArguments& survey) const;
    // What the log's reader is asked. The log's name is not checked here: the run opens the log
    // before its first line, and meets a name too long where the log is read (log_name()).
    LogRequest log_request(const SurveyArguments& survey, bool legacy_track) const;
};

// Takes the options out of the command line (without the program's name), checking each as
// it comes; the rest are the positional arguments. An unknown option, a bad value or two
// options that contradict each other is a fatal error.
RunRequest take_request(const std::vector<std::string>& command_line);

// How an option takes a value.
enum class OptionKind {
    flag,               // --name alone
    value,              // --name=VALUE, VALUE not empty
    maybe_empty_value,  // --name=TEXT, where an empty TEXT says there is none
    optional_value,     // --name or --name=VALUE
};

// An option as written: its name, and the text after '=' (empty when there is none).
struct OptionGiven {
    std::string name;
    std::string value;
};

// One option: its name, how it takes a value (and the value's name in the help), what the help
// says of it (its lines parted by \n, at most 72 characters each), and `take`, which checks the
// value and stores it in the request.
struct OptionRow {
    std::string_view name;
    OptionKind kind;
    std::string_view value_name;
    std::string help;
    void (*take)(RunRequest& request, const OptionGiven& given);
};

// Every option the run knows, in the order --help lists them. A new option is one row here,
// one row in the README's table, and its use where it acts.
const std::vector<OptionRow>& option_table();

// The option as the help and the README write it: --name, --name=VALUE or --name[=VALUE].
std::string option_form(const OptionRow& row);

// The lines --help prints after the usage lines.
std::vector<std::string> option_help();

// "[-]SECONDS" or "[-]HH:MM:SS" as signed seconds; nullopt when it is neither.
std::optional<std::int32_t> parse_offset(const std::string& text);

inline constexpr const char* kVersion = "trackhue 1.0.0";

// The widest smoothing radius --radius takes, in metres: five kilometres already averages a
// town's survey into a few values.
inline constexpr double kMaxRadius = 5000;

// The most threads --threads takes.
inline constexpr int kMaxThreads = 64;

// The most guideline values --threshold takes: each adds two columns to the statistics and a
// line to the strips.
inline constexpr int kMaxThresholds = 10;

}  // namespace tool
