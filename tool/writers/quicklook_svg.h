// A quick-look picture of the run for people without a map program: the route in the plane,
// each sample's stretch in its class colour, a legend, a scale bar, and under it a strip of
// raw and smoothed concentration over the time of the survey.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "tool/engine/colour_scale.h"
#include "tool/engine/survey_statistics.h"
#include "tool/io/console.h"
#include "tool/io/outputs.h"
#include "tool/survey/survey.h"
#include "tool/time/track_time.h"
#include "tool/writers/sample_writer.h"

namespace tool {

struct QuickLook {
    const TrackPoints& points;
    std::span<const ClassifiedSample> drawn;
    std::string species;
    const ColourScale& scale;
    double deg100m;           // degrees of latitude in 100 m, for the scale bar
    const TrackClock& clock;  // the strip's times
    // Guideline values, each a labelled line across the strip.
    std::vector<Threshold> thresholds = {};
};

// The picture as SVG text. It stays a few hundred kilobytes for a full day: what is drawn is
// simplified to the picture's pixels, never what was computed.
std::string quicklook_svg(const QuickLook& look);
// The same picture appended to `svg`, the map's buffer say, without a copy of its own.
void append_quicklook_svg(std::string& svg, const QuickLook& look);

// Writes the picture to `file`, with a console line naming it in a legacy run.
void write_quicklook(const std::string& file, const QuickLook& look, Console& console);
// Writes the picture to the run's output `id`, with that line in a legacy run.
void write_quicklook(Outputs& outputs, Outputs::Id id, const QuickLook& look, Console& console);

// Gathers the drawn samples and writes the picture once the scale is known.
class QuickLookWriter : public SampleWriter {
  public:
    QuickLookWriter(const WriterRun& run, Outputs::Id id) : run_(run), id_(id) {}
    void sample(const ClassifiedSample& s) override { drawn_.push_back(s); }
    void finish(const ColourScale& scale) override {
        write_quicklook(run_.outputs, id_,
                        {run_.points, drawn_, run_.species, scale, run_.deg100m, run_.clock,
                         run_.measures.thresholds},
                        run_.console);
    }

  private:
    const WriterRun& run_;
    Outputs::Id id_;
    std::vector<ClassifiedSample> drawn_;
};

}  // namespace tool
