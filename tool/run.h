// The run: arguments, then the phases in their fixed order, then the closing line.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tool/engine/alignment.h"
#include "tool/engine/smoothing.h"
#include "tool/io/console.h"
#include "tool/io/interruption.h"
#include "tool/io/outputs.h"
#include "tool/request.h"
#include "tool/survey/survey.h"

namespace tool {

// The two phases whose work grows with the square of a day's data. The run uses its fast
// lookup and grid unless told otherwise; the tests and the benchmark put the literal scans in
// their place and check that every byte of the output stays the same.
struct Phases {
    // Fills sample_of_point of every point read.
    std::function<void(const SampleSeries&, TrackPoints&)> assign = assign_points;
    // The maximum and class passes, on the threads the run may use; the run's species pass the
    // same cache, so that those whose samples fall alike share one grid.
    std::function<float(const TrackPoints&, const SampleSeries&, double, const ScaleChoice&, int,
                        Console&, const std::function<void(const ClassifiedSample&)>&,
                        SmoothingCache*)>
        smooth = smooth_and_classify;
    // How the legacy log's rows are read: the general split alone is the reference the plain
    // rows' own way must match, and the legacy day's speed before that way was added.
    RowReading legacy_log_rows = RowReading::plain_first;
};

// A track's header read for its start alone: no map is made of it.
class UnmappedTrackHeader : public TrackHeaderSink {
  public:
    void copied_line(std::string_view) override {}
    void list_opens(const std::string&) override {}
    void header_read() override {}
};

// One survey read as a single run reads it (the same readers, zone rule, clock offset and fates
// of readings), for a run that maps more than one: the track's start and points, and every
// reading the log's reader took. Lines the readers say go to `console`.
struct CampaignSurvey {
    std::unique_ptr<Tables> tables;
    TrackFound track;
    LogFound log;
    std::vector<TakenReading> readings;
    std::string units;  // the unit the log's title names; may be empty
};
CampaignSurvey read_campaign_survey(const RunRequest& request, Console& console);

// Runs the tool on the command-line arguments (without the program's name), declaring and
// writing its files in `outputs`. Throws Stop or Fatal; the caller puts the outputs in place or
// keeps them as .partial files.
void run(const std::vector<std::string>& args, Console& console, Outputs& outputs,
         const Phases& phases = {});

// Catches what ends a run, puts the outputs in place (a normal end) or keeps them as .partial
// files, and writes the STOP line or the diagnostic, and the files kept, to `errors`. Returns
// the exit status: 0 normal, 1 stop, 2 fatal error. With an `interruption`, a signal that
// ends the process meanwhile keeps the outputs' lines as a failure would.
int run_to_end(const std::vector<std::string>& args, Console& console, std::string& errors,
               const Phases& phases = {}, Interruption* interruption = nullptr);

}  // namespace tool
