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
#include <memory>

#include "text/csv.h"
#include "text/write_number.h"
#include "tool/engine/survey_statistics.h"
#include "tool/io/output_file.h"
#include "tool/threads/blocks_in_order.h"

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

// The texts of the readings' values, each written once: an instrument writes a few hundred
// values a day over and over, and a look in this table is a fraction of writing one.
class ValueTexts {
  public:
    // Writes the text of finite `v` at `out`; returns its end.
    char* put(char* out, float v) {
        const auto key = std::bit_cast<std::uint32_t>(v);
        Entry& e = entries_[(key * 2654435769u) >> (32 - kBits)];
        if (e.key != key) {
            e.key = key;
            e.size = static_cast<std::uint8_t>(text::put_free_number(e.text, v) - e.text);
        }
        return std::copy_n(e.text, e.size, out);
    }

  private:
    static constexpr int kBits = 12;
    struct Entry {
        std::uint32_t key = 0x7fc00001;  // a not-a-number, whose text is never asked
        std::uint8_t size = 0;
        char text[text::kFreeNumberChars];
    };
    std::array<Entry, std::size_t{1} << kBits> entries_;
};

// The rows of one species' table, each from the texts of its point and its stretch, kept while
// the readings stay on them.
class ReadingRows {
  public:
    explicit ReadingRows(const ReadingsTable& table)
        : table_(table),
          species_(table.species_column ? text::csv_field(table.species) + "," : ""),
          values_(std::make_unique<ValueTexts>()) {}

    void append(std::string& out, const DrawnReading& d) {
        if (d.point != point_) point_text(d.point);
        if (d.stretch != stretch_) stretch_text(d.stretch);
        out += point_text_;
        // The rest of the row: its value, its stretch's figures and its line.
        char row[text::kFreeNumberChars + kStretchChars + text::kFreeNumberChars + 2];
        char* end = row;
        const float v = table_.readings.value[d.reading];
        if (std::isfinite(v)) end = values_->put(end, v);
        *end++ = ',';
        end = std::copy(stretch_text_.begin(), stretch_text_.end(), end);
        if (table_.readings.lined()) end = text::put_free_number(end, line_of(d.reading));
        *end++ = '\n';
        out.append(row, end);
    }

  private:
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

    // A stretch's smoothed value, class and sample with their commas.
    static constexpr std::size_t kStretchChars = 3 * (text::kFreeNumberChars + 1);

    // The species, the times and the position of point k.
    void point_text(std::int32_t k) {
        point_ = k;
        point_text_.assign(species_);
        point_text_ += table_.clock.utc(k).value_or("");
        point_text_ += ',';
        point_text_ += table_.clock.with_offset(k);
        point_text_ += ',';
        append_degrees(point_text_, table_.points.xlon[k]);
        append_degrees(point_text_, table_.points.ylat[k]);
        append_value(point_text_, table_.points.zelev[k]);
    }
    // The smoothed value, class and sample of drawn stretch i.
    void stretch_text(std::uint32_t i) {
        stretch_ = i;
        const ClassifiedSample& s = table_.drawn[i];
        stretch_text_.clear();
        append_value(stretch_text_, s.smoothed);
        append_count(stretch_text_, s.colour_class);
        append_count(stretch_text_, s.sample);
    }

    const ReadingsTable& table_;
    const std::string species_;
    std::unique_ptr<ValueTexts> values_;
    std::int32_t point_ = -1;
    std::string point_text_;
    std::uint32_t stretch_ = UINT32_MAX;
    std::string stretch_text_;
    // The readings anchor_first_ .. anchor_end_ - 1 stand on consecutive lines from anchor_line_.
    std::uint32_t anchor_first_ = 0, anchor_end_ = 0;
    std::int32_t anchor_line_ = 0;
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
            const std::size_t first = block * per_block;
            order.visit(first, std::min(first + per_block, pieces),
                        [&](const DrawnReading& d) { rows.append(text, d); });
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
    // Each block goes out as the buffer fills, so a day of ten readings a second is never held
    // whole.
    write_readings({writer_run.species, species_column, writer_run.points,
                    writer_run.measures.samples.readings, route.samples, writer_run.clock},
                   writer_run.threads, [&](const std::string& text) {
                       file.buffer() += text;
                       file.flush_when_full();
                   });
}

}  // namespace tool
