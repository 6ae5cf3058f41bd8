// The first of the run's two phases: the survey read once, whatever number of species it maps.
// Both inputs are opened and the run's kind decided, every output declared, the track's points
// read and the readings placed on its clock, each reading keeping a value of every species.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tool/io/console.h"
#include "tool/io/outputs.h"
#include "tool/readers/logs/log_reader.h"
#include "tool/request.h"
#include "tool/survey/survey.h"
#include "tool/time/track_time.h"
#include "tool/writers/placemarks.h"
#include "tool/writers/sample_writer.h"
#include "tool/writers/writer_table.h"

namespace tool {

// A species to map and the files its maps go to.
struct SpeciesOutputs {
    std::string species;  // as its outputs and the console name it
    std::string units;    // the unit its outputs show; may be empty
    DeclaredOutputs declared;
};

// What the second phase maps each species on.
struct SurveyRead {
    bool legacy = false;   // a legacy run: its console and files as they always were
    bool several = false;  // a run of several species
    std::string track_name;
    std::string log_file;
    std::unique_ptr<Tables> tables;  // the track's points; the samples of the species mapped
    std::unique_ptr<LogReader> log;  // the readings, placed
    // The points' coordinate lines for the maps, when they were formatted on a second core.
    std::unique_ptr<CoordinateLines> coordinate_lines;
    std::optional<TrackClock> clock;
    TrackStart instrument_start;  // the track's start on the instrument's clock
    TrackCover cover;             // the time the track's own fixes cover
    double deg100m = 0;
    double radius = 0;    // the smoothing box's half-width in degrees: --radius, else deg100m
    OutputRequest asked;  // of each species' outputs
    std::vector<SpeciesOutputs> species;  // in the order they are mapped
    std::optional<Outputs::Id> page;      // the one web page of several species
    // The statistics and the table of readings of several species: one file each, every
    // species adding its rows.
    std::optional<Outputs::Id> stats, points;
};

// Reads the survey: the track and the log once, in the legacy phase order for a run of one
// species. The outputs are created aside before the first line of a map is written.
SurveyRead read_survey(const RunRequest& request, Console& console, Outputs& outputs);

}  // namespace tool
