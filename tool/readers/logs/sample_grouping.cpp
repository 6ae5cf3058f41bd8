// The sums are kept in the table's single-precision entries, added in log order and divided
// once at the group's end: the printed digits of every sample depend on that order.
#include "tool/readers/logs/sample_grouping.h"

#include <cmath>

#include "tool/io/legacy_lines.h"

namespace tool {

SampleGrouping::SampleGrouping(SampleSeries& samples, std::int32_t navg)
    : samples_(samples), navg_(navg) {
    samples_.clear();
    samples_.sample_count = 1;
}

void SampleGrouping::add(float value, std::int32_t line) {
    SampleReadings& kept = samples_.readings;
    if (kept.keep) kept.add(placed_, value, samples_.sample_count, line);
    samples_.conc[samples_.sample_count] += value;
    if (++group_ == navg_) {
        samples_.conc[samples_.sample_count] /= static_cast<float>(navg_);
        ++samples_.sample_count;
        group_ = 0;
    }
}

void SampleGrouping::close(Console& console) {
    SampleSeries& samples = samples_;
    --samples.sample_count;
    // The maximum runs over the whole table, where every entry that is no completed sample
    // counts as 0; it is not a number only when every entry looked at is.
    bool any = samples.sample_count < kMaxSamples;
    float conc_max = 0;
    double sum = 0;
    for (std::int32_t k = 1; k <= samples.sample_count; ++k) {
        const float v = samples.conc[k];
        sum += v;
        if (!std::isnan(v) && (!any || v > conc_max)) {
            conc_max = v;
            any = true;
        }
    }
    if (!any) conc_max = std::nanf("");
    const auto mean = static_cast<float>(sum / samples.sample_count);
    legacy_lines::concentrations_read(console, samples.sample_count, conc_max, mean);
}

}  // namespace tool
