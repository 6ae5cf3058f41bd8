// Reading a GPS track into the run's tables. Each track form has a reader of its own beside this
// file; the run asks open_track_reader for the one that fits and never looks at formats itself.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "text/split.h"
#include "tool/console.h"
#include "tool/output_file.h"
#include "tool/tables.h"

namespace tool {

class TrackReader {
  public:
    virtual ~TrackReader() = default;
    // The header pass: writes the map's opening lines, up to and including the empty close of
    // the track's placemark, and returns the track's start.
    virtual TrackStart read_header(OutputFile& out, Console& console) = 0;
    // The coordinate pass: every point into `points`, point n standing for second n after the
    // start.
    virtual void read_points(TrackPoints& points) = 0;
    // The start as an instant, for a track whose times are instants; known after read_header.
    virtual std::optional<Instant> start_instant() const { return std::nullopt; }
    // Whether the track is in the first form, the one whose runs keep their legacy output.
    virtual bool legacy_form() const { return false; }
};

// Opens the track file `name` with the reader of its form. `field1` is the run's field list,
// which the line-by-line form splits its lines into.
std::unique_ptr<TrackReader> open_track_reader(const std::string& name, text::FieldList& field1);

}  // namespace tool
