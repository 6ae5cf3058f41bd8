// The run's tables: the track's start, its points, the instrument's samples and the shared
// field list. Fixed capacities, numbered from 1 like the points and samples they hold, created
// once per run and passed to the phases that need them.
#pragma once

#include <array>
#include <cstdint>

#include "text/split.h"

namespace tool {

inline constexpr std::int32_t kMaxPoints = 86400;    // one day at one point per second
inline constexpr std::int32_t kMaxSamples = 864000;  // ten readings per second of a day
inline constexpr int kNameWidth = 1024;
inline constexpr int kSpeciesWidth = 32;

struct TrackStart {
    std::int32_t year = 0, month = 0, day = 0;
    std::int32_t hour = 0, minute = 0, second = 0;
};

struct TrackPoints {
    std::int32_t ncoord = 0;
    // Entry 0 is unused: point n stands for second n after the track's start.
    std::array<double, kMaxPoints + 1> xlon{};
    std::array<double, kMaxPoints + 1> ylat{};
    std::array<float, kMaxPoints + 1> zelev{};
    std::array<std::int32_t, kMaxPoints + 1> jconc{};  // sample of each point, 0 for none

    void clear() {
        ncoord = 0;
        xlon.fill(0);
        ylat.fill(0);
        zelev.fill(0);
        jconc.fill(0);
    }
};

struct SampleSeries {
    std::int32_t icount = 0;
    // Entry 0 is unused; entry k belongs to sample k.
    std::array<float, kMaxSamples + 1> conc{};   // averaged species value
    std::array<float, kMaxSamples + 1> iconc{};  // start, whole seconds after the track start
};

// Everything a run holds, allocated once (a few megabytes, too large for the stack).
struct Tables {
    TrackStart start;
    TrackPoints points;
    SampleSeries samples;
    text::FieldList field1{text::kMaxFields, text::kFieldWidth};
};

}  // namespace tool
