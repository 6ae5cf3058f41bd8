// One pass over the bytes with a small state machine: a quote opens a quoted cell only at the
// start of a cell, as RFC 4180 has it; a stray quote inside a bare cell is kept as text, since
// instrument exports write inch marks and such there. A blank line is skipped rather than read
// as a record of one empty cell, so a log with an empty line at its end keeps its row count.
#include "text/csv.h"

#include <algorithm>

namespace text {

std::string_view without_bom(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return text;
}

CsvReader::CsvReader(std::string_view text, char delimiter)
    : text_(without_bom(text)), delimiter_(delimiter) {}

namespace {

bool blank(const std::string& cell) {
    return cell.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

bool CsvReader::next(CsvRecord& record) {
    std::vector<std::string>& cells = record.cells;
    const std::size_t size = text_.size();
    while (pos_ < size) {
        record.line = line_;
        const std::size_t start = pos_;
        std::size_t n = 0;
        bool quoted_any = false;
        auto too_long = [&](const std::string& cell) {
            if (cell.size() > kCsvFieldLimit)
                throw CsvError(
                    "a cell longer than " + std::to_string(kCsvFieldLimit / 1024) + " KiB",
                    record.line);
            if (pos_ - start > kCsvLineLimit)
                throw CsvError(
                    "a line longer than " + std::to_string(kCsvLineLimit / (1024 * 1024)) + " MiB",
                    record.line);
        };
        while (true) {
            if (n == kCsvColumnLimit)
                throw CsvError("more than " + std::to_string(kCsvColumnLimit) + " columns",
                               record.line);
            if (n == cells.size()) cells.emplace_back();
            std::string& cell = cells[n++];
            cell.clear();
            if (pos_ < size && text_[pos_] == '"') {
                quoted_any = true;
                ++pos_;
                while (true) {
                    // Searched no further than a cell may reach, so an unclosed quote in a
                    // large file costs one cell's length, not the file's.
                    const std::size_t room = kCsvFieldLimit + 1 - cell.size();
                    const std::size_t window = std::min(size - pos_, room);
                    const std::size_t q = text_.substr(pos_, window).find('"');
                    const std::size_t end = q == std::string_view::npos ? pos_ + window : pos_ + q;
                    // Line ends inside a quoted cell are part of it and still count as lines,
                    // so later messages name the right line.
                    for (std::size_t i = pos_; i < end; ++i)
                        if (text_[i] == '\n' ||
                            (text_[i] == '\r' && !(i + 1 < size && text_[i + 1] == '\n')))
                            ++line_;
                    cell.append(text_.data() + pos_, end - pos_);
                    pos_ = end;
                    too_long(cell);
                    if (q == std::string_view::npos)
                        throw CsvError("a quoted cell that never closes", record.line);
                    ++pos_;
                    if (pos_ < size && text_[pos_] == '"') {
                        cell += '"';
                        ++pos_;
                        continue;
                    }
                    break;
                }
            }
            // A bare cell, or what follows a closing quote before the delimiter.
            std::size_t end = pos_;
            while (end < size && text_[end] != delimiter_ && text_[end] != '\n' &&
                   text_[end] != '\r' && end - pos_ <= kCsvFieldLimit)
                ++end;
            cell.append(text_.data() + pos_, end - pos_);
            pos_ = end;
            too_long(cell);
            if (pos_ < size && text_[pos_] == delimiter_) {
                ++pos_;
                continue;
            }
            if (pos_ < size) {
                pos_ += text_[pos_] == '\r' && pos_ + 1 < size && text_[pos_ + 1] == '\n' ? 2 : 1;
                ++line_;
            }
            break;
        }
        cells.resize(n);
        if (n == 1 && !quoted_any && blank(cells[0])) continue;
        return true;
    }
    return false;
}

}  // namespace text
