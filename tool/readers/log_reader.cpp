// Choosing the log's reader. A new log form is a reader beside this file and one line here.
// The legacy reader keeps every log that a legacy run took, read as it always was; every other
// log goes to the modern reader, which reads the file from its first byte.
#include "tool/readers/log_reader.h"

#include <fstream>
#include <vector>

#include "text/trim.h"
#include "tool/readers/legacy_log_reader.h"
#include "tool/readers/modern_log_reader.h"

namespace tool {
namespace {

// The first line's fields as the legacy reader cuts them: at commas, without quoting, blanks
// around a field no part of it.
std::vector<std::string> legacy_fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (true) {
        const std::size_t comma = line.find(',', at);
        fields.emplace_back(text::trimmed(std::string_view(line).substr(
            at, comma == std::string::npos ? std::string::npos : comma - at)));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return fields;
}

// Digit groups and the legacy marks only: no AM/PM, no T, no zone.
bool legacy_shape(std::string_view text) {
    text = text::trimmed(text);
    bool digit = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (std::string_view("/-:_. ").find(c) == std::string_view::npos)
            return false;
    }
    return digit;
}

// Whether the legacy reader takes the log: its titles have the legacy roles and its first
// reading's date and time texts the legacy shape. A file that cannot be opened goes to the
// legacy reader too, which says so as it always did.
bool legacy_log(const std::string& file, const std::string& species) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return true;
    std::string title, row;
    auto next_line = [&](std::string& line) {
        while (std::getline(in, line)) {
            while (!line.empty() && line.back() == '\r')
                line.pop_back();
            // A lone CR ends a line too: the first of them does here.
            line = line.substr(0, line.find('\r'));
            if (line.find_first_not_of(" \t") != std::string::npos) return true;
        }
        return false;
    };
    if (!next_line(title)) return true;
    const std::vector<std::string> titles = legacy_fields(title);
    int species_col = -1, date = -1, time = -1, stamp = -1;
    for (int i = 0; i < static_cast<int>(titles.size()); ++i) {
        const std::string& t = titles[i];
        if (t == species)
            species_col = i;
        else if (t == "Date" || t == "Date local (yyyy/MM/dd)")
            date = i;
        else if (t == "Start Time" || t == "Time local (hh:mm:ss)")
            time = i;
        else if (t == "TimeStamp")
            stamp = i;
    }
    if (species_col < 0 || (stamp < 0 && (date < 0 || time < 0))) return false;
    if (!next_line(row)) return true;
    const std::vector<std::string> cells = legacy_fields(row);
    auto cell = [&](int c) {
        return c < static_cast<int>(cells.size()) ? std::string_view(cells[c]) : "";
    };
    if (stamp >= 0) return legacy_shape(cell(stamp));
    return legacy_shape(cell(date)) && legacy_shape(cell(time));
}

}  // namespace

bool legacy_run(const LogRequest& request) {
    const bool options = request.titles.time || request.titles.date || request.date_order ||
                         request.status || request.tz;
    return !options && request.legacy_track;
}

bool takes_legacy_reader(const LogRequest& request) {
    return legacy_run(request) && legacy_log(request.file, request.species);
}

std::unique_ptr<LogReader> open_log_reader(const LogRequest& request) {
    if (takes_legacy_reader(request)) return std::make_unique<LegacyLogReader>(request);
    return std::make_unique<ModernLogReader>(request);
}

}  // namespace tool
