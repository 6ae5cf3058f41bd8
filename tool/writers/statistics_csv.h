// The survey's statistics as a CSV a report's table is made from: one row a species, with the
// readings read and drawn, the first and last time, the distance covered, the spread of the
// drawn readings and the time above each guideline value; and the same figures on one console
// line.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "tool/engine/survey_statistics.h"
#include "tool/time/track_time.h"
#include "tool/writers/drawn_stretches.h"
#include "tool/writers/sample_writer.h"

namespace tool {

// The table's titles: species, read, drawn, ..., max, then seconds_above_V and share_above_V for
// each threshold, V as written.
std::vector<std::string> statistics_titles(const std::vector<Threshold>& thresholds);

// One species' cells under those titles: counts as whole numbers, times through the track's
// clock, metres to a decimetre, values as the shortest text of the single-precision value they
// round to (the readings' own precision), a share from 0 to 1; empty where there is no value.
std::vector<std::string> statistics_cells(const std::string& species, const SurveyStatistics& stats,
                                          const TrackClock& clock);

// The console's form: readings drawn and read, the mean, median, 95th percentile and maximum,
// the distance, and the time above each threshold.
std::string statistics_line(const std::string& species, const SurveyStatistics& stats,
                            const std::vector<Threshold>& thresholds, const std::string& units);

// The statistics of the drawn stretches of a run's species.
SurveyStatistics statistics_of(const WriterRun& run, std::span<const ClassifiedSample> drawn);

// Gathers one species' drawn stretches and adds its row to the run's statistics file, with the
// titles when the file is still empty; so the species of a run share one file.
class StatisticsCsvWriter : public RouteWriter {
  public:
    StatisticsCsvWriter(const WriterRun& run, Outputs::Id id) : RouteWriter(run, id) {}

  protected:
    void write(const SurveyRoute& route, OutputFile& file) const override;
};

}  // namespace tool
