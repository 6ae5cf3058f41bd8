// One pass over the bytes with a small state machine: a quote opens a quoted cell only at the
// start of a cell, as RFC 4180 has it; a stray quote inside a bare cell is kept as text, since
// instrument exports write inch marks and such there. A blank line is skipped rather than read
// as a record of one empty cell, so a log with an empty line at its end keeps its row count.
#include "text/csv.h"

#include <algorithm>

#include "text/trim.h"

namespace text {

std::string csv_field(std::string_view cell) {
    const bool padded = !cell.empty() && (cell.front() == ' ' || cell.back() == ' ');
    if (!padded && cell.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(cell);
    std::string quoted = "\"";
    for (const char c : cell) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string csv_line(const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) line += ',';
        line += csv_field(cells[i]);
    }
    return line + "\n";
}

std::string_view without_bom(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return text;
}

CsvReader::CsvReader(std::string_view text, char delimiter)
    : text_(without_bom(text)), delimiter_(delimiter), first_fill_(false) {
    ends_[static_cast<unsigned char>(delimiter)] = true;
    ends_['\n'] = ends_['\r'] = true;
}

CsvReader::CsvReader(CsvSource source, char delimiter, bool from_file_start)
    : delimiter_(delimiter),
      source_(std::move(source)),
      final_(false),
      first_fill_(from_file_start) {
    ends_[static_cast<unsigned char>(delimiter)] = true;
    ends_['\n'] = ends_['\r'] = true;
}

namespace {

// What a streamed log is read in: large enough that a record rarely straddles two reads.
constexpr std::size_t kChunk = std::size_t{1} << 20;

}  // namespace

bool CsvReader::refill() {
    buffer_.erase(0, pos_);
    pos_ = 0;
    // A record longer than a read doubles what is read next, so reading it again from its start
    // after each read costs no more than twice its length in all.
    const std::size_t kept = buffer_.size();
    const std::size_t want = std::max(kChunk, kept);
    buffer_.resize(kept + want);
    std::size_t got = 0;
    while (got < want) {
        const std::size_t n = source_(buffer_.data() + kept + got, want - got);
        if (n == 0) {
            final_ = true;
            break;
        }
        got += n;
    }
    buffer_.resize(kept + got);
    if (first_fill_ && (buffer_.size() >= 3 || final_)) {
        first_fill_ = false;
        if (without_bom(buffer_).size() != buffer_.size()) buffer_.erase(0, 3);
    }
    text_ = buffer_;
    return got > 0;
}

CsvReader::Parse CsvReader::parse(CsvRow& row) {
    std::vector<std::string_view>& cells = row.cells;
    const std::size_t size = text_.size();
    if (pos_ >= size || first_fill_) return final_ && !first_fill_ ? Parse::end : Parse::more;
    row.line = line_;
    row.quoted_cells_.clear();
    const std::size_t start = pos_;
    const std::int64_t start_line = line_;
    // The text held ends inside this record: it is read again from its start once more is held.
    auto more = [&] {
        pos_ = start;
        line_ = start_line;
        return Parse::more;
    };
    std::size_t n = 0;
    auto too_long = [&](std::size_t cell_size) {
        if (cell_size > kCsvFieldLimit)
            throw CsvError("a cell longer than " + std::to_string(kCsvFieldLimit / 1024) + " KiB",
                           row.line);
        if (pos_ - start > kCsvLineLimit)
            throw CsvError(
                "a line longer than " + std::to_string(kCsvLineLimit / (1024 * 1024)) + " MiB",
                row.line);
    };
    // The end of the bare text from pos_: the delimiter, a line end or the end of the text,
    // searched no further than a cell may reach.
    auto bare_end = [&] {
        std::size_t end = pos_;
        const std::size_t stop = std::min(size, pos_ + kCsvFieldLimit + 1);
        while (end < stop && !ends_[static_cast<unsigned char>(text_[end])])
            ++end;
        return end;
    };
    while (true) {
        if (n == kCsvColumnLimit)
            throw CsvError("more than " + std::to_string(kCsvColumnLimit) + " columns", row.line);
        if (n == cells.size()) cells.emplace_back();
        if (pos_ < size && text_[pos_] == '"') {
            const std::size_t k = row.quoted_cells_.size();
            if (k == row.unquoted_.size()) row.unquoted_.emplace_back();
            std::string& cell = row.unquoted_[k];
            cell.clear();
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
                too_long(cell.size());
                if (q == std::string_view::npos) {
                    if (!final_) return more();
                    throw CsvError("a quoted cell that never closes", row.line);
                }
                ++pos_;
                if (pos_ == size && !final_) return more();  // a doubled quote may follow
                if (pos_ < size && text_[pos_] == '"') {
                    cell += '"';
                    ++pos_;
                    continue;
                }
                break;
            }
            // What follows the closing quote before the delimiter belongs to the cell.
            const std::size_t end = bare_end();
            if (end == size && !final_) return more();
            cell.append(text_.data() + pos_, end - pos_);
            pos_ = end;
            too_long(cell.size());
            // Its view is taken once the record is whole: the copies may still move.
            row.quoted_cells_.emplace_back(n, k);
        } else {
            const std::size_t end = bare_end();
            if (end == size && !final_) return more();
            cells[n] = text_.substr(pos_, end - pos_);
            pos_ = end;
            too_long(cells[n].size());
        }
        ++n;
        if (pos_ < size && text_[pos_] == delimiter_) {
            ++pos_;
            continue;
        }
        if (pos_ < size) {
            // A CR that ends the text held may be the first half of a CR LF.
            if (text_[pos_] == '\r' && pos_ + 1 == size && !final_) return more();
            pos_ += text_[pos_] == '\r' && pos_ + 1 < size && text_[pos_ + 1] == '\n' ? 2 : 1;
            ++line_;
        }
        break;
    }
    cells.resize(n);
    for (const auto& [cell, k] : row.quoted_cells_)
        cells[cell] = row.unquoted_[k];
    if (n == 1 && row.quoted_cells_.empty() && blank_or_tabs(cells[0])) return Parse::blank;
    return Parse::record;
}

bool CsvReader::next(CsvRow& row) {
    for (;;) {
        switch (parse(row)) {
            case Parse::record:
                return true;
            case Parse::blank:
                continue;
            case Parse::end:
                return false;
            case Parse::more:
                refill();
                continue;
        }
    }
}

bool CsvReader::next(CsvRecord& record) {
    if (!next(row_)) return false;
    record.line = row_.line;
    record.cells.assign(row_.cells.begin(), row_.cells.end());
    return true;
}

}  // namespace text
