// Every drawn reading as a CSV for a data frame or a GIS: in time order, each with its time in
// UTC and on the run's clock, the track position it is drawn at, its own value, its stretch's
// smoothed value, class and sample, and its line in the log.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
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

// The rows of a table in blocks of about this many rows: a few hundred KB of text, so the
// blocks held while the threads format them stay small beside a day's tens of megabytes.
inline constexpr std::size_t kReadingsBlockRows = 4096;

// Hands write(text) one line for every drawn reading, in time order, in blocks of about
// `block_rows` rows formatted on up to `threads` threads and handed on in their order. The UTC
// time is empty on a wall clock (a run that names no zone), a position or value that is not a
// number an empty cell, as a data frame reads a missing value. Every block is made from its own
// rows alone, so the text is the same for any threads and any block size.
void write_readings(const ReadingsTable& table, int threads,
                    const std::function<void(std::string_view)>& write,
                    std::size_t block_rows = kReadingsBlockRows);

// Appends every line of the table to `out`, on one thread.
void append_readings(std::string& out, const ReadingsTable& table);

// Gathers one species' drawn stretches and adds its readings to the run's table, with the
// titles when the file is still empty; so the species of a run share one file.
// On more than one thread, the rows of a log kept in time order are written while the samples
// are still being classified, on the core the placemarks leave idle.
class ReadingsCsvWriter : public RouteWriter {
  public:
    ReadingsCsvWriter(const WriterRun& run, Outputs::Id id);
    ~ReadingsCsvWriter() override;

  protected:
    void write(const SurveyRoute& route, OutputFile& file) const override;

  private:
    class RowsAhead;
    ReadingsTable table(std::span<const ClassifiedSample> drawn) const;
    std::unique_ptr<RowsAhead> ahead_;
};

}  // namespace tool
