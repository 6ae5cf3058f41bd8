// Writing what the run found. Every writer takes the classified samples in sample order, then
// the colour scale once the last is in; the run hands the same samples to each and never looks
// at output formats itself. A new output is a writer beside this file and a row of the table in
// writer_table.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tool/engine/colour_scale.h"
#include "tool/engine/survey_statistics.h"
#include "tool/io/console.h"
#include "tool/io/outputs.h"
#include "tool/survey/survey.h"
#include "tool/time/track_time.h"

namespace tool {

class CoordinateLines;

// A base map under the web map's route: a tile URL template ({z}/{x}/{y}) and the credit its
// server asks.
struct Tiles {
    std::string url;
    std::string attribution;
};

// What the request asks of the outputs beyond the map.
struct OutputRequest {
    // The name given to each output beside the map; empty for its name from the map's, nullopt
    // when the run does not ask for it.
    std::optional<std::string> picture, web_map, geojson;
    // The statistics and the table of every drawn reading: one file each for a whole run, each
    // species adding its rows.
    std::optional<std::string> stats, points;
    bool kmz = false;       // the map and its legend picture in one KMZ
    bool legend = false;    // the legend folder, its overlay and its picture
    bool timespan = false;  // the placemarks' times, for a viewer's time slider
    std::optional<Tiles> tiles;
};

// What the statistics and the table of readings are made from, beyond the drawn stretches.
struct MeasureRun {
    const SampleSeries& samples;  // with the readings kept behind them, when asked
    std::int64_t rows_read;       // the log's readings, whatever became of them
    std::vector<Threshold> thresholds;
    // The table of readings names the species on every row: a run of several species writes
    // them all to one file.
    bool species_column;
};

// The run as its writers see it once the track is read and the readings placed: every writer is
// made from this one value.
struct WriterRun {
    const TrackPoints& points;
    TrackClock clock;  // the track's start and the run's zone, for every time printed
    std::string species;
    ScaleChoice scale;  // as the surveyor chose it, with the units the outputs show
    double deg100m;     // degrees of latitude in 100 m, for the picture's scale bar
    OutputRequest asked;
    Outputs& outputs;
    Console& console;
    MeasureRun measures;
    // The track points' coordinate lines, formatted ahead on a second core; nullptr when the run
    // has one thread, and each placemark formats its own.
    const CoordinateLines* coordinate_lines = nullptr;
    // The threads a long output may be formatted on, in blocks written in order: the bytes are
    // the same for any number.
    int threads = 1;
};

class SampleWriter {
  public:
    virtual ~SampleWriter() = default;
    virtual void sample(const ClassifiedSample& s) = 0;
    // After the last sample, with the colour scale the classes were found on.
    virtual void finish(const ColourScale& scale) = 0;
};

}  // namespace tool
