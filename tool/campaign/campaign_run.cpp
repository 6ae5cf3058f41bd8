// The campaign's phases: the list, a first pass over the tracks for the zone (unless given),
// then each survey read and folded into the cells, then the map and its companions.
#include "tool/campaign/campaign_run.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include "coord2/coord2.h"
#include "tool/campaign/campaign_list.h"
#include "tool/engine/campaign_cells.h"
#include "tool/io/file_names.h"
#include "tool/readers/tracks/track_reader.h"
#include "tool/run.h"
#include "tool/run_account.h"
#include "tool/survey/errors.h"
#include "tool/time/track_time.h"
#include "tool/writers/campaign_map.h"
#include "tool/writers/campaign_tables.h"

namespace tool {
namespace {

constexpr double kDefaultCell = 50;
// A survey's track on the web map: enough to follow its streets, few enough for a year.
constexpr std::size_t kTrackPoints = 2000;

// Seconds since 1970, UTC, of the track's point n: the start's instant when the track's times
// are instants or the run names a zone, else its wall clock counted as UTC.
std::int64_t utc_second(const TrackClock& clock, std::int64_t n) {
    using namespace std::chrono;
    if (clock.start_instant)
        return floor<seconds>(*clock.start_instant).time_since_epoch().count() + n;
    const TrackStart& s = clock.start;
    const sys_days day{year{s.year} / month{static_cast<unsigned>(s.month)} /
                       std::chrono::day{static_cast<unsigned>(s.day)}};
    return duration_cast<seconds>(day.time_since_epoch()).count() + s.hour * 3600 + s.minute * 60 +
           s.second + n;
}

// A survey read, or the reason it could not be, with the row it came from.
struct Attempt {
    std::optional<CampaignSurvey> read;
    std::string failure;
    std::string warnings;  // the readers' warnings, CR LF ended, for the campaign's error stream
};

Attempt attempt(const RunRequest& request) {
    // The readers' own lines would be thousands across a campaign: one line a survey instead.
    Console quiet(nullptr);
    quiet.leave_out_legacy_lines();
    quiet.be_quiet();
    Attempt a;
    try {
        a.read = read_campaign_survey(request, quiet);
    } catch (const Stop& stop) {
        a.failure = stop.what();
        if (!stop.diagnosis.empty()) a.failure += ": " + stop.diagnosis;
    } catch (const Fatal& fatal) {
        a.failure = fatal.what();
    }
    a.warnings = quiet.warnings();
    // Diagnoses end in line ends; the summary keeps one line a survey.
    for (char& c : a.failure)
        if (c == '\r' || c == '\n') c = ' ';
    while (!a.failure.empty() && a.failure.back() == ' ')
        a.failure.pop_back();
    return a;
}

// A survey's track alone, as it stands in its file (not cropped to the readings): for the mean
// position of the campaign, in a fraction of the time the whole survey takes.
std::unique_ptr<Tables> track_points(const RunRequest& request) {
    Console quiet(nullptr);
    quiet.leave_out_legacy_lines();
    auto tables = std::make_unique<Tables>();
    const std::unique_ptr<TrackReader> track =
        open_track_reader(sniff_track(request.survey().track_name), tables->field1, request.zone);
    UnmappedTrackHeader unmapped;
    (void)track->read_header(unmapped, quiet);
    track->read_points(tables->points);
    return tables;
}

// The zone of the mean longitude of every track's points, north or south by their mean latitude.
struct PositionSum {
    double lon = 0, lat = 0;
    std::int64_t points = 0;
    void add(const TrackPoints& p) {
        for (std::int32_t n = 1; n <= p.point_count; ++n) {
            lon += p.xlon[n];
            lat += p.ylat[n];
        }
        points += p.point_count;
    }
};

coord2::UtmZoneD given_zone(const std::string& text) {
    const int number = std::stoi(text.substr(0, text.size() - 1));
    const char h = text.back();
    return {number, h == 'S' || h == 's' ? coord2::Hemisphere::south : coord2::Hemisphere::north};
}

std::string map_name(const RunRequest& request, const std::string& list,
                     const std::string& species) {
    if (request.output) return *request.output;
    if (list.ends_with(".csv") || list.ends_with(".CSV")) return default_map_name(list, species);
    return list + "_" + name_part(species) + ".kml";
}

// A progress line on a terminal, once a campaign has taken a few seconds: rewritten in place on
// standard error, never in the account on standard output.
class Progress {
  public:
    Progress() : terminal_(::isatty(STDERR_FILENO) == 1) {}
    ~Progress() {
        if (shown_) std::fputs("\r\033[K", stderr);
    }
    void at(std::size_t done, std::size_t total, const std::string& label) {
        if (!terminal_) return;
        const auto now = std::chrono::steady_clock::now();
        if (now - began_ < std::chrono::seconds(3)) return;
        shown_ = true;
        std::fprintf(stderr, "\r\033[K survey %zu of %zu: %s", done, total, label.c_str());
        std::fflush(stderr);
    }

