// The table of readings. Positions go out to 1e-7 degrees as in the GeoJSON, values as the
// shortest decimal that reads back to the same single-precision value. A day holds some ten
// readings for each track point: what a row shares with the rows of its point (the times and
// the position) and of its stretch (the smoothed value, class and sample) is written once, so a
// row costs its own value and line.
#include "tool/writers/readings_csv.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "text/csv.h"
#include "text/value_texts.h"
#include "text/write_number.h"
#include "tool/engine/survey_statistics.h"
#include "tool/io/output_file.h"
#include "tool/threads/blocks_in_order.h"
#include "tool/threads/written_ahead.h"
#include "tool/time/second_texts.h"

namespace tool {
namespace {

void append_value(std::string& out, float v) {
    char text[text::kFreeNumberChars];
    if (std::isfinite(v)) out.append(text, text::put_free_number(text, v));
    out += ',';
}

void append_degrees(std::string& out, double v) {
    if (std::isfinite(v)) text::append_fixed_stripped(out, v, 24, 7);
    out += ',';
}

// The table's columns of point k's position, "longitude,latitude,altitude,", each empty when
// it is not a number; `altitudes` keeps the texts of the altitudes written before.
void append_table_position(std::string& out, const TrackPoints& points, std::int32_t k,
                           text::ValueTexts& altitudes) {
    append_degrees(out, points.xlon[k]);
    append_degrees(out, points.ylat[k]);
    // A track's altitudes repeat as its readings' values do: a few hundred in a day.
    const float altitude = points.zelev[k];
    if (std::isfinite(altitude)) {
        char text[text::kFreeNumberChars];
        out.append(text, altitudes.put(text, altitude));
    }
    out += ',';
}

void append_count(std::string& out, std::int64_t n) {
    char text[text::kFreeNumberChars];
    out.append(text, text::put_free_number(text, n));
    out += ',';
}

// A block's rows, written at its end. Its room grows without being filled first (a day's
// table is tens of megabytes, every character of it written by a row before it is read) and is
// kept from block to block.
class RowsText {
  public:
    void clear() { size_ = 0; }
    std::string_view view() const { return {room_.get(), size_}; }
    // Where the next characters go, with room for n of them.
    char* room(std::size_t n) {
        if (capacity_ - size_ < n) grow(n);
        return room_.get() + size_;
    }
    // The characters written end at `end`.
    void wrote(char* end) { size_ = static_cast<std::size_t>(end - room_.get()); }

  private:
    void grow(std::size_t n) {
        const std::size_t capacity = std::max({2 * capacity_, size_ + n, kFirstRoom});
        auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
        if (size_ > 0) std::memcpy(bigger.get(), room_.get(), size_);
        room_ = std::move(bigger);
        capacity_ = capacity;
    }
    static constexpr std::size_t kFirstRoom = std::size_t{1} << 16;
    std::unique_ptr<char[]> room_;
    std::size_t size_ = 0, capacity_ = 0;
};

// The rows of one species' table, each from the texts of its point and its stretch, kept while
// the readings stay on them.
class ReadingRows {
  public:
    // `values` keeps the texts of values written before, by this thread.
    ReadingRows(const ReadingsTable& table, text::ValueTexts& values)
        : table_(table),
          lined_(table.readings.lined()),
          species_(table.species_column ? text::csv_field(table.species) + "," : ""),
          values_(values),
          times_(table.clock, 1, table.points.point_count) {}

    void append(RowsText& out, const DrawnReading& d) {
        if (d.point != point_) point_text(d.point);
        if (d.stretch != stretch_) stretch_text(d.stretch);
        // What the row copies is looked up before its first character is written: a character
        // written through a pointer might be anything, and all of it would be read again.
        const float v = table_.readings.value[d.reading];
        const RowPart::View point = point_text_.view();
        const RowPart::View stretch = stretch_text_.view();
        const std::size_t line_size = lined_ ? step_line(d.reading) : 0;
        const char line_last = line_last_;
        // The point's texts, then its value, its stretch's figures and its line.
        char* end = out.room(point.padded + kRowChars);
        end = put(end, point);
        if (std::isfinite(v)) end = values_.put(end, v);
        *end++ = ',';
        end = put(end, stretch);
        if (line_size > 0) {
            // The last digit is kept apart: a text read whole just after one of its characters
            // was changed waits for that change to land.
            std::memcpy(end, line_text_, sizeof line_text_);
            end[line_size - 1] = line_last;
            end += line_size;
        }
        *end++ = '\n';
        out.wrote(end);
    }

