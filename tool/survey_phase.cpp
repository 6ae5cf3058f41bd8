// Reading the survey once. A run of one species keeps the order its phases always had (the
// track's header streams into the map as it is read, so a header that fails half-way leaves its
// lines in the map's .partial); a run of several reads its log first, since its columns decide
// which species there are, and copies the track's header into every species' map.
#include "tool/survey_phase.h"

#include <exception>
#include <system_error>
#include <thread>

#include "tool/engine/smoothing_radius.h"
#include "tool/io/file_names.h"
#include "tool/io/input_source.h"
#include "tool/io/legacy_lines.h"
#include "tool/io/outside_text.h"
#include "tool/readers/tracks/track_reader.h"
#include "tool/run_account.h"
#include "tool/survey/errors.h"
#include "tool/threads/work_split.h"
#include "tool/time/durations.h"
#include "tool/time/input_clocks.h"
#include "tool/time/run_zone.h"
#include "tool/writers/kml_map.h"

namespace tool {
namespace {

// What the request asks of the outputs beside each map.
OutputRequest output_request(const RunRequest& request) {
    OutputRequest asked;
    asked.picture = request.svg;
    asked.web_map = request.html;
    asked.geojson = request.geojson;
    asked.stats = request.stats;
    asked.points = request.points;
    asked.kmz = request.kmz;
    asked.legend = request.legend;
    asked.timespan = request.timespan;
    if (request.tiles) asked.tiles = Tiles{*request.tiles, request.tiles_attribution.value_or("")};
    return asked;
}

// The legend's overlay names its picture inside the map.
void check_legend_name(const RunRequest& request, const std::string& map_name) {
    if (request.legend)
        taken_text(base_name(derived_name(map_name, "_legend.png")), "the legend picture's name \"",
                   "\" (from the map's name)", "give the map another name with --output=FILE");
}

// A species' map named as a run of it alone names it, with every character a file name cannot
// hold on any system (a colon, a star, ...) as '_' too: names from a log's columns go straight
// into file names.
std::string species_map_name(const std::string& track_name, const std::string& species) {
    std::string part = species;
    for (char& c : part)
        if (std::string_view(":*?\"<>|").find(c) != std::string_view::npos) c = '_';
    return default_map_name(track_name, part);
}

// The one web page of several species, beside the maps: the track's name less its last four
// characters, then _species.html.
std::string species_page_name(const std::string& track_name) {
    return derived_name(default_map_name(track_name, "species"), ".html");
}

// A file of several species, beside their maps: the name the surveyor gave, else the track's
// name less its last four characters, then _species and `ending`.
std::string species_file_name(const std::string& track_name, const std::string& given,
                              const char* ending) {
    if (!given.empty()) return given;
    return derived_name(default_map_name(track_name, "species"), ending);
}

// The header of a track in the legacy form copied into the map of every species.
class EveryMap : public TrackHeaderSink {
  public:
    explicit EveryMap(std::vector<std::unique_ptr<KmlMap>>& maps) : maps_(maps) {}
    void copied_line(std::string_view line) override {
        for (const auto& map : maps_)
            map->copied_line(line);
    }
    void list_opens(const std::string& where) override {
        for (const auto& map : maps_)
            map->list_opens(where);
    }
    void header_read() override {
        for (const auto& map : maps_)
            map->header_read();
    }

  private:
    std::vector<std::unique_ptr<KmlMap>>& maps_;
};

// The track's points, read on a second thread while this one reads the log, and their coordinate
// lines formatted there for the maps (their positions for the GeoJSON too, when it is asked). What
// the track's reader says goes to a console of its own and an error it meets waits: both are told
// once the log is read, after the log's lines, so that a run on two threads says and stops as a run
// on one does. When the log ends the run first, the thread is still waited for, and what it met is
// dropped: one thread would never have read it.
class PointsAside {
  public:
    PointsAside(TrackReader& track, TrackPoints& points, const Console& console,
                bool geojson_positions)
        : track_(track), points_(points), geojson_positions_(geojson_positions) {
        console.set_aside(aside_);
        track_.points_console(aside_);
        try {
            thread_ = std::jthread([this] { read(); });
        } catch (const std::system_error&) {
            // A thread the system refuses: the points are read in their place, on this one.
        }
    }
    PointsAside(const PointsAside&) = delete;
    PointsAside& operator=(const PointsAside&) = delete;

