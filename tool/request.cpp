// The command line into one request: the options from one table, each row checking and storing
// its value, and the positional arguments checked where the run comes to them.
#include "tool/request.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "text/read_number.h"
#include "text/split.h"
#include "text/trim.h"
#include "text/utf8.h"
#include "text/write_number.h"
#include "tool/io/outside_text.h"
#include "tool/survey/errors.h"
#include "tool/threads/work_split.h"

namespace tool {
namespace {

bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

std::optional<std::int64_t> whole(std::string_view s) {
    if (!all_digits(s) || s.size() > 9) return std::nullopt;
    std::int64_t v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// A finite real written in full: no trailing text, no "nan" or "inf".
std::optional<double> finite_real(std::string_view s) {
    double v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// One to kMaxBounds strictly ascending bounds separated by commas: equal bounds would leave a
// class empty.
std::optional<std::vector<double>> ascending_bounds(std::string_view s) {
    std::vector<double> bounds;
    for (;;) {
        const auto comma = s.find(',');
        const auto v = finite_real(s.substr(0, comma));
        if (!v || (!bounds.empty() && !(*v > bounds.back())) ||
            bounds.size() == static_cast<std::size_t>(kMaxBounds))
            return std::nullopt;
        bounds.push_back(*v);
        if (comma == std::string_view::npos) return bounds;
        s.remove_prefix(comma + 1);
    }
}

std::string written(const OptionGiven& given) {
    return given.name + "=" + given.value;
}

// ---- Where each option goes ------------------------------------------------------------------

template <bool RunRequest::*flag>
void raise(RunRequest& request, const OptionGiven&) {
    request.*flag = true;
}

// A title or a file name, taken as written.
template <std::optional<std::string> RunRequest::*text>
void keep(RunRequest& request, const OptionGiven& given) {
    request.*text = given.value;
}

// A text that reaches the maps, pictures or web pages passes their check as it is taken.
template <std::optional<std::string> RunRequest::*text>
void keep_for_outputs(RunRequest& request, const OptionGiven& given) {
    request.*text = taken_text(given.value, given.name + "=");
}

void take_time_offset(RunRequest& request, const OptionGiven& given) {
    request.time_offset = parse_offset(given.value);
    if (!request.time_offset)
        throw Fatal(written(given) +
                    ": give signed seconds (e.g. -90) or [-]HH:MM:SS (e.g. 00:01:30), at most 366 "
                    "days (31622400 s) either way");
}

void take_scale_max(RunRequest& request, const OptionGiven& given) {
    const std::string& text = given.value;
    float v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(v) || !(v > 0))
        throw Fatal(written(given) + ": give a positive number");
    request.scale_max = v;
}

void take_scale_min(RunRequest& request, const OptionGiven& given) {
    request.scale_min = finite_real(given.value);
    if (!request.scale_min) throw Fatal(written(given) + ": give a number");
}

void take_breaks(RunRequest& request, const OptionGiven& given) {
    request.breaks = ascending_bounds(given.value);
    if (!request.breaks)
        throw Fatal(written(given) + ": give 1 to " + std::to_string(kMaxBounds) +
                    " ascending numbers separated by commas, e.g. --breaks=50,100,150,200,300 "
                    "for six classes");
}

void take_palette(RunRequest& request, const OptionGiven& given) {
    const auto palette = palette_named(given.value);
    if (!palette) throw Fatal(written(given) + ": give classic, viridis or cividis");
    request.palette = *palette;
}

void take_radius(RunRequest& request, const OptionGiven& given) {
    request.radius = finite_real(given.value);
    if (!request.radius || !(*request.radius >= 0 && *request.radius <= kMaxRadius))
        throw Fatal(written(given) + ": give the smoothing radius in metres, from 0 (no " +
                    "smoothing) to " + text::free_number(kMaxRadius));
    // "-0" is 0: no smoothing, said as 0 m.
    request.radius = *request.radius + 0.0;
}

void take_date_order(RunRequest& request, const OptionGiven& given) {
    request.date_order = date_order_named(given.value);
    if (!request.date_order) throw Fatal(written(given) + ": give dmy, mdy or ymd");
}

// Looked up here, once, so that a mistyped zone ends the run before any file opens.
void take_zone(RunRequest& request, const OptionGiven& given) {
    request.zone = RunZone(taken_text(given.value, given.name + "="));
}

// More threads than a machine's cores only wait for one another.
void take_threads(RunRequest& request, const OptionGiven& given) {
    const auto v = whole(given.value);
    if (!v || *v < 1 || *v > kMaxThreads)
        throw Fatal(written(given) + ": give a whole number of threads from 1 to " +
                    std::to_string(kMaxThreads));
    request.threads = static_cast<int>(*v);
}

// Guideline values in the order given, each kept as written for the titles and labels that
// name it. The same value twice would count the same time twice.
void take_thresholds(RunRequest& request, const OptionGiven& given) {
    std::vector<Threshold> thresholds;
    for (std::string_view rest = given.value;;) {
        const auto comma = rest.find(',');
        const std::string_view text = rest.substr(0, comma);
        const auto v = finite_real(text);
        const bool again = v && std::any_of(thresholds.begin(), thresholds.end(),
                                            [&](const Threshold& t) { return t.value == *v; });
        if (!v || again || thresholds.size() == static_cast<std::size_t>(kMaxThresholds))
            throw Fatal(written(given) + ": give 1 to " + std::to_string(kMaxThresholds) +
                        " different numbers separated by commas, e.g. --threshold=25,50");
        thresholds.push_back({*v, std::string(text)});
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    request.thresholds = std::move(thresholds);
}

// The side of a campaign's cells: below 5 m a GPS fix wanders over several, above 5 km a cell
// is a district rather than a street.
void take_cell(RunRequest& request, const OptionGiven& given) {
    const auto v = finite_real(given.value);
    if (!v || *v < 5 || *v > 5000) throw Fatal(written(given) + ": give metres from 5 to 5000");
    request.cell = *v;
}

void take_min_surveys(RunRequest& request, const OptionGiven& given) {
    const auto v = whole(given.value);
    if (!v || *v < 1) throw Fatal(written(given) + ": give a whole number of surveys, 1 or more");
    request.min_surveys = static_cast<std::int32_t>(*v);
}

// A zone number 1 to 60 and its hemisphere, checked here and read by the campaign.
void take_utm_zone(RunRequest& request, const OptionGiven& given) {
    const std::string& text = given.value;
    // 0 for no number at all, which is no zone either.
    const auto number =
        (text.size() >= 2 ? whole(text.substr(0, text.size() - 1)) : std::nullopt).value_or(0);
    const char hemisphere = text.empty() ? ' ' : text.back();
    if (number < 1 || number > 60 ||
        (hemisphere != 'N' && hemisphere != 'S' && hemisphere != 'n' && hemisphere != 's'))
        throw Fatal(written(given) + ": give the zone's number, 1 to 60, then N or S, e.g. 32N");
    request.utm_zone = text;
}

// ---- The options together --------------------------------------------------------------------

const OptionRow* row_named(std::string_view name) {
    for (const OptionRow& row : option_table())
        if (row.name == name) return &row;
    return nullptr;
}

// One argument beginning with --, checked against its row and handed to it.
void take_option(RunRequest& request, const std::string& arg) {
    const auto eq = arg.find('=');
    const OptionGiven given{arg.substr(0, eq), eq == std::string::npos ? "" : arg.substr(eq + 1)};
    const OptionRow* row = row_named(given.name);
    if (row == nullptr) throw Fatal("unknown option " + given.name + " (see trackhue --help)");
    request.options_given.push_back(given.name);
    const bool has_value = eq != std::string::npos;
    switch (row->kind) {
        case OptionKind::flag:
            if (has_value) throw Fatal("the option " + given.name + " takes no value");
            break;
        case OptionKind::value:
            if (given.value.empty())
                throw Fatal("the option " + given.name + " needs a value: " + given.name +
                            "=VALUE");
            break;
        case OptionKind::maybe_empty_value:
            if (!has_value)
                throw Fatal("the option " + given.name + " needs a value: " + given.name + "=TEXT");
            break;
        case OptionKind::optional_value:
            break;
    }
    row->take(request, given);
}

// A campaign maps cells, not stretches: the options of a single survey's stretches have nothing
// to act on there, and the campaign's own options nothing without it.
void check_campaign(const RunRequest& request) {
    if (!request.campaign) {
        for (const char* name : {"--skip-failed", "--utm-zone", "--cell", "--min-surveys"})
            if (std::find(request.options_given.begin(), request.options_given.end(), name) !=
                request.options_given.end())
                throw Fatal(std::string(name) + " belongs to a campaign: add --campaign=LIST.csv");
        return;
    }
    for (const char* name : {"--legend", "--kmz", "--timespan", "--svg", "--verbose", "--quiet",
                             "--radius", "--threshold", "--all-species"})
        if (std::find(request.options_given.begin(), request.options_given.end(), name) !=
            request.options_given.end())
            throw Fatal(std::string(name) +
                        " draws a single survey's stretches: a campaign maps cells, without it");
}

// What no single option can tell: options that only make sense with another, or that contradict
// one another.
void check_together(const RunRequest& request) {
    // A base map belongs to the web map; without it the option would be silently ignored.
    if ((request.tiles || request.tiles_attribution) && !request.html)
        throw Fatal("--tiles and --tiles-attribution draw under the web map: add --html");
    if (request.tiles_attribution && !request.tiles)
        throw Fatal("--tiles-attribution=TEXT credits a base map: add --tiles=URL");
    if (request.breaks && (request.scale_min || request.scale_max))
        throw Fatal(
            "--breaks gives every bound of the scale: it goes with neither --scale-min "
            "nor --scale-max");
    // Classes come from the bounds; the ramp has none.
    if (request.breaks && request.ramp)
        throw Fatal(
            "--breaks gives the bounds of colour classes and --ramp colours without classes: "
            "give one");
    // A guideline value is counted in the statistics and drawn in the strips of values over
    // time; without any of them it would change nothing.
    if (!request.thresholds.empty() && !request.stats && !request.svg && !request.html)
        throw Fatal(
            "--threshold counts time in --stats and draws a line in --svg and --html: add "
            "one of them");
    check_campaign(request);
    if (request.quiet && request.verbose)
        throw Fatal("--quiet leaves out the line per sample that --verbose asks for: give one");
    if (request.scale_min && request.scale_max &&
        !(*request.scale_min < static_cast<double>(*request.scale_max)))
        throw Fatal("--scale-min must be below --scale-max");
    if (!request.several_species()) return;
    // Each species gets maps of its own, named from the track and the species: a name given for
    // one file would be every species' file.
    if (request.output)
        throw Fatal(
            "--output=FILE names one map, and several species make a map each: leave it out, and "
            "each map is named from the track and its species");
    for (const auto& [option, name] : {std::pair{"--svg", &request.svg},
                                       {"--html", &request.html},
                                       {"--geojson", &request.geojson}})
        if (*name && !(*name)->empty())
            throw Fatal(std::string(option) +
                        "=FILE names one file, and several species make one each: give " + option +
                        " alone, and the files are named from the track and each species");
    if (request.units)
        throw Fatal(
            "--units=TEXT gives the unit of one species: with several, each takes the unit its "
            "column's title or the log's units row names");
}

// ---- The positional arguments ----------------------------------------------------------------

// The averaging count stands fourth, or third when --all-species takes the species' place; an
// argument past it is not read, as it never was.
std::int32_t averaging_count(const std::vector<std::string>& args, bool all_species) {
    std::int32_t navg = 1;
    const std::size_t at = all_species ? 2 : 3;
    if (args.size() != at + 1) return navg;
    const std::string_view text = std::string_view(args[at]).substr(0, text::kLineWidth);
    if (text::read_free_integer(text, navg) != text::Read::value)
        throw Fatal("the averaging count \"" + args[at] + "\" is not a whole number" +
                    (all_species ? std::string(" (with --all-species the species are the log's "
                                               "columns, and the third argument is NAVG)")
                                 : ""));
    // Fewer than one reading to a stretch would draw nothing, or count backwards.
    if (navg < 1) throw Fatal("the averaging count must be 1 or more");
    return navg;
}

// The species as the run uses it: cut to its 32 characters, trailing blanks dropped. It names
// the map and goes into its legend and the picture, so it must be text an XML reader accepts.
// It must also match a column title byte for byte, so bytes that are no UTF-8 are refused
// rather than replaced; C1 characters and noncharacters it has always been allowed to hold.
std::string species_of(const std::string& arg) {
    const std::string species(text::trimmed(std::string_view(arg).substr(0, kSpeciesWidth)));
    if (text::has_control(species))
        throw Fatal(
            "the species holds a control character (a tab, a line end, ...): give the "
            "column title as printable text");
    if (text::output_text(species).text != species)
        throw Fatal(
            "the species is not UTF-8 text" +
            std::string(arg.size() > kSpeciesWidth ? " once cut to its 32 characters" : "") +
            ": give the column title in UTF-8");
    return species;
}

// A list of species split at its commas outside double quotes, each name without its quotes (a
// doubled quote inside them is one quote); names left empty, as after a trailing comma, are
// dropped.
std::vector<std::string> split_species(std::string_view list) {
    std::vector<std::string> names(1);
    bool quoted = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const char c = list[i];
        if (c == '"' && quoted && i + 1 < list.size() && list[i + 1] == '"') {
            names.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            names.emplace_back();
        } else {
            names.back() += c;
        }
    }
    std::erase_if(names, [](const std::string& name) { return text::trimmed(name).empty(); });
    return names;
}

// Each species of a list, blanks around it dropped, as a single species is cut and checked; a
// name twice would write its maps twice.
std::vector<SpeciesAsked> species_list_of(const std::string& arg) {
    std::vector<SpeciesAsked> list;
    for (std::string& name : split_species(arg)) {
        // "PM1, PM2.5": the blank after a comma is no part of the name.
        SpeciesAsked asked{species_of(std::string(text::without_blanks(name))), std::move(name)};
        for (const SpeciesAsked& before : list)
            if (before.name == asked.name)
                throw Fatal("the species \"" + asked.name + "\" is in the list twice");
        list.push_back(std::move(asked));
    }
    if (list.empty())
        throw Fatal("the species list \"" + arg +
                    "\" names no species: give the titles "
                    "separated by commas, e.g. PM1,PM2.5,PM10");
    return list;
}

// A file name as the run uses it: trailing blanks dropped. A name longer than its 1024
// characters is refused, since cutting it would open another file.
std::string file_name(const std::string& arg, const char* what) {
    if (arg.size() > static_cast<std::size_t>(kNameWidth))
        throw Fatal(std::string("the ") + what + " file name is longer than " +
                    std::to_string(kNameWidth) + " characters");
    return std::string(text::trimmed(arg));
}

}  // namespace

std::optional<std::int32_t> parse_offset(const std::string& text) {
    std::string_view s = text;
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    std::int64_t seconds = 0;
    const auto colon = s.find(':');
    if (colon == std::string_view::npos) {
        const auto v = whole(s);
        if (!v) return std::nullopt;
        seconds = *v;
    } else {
        const auto colon2 = s.find(':', colon + 1);
        if (colon2 == std::string_view::npos) return std::nullopt;
        const auto h = whole(s.substr(0, colon));
        const auto m = whole(s.substr(colon + 1, colon2 - colon - 1));
        const auto sec = whole(s.substr(colon2 + 1));
        if (!h || !m || !sec || *m > 59 || *sec > 59 ||
            s.substr(colon + 1, colon2 - colon - 1).size() != 2 || s.substr(colon2 + 1).size() != 2)
            return std::nullopt;
        seconds = *h * 3600 + *m * 60 + *sec;
    }
    // A clock off by more than a year is no clock offset.
    if (seconds > 366LL * 86400) return std::nullopt;
    return static_cast<std::int32_t>(negative ? -seconds : seconds);
}

const std::vector<OptionRow>& option_table() {
    using enum OptionKind;
    static const std::vector<OptionRow> rows = {
        {"--help", flag, "", "this text", raise<&RunRequest::help>},
        {"--version", flag, "", "the version", raise<&RunRequest::version>},
        {"--time-offset", value, "OFFSET",
         "the instrument's clock runs ahead of the GPS clock by OFFSET,\n"
         "signed seconds or [-]HH:MM:SS, at most 366 days either way",
         take_time_offset},
        {"--scale-max", value, "VALUE",
         "colour classes relative to VALUE (a positive number) instead of\nthe run's maximum",
         take_scale_max},
        {"--legend", flag, "",
         "a folder \"Legend\" naming the range of each colour, and the\n"
         "legend as a picture the viewer shows (<map>_legend.png)",
         raise<&RunRequest::legend>},
        {"--timespan", flag, "", "a TimeSpan on every placemark, for a viewer's time slider",
         raise<&RunRequest::timespan>},
        {"--svg", optional_value, "FILE",
         "a quick-look picture (default: the KML's name with .svg)", keep<&RunRequest::svg>},
        {"--output", value, "FILE",
         "the map's name (default: the track's name less its last four\n"
         "characters, _, the species, .kml); the other outputs go beside it",
         keep<&RunRequest::output>},
        {"--html", optional_value, "FILE",
         "an interactive web map in one file (default: the KML's name\nwith .html)",
         keep<&RunRequest::html>},
        {"--tiles", value, "URL",
         "a base map under the web map, e.g.\nhttps://tile.openstreetmap.org/{z}/{x}/{y}.png",
         keep_for_outputs<&RunRequest::tiles>},
        {"--tiles-attribution", value, "TEXT", "the credit the tile server asks for",
         keep_for_outputs<&RunRequest::tiles_attribution>},
        {"--geojson", optional_value, "FILE",
         "the stretches as GeoJSON for a GIS (default: the KML's name\nwith .geojson)",
         keep<&RunRequest::geojson>},
        {"--stats", optional_value, "FILE",
         "a CSV of the survey's statistics: readings, times, distance,\n"
         "mean, spread, percentiles (default: <map>_stats.csv); in a\n"
         "campaign, the figures of each survey and of the campaign",
         keep<&RunRequest::stats>},
        {"--points", optional_value, "FILE",
         "a CSV of every drawn reading in time order, with its times,\n"
         "position and values (default: <map>_points.csv); in a\n"
         "campaign, every reading with its cell",
         keep<&RunRequest::points>},
        {"--threshold", value, "V[,V...]",
         "guideline values: the time above each in --stats, a line\n"
         "for each in the picture's and the web map's strip",
         take_thresholds},
        {"--time-column", value, "TITLE", "the log's time (or date and time) column",
         keep<&RunRequest::time_column>},
        {"--date-column", value, "TITLE", "the log's date column, when the time column has none",
         keep<&RunRequest::date_column>},
        {"--date-order", value, "ORDER", "dmy, mdy or ymd: the order of the log's dates",
         take_date_order},
        {"--status", value, "TITLE",
         "a reading passes when this cell is empty, 0, OK, or says\n"
         "\"normal\" but not \"abnormal\"",
         keep<&RunRequest::status>},
        {"--tz", value, "AREA/CITY",
         "the zone of wall-clock times, or a fixed offset (+02:00, -07:00,\n"
         "UTC): needed when the other input has instants; times are\n"
         "printed with its offset",
         take_zone},
        {"--scale-min", value, "VALUE", "the colour classes start at VALUE instead of 0",
         take_scale_min},
        {"--breaks", value, "V1,...,Vn",
         "1 to " + std::to_string(kMaxBounds) +
             " ascending class bounds (one class more than bounds),\n"
             "e.g. a guideline's, instead of a scale relative to the maximum",
         take_breaks},
        {"--palette", value, "NAME",
         "classic (blue to red), or viridis or cividis, which\n"
         "colour-blind readers can tell apart",
         take_palette},
        {"--ramp", flag, "",
         "continuous colours instead of classes: the palette from the\n"
         "scale's bottom (--scale-min, else 0) to its top, in 256 steps",
         raise<&RunRequest::ramp>},
        {"--radius", value, "METRES",
         "smooth over METRES (0 to 5000, default 100) of route each way;\n"
         "0 colours each stretch by its own reading",
         take_radius},
        {"--units", maybe_empty_value, "TEXT",
         "the concentrations' unit, shown in legends and pictures",
         keep_for_outputs<&RunRequest::units>},
        {"--quiet", flag, "", "no console line per sample", raise<&RunRequest::quiet>},
        {"--verbose", flag, "",
         "a console line per sample drawn: its points, times, reading,\n"
         "smoothed value and class (not in a legacy run)",
         raise<&RunRequest::verbose>},
        {"--kmz", flag, "",
         "the map (and with --legend its legend picture) packed into\none .kmz instead of the .kml",
         raise<&RunRequest::kmz>},
        {"--all-species", flag, "",
         "map every measurement column of the log, each to maps of its\n"
         "own; then the arguments are TRACK READINGS.csv [NAVG]",
         raise<&RunRequest::all_species>},
        {"--threads", value, "N",
         "smooth, read a large log and write long outputs on N threads,\n1 to " +
             std::to_string(kMaxThreads) +
             " (default: the processor's, at most 8); every file and\nline is the same for any N",
         take_threads},
        {"--campaign", value, "LIST.csv",
         "maps many surveys at once: the CSV lists one a row (titles track,\n"
         "log, label, tz, time_offset, status, time_column, date_column,\n"
         "date_order); each cell of the map shows the median of the\n"
         "surveys' means there. The arguments are then the SPECIES alone",
         keep<&RunRequest::campaign>},
        {"--skip-failed", flag, "",
         "a campaign's survey that cannot be read is left out and listed\n"
         "in the summary, instead of ending the run",
         raise<&RunRequest::skip_failed>},
        {"--utm-zone", value, "ZONE",
         "the campaign's UTM zone, e.g. 32N or 33S (default: the zone of\n"
         "the mean longitude of all the tracks)",
         take_utm_zone},
        {"--cell", value, "METRES", "the side of a campaign's square cells, 5 to 5000 (default 50)",
         take_cell},
        {"--min-surveys", value, "N",
         "a campaign's cells seen by fewer than N surveys are left off the\nmap (default 1)",
         take_min_surveys},
    };
    return rows;
}

RunRequest take_request(const std::vector<std::string>& command_line) {
    RunRequest request;
    bool ended = false;
    for (const std::string& arg : command_line) {
        if (ended || !arg.starts_with("--"))
            request.arguments.push_back(arg);
        else if (arg == "--")
            ended = true;
        else
            take_option(request, arg);
    }
    check_together(request);
    return request;
}

std::string option_form(const OptionRow& row) {
    const std::string name(row.name), value(row.value_name);
    switch (row.kind) {
        case OptionKind::flag:
            return name;
        case OptionKind::optional_value:
            return name + "[=" + value + "]";
        default:
            return name + "=" + value;
    }
}

std::vector<std::string> option_help() {
    // The forms in a column of their own, each line of the help beside or under its form.
    constexpr std::size_t kColumn = 23;
    std::vector<std::string> lines{"options (anywhere on the line; -- ends them):"};
    for (const OptionRow& row : option_table()) {
        std::string line = option_form(row);
        line.resize(std::max(kColumn, line.size() + 2), ' ');
        for (const char c : row.help) {
            if (c != '\n') {
                line += c;
                continue;
            }
            lines.push_back(std::move(line));
            line.assign(kColumn, ' ');
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

SurveyArguments RunRequest::survey() const {
    SurveyArguments survey;
    survey.navg = averaging_count(arguments, all_species);
    if (!all_species && arguments[2].find(',') != std::string::npos)
        survey.species_list = species_list_of(arguments[2]);
    else if (!all_species)
        survey.species = species_of(arguments[2]);
    survey.track_name = file_name(arguments[0], "track");
    return survey;
}

bool RunRequest::several_species() const {
    return all_species || (arguments.size() >= 3 && arguments[2].find(',') != std::string::npos);
}

bool RunRequest::legacy_options() const {
    static const std::vector<std::string_view> legacy = {
        "--time-offset", "--scale-max", "--timespan", "--legend",
        "--svg",         "--quiet",     "--output",   "--threads"};
    return std::all_of(options_given.begin(), options_given.end(), [](const std::string& name) {
        return std::find(legacy.begin(), legacy.end(), name) != legacy.end();
    });
}

std::string RunRequest::log_name() const {
    return file_name(arguments[1], "concentration");
}

std::vector<RunInput> RunRequest::inputs(const SurveyArguments& survey) const {
    return {{"track", survey.track_name}, {"log", std::string(text::trimmed(arguments[1]))}};
}

LogRequest RunRequest::log_request(const SurveyArguments& survey, bool legacy_track) const {
    LogRequest log;
    log.file = std::string(text::trimmed(arguments[1]));
    log.species = survey.species;
    log.navg = survey.navg;
    if (!all_species) log.species_argument = arguments[2];
    log.species_list = survey.species_list;
    log.all_species = all_species;
    log.titles = {time_column, date_column};
    log.date_order = date_order;
    log.status = status;
    log.zone = zone;
    log.legacy_track = legacy_track;
    log.time_offset = time_offset.value_or(0);
    log.legacy_rows = legacy_rows;
    log.threads = threads.value_or(default_threads());
    return log;
}

}  // namespace tool