  private:
    // A text kept to be copied into many rows: copied in whole chunks of kChunk characters,
    // which is quicker than a copy of any length, its end then cut back.
    struct RowPart {
        static constexpr std::size_t kChunk = 32;
        std::string padded;  // the text, then up to the next chunk
        std::size_t size = 0;
        void hold(const std::string& text) {
            size = text.size();
            padded.assign(text);
            padded.resize((size + kChunk - 1) / kChunk * kChunk);
        }
        // Where the text stands, its length and its padded length.
        struct View {
            const char* text;
            std::size_t size, padded;
        };
        View view() const { return {padded.data(), size, padded.size()}; }
    };
    // Writes a part's text at `out`, where its padded length may be written.
    static char* put(char* out, RowPart::View part) {
        for (std::size_t i = 0; i < part.size; i += RowPart::kChunk)
            std::memcpy(out + i, part.text + i, RowPart::kChunk);
        return out + part.size;
    }

    // Makes line_text_, but its last digit line_last_, the text of reading r's line, and
    // returns its length. The reading after the last, on the next line, mostly adds one to the
    // last digit.
    std::size_t step_line(std::uint32_t r) {
        if (line_known_ && r == line_reading_ + 1 && r < anchor_end_ && line_ >= 0 &&
            line_last_ != '9') {
            ++line_last_;
            ++line_;
        } else {
            line_ = line_of(r);
            line_size_ =
                static_cast<std::size_t>(text::put_free_number(line_text_, line_) - line_text_);
            line_last_ = line_text_[line_size_ - 1];
            line_known_ = true;
        }
        line_reading_ = r;
        return line_size_;
    }
    // The log's line of reading r, from the anchor of the reading before when r follows it.
    std::int64_t line_of(std::uint32_t r) {
        const SampleReadings& readings = table_.readings;
        if (!(r >= anchor_first_ && r < anchor_end_)) {
            const std::size_t a = readings.anchor_of(r);
            anchor_first_ = readings.line_anchors[a].reading;
            anchor_line_ = readings.line_anchors[a].line;
            anchor_end_ = a + 1 < readings.line_anchors.size()
                              ? readings.line_anchors[a + 1].reading
                              : static_cast<std::uint32_t>(readings.size());
        }
        return std::int64_t{anchor_line_} + (r - anchor_first_);
    }

    // A stretch's smoothed value, class and sample with their commas, padded; the most a row
    // writes after its point's text: its value, its stretch's text and its line.
    static constexpr std::size_t kStretchChars =
        (3 * (text::kFreeNumberChars + 1) + RowPart::kChunk - 1) / RowPart::kChunk *
        RowPart::kChunk;
    static constexpr std::size_t kRowChars =
        text::kFreeNumberChars + 1 + kStretchChars + text::kFreeNumberChars + 1;

    // The species, the times and the position of point k.
    void point_text(std::int32_t k) {
        point_ = k;
        std::string& t = scratch_;
        t.assign(species_);
        t += times_.utc(k);
        t += ',';
        t += times_.with_offset(k);
        t += ',';
        append_table_position(t, table_.points, k, values_);
        point_text_.hold(t);
    }
    // The smoothed value, class and sample of drawn stretch i.
    void stretch_text(std::uint32_t i) {
        stretch_ = i;
        const ClassifiedSample& s = table_.drawn[i];
        std::string& t = scratch_;
        t.clear();
        append_value(t, s.smoothed);
        append_count(t, s.colour_class);
        append_count(t, s.sample);
        stretch_text_.hold(t);
    }

