// The table of readings. Positions go out to 1e-7 degrees as in the GeoJSON, values as the
// shortest decimal that reads back to the same single-precision value. A day holds some ten
// readings for each track point: what a row shares with the rows of its point (the times and
// the position) and of its stretch (the smoothed value, class and sample) is written once, so a
// row costs its own value and line.
#include "tool/writers/readings_csv.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "text/csv.h"
#include "text/value_texts.h"
#include "text/write_number.h"
#include "tool/engine/survey_statistics.h"
#include "tool/io/output_file.h"
#include "tool/threads/blocks_in_order.h"
#include "tool/time/second_texts.h"
#include "tool/writers/placemarks.h"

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

void append_count(std::string& out, std::int64_t n) {
    char text[text::kFreeNumberChars];
    out.append(text, text::put_free_number(text, n));
    out += ',';
}

// A block's text, written row by row at its end: it grows a step at a time (the string keeps
// its room from block to block, and a step is filled as soon as it is made), and is cut to what
// was written once the block is done, so a row costs no more than its characters.
class BlockText {
  public:
    explicit BlockText(std::string& text) : text_(text) {
        text_.resize(kStep);
        end_ = text_.data();
    }
    // Where the next characters go, with room for n of them.
    char* room(std::size_t n) {
        const auto used = static_cast<std::size_t>(end_ - text_.data());
        if (text_.size() - used < n) {
            text_.resize(used + std::max(n, kStep));
            end_ = text_.data() + used;
        }
        return end_;
    }
    // The characters written end at `end`.
    void wrote(char* end) { end_ = end; }
    void finish() { text_.resize(static_cast<std::size_t>(end_ - text_.data())); }

  private:
    static constexpr std::size_t kStep = std::size_t{1} << 14;
    std::string& text_;
    char* end_;
};

// The rows of one species' table, each from the texts of its point and its stretch, kept while
// the readings stay on them.
class ReadingRows {
  public:
    explicit ReadingRows(const ReadingsTable& table)
        : table_(table),
          lined_(table.readings.lined()),
          species_(table.species_column ? text::csv_field(table.species) + "," : ""),
          values_(std::make_unique<text::ValueTexts>()),
          times_(table.clock, 1, table.points.point_count) {}

    void append(BlockText& out, const DrawnReading& d) {
        if (d.point != point_) point_text(d.point);
        if (d.stretch != stretch_) stretch_text(d.stretch);
        // The point's texts, then its value, its stretch's figures and its line.
        char* end = out.room(point_text_.padded.size() + kRowChars);
        end = point_text_.put(end);
        const float v = table_.readings.value[d.reading];
        if (std::isfinite(v)) end = values_->put(end, v);
        *end++ = ',';
        end = stretch_text_.put(end);
        if (lined_) end = put_line(end, d.reading);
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
        // Writes the text at `out`, where padded.size() characters may be written.
        char* put(char* out) const {
            for (std::size_t i = 0; i < size; i += kChunk)
                std::memcpy(out + i, padded.data() + i, kChunk);
            return out + size;
        }
    };

    // The text of reading r's line at `out`, where kFreeNumberChars characters may be written.
    // The reading after the last, on the next line, mostly adds one to the last digit.
    char* put_line(char* out, std::uint32_t r) {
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
        // The last digit is kept apart: a text read whole just after one of its characters was
        // changed waits for that change to land.
        std::memcpy(out, line_text_, sizeof line_text_);
        out[line_size_ - 1] = line_last_;
        return out + line_size_;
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
        if (table_.ahead != nullptr && table_.ahead->has_table_positions())
            t += table_.ahead->table_position(k);
        else
            append_table_position(t, table_.points, k, *values_);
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
    std::unique_ptr<text::ValueTexts> values_;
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

std::vector<std::string> readings_titles(bool species_column) {
    std::vector<std::string> titles;
    if (species_column) titles.emplace_back("species");
    for (const char* title : {"utc", "local_time", "longitude", "latitude", "altitude", "raw",
                              "smoothed", "class", "sample", "line"})
        titles.emplace_back(title);
    return titles;
}

void write_readings(const ReadingsTable& table, int threads,
                    const std::function<void(const std::string&)>& write, std::size_t block_rows) {
    const DrawnOrder order(table.readings, table.drawn);
    // A piece is a sample's run of readings, or a single reading of a log that was sorted: a
    // block takes as many pieces as hold about block_rows readings on average.
    const std::size_t pieces = order.pieces();
    const std::size_t per_block = std::max<std::size_t>(
        1, pieces * std::max<std::size_t>(block_rows, 1) / std::max<std::size_t>(order.size(), 1));
    const std::size_t blocks = (pieces + per_block - 1) / per_block;
    write_blocks_in_order(
        threads, blocks,
        [&](std::size_t block, std::string& text) {
            ReadingRows rows(table);
            BlockText out(text);
            const std::size_t first = block * per_block;
            order.visit(first, std::min(first + per_block, pieces),
                        [&](const DrawnReading& d) { rows.append(out, d); });
            out.finish();
        },
        write);
}

void append_readings(std::string& out, const ReadingsTable& table) {
    write_readings(table, 1, [&](const std::string& text) { out += text; });
}

void ReadingsCsvWriter::write(const SurveyRoute& route, OutputFile& file) const {
    const WriterRun& writer_run = run();
    const bool species_column = writer_run.measures.species_column;
    if (file.empty()) file.buffer() += text::csv_line(readings_titles(species_column));
    // Each block goes out as it is written, so a day of ten readings a second is never held
    // whole.
    write_readings({writer_run.species, species_column, writer_run.points,
                    writer_run.measures.samples.readings, route.samples, writer_run.clock,
                    writer_run.coordinate_lines},
                   writer_run.threads, [&](const std::string& text) { file.write_text(text); });
}

}  // namespace tool