  private:
    bool terminal_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
};

}  // namespace

void run_campaign(const RunRequest& request, Console& console, Outputs& outputs) {
    console.leave_out_legacy_lines();
    outputs.keep_on_failure(false);
    if (request.arguments.size() != 1)
        throw Fatal(
            "a campaign takes the species alone: trackhue --campaign=LIST.csv [options] "
            "SPECIES (the tracks and logs are in the list)");
    const std::string& list_name = *request.campaign;
    const std::vector<ListedSurvey> listed = read_campaign_list(list_name);
    std::vector<RunRequest> requests;
    for (const ListedSurvey& survey : listed)
        requests.push_back(survey_request(request, list_name, survey, request.arguments[0]));
    // The species as a single run checks it.
    const std::string species = requests.front().survey().species;
    const double side = request.cell.value_or(kDefaultCell);
    const std::int32_t min_surveys = request.min_surveys.value_or(1);

    // Every output is declared and checked against the inputs before a survey is read.
    const std::string out_name = map_name(request, list_name, species);
    const Outputs::Id map_id = outputs.add(out_name, true);
    CampaignFiles files;
    files.surveys = outputs.add(derived_name(out_name, "_surveys.csv"));
    const auto beside = [&](const std::optional<std::string>& asked, const char* ending) {
        return asked ? std::optional<Outputs::Id>(
                           outputs.add(asked->empty() ? derived_name(out_name, ending) : *asked))
                     : std::nullopt;
    };
    const std::optional<Outputs::Id> geojson_id = beside(request.geojson, ".geojson");
    const std::optional<Outputs::Id> html_id = beside(request.html, ".html");
    files.points = beside(request.points, "_points.csv");
    files.stats = beside(request.stats, "_stats.csv");
    std::vector<RunInput> inputs{{"campaign list", list_name}};
    for (const ListedSurvey& survey : listed) {
        inputs.push_back({"track", survey.track});
        inputs.push_back({"log", survey.log});
    }
    outputs.prepare(inputs);

    const auto failed = [&](std::size_t i, const std::string& reason) {
        return Fatal(list_name + ", line " + std::to_string(listed[i].line) + " (" +
                     listed[i].label + "): " + reason +
                     " (--skip-failed leaves a survey that cannot be read out)");
    };

    // The zone: given, or that of the mean position of all the tracks, found before any survey
    // is folded in, since every cell must be of one zone. A track that cannot be read here is
    // left to the survey's own reading, which says why.
    coord2::UtmZoneD zone{};
    if (request.utm_zone) {
        zone = given_zone(*request.utm_zone);
    } else {
        PositionSum sum;
        for (std::size_t i = 0; i < listed.size(); ++i)
            try {
                sum.add(track_points(requests[i])->points);
            } catch (const Stop&) {
            } catch (const Fatal&) {
            }
        if (sum.points == 0) throw Stop("no track of the campaign could be read");
        const double n = static_cast<double>(sum.points);
        zone = coord2::utm_zone_of({sum.lat / n, sum.lon / n});
    }
    console.say("campaign: ", list_name, ", ", std::int64_t(listed.size()),
                listed.size() == 1 ? " survey" : " surveys", "; cells of ", side, " m in UTM zone ",
                zone_text(zone));

    CampaignTables tables(outputs, files, species);
    CampaignCells cells;
    std::vector<SurveyTrack> tracks;
    std::string units = request.units.value_or("");
    bool units_found = request.units.has_value();
    std::size_t used_surveys = 0;
    Progress progress;
    LoggedValue logged;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const ListedSurvey& survey = listed[i];
        progress.at(i + 1, listed.size(), survey.label);
        const std::string what = std::to_string(i + 1) + " of " + std::to_string(listed.size());
        Attempt a = attempt(requests[i]);
        // What the surveyor should look at in a survey still reaches the error stream, named.
        for (std::size_t from = 0, end; (end = a.warnings.find("\r\n", from)) != std::string::npos;
             from = end + 2) {
            const std::string line = a.warnings.substr(from, end - from);
            const std::string prefix = "trackhue: warning: ";
            console.warn(survey.label + ": " +
                         (line.starts_with(prefix) ? line.substr(prefix.size()) : line));
        }
        if (!a.read) {
            if (!request.skip_failed) throw failed(i, a.failure);
            console.say("survey ", what, ": ", survey.label, " skipped: ", a.failure);
            tables.failed({survey.label, survey.track, survey.log}, a.failure);
            continue;
        }
        CampaignSurvey& read = *a.read;
        if (!units_found && !read.units.empty()) {
            units = read.units;
            units_found = true;
        }
        const TrackPoints& points = read.tables->points;
        const TrackClock clock =
            TrackClock::of(read.tables->start, read.tables->start_instant, requests[i].zone);
        // Each reading at its second's track point; readings off the track stand nowhere. A
        // point's cell is worked out once, however many readings stand there.
        SurveyPasses passes;
        std::vector<std::optional<CellIndex>> cell_at(static_cast<std::size_t>(points.point_count) +
                                                      1);
        ReadingFigures figures;
        figures.reserve(read.readings.size());
        for (const TakenReading& r : read.readings) {
            if (r.second < 1 || r.second > points.point_count || !std::isfinite(r.value)) continue;
            const auto n = static_cast<std::int32_t>(r.second);
            const coord2::LatLonD at{points.ylat[n], points.xlon[n]};
            std::optional<CellIndex>& cell = cell_at[static_cast<std::size_t>(n)];
            if (!cell) {
                coord2::UtmXYD xy{};
                coord2::ll2utm_d(zone, coord2::wgs84, at, xy);
                cell = cell_of(xy.x, xy.y, side);
            }
            const std::int64_t utc = utc_second(clock, n);
            const double value = logged(r.value);
            passes.add(*cell, value, utc);
            figures.add(r.value, utc);
            tables.point(survey.label, utc, at, r.value, *cell);
        }
        if (figures.used() == 0) {
            const std::string reason = "no reading stands on the track";
            if (!request.skip_failed) throw failed(i, reason);
            console.say("survey ", what, ": ", survey.label, " skipped: ", reason);
            tables.failed({survey.label, survey.track, survey.log}, reason);
            continue;
        }
        cells.add_survey(passes);
        ++used_surveys;
        console.say("survey ", what, ": ", survey.label, ", ", figures.used(), " of ",
                    read.log.rows, " readings in ", std::int64_t(passes.cells()), " cells, ",
                    utc_text(figures.first()), " to ", utc_text(figures.last()));
        tables.survey({survey.label, survey.track, survey.log}, read.log.rows,
                      std::int64_t(passes.cells()), figures);
        // The track as the web map shows it, every k-th point.
        if (html_id) {
            SurveyTrack track{survey.label, {}};
            const std::int32_t step = std::max<std::int32_t>(
                1, (points.point_count + static_cast<std::int32_t>(kTrackPoints) - 1) /
                       static_cast<std::int32_t>(kTrackPoints));
            for (std::int32_t n = 1; n <= points.point_count; n += step)
                track.points.push_back({points.xlon[n], points.ylat[n]});
            tracks.push_back(std::move(track));
        }
    }
    if (used_surveys == 0) throw Stop("no survey of the campaign could be used");

