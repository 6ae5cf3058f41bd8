// Readings grouped into samples, as every log form groups them: a sample starts at its first
// reading at a positive offset from the track's start, takes the values of `navg` accepted
// readings and keeps their mean. A log read by either reader so gives the same samples.
#pragma once

#include <cstdint>
#include <string>

#include "tool/io/console.h"
#include "tool/survey/errors.h"
#include "tool/survey/survey.h"

namespace tool {

class SampleGrouping {
  public:
    // Starts the table afresh, sample 1 open.
    SampleGrouping(SampleSeries& samples, std::int32_t navg);

    // Places a reading `offset` seconds after the track's start in the open sample, and says
    // whether it gave that sample its start: readings at or before the track's start keep moving
    // it until one falls after the start. Dropped readings are placed too, so they take part in
    // the start. A table already full is a fatal error at `where()` ("file, line N").
    template <typename Where>
    bool place(float offset, const Where& where) {
        if (samples_.sample_count > kMaxSamples)
            throw Fatal(where() + ": more than " + std::to_string(kMaxSamples) +
                        " samples (ten readings a second for a day)");
        placed_ = offset;
        float& start = samples_.start_second[samples_.sample_count];
        if (start > 0) return false;
        start = offset;
        return true;
    }

    // The sample the next reading is placed in.
    std::int32_t open_sample() const { return samples_.sample_count; }

    // An accepted reading's value, added to the open sample; the navg-th closes it with the mean.
    // The reading last placed, from `line` of the log, is kept when the samples keep readings.
    // The sums are kept in the table's single-precision entries, added in log order and divided
    // once at the group's end: the printed digits of every sample depend on that order. Called
    // for every row of a log, so written where the reader's loop sees it whole.
    void add(float value, std::int32_t line = 0) {
        SampleReadings& kept = samples_.readings;
        if (kept.keep) kept.add(placed_, value, samples_.sample_count, line);
        samples_.conc[samples_.sample_count] += value;
        if (++group_ == navg_) {
            samples_.conc[samples_.sample_count] /= static_cast<float>(navg_);
            ++samples_.sample_count;
            group_ = 0;
        }
    }

    // Ends the series: the open sample, an incomplete group, is no sample; prints the count and
    // the maximum and mean of the samples' values.
    void close(Console& console);

  private:
    SampleSeries& samples_;
    std::int32_t navg_;
    std::int32_t group_ = 0;  // readings added to the open sample
    float placed_ = 0;        // the offset of the reading last placed
};

}  // namespace tool
