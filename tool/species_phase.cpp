// Mapping one species on the survey read: the engine's passes and the writers, as a run of that
// species alone would have them.
#include "tool/species_phase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "tool/io/outside_text.h"
#include "tool/run_account.h"
#include "tool/survey/errors.h"
#include "tool/threads/work_split.h"
#include "tool/writers/web_map.h"
#include "tool/writers/writer_table.h"

namespace tool {
namespace {

// The time of day `seconds` after `start`, as hh:mm:ss.
std::string clock_after(const TrackStart& start, double seconds) {
    if (!std::isfinite(seconds)) return "(no time)";
    const auto day = static_cast<std::int64_t>(
        std::floor(start.hour * 3600.0 + start.minute * 60.0 + start.second + seconds));
    const std::int64_t s = ((day % 86400) + 86400) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(s / 3600),
                  static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
    return text;
}

}  // namespace

std::string nothing_drawn(const SampleSeries& samples, const TrackPoints& points,
                          const TrackStart& clock, const std::string& log_name) {
    if (samples.sample_count == 0 && samples.abnormal > 0)
        return "every reading of " + log_name + " was abnormal (" +
               std::to_string(samples.abnormal) + " skipped)";
    if (samples.sample_count == 0) return "no reading was read from " + log_name;
    if (samples.sample_count == 1)
        return "only one sample was read from " + log_name +
               ": a stretch runs from one sample to the next";
    float first = samples.start_second[1], last = first;
    for (std::int32_t k = 2; k <= samples.sample_count; ++k) {
        first = std::min(first, samples.start_second[k]);
        last = std::max(last, samples.start_second[k]);
    }
    return "no reading falls within the track's time: the readings run from " +
           clock_after(clock, first) + " to " + clock_after(clock, last) + ", the track from " +
           clock_after(clock, 1) + " to " + clock_after(clock, points.point_count) +
           " (in the order they were read; a stretch needs a reading and the next one after it)";
}

SpeciesMapped map_species(SurveyRead& survey, std::size_t k, const RunRequest& request,
                          Console& console, Outputs& outputs, const Phases& phases,
                          SmoothingCache& kept) {
    Tables& tables = *survey.tables;
    TrackPoints& points = tables.points;
    LogReader& log = *survey.log;
    SpeciesOutputs& species = survey.species[k];
    log.select_species(k, tables.samples, console);
    if (survey.several) {
        console.say("species ", std::int64_t(k + 1), " of ", std::int64_t(survey.species.size()),
                    ": ", species.species);
        // Each takes the unit its column's title or the log's units row names.
        species.units = taken_text(log.species_unit(), survey.log_file + ": the unit \"",
                                   "\" in the log's column title for " + species.species,
                                   "map that species alone and give its unit with --units=TEXT");
    }
    phases.assign(tables.samples, points);
    // What became of the readings, with the track's own time (before any crop) for the advice.
    account::fates(console, log.fates(tables.samples, points, survey.cover));
    const ScaleChoice scale{request.scale_max, request.scale_min, request.breaks,
                            request.palette,   species.units,     request.ramp};

    const int threads = request.threads.value_or(default_threads());
    const WriterRun writer_run{
        points,
        *survey.clock,
        species.species,
        scale,
        survey.deg100m,
        survey.asked,
        outputs,
        console,
        {tables.samples, log.found().rows, request.thresholds, survey.several},
        survey.coordinate_lines.get(),
        threads};
    std::vector<std::unique_ptr<SampleWriter>> writers = make_writers(writer_run, species.declared);
    if (survey.page)
        writers.push_back(std::make_unique<SpeciesLayerWriter>(writer_run, *survey.page));
    // The files every species of the run adds its rows to.
    for (const OutputRow& row : output_rows()) {
        const std::string_view name = row.name;
        const std::optional<Outputs::Id> shared = name == "statistics" ? survey.stats
                                                  : name == "readings" ? survey.points
                                                                       : std::nullopt;
        if (shared) writers.push_back(row.make(writer_run, *shared, species.declared));
    }
    std::int64_t drawn = 0;
    const float maximum = phases.smooth(
        points, tables.samples, survey.radius, scale, threads, console,
        [&](const ClassifiedSample& s) {
            // Once a stretch is drawn, what the run wrote is
            // worth keeping should it end early.
            if (drawn++ == 0) outputs.keep_on_failure(true);
            if (request.verbose) account::sample(console, s, *survey.clock);
            for (const auto& writer : writers)
                writer->sample(s);
        },
        &kept);
    SpeciesMapped mapped;
    mapped.drawn = drawn;
    if (drawn == 0) {
        // A map without a single coloured stretch is no map of the survey.
        mapped.nothing_why =
            nothing_drawn(tables.samples, points, survey.instrument_start, request.log_name());
        if (!survey.several) throw Stop("nothing to draw", mapped.nothing_why);
        return mapped;
    }
    const ColourScale colours(scale, maximum);
    for (const auto& writer : writers)
        writer->finish(colours);
    if (!survey.legacy) account::drawn(console, drawn, {species.species, scale, colours, maximum});
    return mapped;
}

}  // namespace tool