    // Once the log's readings are placed: waits for the points, tells the reader's lines on
    // `console` and throws what it met, else returns the coordinate lines.
    std::unique_ptr<CoordinateLines> finish(Console& console) {
        if (thread_.joinable())
            thread_.join();
        else
            read();
        track_.points_console(console);
        console.take_lines_of(aside_);
        if (failure_) std::rethrow_exception(failure_);
        return std::move(lines_);
    }

  private:
    void read() {
        try {
            track_.read_points(points_);
            lines_ = std::make_unique<CoordinateLines>(points_, geojson_positions_);
        } catch (...) {
            failure_ = std::current_exception();
        }
    }

    TrackReader& track_;
    TrackPoints& points_;
    bool geojson_positions_;
    Console aside_{nullptr};
    std::exception_ptr failure_;
    std::unique_ptr<CoordinateLines> lines_;
    std::jthread thread_;  // last, so that it is joined before the rest goes
};

}  // namespace

SurveyRead read_survey(const RunRequest& request, Console& console, Outputs& outputs) {
    SurveyRead survey;
    // The log's name is checked only when the log is read (log_request), as it always was.
    const SurveyArguments arguments = request.survey();
    survey.several = request.several_species();
    survey.track_name = arguments.track_name;
    const std::string& track_name = survey.track_name;
    survey.tables = std::make_unique<Tables>();
    Tables& tables = *survey.tables;
    const RunZone& zone = request.zone;

    // Both inputs are opened and their forms told before the first line, since together with the
    // options they decide what kind of run this is: a legacy run, whose console and .partial
    // files stay as they always were, or any other, which gives a short account instead and
    // leaves no file behind that holds nothing of the survey.
    SniffedTrack sniffed = sniff_track(track_name);
    const LogRequest log_asked = request.log_request(arguments, sniffed.legacy_form());
    survey.log_file = log_asked.file;
    // A log given as the track and a track given as the log end the run here, with the order.
    auto log_file = std::make_unique<InputSource>(log_asked.file, true);
    refuse_swapped_inputs(sniffed, *log_file);
    survey.log = open_log_reader(log_asked, std::move(log_file));
    LogReader& log = *survey.log;
    survey.legacy =
        !survey.several && request.legacy_options() && sniffed.legacy_form() && log.legacy_form();
    if (!survey.legacy) {
        console.leave_out_legacy_lines();
        outputs.keep_on_failure(false);
    }

    legacy_lines::reading_from(console, track_name);
    const std::unique_ptr<TrackReader> track =
        open_track_reader(std::move(sniffed), tables.field1, zone);

    // A track of timed fixes is cropped to the readings, so for it the log's rows come first.
    bool log_read = false;
    // Whether the track's times are instants, once asked: the points may by then be being read
    // on another thread.
    std::optional<bool> track_instants;
    std::string units = request.units.value_or("");
    const auto read_log_rows = [&] {
        // A log's name too long for the run is met here, where the log is read, as it always was.
        request.log_name();
        log_read = true;
        log.read_rows(console);
        // The zone rule, before any fix is cropped or resampled: once the log's rows are read
        // both inputs know whether their times are instants.
        if (const std::optional<bool> log_instants = log.holds_instants())
            check_zone_rule(
                {"track", track_name, track_instants ? *track_instants : track->holds_instants()},
                {"log", log_asked.file, *log_instants}, zone);
        // The unit a column title names reaches the legend, the pictures and the GeoJSON, unless
        // --units gives another.
        if (!request.units && !survey.several)
            units = taken_text(log.species_unit(), log_asked.file + ": the unit \"",
                               "\" in the log's column title for " + arguments.species,
                               "give the unit with --units=TEXT");
    };

    survey.asked = output_request(request);
    std::vector<std::unique_ptr<KmlMap>> maps;
    if (!survey.several) {
        const std::string out_name =
            request.output.value_or(default_map_name(track_name, arguments.species));
        legacy_lines::writing_to(console, out_name);
        check_legend_name(request, out_name);
        // Every output is declared here, checked against the inputs and each other, and created
        // aside before the first line is written.
        survey.species.push_back(
            {arguments.species, "", declare_outputs(outputs, out_name, survey.asked)});
        outputs.prepare(request.inputs(arguments));
        maps.push_back(
            std::make_unique<KmlMap>(outputs.file(survey.species.front().declared.map())));
        if (track->crops_to_readings()) {
            read_log_rows();
            track->crop_to(log.span(), request.time_offset.value_or(0));
        }
    } else {
        // The species are the log's to tell: its rows come first, then every species' outputs
        // are declared, each as a run of it alone would name them, and the one web page.
        read_log_rows();
        if (track->crops_to_readings()) track->crop_to(log.span(), request.time_offset.value_or(0));
        OutputRequest each = survey.asked;
        each.web_map.reset();
        each.stats.reset();
        each.points.reset();
        for (const std::string& species : log.species_names()) {
            const std::string out_name = species_map_name(track_name, species);
            check_legend_name(request, out_name);
            survey.species.push_back({species, "", declare_outputs(outputs, out_name, each)});
        }
        if (survey.asked.web_map) survey.page = outputs.add(species_page_name(track_name));
        if (survey.asked.stats)
            survey.stats =
                outputs.add(species_file_name(track_name, *survey.asked.stats, "_stats.csv"));
        if (survey.asked.points)
            survey.points =
                outputs.add(species_file_name(track_name, *survey.asked.points, "_points.csv"));
        outputs.prepare(request.inputs(arguments));
        for (const SpeciesOutputs& species : survey.species)
            maps.push_back(std::make_unique<KmlMap>(outputs.file(species.declared.map())));
    }

    // A copied header reaches the maps line by line as it is read; a generated one is written
    // from what the reader says of the track.
    EveryMap every_map(maps);
    const TrackHeader header = maps.size() == 1 ? track->read_header(*maps.front(), console)
                                                : track->read_header(every_map, console);
    for (const auto& map : maps) {
        if (header.generated) map->write_generated_header(header.start, *header.generated);
    }
    tables.start = header.start;
    tables.start_instant = header.start_instant;
    for (const auto& map : maps)
        map->write_styles(console, request.palette, class_count(request.breaks, request.ramp),
                          request.ramp);
    survey.instrument_start = request.time_offset
                                  ? on_instrument_clock(tables.start, *request.time_offset, console)
                                  : tables.start;
    TrackPoints& points = tables.points;
    // With a second core the track's points are read while the log is. A track that is not
    // cropped to the readings tells whether its times are instants from its form alone, without
    // reading a fix, so asking it here changes nothing of what the run meets or says.
    std::optional<PointsAside> aside;
    if (request.threads.value_or(default_threads()) > 1) {
        if (!log_read) track_instants = track->holds_instants();
        aside.emplace(*track, points, console, survey.asked.geojson.has_value());
    }
    if (!log_read) read_log_rows();
    // The readings behind the samples are kept only for the statistics and the table of
    // readings, their lines in the log only for the table.
    tables.samples.readings.keep = request.stats || request.points;
    tables.samples.readings.keep_lines = request.points.has_value();
    log.place_samples(survey.instrument_start, tables.start_instant, tables.samples, console);
    if (aside)
        survey.coordinate_lines = aside->finish(console);
    else
        track->read_points(points);
    if (points.point_count == 0)
        throw Fatal(track_name + ": the track has no points: nothing to line the readings up with");
    // Every time the account and the writers print is the track's, through the run's zone.
    survey.clock.emplace(TrackClock::of(tables.start, tables.start_instant, zone));
    if (!survey.legacy)
        account::inputs(console, {track_name, track->found(), points.point_count, *survey.clock,
                                  log_asked.file, log.found(), request.time_offset});
    // The track's own time (before any crop), for the advice on the readings.
    survey.cover = header.cover.value_or(TrackCover{0, points.point_count * kSecondNs});
    survey.deg100m = scale_step(points, console);
    jump_check(points, survey.deg100m, console);
    // The surveyor's radius is found as the 100 m step is; the jump check keeps to 200 m.
    survey.radius = request.radius ? smoothing_radius(points, *request.radius) : survey.deg100m;
    if (request.radius) account::radius(console, *request.radius, survey.radius);
    if (request.scale_max) legacy_lines::scale_fixed(console, *request.scale_max);

    // The unit the log's title names, when its reader finds one; --units has the last word. The
    // species of a run of several take theirs as each is mapped.
    if (!survey.several) survey.species.front().units = units;
    return survey;
}

}  // namespace tool
