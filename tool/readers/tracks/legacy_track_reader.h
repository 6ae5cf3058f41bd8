// Reading the GPS track: the header pass hands the KML's opening lines to the map as it reads
// them and takes the track's start from its "Placemark id" line; the coordinate pass reads one
// point per line into the track table.
#pragma once

#include <memory>
#include <string>

#include "text/split.h"
#include "tool/io/console.h"
#include "tool/io/input_file.h"
#include "tool/readers/tracks/track_head.h"
#include "tool/readers/tracks/track_reader.h"
#include "tool/survey/survey.h"

namespace tool {

// Hands `map` the lines (trimmed) up to and including the first one holding "coordinates", says
// that the list opens there and, once a start is found, that the header is read; returns the
// start date and time.
TrackStart read_track_header(InputFile& track, TrackHeaderSink& map, text::FieldList& field1,
                             Console& console);

// Reads points up to the line holding "coordinates" (or the end of the file). Positions this
// form cannot take are warned of on `console` (when given): one on the closing line, a second
// LineString after it.
void read_track_points(InputFile& track, text::FieldList& field1, TrackPoints& points,
                       Console* console = nullptr);

// The two passes over one open file, with the styles and the log written and read in between.
class LegacyTrackReader : public TrackReader {
  public:
    LegacyTrackReader(std::unique_ptr<InputSource> file, text::FieldList& field1)
        : file_(std::move(file)), track_(*file_), field1_(field1) {}
    TrackHeader read_header(TrackHeaderSink& map, Console& console) override {
        console_ = &console;
        return {read_track_header(track_, map, field1_, console), std::nullopt, std::nullopt,
                std::nullopt};
    }
    void read_points(TrackPoints& points) override {
        read_track_points(track_, field1_, points, console_);
    }
    void points_console(Console& console) override { console_ = &console; }
    bool legacy_form() const override { return true; }
    TrackFound found() const override {
        TrackFound found;
        found.form = "legacy KML (one point a line)";
        return found;
    }

  private:
    Console* console_ = nullptr;
    std::unique_ptr<InputSource> file_;
    InputFile track_;
    text::FieldList& field1_;
};

// Whether a line of the head holds the legacy form's start, <Placemark id="YYYYMMDD-HHMMSS">.
bool holds_legacy_start(const TrackHead& head);
// The form's test of a track's first bytes: the first line holding "Placemark id" or
// "coordinates" holds "Placemark id" (the start comes before the points); an empty file too,
// which has always ended in this reader's "no start" error.
bool looks_like_legacy_track(const TrackHead& head);
std::unique_ptr<TrackReader> open_legacy_track(std::unique_ptr<InputSource> file,
                                               text::FieldList& field1, const RunZone& zone);

}  // namespace tool
