// The header block ends where the readings begin, and the readings begin at the first row whose
// time cell reads as a time: a sensor export's upper rows (the sensor's name, its serial number,
// the units) never read as times, so they stay names of the columns below them.
#include "tool/readers/delimited/log_layout.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "text/csv.h"
#include "text/trim.h"
#include "tool/survey/errors.h"

namespace tool {
namespace {

// A header block longer than this is no header block: the file has no time column.
constexpr std::size_t kMaxHeaderRows = 200;

// Whether the titles and the first data row split alike: into two cells or more, as many in
// each, but for blank cells at the end of the longer. Spreadsheets and loggers end rows with
// the delimiter when their last cell is empty, or a title row with one for a column never used.
bool alike(const std::vector<std::string>& titles, const std::vector<std::string>& row) {
    const auto& longer = titles.size() >= row.size() ? titles : row;
    const std::size_t shorter = std::min(titles.size(), row.size());
    return shorter >= 2 && std::all_of(longer.begin() + static_cast<std::ptrdiff_t>(shorter),
                                       longer.end(), text::blank_or_tabs);
}

// The cells of a row but for the blank ones at its end.
std::size_t filled(const std::vector<std::string>& cells) {
    std::size_t n = cells.size();
    while (n > 0 && text::blank_or_tabs(cells[n - 1]))
        --n;
    return n;
}

std::string cells(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " cell" : " cells");
}

const char* delimiter_name(char delimiter) {
    return delimiter == ',' ? "commas" : delimiter == ';' ? "semicolons" : "tabs";
}

// The layout the delimiter gives; nullopt when it gives none. When it finds a first data row
// that does not split like the titles, `uneven` (when given) says so. `complete` says whether
// `text` is the whole file; when it is not and the search runs out of text before deciding,
// `undecided` is set.
std::optional<LogLayout> layout_with(std::string_view text, char delimiter,
                                     const TimeTitles& titles, bool complete, bool& undecided,
                                     std::string* uneven = nullptr) {
    text::CsvReader reader(text, delimiter);
    text::CsvRecord record;
    HeaderBlock header;
    std::int64_t title_line = 0;
    try {
        while (header.size() <= kMaxHeaderRows) {
            if (!reader.next(record)) {
                undecided = !complete;
                return std::nullopt;
            }
            if (!header.empty()) {
                const TimeColumns time = find_time_columns(header, record.cells, titles);
                if (time.kind != TimeKind::none) {
                    if (!alike(header.back(), record.cells)) {
                        if (uneven != nullptr && filled(header.back()) != filled(record.cells))
                            *uneven =
                                "split at " + std::string(delimiter_name(delimiter)) +
                                ", the first row with a time (line " + std::to_string(record.line) +
                                ") has " + cells(record.cells.size()) + " and the titles (line " +
                                std::to_string(title_line) + ") " + cells(header.back().size()) +
                                ": every row needs one cell under each title, no more (a "
                                "delimiter too many or too few?)";
                        return std::nullopt;
                    }
                    LogLayout layout;
                    layout.delimiter = delimiter;
                    layout.header = std::move(header);
                    layout.first_row = std::move(record.cells);
                    layout.first_line = record.line;
                    layout.time = time;
                    return layout;
                }
            }
            header.push_back(std::move(record.cells));
            title_line = record.line;
        }
    } catch (const text::CsvError&) {
        // A record cut where the text held ends (a quoted cell still open) is no fault yet.
        if (complete) throw;
        undecided = true;
    }
    return std::nullopt;
}

// The layout of `text`, or nullopt with `undecided` when the text is a part of the file too
// short to tell.
std::optional<LogLayout> layout_of(std::string_view text, const TimeTitles& titles, bool complete,
                                   bool& undecided) {
    for (const char delimiter : {',', ';', '\t'}) {
        bool short_text = false;
        auto layout = layout_with(text, delimiter, titles, complete, short_text);
        // An earlier delimiter that could still split the file goes before a later one.
        if (short_text) {
            undecided = true;
            return std::nullopt;
        }
        if (layout) return layout;
    }
    return std::nullopt;
}

}  // namespace

std::optional<LogLayout> find_log_layout(std::string_view text, const TimeTitles& titles) {
    bool undecided = false;
    return layout_of(text, titles, true, undecided);
}

