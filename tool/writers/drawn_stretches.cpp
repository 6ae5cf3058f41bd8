// Joining stretches into a continuous route, and drawing each as a line.
#include "tool/writers/drawn_stretches.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <span>

#include "tool/io/output_file.h"
#include "tool/writers/legend.h"
#include "tool/writers/quicklook_svg.h"

namespace tool {
namespace {

bool placed(const TrackPoints& points, std::int32_t k) {
    return std::isfinite(points.xlon[k]) && std::isfinite(points.ylat[k]);
}

}  // namespace

std::vector<DrawnStretch> drawn_stretches(std::span<const ClassifiedSample> samples) {
    std::vector<DrawnStretch> drawn;
    drawn.reserve(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        drawn.push_back(drawn_stretch(samples, i));
    return drawn;
}

std::vector<StretchRun> class_runs(const std::vector<DrawnStretch>& drawn) {
    std::vector<StretchRun> runs;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const bool last = i + 1 == drawn.size();
        const bool joined = drawn[i].end > drawn[i].s.last;
        if (last || !joined || drawn[i + 1].s.colour_class != drawn[i].s.colour_class) {
            runs.push_back({begin, i + 1});
            begin = i + 1;
        }
    }
    return runs;
}

std::vector<std::int32_t> drawable_points(const TrackPoints& points, std::int32_t first,
                                          std::int32_t end) {
    std::vector<std::int32_t> kept;
    // Room for a lone point's neighbour too: one allocation a stretch.
    kept.reserve(static_cast<std::size_t>(std::max(end - first + 1, 0)) + 1);
    for (std::int32_t k = first; k <= end; ++k)
        if (placed(points, k)) kept.push_back(k);
    return kept;
}

std::vector<std::int32_t> line_points(const TrackPoints& points, const DrawnStretch& d) {
    std::vector<std::int32_t> kept = drawable_points(points, d.s.first, d.end);
    if (kept.size() != 1) return kept;
    for (std::int32_t k = kept.front() + 1; k <= points.point_count; ++k)
        if (placed(points, k)) {
            kept.push_back(k);
            return kept;
        }
    for (std::int32_t k = kept.front() - 1; k >= 1; --k)
        if (placed(points, k)) {
            kept.insert(kept.begin(), k);
            return kept;
        }
    return kept;
}

void RouteWriter::sample(const ClassifiedSample& s) {
    if (helper_ != nullptr && samples_.size() == samples_.capacity()) helper_->stop();
    samples_.push_back(s);
    if (helper_ != nullptr) helper_->arrived(samples_.size());
}

void RouteWriter::finish(const ColourScale& scale) {
    write({run_.points, samples_.view(), run_.clock, run_.scale.units, scale},
          run_.outputs.file(id_));
}

}  // namespace tool
