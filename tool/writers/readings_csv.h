// Every drawn reading as a CSV for a data frame or a GIS: in time order, each with its time in
// UTC and on the run's clock, the track position it is drawn at, its own value, its stretch's
// smoothed value, class and sample, and its line in the log.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "tool/writers/drawn_stretches.h"
#include "tool/writers/sample_writer.h"

namespace tool {

// The table's titles, led by `species` in a run of several species.
std::vector<std::string> readings_titles(bool species_column);

// What the rows of one species are made from.
struct ReadingsTable {
    const std::string& species;
    bool species_column;
    const TrackPoints& points;
    const SampleReadings& readings;  // kept with their lines
    std::span<const ClassifiedSample> drawn;
    const TrackClock& clock;
};

// Appends one line to `out` for every drawn reading, in time order. The UTC time is empty on a
// wall clock (a run that names no zone), a position or value that is not a number an empty cell,
// as a data frame reads a missing value. `line_done` is called after each line.
void append_readings(std::string& out, const ReadingsTable& table,
                     const std::function<void()>& line_done = {});

// Gathers one species' drawn stretches and adds its readings to the run's table, with the
// titles when the file is still empty; so the species of a run share one file.
class ReadingsCsvWriter : public RouteWriter {
  public:
    ReadingsCsvWriter(const WriterRun& run, Outputs::Id id) : RouteWriter(run, id) {}

  protected:
    void write(const SurveyRoute& route, OutputFile& file) const override;
};

}  // namespace tool
