// The route as the web map and the GeoJSON draw it: each sample's stretch of track, carried on
// to the next stretch's first point when that is the next track point, so the drawn route has
// no gaps between readings (with a reading every second a stretch is a single point, and a
// line needs two).
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tool/engine/colour_scale.h"
#include "tool/io/output_file.h"
#include "tool/io/outputs.h"
#include "tool/survey/huge_pages.h"
#include "tool/survey/survey.h"
#include "tool/threads/written_ahead.h"
#include "tool/time/track_time.h"
#include "tool/writers/sample_writer.h"

namespace tool {

struct DrawnStretch {
    ClassifiedSample s;
    std::int32_t end;  // last point drawn: s.last, or s.last + 1 when joined to the next stretch
};

// The stretches of `samples` (in sample order) with their drawn ends.
std::vector<DrawnStretch> drawn_stretches(std::span<const ClassifiedSample> samples);
// Stretch i of them: joined to the next when that begins on the next track point.
inline DrawnStretch drawn_stretch(std::span<const ClassifiedSample> samples, std::size_t i) {
    const ClassifiedSample& s = samples[i];
    const bool joined = i + 1 < samples.size() && samples[i + 1].first == s.last + 1;
    return {s, joined ? s.last + 1 : s.last};
}

// Runs of consecutive joined stretches of one class: [begin, end) indices into `drawn`, the
// unit the web map draws as one line (one path, or pieces of a very long one) and answers a
// click on. A stretch not joined to its successor ends its run.
struct StretchRun {
    std::size_t begin, end;
};
std::vector<StretchRun> class_runs(const std::vector<DrawnStretch>& drawn);

// The positions of points first..end with finite longitude and latitude: a point the track
// could not place is left out of the drawing rather than drawn at a made-up position.
std::vector<std::int32_t> drawable_points(const TrackPoints& points, std::int32_t first,
                                          std::int32_t end);

// The points of a stretch drawn as a line of its own, as the KML map's placemarks are: its
// drawable points, a lone one reaching to the next drawable point of the track, else to the
// one before. So a GIS layer holds lines only: a stretch stays one point only on a track with
// a single drawable point, and has none when none of its points has a position.
std::vector<std::int32_t> line_points(const TrackPoints& points, const DrawnStretch& d);

// What a writer of the whole route draws from.
struct SurveyRoute {
    const TrackPoints& points;
    std::span<const ClassifiedSample> samples;  // in sample order
    const TrackClock& clock;                    // every time of the route through it
    std::string units;                          // of the concentrations; may be empty
    const ColourScale& scale;
};

// Gathers the samples and, once the scale is known, writes the route to one file.
class RouteWriter : public SampleWriter {
  public:
    // Room for every sample set aside at once, in large pages: a day's stretches, copied as they
    // grew, touched twice the memory they hold.
    RouteWriter(const WriterRun& run, Outputs::Id id) : run_(run), id_(id) {
        samples_.reserve(static_cast<std::size_t>(std::max(run.measures.samples.sample_count, 0)));
    }
    // Keeps s; a helper writing from the kept samples is told of it, and stopped first when s
    // would pass the room set aside and so move the samples it reads.
    void sample(const ClassifiedSample& s) override;
    void finish(const ColourScale& scale) override;

  protected:
    // Writes the file, flushing it as it goes.
    virtual void write(const SurveyRoute& route, OutputFile& out) const = 0;
    const WriterRun& run() const { return run_; }
    Outputs::Id id() const { return id_; }
    // The samples kept so far stand at kept() until as many as were set aside are kept.
    const LargePageList<ClassifiedSample>& kept() const { return samples_; }
    // `helper` writes from kept() while the samples arrive: an input is a kept sample.
    void keep_for(WrittenAhead& helper) { helper_ = &helper; }

  private:
    const WriterRun& run_;
    Outputs::Id id_;
    LargePageList<ClassifiedSample> samples_;
    WrittenAhead* helper_ = nullptr;
};

}  // namespace tool
