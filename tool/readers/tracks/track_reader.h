// Reading a GPS track into the run's tables. Each track form has a reader of its own beside this
// file; the run asks open_track_reader for the one that fits and never looks at formats itself.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/split.h"
#include "tool/io/console.h"
#include "tool/io/input_source.h"
#include "tool/readers/tracks/track_head.h"
#include "tool/survey/survey.h"
#include "tool/time/run_zone.h"

namespace tool {

class TrackReader {
  public:
    virtual ~TrackReader() = default;
    // The header pass: a track whose file is itself the map's opening (the legacy form) hands
    // its lines to `map` as it reads them; any other says in what it returns what the map's
    // generated opening should say. Returns the track's start either way.
    virtual TrackHeader read_header(TrackHeaderSink& map, Console& console) = 0;
    // The coordinate pass: every point into `points`, point n standing for second n after the
    // start.
    virtual void read_points(TrackPoints& points) = 0;
    // The console the coordinate pass warns on, when not the header's: a run with a second core
    // reads the points there while this thread reads the log, and tells their lines after the
    // log's. A reader that says nothing while reading its points need not mind it.
    virtual void points_console(Console& console) { (void)console; }
    // A track of timed fixes is cropped to the hour the log covers, so the run reads the log's
    // rows before this track's header and hands their span to crop_to (nullopt when the log's
    // form knows no span before placing); offset_s is how far the instrument's clock runs ahead.
    virtual bool crops_to_readings() const { return false; }
    virtual void crop_to(const std::optional<LogSpan>& readings, std::int64_t offset_s) {
        (void)readings;
        (void)offset_s;
    }
    // Whether the track's times are instants (GPX, time-stamped KML, a position log of zoned or
    // epoch times) rather than wall-clock times: the run's zone rule asks before any crop. A
    // track of timed fixes reads them to tell.
    virtual bool holds_instants() { return false; }
    // Whether the track is in the first form, the one whose runs keep their legacy output.
    virtual bool legacy_form() const { return false; }
    // Once the points are read: the form and what was read, for the run's account.
    virtual TrackFound found() const = 0;
};

// How a form's reader is opened: on the file the run opened, with the run's field list (which
// the line-by-line form splits its lines into) and the run's zone.
using OpenTrack = std::unique_ptr<TrackReader> (*)(std::unique_ptr<InputSource> file,
                                                   text::FieldList& field1, const RunZone& zone);

// A form a track file may take, as one row: how it is told by the file's first bytes, how its
// reader opens, and the words --help, the README and the list of forms that work use for it
// (none for a form the tool recognises only to refuse it with a message that says why). A new
// form is a reader file and one row of track_forms().
struct TrackForm {
    const char* name;
    bool (*identify)(const TrackHead& head);
    OpenTrack open;
    const char* description;
};

// The forms in the order they are tried: the first whose test holds takes the file.
const std::vector<TrackForm>& track_forms();

// The form of a track's first bytes, or nullptr when none takes them: the legacy reader then
// reads the file and says what it misses, followed by the forms that work.
const TrackForm* track_form(std::string_view head);

// "the forms that work are A, B, C, and D", from the rows with a description.
std::string forms_that_work();

// A track file opened and its form told from its first bytes, before the run says a word: with
// the log's form and the options, the form decides whether the run is a legacy run.
struct SniffedTrack {
    std::unique_ptr<InputSource> file;
    const TrackForm* form = nullptr;  // nullptr: no form takes it, or it did not open or read
    bool unreadable = false;          // it did not open or read
    // Whether the legacy reader reads it: a track in the legacy form, or a file no other form
    // takes (or that does not open), which the legacy reader has always ended with its own error.
    bool legacy_form() const;
};

// Opens the track file `name` and tells its form. A file that cannot be opened is reported only
// when its reader is opened.
SniffedTrack sniff_track(const std::string& name);

// Opens the sniffed track with the reader of its form: a file that could not be opened is a fatal
// error here. `field1` is the run's field list, which the line-by-line form splits its lines
// into; `zone` is the run's zone, in which a track of instants gets its start.
std::unique_ptr<TrackReader> open_track_reader(SniffedTrack track, text::FieldList& field1,
                                               const RunZone& zone = RunZone());
// When the sniffed track is in no form but reads as a log of readings without positions and `log`,
// the run's log, is a track in a form that works, the two were given in the wrong order: a fatal
// error that says so and gives the order. Only the log's first bytes are read, and kept for its
// reader.
void refuse_swapped_inputs(SniffedTrack& track, InputSource& log);

// Both steps at once, on the file `name`.
std::unique_ptr<TrackReader> open_track_reader(const std::string& name, text::FieldList& field1,
                                               const RunZone& zone = RunZone());

}  // namespace tool
