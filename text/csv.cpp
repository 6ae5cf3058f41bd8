// One pass over the bytes with a small state machine: a quote opens a quoted cell only at the
// start of a cell, as RFC 4180 has it; a stray quote inside a bare cell is kept as text, since
// instrument exports write inch marks and such there. A blank line is skipped rather than read
// as a record of one empty cell, so a log with an empty line at its end keeps its row count.
#include "text/csv.h"

namespace text {

std::string_view without_bom(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return text;
}

CsvReader::CsvReader(std::string_view text, char delimiter)
    : text_(without_bom(text)), delimiter_(delimiter) {}

bool CsvReader::next(CsvRecord& record) {
    while (pos_ < text_.size()) {
        record.cells.clear();
        record.line = line_;
        const std::size_t start = pos_;
        std::string cell;
        bool quoted = false;      // inside a quoted cell
        bool was_quoted = false;  // the cell began with a quote
        bool ended = false;
        auto end_cell = [&] {
            if (record.cells.size() == kCsvColumnLimit)
                throw CsvError("more than " + std::to_string(kCsvColumnLimit) + " columns",
                               record.line);
            record.cells.push_back(std::move(cell));
            cell.clear();
            was_quoted = false;
        };
        while (pos_ < text_.size() && !ended) {
            if (pos_ - start >= kCsvLineLimit)
                throw CsvError(
                    "a line longer than " + std::to_string(kCsvLineLimit / (1024 * 1024)) + " MiB",
                    record.line);
            const char c = text_[pos_++];
            if (quoted) {
                if (c == '"') {
                    if (pos_ < text_.size() && text_[pos_] == '"') {
                        cell += '"';
                        ++pos_;
                    } else {
                        quoted = false;
                    }
                    continue;
                }
                // A line end inside a quoted cell is part of the cell; it still counts as a
                // line, so later messages name the right one.
                if (c == '\n' || (c == '\r' && !(pos_ < text_.size() && text_[pos_] == '\n')))
                    ++line_;
                cell += c;
            } else if (c == '"' && cell.empty() && !was_quoted) {
                quoted = was_quoted = true;
                continue;
            } else if (c == delimiter_) {
                end_cell();
                continue;
            } else if (c == '\r' || c == '\n') {
                if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
                ++line_;
                ended = true;
                continue;
            } else {
                cell += c;
            }
            if (cell.size() > kCsvFieldLimit)
                throw CsvError(
                    "a cell longer than " + std::to_string(kCsvFieldLimit / 1024) + " KiB",
                    record.line);
        }
        if (quoted) throw CsvError("a quoted cell that never closes", record.line);
        const bool blank = record.cells.empty() && !was_quoted &&
                           cell.find_first_not_of(" \t") == std::string::npos;
        if (blank) continue;
        end_cell();
        return true;
    }
    return false;
}

}  // namespace text
