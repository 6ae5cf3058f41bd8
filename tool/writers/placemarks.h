// The body of the output KML: one placemark per sample, its stretch of track drawn as a line
// in the style of its colour class and named by its number and its two concentrations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tool/io/output_file.h"
#include "tool/survey/survey.h"
#include "tool/time/track_time.h"

namespace tool {

// The coordinate line of every point of a track, "lon,lat,alt" without its line end, exactly as
// a placemark writes it. A day's placemarks spend most of their time on these three numbers a
// point, so a run with a second core formats them once for the whole track while the log is
// still being read, and the placemarks then copy them. A run that writes the GeoJSON has its
// positions, "[lon,lat]", formatted there too.
class CoordinateLines {
  public:
    CoordinateLines() = default;
    explicit CoordinateLines(const TrackPoints& points, bool geojson_positions = false);
    // The line of point k, 1 <= k <= the track's point count.
    std::string_view line(std::int32_t k) const { return lines_.at(k); }
    bool has_positions() const { return !positions_.empty(); }
    // The GeoJSON position of point k, when made with `geojson_positions`.
    std::string_view position(std::int32_t k) const { return positions_.at(k); }

  private:
    // One text a point, end to end.
    class PointTexts {
      public:
        template <typename Append>
        PointTexts(const TrackPoints& points, std::size_t usual_length, Append append);
        PointTexts() = default;
        bool empty() const { return ends_.empty(); }
        std::string_view at(std::int32_t k) const {
            return std::string_view(text_).substr(ends_[k - 1], ends_[k] - ends_[k - 1]);
        }

      private:
        std::string text_;
        std::vector<std::size_t> ends_;  // where the text of point k ends; ends_[0] is 0
    };
    PointTexts lines_, positions_;
};

// With `timespan`, the placemark also gets the date-times of its first and last point on the
// track's clock, for a viewer's time slider. With `coordinates`, the points' lines are copied
// from it rather than formatted here; the bytes are the same.
void write_placemark(OutputFile& out, const TrackPoints& points, const ClassifiedSample& s,
                     const TrackClock* timespan = nullptr,
                     const CoordinateLines* coordinates = nullptr);

}  // namespace tool