    std::int64_t left_out = 0;
    const std::vector<CellFigures> shown = cells.figures(min_surveys, left_out);
    console.say("cells: ", std::int64_t(shown.size()), " mapped", left_out > 0 ? ", " : "",
                left_out > 0 ? std::to_string(left_out) + " seen by fewer than " +
                                   std::to_string(min_surveys) + " surveys left out"
                             : std::string());
    if (shown.empty())
        throw Stop("no cell was seen by " + std::to_string(min_surveys) + " surveys",
                   "lower --min-surveys=N, or list more surveys of the same streets");
    double highest = shown.front().median;
    for (const CellFigures& c : shown)
        highest = std::max(highest, c.median);
    const ScaleChoice choice{
        request.scale_max, request.scale_min, request.breaks, request.palette, units, request.ramp};
    const ColourScale scale(choice, static_cast<float>(highest));
    console.say("colour scale: ",
                scale.ramp() ? "a ramp of " + std::to_string(scale.classes()) + " steps "
                             : std::to_string(scale.classes()) + " classes ",
                request.breaks
                    ? std::string("on the bounds given")
                    : (request.scale_min ? "from " + text::free_number(*request.scale_min) + " to "
                                         : std::string("relative to ")) +
                          (request.scale_max ? text::free_number(*request.scale_max)
                                             : "the highest cell value " +
                                                   text::free_number(static_cast<float>(highest))),
                ", ", palette_name(request.palette), " palette");
    if (scale.ramp()) account::ramp_ticks(console, species, scale);

    const std::string title = base_name(
        list_name.ends_with(".csv") ? list_name.substr(0, list_name.size() - 4) : list_name);
    const CampaignMap map{shown, zone, side, scale, species, title};
    write_campaign_kml(outputs.file(map_id), map);
    if (geojson_id) write_campaign_geojson(outputs.file(*geojson_id), map);
    if (html_id) {
        std::optional<Tiles> tiles;
        if (request.tiles) tiles = Tiles{*request.tiles, request.tiles_attribution.value_or("")};
        outputs.file(*html_id).buffer() += campaign_web_map_html(map, tracks, tiles);
    }
    tables.finish();
    console.say("surveys summary written: ", outputs.name(files.surveys));
    if (files.points) console.say("points written: ", outputs.name(*files.points));
    if (files.stats) console.say("statistics written: ", outputs.name(*files.stats));
    if (geojson_id) console.say("GeoJSON written: ", outputs.name(*geojson_id));
    if (html_id) console.say("web map written: ", outputs.name(*html_id));
    console.say("map written: ", out_name);
}

}  // namespace tool
