// The run driver: the request, the survey read once, each species mapped on it, the account of
// the files written.
#include "tool/run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>

#include "tool/campaign/campaign_run.h"
#include "tool/engine/alignment.h"
#include "tool/engine/smoothing.h"
#include "tool/engine/smoothing_radius.h"
#include "tool/io/file_names.h"
#include "tool/io/input_source.h"
#include "tool/io/legacy_lines.h"
#include "tool/io/outputs.h"
#include "tool/readers/tracks/track_reader.h"
#include "tool/request.h"
#include "tool/run_account.h"
#include "tool/species_phase.h"
#include "tool/survey/errors.h"
#include "tool/survey_phase.h"
#include "tool/threads/work_split.h"
#include "tool/time/durations.h"
#include "tool/time/input_clocks.h"
#include "tool/writers/web_map.h"

namespace tool {
namespace {

// What --help says before the options: the usage, what the tool does, each input in two lines,
// and every limit a run holds to.
void argument_help(Console& console) {
    console.say("usage: trackhue [options] TRACK READINGS.csv SPECIES [NAVG]");
    for (const char* line : {
             "colours a survey's GPS track by the smoothed readings of an instrument's log, as",
             "a KML map; on request also a web map, GeoJSON, a KMZ, a legend and a picture",
         })
        console.say(line);
    // The track's forms as their table describes them, so --help names every form that works.
    console.say("TRACK         the GPS track, in any of these forms:");
    for (const TrackForm& form : track_forms())
        if (form.description != nullptr) console.say("                ", form.description);
    for (const char* line : {
             "READINGS.csv  the instrument's log: comma, semicolon or tab separated, titles under",
             "              any header block, a time column (ISO 8601, epoch, dates and times)",
             "SPECIES       the title of the log's column to map (printable UTF-8; 32 characters "
             "used),",
             "              or several separated by commas (PM1,PM2.5,PM10), each to maps of its "
             "own;",
             "              --all-species in its place maps every measurement column",
             "NAVG          average this many readings into one coloured stretch (1 or more; "
             "default 1)",
             "limits: 86400 track points, 864000 samples, 512 fields and 2048 characters a line",
             "        (the rest of a longer line is not read), 128 characters a field, 1024 a file "
             "name;",
             "        other logs 64 KiB a cell, 16 MiB a line, 4096 columns, 200 header rows;",
             "        GPX and timed KML 864000 fixes, 4096 characters a time or position",
             "the map: TRACK less its last four characters, _, SPECIES, .kml, or --output=FILE; a "
             "run",
             "that does not end normally leaves earlier files as they were and its lines in "
             "FILE.partial",
         })
        console.say(line);
}

}  // namespace

CampaignSurvey read_campaign_survey(const RunRequest& request, Console& console) {
    const SurveyArguments survey = request.survey();
    CampaignSurvey read;
    read.tables = std::make_unique<Tables>();
    Tables& tables = *read.tables;
    SniffedTrack sniffed = sniff_track(survey.track_name);
    const LogRequest log_asked = request.log_request(survey, sniffed.legacy_form());
    auto log_file = std::make_unique<InputSource>(log_asked.file, true);
    refuse_swapped_inputs(sniffed, *log_file);
    const std::unique_ptr<LogReader> log = open_log_reader(log_asked, std::move(log_file));
    const std::unique_ptr<TrackReader> track =
        open_track_reader(std::move(sniffed), tables.field1, request.zone);
    // In the single run's order: a track of timed fixes is cropped to the readings.
    bool log_read = false;
    const auto read_log_rows = [&] {
        log_read = true;
        log->read_rows(console);
        if (const std::optional<bool> log_instants = log->holds_instants())
            check_zone_rule({"track", survey.track_name, track->holds_instants()},
                            {"log", log_asked.file, *log_instants}, request.zone);
    };
    if (track->crops_to_readings()) {
        read_log_rows();
        track->crop_to(log->span(), request.time_offset.value_or(0));
    }
    UnmappedTrackHeader unmapped;
    const TrackHeader header = track->read_header(unmapped, console);
    tables.start = header.start;
    tables.start_instant = header.start_instant;
    const TrackStart instrument_start =
        request.time_offset ? on_instrument_clock(tables.start, *request.time_offset, console)
                            : tables.start;
    if (!log_read) read_log_rows();
    log->place_samples(instrument_start, tables.start_instant, tables.samples, console);
    track->read_points(tables.points);
    if (tables.points.point_count == 0)
        throw Fatal(survey.track_name +
                    ": the track has no points: nothing to line the readings up with");
    assign_points(tables.samples, tables.points);
    // A log that misses the track altogether ends here, as it ends a single run.
    (void)log->fates(tables.samples, tables.points,
                     header.cover.value_or(TrackCover{0, tables.points.point_count * kSecondNs}));
    read.track = track->found();
    read.log = log->found();
    read.readings = log->taken_readings(tables.samples);
    read.units = log->species_unit();
    return read;
}

void run(const std::vector<std::string>& command_line, Console& console, Outputs& outputs,
         const Phases& phases) {
    RunRequest request = take_request(command_line);
    request.legacy_rows = phases.legacy_log_rows;
    if (request.help) {
        argument_help(console);
        for (const std::string& line : option_help())
            console.say(line);
        return;
    }
    if (request.version) {
        console.say(kVersion);
        return;
    }
    if (request.campaign) {
        run_campaign(request, console, outputs);
        return;
    }
    if (request.quiet) console.be_quiet();
    if (request.too_few_arguments()) {
        legacy_lines::usage(console);
        throw Stop(" too few command line arguments");
    }
    // The survey is read once; each species is then mapped on it in turn.
    SurveyRead survey = read_survey(request, console, outputs);
    if (survey.page) {
        std::vector<std::string> names;
        for (const SpeciesOutputs& species : survey.species)
            names.push_back(species.species);
        outputs.file(*survey.page).buffer() +=
            species_page_opening(names, *survey.clock, request.ramp);
    }
    std::vector<std::pair<std::string, std::string>> written;
    std::string nothing;
    // The species' samples mostly fall on the same points of the same track: one grid serves.
    SmoothingCache kept_grid;
    for (std::size_t k = 0; k < survey.species.size(); ++k) {
        const SpeciesMapped mapped =
            map_species(survey, k, request, console, outputs, phases, kept_grid);
        const SpeciesOutputs& species = survey.species[k];
        if (!survey.several) {
            written = species.declared.put_in_place(outputs);
            continue;
        }
        // A species that drew nothing leaves no files; the others are written out now, so the
        // run holds no more than one species' outputs at a time.
        for (const Outputs::Id id : species.declared.ids()) {
            if (mapped.drawn == 0) outputs.discard(id);
            outputs.file(id).close();
        }
        if (mapped.drawn == 0) {
            console.say(species.species, " skipped: ", mapped.nothing_why);
            console.warn(species.species + ": nothing drawn (" + mapped.nothing_why +
                         "); its files are not written");
            nothing += "  " + species.species + ": " + mapped.nothing_why + "\r\n";
            continue;
        }
        for (auto& file : species.declared.put_in_place(outputs))
            written.push_back(std::move(file));
    }
    if (survey.several && written.empty()) throw Stop("nothing to draw", nothing);
    if (survey.page) {
        outputs.file(*survey.page).buffer() += species_page_closing(request.ramp);
        written.emplace_back("web map", outputs.name(*survey.page));
    }
    if (survey.stats) written.emplace_back("statistics", outputs.name(*survey.stats));
    if (survey.points) written.emplace_back("readings", outputs.name(*survey.points));
    if (!survey.legacy) account::written(console, written);
}

int run_to_end(const std::vector<std::string>& args, Console& console, std::string& errors,
               const Phases& phases, Interruption* interruption) {
    Outputs outputs;
    const Interruption::Watch watch(interruption, outputs);
    int status = kExitNormal;
    // Scripts over legacy surveys read the STOP or fatal line as the first line of standard
    // error, so it and its diagnosis are held apart and go before the notes and summaries.
    std::string stop_lines;
    const auto fail = [&](const std::string& reason) {
        const std::string line = "trackhue: fatal error: " + reason + "\r\n";
        if (stop_lines.find(line) == std::string::npos) stop_lines += line;
        status = kExitFatal;
    };
    const auto console_failed = [&] {
        return "cannot write the console lines to standard output: " + console.write_error();
    };
    try {
        run(args, console, outputs, phases);
        // The console lines belong to the run's result: the maps are put in place only once
        // every line is out.
        console.flush();
        if (!console.write_error().empty()) throw Fatal(console_failed());
        outputs.commit();
    } catch (const Stop& stop) {
        stop_lines = "STOP " + std::string(stop.what()) + "\r\n" + stop.diagnosis;
        if (!stop.diagnosis.empty() && !stop.diagnosis.ends_with("\n")) stop_lines += "\r\n";
        status = kExitStop;
    } catch (const Fatal& fatal) {
        fail(fatal.what());
    } catch (const std::bad_alloc&) {
        fail("out of memory");
    } catch (const std::exception& error) {
        // A fault of the tool itself: still keep the lines written so far, and say so rather
        // than end without a word.
        fail("internal error: " + std::string(error.what()));
    }
    // A run that did not end normally leaves the surveyor's files as they were and says where
    // the lines it wrote are.
    if (status != kExitNormal) {
        const Outputs::Kept kept = outputs.keep_partial();
        for (const std::string& failure : kept.failures)
            fail(failure);
        errors += kept.lines;
    }
    console.flush();
    if (!console.write_error().empty()) fail(console_failed());
    errors = stop_lines + console.notes() + errors + console.warnings();
    return status;
}

}  // namespace tool
