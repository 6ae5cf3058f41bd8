// Measurement columns are told from what the header block and the cells say of them, never from
// their place in the file: exports put their time, position and counter columns anywhere.
#include "tool/readers/delimited/measurement_columns.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "text/lower.h"
#include "text/trim.h"
#include "tool/survey/survey.h"

namespace tool {
namespace {

// The titles a position log's columns take (as the position log reader finds them).
constexpr std::string_view kPositionTitles[] = {
    "Latitude", "Lat", "Longitude", "Lon", "Lng", "Long", "Altitude", "Alt", "Elevation", "Ele"};

bool names_a_position(std::string_view cell) {
    for (const std::string_view title : kPositionTitles)
        if (title_match(cell, title) != 0) return true;
    return false;
}

bool blank(const std::vector<std::string>& row, std::size_t col) {
    return col >= row.size() || text::blank_or_tabs(row[col]);
}

// A title without the number a sensor export puts before it: "2:Measurement_Value" reads
// "measurement_value", so titles that differ only in it are found alike.
std::string without_number(std::string_view title) {
    const std::string lowered = text::lowered(text::without_blanks(title));
    const std::size_t at = lowered.find_first_not_of("0123456789:_-. ");
    return at == std::string::npos ? "" : lowered.substr(at);
}

// A name as a species is written: without a unit in brackets at its end ("NO2 (ppb)" is the
// species NO2, as a surveyor asks for it), cut to the species' 32 characters.
std::string species_width(std::string_view name) {
    name = text::without_blanks(name);
    if (!title_unit(name).empty())
        name = text::without_blanks(name.substr(0, name.rfind(name.back() == ')' ? '(' : '[')));
    return std::string(text::without_blanks(name.substr(0, kSpeciesWidth)));
}

}  // namespace

std::vector<bool> non_measurement_columns(const HeaderBlock& header, const TimeColumns& time,
                                          int status) {
    const std::vector<std::string>& titles = header.back();
    std::vector<bool> excluded(titles.size(), false);
    for (std::size_t col = 0; col < titles.size(); ++col) {
        const int c = static_cast<int>(col);
        excluded[col] = c == time.time || c == time.date || c == status;
        for (const auto& row : header)
            if (col < row.size() && names_a_position(row[col])) excluded[col] = true;
    }
    return excluded;
}

std::vector<int> header_named_columns(const HeaderBlock& header,
                                      const std::vector<bool>& excluded) {
    if (header.size() < 2) return {};
    const std::size_t above = header.size() - 1;
    const auto named = [&](std::size_t col) {
        for (std::size_t r = 0; r < above; ++r)
            if (!blank(header[r], col)) return true;
        return false;
    };
    bool labels = true;
    for (std::size_t r = 0; r < above; ++r)
        labels = labels && !blank(header[r], 0);
    std::vector<int> columns;
    for (std::size_t col = labels ? 1 : 0; col < excluded.size(); ++col)
        if (!excluded[col] && named(col)) columns.push_back(static_cast<int>(col));
    return columns;
}

void ColumnTally::cell(std::optional<float> value) {
    ++rows_;
    if (!value) {
        counting_ = false;
        return;
    }
    ++numbers_;
    const double v = *value;
    if (counting_ && (v != std::floor(v) || (rows_ > 1 && v != last_ + 1))) counting_ = false;
    if (rows_ == 1) first_ = v;
    last_ = v;
}

void ColumnTally::then(const ColumnTally& later) {
    if (later.rows_ == 0) return;
    if (rows_ == 0) {
        *this = later;
        return;
    }
    // The later rows still count on from these only when their first cell is one above the
    // last here; a cell that was no number has already ended its side's count.
    counting_ = counting_ && later.counting_ && later.first_ == last_ + 1;
    rows_ += later.rows_;
    numbers_ += later.numbers_;
    last_ = later.last_;
}

bool ColumnTally::measurement() const {
    // A single row counts nothing yet: its one number may be a reading.
    const bool row_counter = counting_ && rows_ > 1;
    return !row_counter && numbers_ * 10 >= rows_ * 9 && numbers_ > 0;
}

std::vector<MeasurementColumn> measurement_names(const HeaderBlock& header,
                                                 const std::vector<int>& columns) {
    const std::vector<std::string>& titles = header.back();
    const auto title = [&](int col) {
        return col < static_cast<int>(titles.size()) ? titles[static_cast<std::size_t>(col)]
                                                     : std::string();
    };
    // The titles that some other column's title reads alike once numbers go.
    std::vector<bool> generic(columns.size(), false);
    for (std::size_t a = 0; a < columns.size(); ++a)
        for (std::size_t b = 0; b < columns.size(); ++b)
            if (a != b && without_number(title(columns[a])) == without_number(title(columns[b])))
                generic[a] = true;
    std::optional<std::size_t> naming_row;
    for (std::size_t r = 0; r + 1 < header.size() && !naming_row; ++r) {
        std::set<std::string> seen;
        bool apart = true;
        for (std::size_t k = 0; k < columns.size() && apart; ++k) {
            if (!generic[k]) continue;
            const auto col = static_cast<std::size_t>(columns[k]);
            apart = !blank(header[r], col) &&
                    seen.insert(std::string(text::without_blanks(header[r][col]))).second;
        }
        if (apart) naming_row = r;
    }
    std::vector<MeasurementColumn> named;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        std::string name = title(columns[k]);
        if (generic[k] && naming_row)
            name = header[*naming_row][static_cast<std::size_t>(columns[k])];
        name = species_width(name);
        // A column without any title still needs a name for its maps.
        if (name.empty()) name = "column " + std::to_string(columns[k] + 1);
        named.push_back({columns[k], std::move(name)});
    }
    // Two columns of one name would write one set of files: the later takes its column's number.
    for (std::size_t k = 1; k < named.size(); ++k)
        for (std::size_t j = 0; j < k; ++j)
            if (text::lowered(named[j].name) == text::lowered(named[k].name)) {
                named[k].name += " " + std::to_string(named[k].column + 1);
                break;
            }
    return named;
}

}  // namespace tool