std::optional<LogLayout> find_log_layout(InputSource& file, const TimeTitles& titles) {
    for (std::size_t n = std::size_t{1} << 20;; n = std::min(n * 4, kLayoutBytes)) {
        const std::string_view head = file.head(n);
        // Past kLayoutBytes the search decides on what it holds: a header block that long, or a
        // record past the line limit, is no log's.
        const bool final = file.head_is_whole(n) || n >= kLayoutBytes;
        // Only whole lines of a part: a record cut in the middle of a line would read as a
        // shorter one.
        std::string_view text = head;
        if (!final) {
            const std::size_t end = head.find_last_of("\r\n");
            text = end == std::string_view::npos ? std::string_view{} : head.substr(0, end + 1);
        }
        bool undecided = false;
        auto layout = layout_of(text, titles, final, undecided);
        if (!undecided) return layout;
    }
}

text::CsvReader stream_records(InputSource& file, char delimiter) {
    return text::CsvReader(
        [&file](char* into, std::size_t n) {
            const long got = file.read(into, n);
            if (got < 0) throw Fatal("cannot read " + file.name() + ": " + std::strerror(errno));
            return static_cast<std::size_t>(got);
        },
        delimiter);
}

std::optional<std::string> uneven_first_row(std::string_view text, const TimeTitles& titles) {
    for (const char delimiter : {',', ';', '\t'}) {
        std::string uneven;
        bool undecided = false;
        try {
            if (layout_with(text, delimiter, titles, true, undecided, &uneven)) return std::nullopt;
        } catch (const text::CsvError&) {
            continue;
        }
        if (!uneven.empty()) return uneven;
    }
    return std::nullopt;
}

void decimal_comma_to_point(std::span<char> cell, char delimiter) {
    if (delimiter == ',') return;
    char* const comma = static_cast<char*>(std::memchr(cell.data(), ',', cell.size()));
    if (comma == nullptr) return;
    const auto after = static_cast<std::size_t>(comma - cell.data()) + 1;
    if (std::memchr(comma + 1, ',', cell.size() - after) == nullptr) *comma = '.';
}

namespace {

// A plain decimal: a minus or none, one to seven digits in all, a point between them or none. Its
// digits as a whole number and the power of ten it is divided by are both exact in single
// precision, so one division rounds the value to the nearest float, as the general reading
// does; a day's log holds a few million such cells. nullopt for any other text.
std::optional<float> plain_decimal(std::string_view s) {
    constexpr float kTens[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
    std::size_t i = s.empty() || s[0] != '-' ? 0 : 1;
    const bool negative = i == 1;
    std::uint32_t digits = 0;
    int count = 0, before = 0, after = -1;  // after: digits past the point, -1 without one
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + static_cast<std::uint32_t>(c - '0');
            if (++count > 7) return std::nullopt;
            if (after < 0)
                ++before;
            else
                ++after;
        } else if (c == '.' && after < 0) {
            after = 0;
        } else {
            return std::nullopt;
        }
    }
    if (before == 0 || after == 0) return std::nullopt;
    const float value = static_cast<float>(digits) / kTens[after < 0 ? 0 : after];
    return negative ? -value : value;
}

}  // namespace

std::optional<float> read_value(std::string_view cell, char delimiter) {
    // A decimal comma is never plain: the general reading turns it into a point first.
    if (const auto plain = plain_decimal(text::without_blanks(cell))) return plain;
    return read_value_general(cell, delimiter);
}

std::optional<float> read_value_general(std::string_view cell, char delimiter) {
    cell = text::without_blanks(cell);
    if (!cell.empty() && cell.front() == '+') cell.remove_prefix(1);
    if (cell.empty() || cell.front() == '+' || cell.size() > 64) return std::nullopt;
    char number[65];
    std::memcpy(number, cell.data(), cell.size());
    decimal_comma_to_point({number, cell.size()}, delimiter);
    float value = 0;
    const auto [ptr, ec] = std::from_chars(number, number + cell.size(), value);
    if (ec != std::errc() || ptr != number + cell.size()) return std::nullopt;
    return value;
}

std::vector<std::string> first_line_cells(std::string_view text) {
    std::vector<std::string> best;
    for (const char delimiter : {',', ';', '\t'}) {
        try {
            text::CsvReader reader(text, delimiter);
            text::CsvRecord record;
            if (reader.next(record) && record.cells.size() > best.size()) best = record.cells;
        } catch (const text::CsvError&) {
        }
    }
    return best;
}

}  // namespace tool
