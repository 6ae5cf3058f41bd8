// Cutting a delimited log into records as spreadsheets and instrument exports write them: RFC
// 4180 quoting (doubled quotes, line breaks inside quoted cells), CR LF, LF or CR line ends, a
// byte-order mark at the start, blank lines skipped. The limits keep a file that is no log at
// all (one endless line, a quote that never closes) from filling the memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace text {

inline constexpr std::size_t kCsvFieldLimit = 64 * 1024;        // bytes of one cell
inline constexpr std::size_t kCsvLineLimit = 16 * 1024 * 1024;  // bytes of one record
inline constexpr std::size_t kCsvColumnLimit = 4096;            // cells of one record

// A record the reader refuses: past a limit, or a quoted cell still open at the end of the
// text. `problem` names the limit; the caller, who knows the file, adds its name.
struct CsvError : std::runtime_error {
    CsvError(const std::string& problem, std::int64_t line)
        : std::runtime_error(problem), line(line) {}
    std::int64_t line;  // the line the record began on, from 1
};

struct CsvRecord {
    std::vector<std::string> cells;  // unquoted
    std::int64_t line = 0;           // the line the record began on, from 1
};

// The same record as views, for reading a long log without copying its cells: a bare cell is
// a view into the text, a quoted cell a view into the row's own unquoted copy. The views hold
// until the next record is read into the row.
struct CsvRow {
    std::vector<std::string_view> cells;
    std::int64_t line = 0;

  private:
    friend class CsvReader;
    std::vector<std::string> unquoted_;                              // quoted cells' text
    std::vector<std::pair<std::size_t, std::size_t>> quoted_cells_;  // cell, its text
};

// Where a streamed log's bytes come from: fills at most `n` bytes at `into` and returns how many,
// 0 at the end. It reports its own errors by throwing.
using CsvSource = std::function<std::size_t(char* into, std::size_t n)>;

class CsvReader {
  public:
    // Reads records from the whole text of a file; a UTF-8 byte-order mark is skipped.
    CsvReader(std::string_view text, char delimiter);
    // Reads records as `source` hands out the file, holding only a record or a read's worth of
    // it at a time (more only for a record longer than that), so a log of any length is read
    // in bounded memory. A source that starts at a line start inside a file (a stretch of a log
    // read beside the others) has no byte-order mark to skip, and counts its lines from 1.
    CsvReader(CsvSource source, char delimiter, bool from_file_start = true);
    // The next record that is not a blank line; false at the end of the text.
    bool next(CsvRow& row);
    bool next(CsvRecord& record);
    // The line the next record would begin on; once next() is false, one past the line ends read.
    std::int64_t line() const { return line_; }

  private:
    enum class Parse { record, blank, more, end };
    // One record from pos_, or `more` when the text held ends inside it and the source has more.
    Parse parse(CsvRow& row);
    // Moves the unread text to the front of the buffer and appends the source's next bytes;
    // false when the source has no more.
    bool refill();

    std::string_view text_;
    std::size_t pos_ = 0;
    std::int64_t line_ = 1;
    char delimiter_;
    std::array<bool, 256> ends_{};  // the bytes that end a bare cell
    CsvRow row_;                    // for records read as copies
    CsvSource source_;              // empty when the whole text is given
    bool final_ = true;             // text_ holds the file's end
    bool first_fill_ = true;        // a byte-order mark may still stand at pos_
    std::string buffer_;            // a streamed file's text held
};

// A cell as a CSV file written for spreadsheets and data frames holds it: as it is, or in double
// quotes (a quote doubled) when it holds the comma, a quote, a line end or blanks at an end that
// a reader would drop.
std::string csv_field(std::string_view cell);

// The cells as one line of such a file, each as csv_field writes it, ended by LF.
std::string csv_line(const std::vector<std::string>& cells);

// The text without a leading UTF-8 byte-order mark.
std::string_view without_bom(std::string_view text);

}  // namespace text