    const ReadingsTable& table_;
    const bool lined_;
    const std::string species_;
    text::ValueTexts& values_;
    SecondTexts times_;
    std::string scratch_;
    std::int32_t point_ = -1;
    RowPart point_text_;
    std::uint32_t stretch_ = UINT32_MAX;
    RowPart stretch_text_;
    // The readings anchor_first_ .. anchor_end_ - 1 stand on consecutive lines from anchor_line_.
    std::uint32_t anchor_first_ = 0, anchor_end_ = 0;
    std::int32_t anchor_line_ = 0;
    // The line of reading line_reading_, once a line is written, and its text.
    bool line_known_ = false;
    std::uint32_t line_reading_ = 0;
    std::int64_t line_ = 0;
    char line_text_[text::kFreeNumberChars] = {'0'};  // but its last digit
    std::size_t line_size_ = 1;
    char line_last_ = '0';
};

}  // namespace

std::vector<std::string> readings_titles(bool species_column) {
    std::vector<std::string> titles;
    if (species_column) titles.emplace_back("species");
    for (const char* title : {"utc", "local_time", "longitude", "latitude", "altitude", "raw",
                              "smoothed", "class", "sample", "line"})
        titles.emplace_back(title);
    return titles;
}

namespace {

// How a table's rows fall into blocks: a piece is a sample's run of readings, or a single
// reading of a log that was sorted, and a block takes as many pieces as hold about block_rows of
// `rows` readings on average. Where the blocks part changes nothing of the text.
struct RowBlocks {
    RowBlocks(std::size_t pieces, std::size_t rows, std::size_t block_rows)
        : pieces(pieces),
          per_block(std::max<std::size_t>(
              1, pieces * std::max<std::size_t>(block_rows, 1) / std::max<std::size_t>(rows, 1))),
          count((pieces + per_block - 1) / per_block) {}
    std::size_t first(std::size_t block) const { return block * per_block; }
    std::size_t end(std::size_t block) const { return std::min(first(block) + per_block, pieces); }

    std::size_t pieces, per_block, count;
};

void format_block(const ReadingsTable& table, const DrawnOrder& order, const RowBlocks& blocks,
                  std::size_t block, text::ValueTexts& values, RowsText& text) {
    ReadingRows rows(table, values);
    order.visit(blocks.first(block), blocks.end(block),
                [&](const DrawnReading& d) { rows.append(text, d); });
}

// Blocks first .. blocks.count - 1, formatted on up to `threads` threads and written in order.
void write_blocks(const ReadingsTable& table, const DrawnOrder& order, const RowBlocks& blocks,
                  std::size_t first, int threads,
                  const std::function<void(std::string_view)>& write) {
    // The values' texts kept by each thread from block to block: a day's few hundred values
    // are worked out once a thread, not once a block.
    std::vector<std::unique_ptr<text::ValueTexts>> values(
        static_cast<std::size_t>(std::max(threads, 1)));
    write_blocks_in_order<RowsText>(
        threads, blocks.count - std::min(first, blocks.count),
        [&](int worker, std::size_t k, RowsText& text) {
            auto& mine = values[static_cast<std::size_t>(worker)];
            if (!mine) mine = std::make_unique<text::ValueTexts>();
            format_block(table, order, blocks, first + k, *mine, text);
        },
        [&](const RowsText& text) { write(text.view()); });
}

}  // namespace

void write_readings(const ReadingsTable& table, int threads,
                    const std::function<void(std::string_view)>& write, std::size_t block_rows) {
    const DrawnOrder order(table.readings, table.drawn);
    write_blocks(table, order, RowBlocks(order.pieces(), order.size(), block_rows), 0, threads,
                 write);
}

void append_readings(std::string& out, const ReadingsTable& table) {
    write_readings(table, 1, [&](std::string_view text) { out += text; });
}

// The table's rows written while the samples are still being classified, each block once every
// sample its readings belong to has been (samples come in order, so a later sample says an
// earlier one that never came was not drawn). Only for readings kept in time order, whose blocks
// are the kept runs whatever is drawn.
class ReadingsCsvWriter::RowsAhead {
  public:
    RowsAhead(ReadingsTable table, const ClassifiedSample* drawn, OutputFile& file,
              std::size_t block_rows)
        : table_(table),
          drawn_(drawn),
          file_(file),
          blocks_(table.readings.runs.size(), table.readings.size(), block_rows) {
        // The last sample each block's readings belong to: it must be classified first.
        needs_.reserve(blocks_.count);
        for (std::size_t b = 0; b < blocks_.count; ++b) {
            std::int32_t last = INT32_MIN;
            for (std::size_t run = blocks_.first(b); run < blocks_.end(b); ++run)
                last = std::max(last, table.readings.runs[run].sample);
            needs_.push_back(last);
        }
        ahead_.emplace(
            [this](std::size_t b, std::size_t count) {
                return b < blocks_.count && count > 0 && drawn_[count - 1].sample >= needs_[b];
            },
            [this](std::size_t b, std::size_t count) {
                ReadingsTable known = table_;
                known.drawn = {drawn_, count};
                const DrawnOrder order(known.readings, known.drawn, DrawnOrder::KeptInTimeOrder{});
                text_.clear();
                format_block(known, order, blocks_, b, *values_, text_);
                titles();
                file_.write_text(text_.view());
            });
    }

