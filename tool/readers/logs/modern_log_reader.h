// Reading instrument logs as instruments and spreadsheets write them: any of the common
// dialects and time forms, readings placed by their instant, and an account of every reading.
#pragma once

#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tool/readers/delimited/log_layout.h"
#include "tool/readers/delimited/measurement_columns.h"
#include "tool/readers/delimited/species_column.h"
#include "tool/readers/logs/legacy_log_reader.h"
#include "tool/readers/logs/log_reader.h"
#include "tool/readers/logs/reading_fates.h"

namespace text {
class CsvReader;
}

namespace tool {

class ModernLogReader : public LogReader {
  public:
    // Reads `source`, the log the run opened, or opens request.file itself when given none.
    explicit ModernLogReader(LogRequest request, std::unique_ptr<InputSource> source = nullptr);
    // A log none of whose titles this reader can use goes on to the legacy reader.
    bool legacy_form() override;
    void read_rows(Console& console) override;
    std::optional<LogSpan> span() const override;
    std::optional<bool> holds_instants() const override;
    void place_samples(const TrackStart& start, const std::optional<Instant>& start_instant,
                       SampleSeries& samples, Console& console) override;
    // A log none of whose readings falls within the track's own time (`cover`, before any crop)
    // is a stop that says so.
    FateReport fates(const SampleSeries& samples, const TrackPoints& points,
                     const TrackCover& cover) const override;
    LogFound found() const override;
    std::vector<TakenReading> taken_readings(const SampleSeries& samples) const override;
    std::string species_unit() const override { return unit_; }
    std::vector<std::string> species_names() const override;
    void select_species(std::size_t k, SampleSeries& samples, Console& console) override;

  private:
    struct Reading {
        // Nanoseconds since 1970 on the log's clock, as read month first, or day first where
        // month first gives no date (`no_month_first`). The day-first reading lies whole days
        // away, within the same year: `day_first_days` of them (kNoDay where that order gives
        // no date). Once placed, `at` is the reading's instant on the clock the track's start
        // is compared on. A full day's log holds 864000 of these: kept to 24 bytes, since the
        // list's pages, each first written here, are much of what reading a day costs.
        std::int64_t at = 0;
        std::int32_t line = 0;  // past 2^31 lines, the last that fits
        float value = 0;
        std::int32_t sample = 0;
        Fate fate = Fate::used;
        bool no_month_first = false;
        std::int16_t day_first_days = 0;
    };
    static constexpr std::int16_t kNoDay = std::numeric_limits<std::int16_t>::min();
    // A reading's time as read month first and day first (kNoTime where that order gives no
    // date), before it is placed.
    static std::int64_t month_first(const Reading& r);
    static std::int64_t day_first(const Reading& r);

    // What the rows' dates say of their order: whether any is open to both orders, has a first
    // or second piece above 12, or a day and month that differ.
    struct DateEvidence {
        bool open_order = false, above_12_first = false, above_12_second = false;
        bool open_and_unequal = false;
        void add(const DateEvidence& later);
    };
    // The readings of a stretch of rows, each species' values and tally, and their dates' order.
    struct Rows {
        std::vector<Reading> readings;
        std::vector<std::vector<float>> values;  // of each species of several_species_
        std::vector<std::vector<bool>> readable;
        std::vector<ColumnTally> tallies;
        DateEvidence dates;
        std::int64_t used = 0;  // readings kept for the samples
    };
    // A stretch of the file read beside the others: its rows, the line ends it holds, and the
    // fault it met.
    struct Stretch {
        Rows rows;
        std::int64_t lines = 0;
        std::exception_ptr fault;
    };

    // The layout and the species' column.
    void find_columns();
    void read_time(const std::vector<std::string_view>& cells, std::int64_t line, Reading& r,
                   DateEvidence& dates) const;
    // Room for `capacity` readings and each species' values.
    Rows empty_rows(std::size_t capacity) const;
    // The data rows `reader` gives, past the header block when it reads from the file's start.
    void read_stretch(text::CsvReader& reader, bool from_file_start, Rows& rows) const;
    Rows read_in_one_pass(std::size_t capacity);
    // The rows read in stretches side by side, joined in the file's order; nullopt when the log
    // is to be read in one pass (see modern_log_stretches.cpp).
    std::optional<Rows> read_in_stretches(std::size_t capacity) const;
    void read_stretch_at(std::size_t from, std::size_t to, bool from_file_start,
                         Stretch& stretch) const;
    void keep_rows(Rows rows);
    // The species' column, its unit and, when no column answers, the stop that says so.
    void find_species();
    // The column `wanted` names; past the legacy runs, one no column answers is a stop that names
    // the columns the surveyor may have meant.
    SpeciesColumn column_named(const std::string& wanted) const;
    // The unit of the species found in `column`: its title's, else a units row's.
    std::string unit_of(const ColumnFound& found, int column) const;
    // The species of a run of several: each of the list, or the measurement columns.
    void find_several_species();
    // After the rows of --all-species: the columns that hold numbers, named.
    void keep_measurements();
    void name_measurements();
    // The readings placed in time order, each species' values with them.
    void sort_several();
    // The readings' values and fates for species k.
    void give_species(std::size_t k);
    // The placed readings grouped into samples, as the legacy reader groups them.
    void group_samples(SampleSeries& samples, Console& console);
    DateOrder settle_order(std::int64_t track_start_ns) const;
    // Used when no reader can take the file: the legacy run's stop, then what was found.
    std::string diagnosis(std::string_view head) const;

    LogRequest request_;
    std::unique_ptr<InputSource> source_;
    std::optional<LogLayout> layout_;
    bool columns_sought_ = false;
    std::exception_ptr columns_fault_;  // met while seeking them, raised when the rows are read
    bool unusable_ = false;
    LegacyTally legacy_tally_;  // of the legacy reader, when it reads the log instead
    std::string text_diagnosis_;
    int species_ = -1, status_ = -1;
    ColumnFound species_found_;
    std::vector<NamedColumn> several_;  // the columns a looser match of the species names
    bool legacy_status_ = false;
    bool instants_ = false;
    DateEvidence dates_;
    DateOrder order_ = DateOrder::unknown;
    std::string unit_;
    std::vector<Reading> readings_;
    std::int64_t track_start_ns_ = 0;  // the start the readings were placed against
    bool placed_on_instants_ = false;  // placed as instants, else on the wall clock
    bool track_instants_ = false;      // whether the track's times are instants
    LogFound found_;                   // the form and columns, once the rows are read

    // A species of a run of several: its column, its name for the outputs, and each reading's
    // value in it, in the order the readings are held (the file's, then placed, the times').
    struct SeveralValues {
        int column = -1;
        std::string name;
        ColumnFound found;
        std::string unit;
        std::vector<float> values;
        std::vector<bool> readable;
        ColumnTally tally;  // for --all-species without a header block naming the columns
    };
    std::vector<SeveralValues> several_species_;
    bool by_numbers_ = false;  // --all-species finds its columns by their cells
    std::size_t given_ = 0;    // the species whose values the readings hold
};

}  // namespace tool
