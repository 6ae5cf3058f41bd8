// Choosing the track's reader. A new track form is a reader beside this file and one line here.
// The form is told by content, not by the file's name: phones and loggers name their files
// freely, and the legacy form is a .kml like the time-stamped one.
#include "tool/readers/track_reader.h"

#include <cctype>
#include <cstdio>
#include <memory>
#include <regex>

#include "tool/errors.h"
#include "tool/readers/gpx_reader.h"
#include "tool/readers/legacy_track_reader.h"
#include "tool/readers/position_log_reader.h"
#include "tool/readers/timed_kml_reader.h"
#include "tool/readers/timed_track_reader.h"

namespace tool {
namespace {

const char* const kFormsThatWork =
    "the forms that work are GPX 1.0 or 1.1 with <trkpt> times, KML with a gx:Track or Track of "
    "<when> times, a CSV log of positions (a time, Latitude and Longitude columns), and the "
    "one-point-a-line KML whose Placemark id holds the start (YYYYMMDD-hhmmss)";

// The first bytes of the file, or nullopt when it cannot be opened (the legacy reader then
// says so in its own words).
std::optional<std::string> head_of(const std::string& name) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    std::string head(kSniffBytes, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), file));
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return head;
}

// A title line naming a latitude and a longitude column, in any case and any of the three
// delimiters: the mark of a position log.
bool has_position_titles(std::string_view line) {
    bool lat = false, lon = false;
    std::size_t at = 0;
    while (at <= line.size()) {
        auto end = line.find_first_of(",;\t", at);
        if (end == std::string_view::npos) end = line.size();
        std::string title;
        for (char c : line.substr(at, end - at))
            if (c != ' ' && c != '"')
                title += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        lat = lat || title == "latitude" || title == "lat";
        lon = lon || title == "longitude" || title == "lon" || title == "lng" || title == "long";
        at = end + 1;
    }
    return lat && lon;
}

// A file in no form the tool knows goes to the legacy reader, which has always ended such runs
// with its own errors; when its header gives no start, the message goes on to name the forms
// that work. A point that does not read is reported as it always was.
class UnrecognisedTrackReader : public LegacyTrackReader {
  public:
    using LegacyTrackReader::LegacyTrackReader;
    TrackStart read_header(OutputFile& out, Console& console) override {
        try {
            return LegacyTrackReader::read_header(out, console);
        } catch (const Fatal& fatal) {
            throw Fatal(std::string(fatal.what()) + "; " + kFormsThatWork);
        }
    }
};

bool has_element(std::string_view head, const char* local_name) {
    // A tag opening with or without a namespace prefix: <gpx ...>, <gx:Track>.
    const std::regex tag(std::string("<([A-Za-z_][-A-Za-z0-9_.]*:)?") + local_name + "[\\s>/]");
    return std::regex_search(head.begin(), head.end(), tag);
}

}  // namespace

TrackForm track_form(std::string_view head) {
    head = head.substr(0, kSniffBytes);
    // An empty file has always ended in the legacy reader's "no start" error, which stays.
    if (head.empty()) return TrackForm::legacy;
    if (has_element(head, "gpx")) return TrackForm::gpx;
    if (has_element(head, "Track") && has_element(head, "when")) return TrackForm::timed_kml;
    bool first_line = true;
    for (std::size_t at = 0; at < head.size();) {
        auto end = head.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = head.size();
        const std::string_view line = head.substr(at, end - at);
        if (first_line && line.find('<') == std::string_view::npos && has_position_titles(line))
            return TrackForm::position_log;
        first_line = false;
        if (line.find("Placemark id") != std::string_view::npos) return TrackForm::legacy;
        if (line.find("coordinates") != std::string_view::npos)
            return line.find("</coordinates>") != std::string_view::npos
                       ? TrackForm::kml_without_times
                       : TrackForm::unknown;
        at = end + 1;
    }
    return TrackForm::unknown;
}

std::unique_ptr<TrackReader> open_track_reader(const std::string& name, text::FieldList& field1,
                                               const RunZone& zone) {
    const std::optional<std::string> head = head_of(name);
    if (!head) return std::make_unique<LegacyTrackReader>(name, field1);
    switch (track_form(*head)) {
        case TrackForm::legacy:
            return std::make_unique<LegacyTrackReader>(name, field1);
        case TrackForm::gpx:
            return std::make_unique<TimedTrackReader>(name, read_gpx, zone);
        case TrackForm::timed_kml:
            return std::make_unique<TimedTrackReader>(name, read_timed_kml, zone);
        case TrackForm::kml_without_times:
            throw Fatal(name +
                        ": the track's positions carry no times (a LineString's coordinates), so "
                        "no reading can be placed on it; " +
                        kFormsThatWork);
        case TrackForm::position_log:
            return std::make_unique<TimedTrackReader>(
                name, [zone](const std::string& file) { return read_position_log(file, zone); },
                zone);
        case TrackForm::unknown:
            break;
    }
    return std::make_unique<UnrecognisedTrackReader>(name, field1);
}

}  // namespace tool
