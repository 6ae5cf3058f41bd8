// Scan placemarks. Numbers go into fixed fields (F10.5 concentrations, F13.8 degrees, F13.3
// altitude) stripped of their blanks, so a value too wide for its field shows as asterisks.
#include "tool/writers/placemarks.h"

#include <cstdio>

#include "text/write_number.h"
#include "tool/writers/geojson.h"

namespace tool {
namespace {

void append_coordinates(std::string& line, const TrackPoints& points, std::int32_t k) {
    text::append_fixed_stripped(line, points.xlon[k], 13, 8);
    line += ',';
    text::append_fixed_stripped(line, points.ylat[k], 13, 8);
    line += ',';
    text::append_fixed_stripped(line, points.zelev[k], 13, 3);
}

}  // namespace

template <typename Append>
CoordinateLines::PointTexts::PointTexts(const TrackPoints& points, std::size_t usual_length,
                                        Append append) {
    const std::int32_t count = points.point_count;
    text_.reserve(static_cast<std::size_t>(count) * usual_length);
    ends_.reserve(static_cast<std::size_t>(count) + 1);
    ends_.push_back(0);
    for (std::int32_t k = 1; k <= count; ++k) {
        append(text_, points, k);
        ends_.push_back(text_.size());
    }
}

CoordinateLines::CoordinateLines(const TrackPoints& points, bool geojson_positions)
    // Some 40 characters a line at a day's usual longitudes and altitudes, 25 a position.
    : lines_(points, 40, append_coordinates) {
    if (geojson_positions) positions_ = PointTexts(points, 25, append_geojson_position);
}

void write_placemark(OutputFile& out, const TrackPoints& points, const ClassifiedSample& s,
                     const TrackClock* timespan, const CoordinateLines* coordinates) {
    std::string& line = out.buffer();
    line += "<Placemark id=\"scan";
    text::append_zero_padded(line, s.sample, 5);
    line += "\"><name>Track scan";
    text::append_zero_padded(line, s.sample, 5);
    line += ' ';
    text::append_fixed_stripped(line, s.conc, 10, 5);
    line += ' ';
    text::append_fixed_stripped(line, s.smoothed, 10, 5);
    line += "</name>";
    out.end_line();

    if (timespan != nullptr)
        out.line("<TimeSpan><begin>" + timespan->at(s.first) + "</begin><end>" +
                 timespan->at(s.last) + "</end></TimeSpan>");

    // A line needs two positions: a reading of one second is drawn to the next fix (to the
    // one before at the track's end), and a track of one fix can only show a point.
    const bool point = s.first == s.last && points.point_count == 1;
    std::int32_t first = s.first;
    std::int32_t last = s.last;
    if (first == last && !point) {
        if (last < points.point_count)
            ++last;
        else
            --first;
    }
    line += "<styleUrl>#color";
    text::append_zero_padded(line, s.colour_class, 3);
    line +=
        point ? "</styleUrl>  <Point> <coordinates>" : "</styleUrl>  <LineString> <coordinates>";
    out.end_line();

    // Line by line either way, so the map's buffer goes out at the very lines it always did.
    for (std::int32_t k = first; k <= last; ++k) {
        if (coordinates != nullptr)
            line += coordinates->line(k);
        else
            append_coordinates(line, points, k);
        out.end_line();
    }
    out.line(point ? "</coordinates> </Point> </Placemark>"
                   : "</coordinates> </LineString> </Placemark>");
}

}  // namespace tool
