// The short account a run outside the legacy form gives on standard output, in place of the
// first version's lines: each input's form, what was read and its time span, what became of the
// readings, the stretches drawn, the colour scale and every file written. Its lines are the same
// in number whatever the survey's length; --verbose adds one a sample.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tool/engine/colour_scale.h"
#include "tool/io/console.h"
#include "tool/readers/logs/reading_fates.h"
#include "tool/survey/survey.h"
#include "tool/time/track_time.h"

namespace tool::account {

// What the readers made of the two inputs, once the track's points are read and the readings
// placed.
struct InputsRead {
    const std::string& track_name;
    const TrackFound& track;
    std::int32_t points;
    const TrackClock& clock;  // of the track's points
    const std::string& log_name;
    const LogFound& log;
    std::optional<std::int32_t> time_offset;  // the instrument clock's lead, when given
};

// Five lines: the track's file, form and fixes; its points; their span on the track's clock;
// the log's file, form and columns; the span of its readings.
void inputs(Console& console, const InputsRead& read);

// What became of the readings: on standard output, but for a legacy run, whose standard output
// stays as it was and whose summary goes to standard error; the advice goes there either way.
void fates(Console& console, const FateReport& report);

// How the stretches drawn were coloured.
struct ScaleUsed {
    const std::string& species;
    const ScaleChoice& choice;
    const ColourScale& colours;
    float maximum;  // the run's highest smoothed value
};

// The stretches drawn, then the colour scale, and its classes and units.
void drawn(Console& console, std::int64_t stretches, const ScaleUsed& scale);

// The ramp's ticks, bottom first, with the species and its units.
void ramp_ticks(Console& console, const std::string& species, const ColourScale& colours);

// The smoothing radius the surveyor chose, in metres and as the box's half-width in degrees.
void radius(Console& console, double metres, double degrees);

// One line for each file put in place: its kind and its name.
void written(Console& console, const std::vector<std::pair<std::string, std::string>>& files);

// A sample drawn, as --verbose asks: its points, their times, its reading, the smoothed value
// and its class.
void sample(Console& console, const ClassifiedSample& s, const TrackClock& clock);

}  // namespace tool::account
