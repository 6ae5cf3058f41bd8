// Choosing the track's reader. A new track form is a reader beside this file and one line here.
#include "tool/readers/track_reader.h"

#include "tool/readers/legacy_track_reader.h"

namespace tool {

std::unique_ptr<TrackReader> open_track_reader(const std::string& name, text::FieldList& field1) {
    return std::make_unique<LegacyTrackReader>(name, field1);
}

}  // namespace tool
