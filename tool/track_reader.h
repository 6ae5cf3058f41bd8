// Reading the GPS track: the header pass copies the KML's opening lines to the output and
// takes the track's start from its "Placemark id" line; the coordinate pass reads one point
// per line into the track table.
#pragma once

#include <functional>

#include "text/split.h"
#include "tool/console.h"
#include "tool/input_file.h"
#include "tool/output_file.h"
#include "tool/tables.h"

namespace tool {

// Copies lines (trimmed) up to and including the first one holding "coordinates", closes that
// placemark with an empty list and returns the start date and time.
TrackStart read_track_header(InputFile& track, OutputFile& out, text::FieldList& field1,
                             Console& console);

// Reads points up to the line holding "coordinates" (or the end of the file), calling
// `assign(n)` after point n is stored.
void read_track_points(InputFile& track, text::FieldList& field1, TrackPoints& points,
                       const std::function<void(std::int32_t)>& assign);

}  // namespace tool
