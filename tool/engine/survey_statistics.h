// The numbers a survey's report gives of one species: how many readings were read and drawn,
// when and how far the drawn route runs, the spread of the drawn readings, and the time spent
// above each guideline value. Values in the species' units, distances in metres.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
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
struct DrawnReading {
    std::uint32_t reading;
    std::uint32_t stretch;
    std::int32_t point;
};

// The kept readings of the drawn stretches (in sample order), in time order: readings of one
// second in the order they were read. A log read in time order is visited as it was kept, a run
// of one sample's readings at a time, at no cost in memory; any other is sorted once, each
// reading's place held in 12 bytes. The order is visited in pieces, numbered 0 to pieces() - 1,
// each a run of one sample's readings (some of them not drawn, and so skipped) or one reading,
// so that consecutive pieces can go to different threads.
class DrawnOrder {
  public:
    DrawnOrder(const SampleReadings& readings, std::span<const ClassifiedSample> drawn);
    // Readings known to be kept in time order (kept_in_time_order), visited as kept without a
    // look over them all: size() then counts every kept reading, drawn or not.
    struct KeptInTimeOrder {};
    DrawnOrder(const SampleReadings& readings, std::span<const ClassifiedSample> drawn,
               KeptInTimeOrder)
        : readings_(readings), drawn_(drawn), count_(readings.size()) {}

    std::size_t size() const { return count_; }  // the drawn readings
    std::size_t pieces() const { return in_runs_ ? readings_.runs.size() : sorted_.size(); }

    // Calls visit(const DrawnReading&) for every drawn reading of pieces first .. last - 1, in
    // order.
    template <typename Visit>
    void visit(std::size_t first, std::size_t last, const Visit& visit) const {
        if (!in_runs_) {
            for (std::size_t i = first; i < last; ++i)
                visit(sorted_[i]);
            return;
        }
        std::int32_t found = -1;  // the stretch of the last drawn run
        for (std::size_t run = first; run < last; ++run) {
            const std::int32_t stretch = stretch_of(readings_.runs[run].sample, found + 1);
            if (stretch < 0) continue;
            found = stretch;
            const ClassifiedSample& s = drawn_[static_cast<std::size_t>(stretch)];
            for (std::uint32_t r = readings_.runs[run].begin, end = readings_.run_end(run); r < end;
                 ++r)
                visit(DrawnReading{r, static_cast<std::uint32_t>(stretch),
                                   point_at(readings_.second[r], s)});
        }
    }

  private:
    // The entry among the drawn of `sample`, -1 when it was not drawn; `hint` is looked at
    // first, as the readings' samples mostly follow each other as the drawn stretches do.
    std::int32_t stretch_of(std::int32_t sample, std::int32_t hint) const;
    // The point a reading placed at `second` is drawn at: the point of its whole second, held
    // within its stretch (a reading of an averaged sample may come out of time order in the
    // log).
    static std::int32_t point_at(float second, const ClassifiedSample& s) {
        if (!std::isfinite(second)) return s.first;
        // The whole second clamped to [first, last]: a second at or before the first point, or
        // at or past the last, is held there; between them a positive second's whole part is
        // its truncation. Visited for every row of a day's table, so without a floor.
        const auto at = static_cast<double>(second);
        if (at <= s.first) return s.first;
        if (at >= s.last) return s.last;
        return static_cast<std::int32_t>(s.first >= 0 ? at : std::floor(at));
    }

    const SampleReadings& readings_;
    std::span<const ClassifiedSample> drawn_;
    std::size_t count_ = 0;
    bool in_runs_ = true;               // the kept order is the time order
    std::vector<DrawnReading> sorted_;  // otherwise every drawn reading, in time order
};

// Whether every kept reading is timed and none is before the one kept before it: then the
// drawn readings, whichever they are, are in time order as kept.
bool kept_in_time_order(const SampleReadings& readings);

// The length of the drawn route: great-circle steps between consecutive drawn points that have
// a position.
double route_distance_m(const TrackPoints& points, std::span<const ClassifiedSample> drawn);

// The survey's seconds above a threshold: the track points whose stretch's raw sample value is
// strictly above it, and their share of all the drawn stretches' points (0 when there are none).
struct TimeAbove {
    std::int64_t seconds = 0;
    double share = 0;
};
std::vector<TimeAbove> time_above(std::span<const ClassifiedSample> drawn,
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
    std::span<const ClassifiedSample> drawn;
    std::int64_t read;  // the readings the log's reader read
    const std::vector<Threshold>& thresholds;
};

SurveyStatistics survey_statistics(const StatisticsInput& input);

}  // namespace tool
