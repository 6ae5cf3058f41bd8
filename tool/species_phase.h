// The second of the run's two phases, once for each species: its samples placed from the
// readings, the track's points given to them, smoothed and classed, and its outputs written. One
// species is mapped at a time, so a run holds one species' samples and stretches at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tool/io/console.h"
#include "tool/io/outputs.h"
#include "tool/request.h"
#include "tool/run.h"
#include "tool/survey_phase.h"

namespace tool {

// What became of a species mapped.
struct SpeciesMapped {
    std::int64_t drawn = 0;   // stretches drawn
    std::string nothing_why;  // when none was drawn, why
};

// Maps species k of the survey. A run of one species stops when it draws nothing; for one of
// several the caller says so and goes on. `page` is the one web page of several species. The
// species of one run smooth with the same `kept` grid cache.
SpeciesMapped map_species(SurveyRead& survey, std::size_t k, const RunRequest& request,
                          Console& console, Outputs& outputs, const Phases& phases,
                          SmoothingCache& kept);

// Why a run drew no stretch of a species, for the line after the stop.
std::string nothing_drawn(const SampleSeries& samples, const TrackPoints& points,
                          const TrackStart& clock, const std::string& log_name);

}  // namespace tool
