// Small survey inputs for the end-to-end tests: a GPS track that starts on 2015-06-24 at
// 10:30:00, and an instrument log whose TimeStamp readings fall on that day.
#pragma once

#include <string>
#include <vector>

namespace survey {

// The track's opening lines, as the header pass copies them, one per entry.
inline const std::vector<std::string> kHeaderLines = {
    "<kml><Document>", "<Placemark id=\"20150624-103000\">", "<LineString><coordinates>"};
inline const std::string kCoordinatesClose = "</coordinates> </LineString> </Placemark>";
inline const std::string kClosingLine = "</Document> </kml>";

inline std::string header() {
    std::string text;
    for (const auto& line : kHeaderLines)
        text += line + "\n";
    return text;
}

// The header, the point lines as given, and (unless the track breaks off) the closing tag.
inline std::string track(const std::vector<std::string>& points, bool closed = true) {
    std::string text = header();
    for (const auto& p : points)
        text += p + "\n";
    if (closed) text += "</coordinates></LineString></Placemark></Document></kml>\n";
    return text;
}

// `n` point lines stepping 0.00001 degrees east (about a metre: no jumps), then the closing tag.
inline std::string track_of(int n) {
    std::string text = header();
    text.reserve(text.size() + static_cast<std::size_t>(n) * 24);
    for (int i = 0; i < n; ++i)
        text += "-122." + std::to_string(100000 + i).substr(1) + ",37.25,10\n";
    return text + "</coordinates>\n";
}

// A TimeStamp reading `seconds` after 10:30:00 on the track's day (seconds may pass 59: the
// log's clock fields are plain integers).
inline std::string reading(int seconds, const std::string& value) {
    return "24/06/2015 10:30:" + std::to_string(seconds) + ".0," + value;
}

// A log with a TimeStamp column and an NO2 column: the title line and the rows as given.
inline std::string log(const std::vector<std::string>& rows) {
    std::string text = "TimeStamp,NO2\n";
    for (const auto& r : rows)
        text += r + "\n";
    return text;
}

// The start of every output KML: the copied header and the empty close of the track.
inline std::string output_head() {
    std::string text;
    for (const auto& line : kHeaderLines)
        text += line + "\r\n";
    return text + kCoordinatesClose + "\r\n";
}

inline int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

}  // namespace survey
