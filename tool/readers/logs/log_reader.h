// Reading the instrument's log into the run's samples. Each log form has a reader of its own
// beside this file; the run asks open_log_reader for the one that fits and never looks at forms
// itself.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tool/io/console.h"
#include "tool/io/input_source.h"
#include "tool/readers/delimited/log_columns.h"
#include "tool/readers/logs/reading_fates.h"
#include "tool/survey/survey.h"
#include "tool/time/run_zone.h"
#include "tool/time/times.h"

namespace tool {

// One species of a list, as the run uses it (cut to its 32 characters, blanks around dropped)
// and as it was written between the commas (its blanks count in the first match).
struct SpeciesAsked {
    std::string name;
    std::string argument;
};

// What the run asks of a log: the file, the column to map, and how many accepted readings make
// one sample.
// How the legacy reader reads a log's rows: plain rows in place, their cells as views into the
// line and their times at fixed places, and any other row by the general split (the way of every
// run); or every row by the general split, the reference the plain rows must match and the
// legacy day's speed before the plain rows had a way of their own.
enum class RowReading { plain_first, general_only };

struct LogRequest {
    std::string file;
    std::string species;
    std::int32_t navg = 1;
    // What the modern reader needs besides: the species argument as given (its blanks count in
    // the first match), the columns and date order the user named, the run's zone (of wall-clock
    // times, when the other input has instants), whether the track is in the legacy form, and
    // the instrument clock's lead in seconds (the start handed to place_samples already carries
    // it on the wall clock).
    std::string species_argument;
    TimeTitles titles;
    std::optional<DateOrder> date_order;
    std::optional<std::string> status;
    RunZone zone;
    bool legacy_track = true;
    std::int32_t time_offset = 0;
    // Set by open_log_reader for a legacy run whose log the legacy reader would take but for its
    // species: the species is then matched by its title alone, so that the run stops where it
    // always stopped.
    bool species_by_title = false;
    // A run of several species: each of the list, or with `all_species` every measurement
    // column. The readings then keep a value of each, and `species` is unused.
    std::vector<SpeciesAsked> species_list;
    bool all_species = false;
    bool several() const { return all_species || !species_list.empty(); }
    // Never set from the command line: the tests and the benchmark ask for the general split.
    RowReading legacy_rows = RowReading::plain_first;
    // The threads the modern reader may read a log's rows on: a log that is a file of at least
    // `least_stretch_bytes` to a thread is read in stretches side by side, one a thread. The
    // run gives its --threads; the tests give small stretches, to cut small logs.
    std::int32_t threads = 1;
    std::size_t least_stretch_bytes = std::size_t{1} << 20;
};

// A log is read in two steps, so that a track of timed fixes can be cropped to the readings
// before its points are made: read_rows takes the readings in, place_samples lines them up with
// the track's start. A log form that needs the start while reading (the first form checks every
// reading's date against the track's) does all its work in place_samples.
class LogReader {
  public:
    virtual ~LogReader() = default;
    // Whether the legacy reader reads the log: a log in the first form, or one whose titles the
    // modern reader can use none of, which the legacy reader ends as it always did. May look at
    // the file's first bytes, before the run's first line.
    virtual bool legacy_form() = 0;
    // Reads the readings, with their console lines.
    virtual void read_rows(Console& console) = 0;
    // The readings' times, once read; nullopt when the form does not know them before placing.
    virtual std::optional<LogSpan> span() const { return std::nullopt; }
    // Whether the readings' times are instants rather than wall-clock times, once read, for the
    // run's zone rule; nullopt when the form cannot tell before placing.
    virtual std::optional<bool> holds_instants() const { return std::nullopt; }
    // Fills `samples` from the readings, their start offsets counted from the track's start.
    virtual void place_samples(const TrackStart& start, const std::optional<Instant>& start_instant,
                               SampleSeries& samples, Console& console) = 0;
    // After the points are assigned: what became of every reading, and advice when many were
    // lost, naming the time the track's own fixes cover (`cover`, before any crop).
    virtual FateReport fates(const SampleSeries&, const TrackPoints&,
                             const TrackCover& cover) const {
        (void)cover;
        return {};
    }
    // Once the samples are placed: the form and what was read, for the run's account.
    virtual LogFound found() const = 0;
    // Once the samples are placed: every reading taken, in time order. A form that keeps no list
    // of its readings gives its samples instead, each at its start, which is the reading itself
    // when a sample averages one reading (as a campaign reads every log).
    virtual std::vector<TakenReading> taken_readings(const SampleSeries& samples) const;
    // The unit the species title gives, "ppb" of "NO2 (ppb)"; empty when it gives none.
    virtual std::string species_unit() const { return {}; }

    // A run of several species. The readings keep a value of each, and one species at a time
    // is the one whose samples, fates, columns and unit the reader gives: the first, once the
    // samples are placed.
    // The species once the rows are read, in the order they are mapped; empty for a run of one.
    virtual std::vector<std::string> species_names() const { return {}; }
    // Makes species k of species_names() the one given, its placed readings grouped into
    // `samples`; nothing to do for the species already given.
    virtual void select_species(std::size_t k, SampleSeries& samples, Console& console) {
        (void)k, (void)samples, (void)console;
    }
};

std::unique_ptr<LogReader> open_log_reader(const LogRequest& request);
// The same on the log `file` the run has already opened (with its failure deferred), whose first
// bytes may have been looked at.
std::unique_ptr<LogReader> open_log_reader(const LogRequest& request,
                                           std::unique_ptr<InputSource> file);

// Whether open_log_reader gives the log to the legacy reader.
bool takes_legacy_reader(const LogRequest& request);

// Whether the run is a legacy run as far as the log goes: a track in the legacy form and none of
// the options that choose the modern reader. Its standard error is held to the STOP line, as the
// legacy runs' tests pin it whole; the summaries and diagnoses there are for every other run.
bool legacy_run(const LogRequest& request);

}  // namespace tool
