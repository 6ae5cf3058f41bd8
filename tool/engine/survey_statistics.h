// The numbers a survey's report gives of one species: how many readings were read and drawn,
// when and how far the drawn route runs, the spread of the drawn readings, and the time spent
// above each guideline value. Values in the species' units, distances in metres.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tool/survey/survey.h"

namespace tool {

// A guideline value as the surveyor wrote it: the text names it in titles and labels, so "25"
// stays "25" and "2.50e1" stays as given.
struct Threshold {
    double value = 0;
    std::string text;
};

// The mean radius of the Earth (IUGG), the sphere the route's length is measured on: a survey's
// distance is a figure for a report, where the ellipsoid's few parts in a thousand do not count.
inline constexpr double kEarthRadiusM = 6371008.8;

// The great-circle distance between two positions in degrees, by the haversine, which stays
// exact for the metre steps of a track.
double great_circle_m(double lat1, double lon1, double lat2, double lon2);

// The value at fraction p (0 to 1) of ascending `sorted`, interpolated linearly between the two
// closest ranks at (n - 1) p, as NumPy's default does. `sorted` must not be empty.
double percentile(const std::vector<double>& sorted, double p);

// A reading that went into a drawn stretch: its entry in the kept readings, the stretch's
// entry among the drawn, and the track point it is drawn at (the second it was placed at, held
// within its stretch).
// Twelve bytes, as a day of ten readings a second holds some 864,000 of them.
struct DrawnReading {
    std::uint32_t reading;
    std::uint32_t stretch;
    std::int32_t point;
};

// The kept readings of the drawn stretches (in sample order), in time order: readings of one
// second in the order they were read.
std::vector<DrawnReading> drawn_readings(const SampleReadings& readings,
                                         const std::vector<ClassifiedSample>& drawn);

// The length of the drawn route: great-circle steps between consecutive drawn points that have
// a position.
double route_distance_m(const TrackPoints& points, const std::vector<ClassifiedSample>& drawn);

// The survey's seconds above a threshold: the track points whose stretch's raw sample value is
// strictly above it, and their share of all the drawn stretches' points (0 when there are none).
struct TimeAbove {
    std::int64_t seconds = 0;
    double share = 0;
};
std::vector<TimeAbove> time_above(const std::vector<ClassifiedSample>& drawn,
                                  const std::vector<Threshold>& thresholds);

// The spread of the finite drawn readings. The standard deviation is the sample's (n - 1), as a
// report gives it of a survey's readings; not a number for a single reading.
struct Spread {
    std::int64_t count = 0;
    double mean = 0, sd = 0, min = 0, p5 = 0, p25 = 0, p50 = 0, p75 = 0, p95 = 0, max = 0;
};

struct SurveyStatistics {
    std::int64_t read = 0;        // the log's readings, whatever became of them
    std::int64_t drawn = 0;       // the readings averaged into drawn stretches
    std::int64_t skipped = 0;     // read less drawn
    std::int64_t non_finite = 0;  // drawn readings that are not numbers: counted, never used
    // The track points of the first and last drawn reading; none when nothing was drawn.
    std::optional<std::int32_t> first, last;
    double distance_m = 0;
    std::optional<Spread> spread;  // none when no drawn reading is a number
    std::vector<TimeAbove> above;  // one for each threshold, in their order
};

// What the statistics of one species are made from.
struct StatisticsInput {
    const TrackPoints& points;
    const SampleReadings& readings;  // as the log's reader kept them
    const std::vector<ClassifiedSample>& drawn;
    std::int64_t read;  // the readings the log's reader read
    const std::vector<Threshold>& thresholds;
};

SurveyStatistics survey_statistics(const StatisticsInput& input);

}  // namespace tool
