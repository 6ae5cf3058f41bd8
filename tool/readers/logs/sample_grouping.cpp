// The series' start and end: a fresh table, and the count, maximum and mean the console prints of
// the samples once the log is read.
#include "tool/readers/logs/sample_grouping.h"

#include <cmath>

#include "tool/io/legacy_lines.h"

namespace tool {

SampleGrouping::SampleGrouping(SampleSeries& samples, std::int32_t navg)
    : samples_(samples), navg_(navg) {
    samples_.clear();
    samples_.sample_count = 1;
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