    // The helper, told of every drawn sample kept.
    WrittenAhead& helper() { return *ahead_; }

    // Stops writing ahead, throws what it met, and writes the blocks it left from the drawn
    // samples.
    void finish(std::span<const ClassifiedSample> drawn, int threads) {
        const std::size_t written = ahead_->stop();
        ReadingsTable table = table_;
        table.drawn = drawn;
        const DrawnOrder order(table.readings, drawn, DrawnOrder::KeptInTimeOrder{});
        if (written < blocks_.count) titles();
        write_blocks(table, order, blocks_, written, threads,
                     [&](std::string_view text) { file_.write_text(text); });
    }

  private:
    void titles() {
        if (file_.empty()) file_.buffer() += text::csv_line(readings_titles(table_.species_column));
    }

    const ReadingsTable table_;  // but its drawn stretches, which grow
    const ClassifiedSample* const drawn_;
    OutputFile& file_;
    const RowBlocks blocks_;
    std::vector<std::int32_t> needs_;
    RowsText text_;  // the helper's, with the texts of its values
    const std::unique_ptr<text::ValueTexts> values_ = std::make_unique<text::ValueTexts>();
    std::optional<WrittenAhead> ahead_;  // last: it stops before the rest goes
};

ReadingsCsvWriter::ReadingsCsvWriter(const WriterRun& run, Outputs::Id id) : RouteWriter(run, id) {
    const SampleReadings& readings = run.measures.samples.readings;
    // One thread writes as the single pass does; the kept samples must stand still while the
    // helper reads them, which they do while no more are kept than were set aside.
    if (run.threads < 2 || kept().capacity() == 0 || readings.runs.empty() ||
        !kept_in_time_order(readings))
        return;
    ahead_ = std::make_unique<RowsAhead>(table({}), kept().data(), run.outputs.file(id),
                                         kReadingsBlockRows);
    keep_for(ahead_->helper());
}

ReadingsCsvWriter::~ReadingsCsvWriter() = default;

ReadingsTable ReadingsCsvWriter::table(std::span<const ClassifiedSample> drawn) const {
    const WriterRun& writer_run = run();
    return {writer_run.species,
            writer_run.measures.species_column,
            writer_run.points,
            writer_run.measures.samples.readings,
            drawn,
            writer_run.clock};
}

void ReadingsCsvWriter::write(const SurveyRoute& route, OutputFile& file) const {
    if (ahead_) {
        ahead_->finish(route.samples, run().threads);
        return;
    }
    if (file.empty())
        file.buffer() += text::csv_line(readings_titles(run().measures.species_column));
    // Each block goes out as it is written, so a day of ten readings a second is never held
    // whole.
    write_readings(table(route.samples), run().threads,
                   [&](std::string_view text) { file.write_text(text); });
}

}  // namespace tool
