// The shape of a delimited log as exports write it: which of comma, semicolon and tab splits it,
// the header block above the first reading, and the columns that give each reading's time. The
// instrument log and the position log share it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/csv.h"
#include "tool/io/input_source.h"
#include "tool/readers/delimited/log_columns.h"

namespace tool {

struct LogLayout {
    char delimiter = ',';
    HeaderBlock header;                  // the rows above the first data row, the titles last
    std::vector<std::string> first_row;  // the first data row
    std::int64_t first_line = 0;         // its line in the file, from 1
    TimeColumns time;
};

// The layout of a log's text: the delimiter is the one of comma, semicolon and tab that splits
// the title row and the first data row (the first row whose time cell reads as a time) into
// equal counts of two or more, blank cells at the end of the longer aside (a row ending in its
// delimiter). nullopt when none does. Throws text::CsvError.
std::optional<LogLayout> find_log_layout(std::string_view text, const TimeTitles& titles);

// The same, found in as much of the file's first bytes as the search needs (the file is left to
// be read from its first byte); a header block that runs past kLayoutBytes counts as none.
inline constexpr std::size_t kLayoutBytes = std::size_t{32} << 20;
std::optional<LogLayout> find_log_layout(InputSource& file, const TimeTitles& titles);

// The records of the whole file from its first byte, streamed: a log of any length is read in
// bounded memory. A read that fails is a fatal error.
text::CsvReader stream_records(InputSource& file, char delimiter);

// When find_log_layout finds none because a delimiter that finds the first row with a time
// splits it into another count of cells than the titles: which rows, and how they differ.
std::optional<std::string> uneven_first_row(std::string_view text, const TimeTitles& titles);

// The decimal comma of a file split at semicolons or tabs, as spreadsheets in much of Europe
// write their numbers: a cell's one comma becomes a point, in place; a cell of two commas, or any
// cell of a file split at commas, is left as it is. A cell that also holds a point is left no
// number either way, as no number has two points. The readings and the positions of a log
// share this one rule.
void decimal_comma_to_point(std::span<char> cell, char delimiter);

// A reading's value: the number must fill its cell (blanks aside), a decimal comma read as above.
// The plain decimals instruments write (19.0, -3.25) are read by a way of their own.
std::optional<float> read_value(std::string_view cell, char delimiter);
// The same by the general reading alone: the reference the plain decimals' way must match.
std::optional<float> read_value_general(std::string_view cell, char delimiter);

// The cells of the first line split at the most common of comma, semicolon and tab: the titles
// a message shows when no layout is found.
std::vector<std::string> first_line_cells(std::string_view text);

}  // namespace tool
