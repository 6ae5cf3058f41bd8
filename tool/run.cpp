// The run driver.
#include "tool/run.h"

#include <exception>
#include <memory>
#include <new>

#include "text/read_number.h"
#include "text/trim.h"
#include "tool/alignment.h"
#include "tool/errors.h"
#include "tool/file_names.h"
#include "tool/options.h"
#include "tool/readers/log_reader.h"
#include "tool/readers/track_reader.h"
#include "tool/run_zone.h"
#include "tool/smoothing.h"
#include "tool/smoothing_radius.h"
#include "tool/tables.h"
#include "tool/track_time.h"
#include "tool/writers/geojson.h"
#include "tool/writers/placemarks.h"
#include "tool/writers/quicklook_svg.h"
#include "tool/writers/sample_writer.h"
#include "tool/writers/styles.h"
#include "tool/writers/web_map.h"

namespace tool {
namespace {

void usage(Console& console) {
    console.say("trackhue needs at least 3 command line arguments");
    console.say("1. input kml file");
    console.say("2. input concentration csv");
    console.say("3. target species in csv file");
    console.say("4. (optional) inverse averaging freq for concs");
}

std::int32_t averaging_count(const std::vector<std::string>& args) {
    std::int32_t navg = 1;
    if (args.size() != 4) return navg;
    const std::string_view text = std::string_view(args[3]).substr(0, text::kLineWidth);
    if (text::read_free_integer(text, navg) != text::Read::value)
        throw Fatal("the averaging count \"" + args[3] + "\" is not a whole number");
    return navg;
}

// A file name as the run uses it: trailing blanks dropped. A name longer than its 1024
// characters is refused, since cutting it would open another file.
std::string file_name(const std::string& arg, const char* what) {
    if (arg.size() > static_cast<std::size_t>(kNameWidth))
        throw Fatal(std::string("the ") + what + " file name is longer than " +
                    std::to_string(kNameWidth) + " characters");
    return std::string(text::trimmed(arg));
}

// The input name less its last four characters (whatever they are), "_", the species, ".kml".
std::string output_name(const std::string& track, const std::string& species) {
    const std::string stem = track.size() > 4 ? track.substr(0, track.size() - 4) : "";
    return stem + "_" + species + ".kml";
}

}  // namespace

void run(const std::vector<std::string>& command_line, Console& console, OutputFile& out,
         const Phases& phases) {
    std::vector<std::string> args = command_line;
    const Options options = take_options(args);
    if (options.help) {
        usage(console);
        for (const std::string& line : option_help())
            console.say(line);
        return;
    }
    if (options.version) {
        console.say(kVersion);
        return;
    }
    if (options.quiet) console.be_quiet();
    if (args.size() < 3) {
        usage(console);
        throw Stop(" too few command line arguments");
    }
    const std::int32_t navg = averaging_count(args);
    const std::string track_name = file_name(args[0], "track");
    console.say("reading from input file **", track_name, "**");
    const auto tables = std::make_unique<Tables>();
    const RunZone zone = options.tz ? RunZone(*options.tz) : RunZone();
    const std::unique_ptr<TrackReader> track = open_track_reader(track_name, tables->field1, zone);
    const std::string species(text::trimmed(std::string_view(args[2]).substr(0, kSpeciesWidth)));
    const std::string out_name = output_name(track_name, species);
    console.say("writing to file **", out_name);
    out.create(out_name);

    // A track of timed fixes is cropped to the readings, so for it the log's rows come first.
    std::unique_ptr<LogReader> log;
    const auto read_log_rows = [&] {
        LogRequest request;
        request.file = file_name(args[1], "concentration");
        request.species = species;
        request.navg = navg;
        request.species_argument = args[2];
        request.titles = {options.time_column, options.date_column};
        request.date_order = options.date_order;
        request.status = options.status;
        request.tz = options.tz;
        request.legacy_track = track->legacy_form();
        request.time_offset = options.time_offset.value_or(0);
        log = open_log_reader(request);
        log->read_rows(console);
    };
    if (track->crops_to_readings()) {
        read_log_rows();
        track->crop_to(log->span(), options.time_offset.value_or(0));
    }
    tables->start = track->read_header(out, console);
    tables->start_instant = track->start_instant();
    write_styles(out, console, options.palette);
    const TrackStart instrument_start =
        options.time_offset ? on_instrument_clock(tables->start, *options.time_offset, console)
                            : tables->start;
    if (!log) read_log_rows();
    log->place_samples(instrument_start, tables->start_instant, tables->samples, console);
    TrackPoints& points = tables->points;
    track->read_points(points);
    phases.assign(tables->samples, points);
    log->report_fates(tables->samples, points, console);
    const double deg100m = scale_step(points, console);
    jump_check(points, deg100m, console);
    if (options.scale_max) console.say("colour scale fixed at:", *options.scale_max);
    // The unit the log's title names, when its reader finds one; --units has the last word.
    const ScaleChoice scale{options.scale_max, options.scale_min, options.breaks, options.palette,
                            options.units.value_or(log->species_unit())};

    std::vector<std::unique_ptr<SampleWriter>> writers;
    const TrackClock clock{tables->start, tables->start_instant, zone};
    writers.push_back(std::make_unique<KmlMapWriter>(
        out, points, options.timespan ? &clock : nullptr,
        options.legend ? std::optional<std::string>(species) : std::nullopt, options.kmz));
    if (options.svg)
        writers.push_back(std::make_unique<QuickLookWriter>(
            options.svg->empty() ? derived_name(out_name, ".svg") : *options.svg, points, species,
            deg100m, tables->start, console));
    if (options.html)
        writers.push_back(std::make_unique<HtmlMapWriter>(
            options.html->empty() ? derived_name(out_name, ".html") : *options.html, points,
            tables->start, utc_offset(tables->start, tables->start_instant), species, scale.units,
            options.tiles
                ? std::optional<Tiles>({*options.tiles, options.tiles_attribution.value_or("")})
                : std::nullopt,
            console));
    if (options.geojson)
        writers.push_back(std::make_unique<GeoJsonWriter>(
            options.geojson->empty() ? derived_name(out_name, ".geojson") : *options.geojson,
            points, tables->start, utc_offset(tables->start, tables->start_instant), scale.units,
            console));
    const float maximum = phases.smooth(points, tables->samples, deg100m, scale, console,
                                        [&](const ClassifiedSample& s) {
                                            for (const auto& writer : writers)
                                                writer->sample(s);
                                        });
    const ColourScale colours(scale, maximum);
    for (const auto& writer : writers)
        writer->finish(colours);
}

int run_to_end(const std::vector<std::string>& args, Console& console, std::string& errors,
               const Phases& phases) {
    OutputFile out;
    int status = kExitNormal;
    try {
        run(args, console, out, phases);
    } catch (const Stop& stop) {
        errors += "STOP " + std::string(stop.what()) + "\r\n" + stop.diagnosis;
        status = kExitStop;
    } catch (const Fatal& fatal) {
        errors += "trackhue: fatal error: " + std::string(fatal.what()) + "\r\n";
        status = kExitFatal;
    } catch (const std::bad_alloc&) {
        errors += "trackhue: fatal error: out of memory\r\n";
        status = kExitFatal;
    } catch (const std::exception& error) {
        // A fault of the tool itself: still close the output, so the lines written so far
        // reach the file, and say so rather than end without a word.
        errors += "trackhue: fatal error: internal error: " + std::string(error.what()) + "\r\n";
        status = kExitFatal;
    }
    try {
        out.close();
    } catch (const Fatal& fatal) {
        errors += "trackhue: fatal error: " + std::string(fatal.what()) + "\r\n";
        status = kExitFatal;
    }
    console.flush();
    errors = console.notes() + errors;
    if (!console.write_error().empty()) {
        errors += "trackhue: fatal error: cannot write the console lines to standard output: " +
                  console.write_error() + "\r\n";
        status = kExitFatal;
    }
    return status;
}

}  // namespace tool
