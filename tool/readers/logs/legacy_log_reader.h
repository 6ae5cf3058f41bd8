// Reading the instrument's log: find the columns by their titles, check every reading's date
// against the track's, drop abnormal and unreadable readings, average `navg` accepted readings
// into each sample and note when each sample began, in seconds after the track's start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/split.h"
#include "tool/io/console.h"
#include "tool/io/input_source.h"
#include "tool/readers/logs/log_reader.h"
#include "tool/survey/errors.h"
#include "tool/survey/survey.h"

namespace tool {

inline constexpr int kMaxPieces = 10;  // pieces of one date or time text

// A TimeStamp of plain digit groups, each ended by one of / - : _ . or a blank, such as
// 15/05/2024 13:04:05.2: its groups are exactly the pieces the splitter gives and each reads as
// the integer it spells, so a log of a million rows takes them directly. Returns the number of
// groups (their values in v, room for kMaxPieces), or 0 when the text has any other form.
int plain_stamp(std::string_view stamp, std::int32_t* v);

// The TimeStamp as the instruments write it, dd/mm/yyyy hh:mm:ss.f with a fraction of one to
// nine digits, each mark one of / - : _ . or a blank: read at fixed places, true with the six
// values day, month, year, hour, minute and second in v. False for any other text, which
// plain_stamp reads as before; where both read a text, they give the same values.
bool usual_stamp(std::string_view stamp, std::int32_t* v);

// A date column's mm/dd/yyyy or a time column's hh:mm:ss, each mark one of / - : _: read at
// fixed places, true with the three values in v, which are those its three pieces read as.
bool usual_date(std::string_view date, std::int32_t* v);
bool usual_time(std::string_view time, std::int32_t* v);

// How many data rows the legacy reader took and how many it dropped, for the summary.
struct LegacyTally {
    std::int64_t rows = 0, abnormal = 0, unreadable = 0, accepted = 0;
    // Data rows read the plain way.
    std::int64_t plain_rows = 0;
    // The earliest and latest reading, in seconds from the track's start, once a row is read.
    float earliest = 0, latest = 0;
    // The log line that gave sample k its start, to point at when readings miss the track.
    std::vector<std::int32_t> start_line;
};

// Reads the log `csv`, opened by the run (an input that could not be opened is reported after
// the log's first console line, as always), or the file of that name.
void read_legacy_log(InputSource& csv, std::string_view species, std::int32_t navg,
                     const TrackStart& start, SampleSeries& samples, Console& console,
                     LegacyTally* tally = nullptr, RowReading reading = RowReading::plain_first);
void read_legacy_log(const std::string& csv_name, std::string_view species, std::int32_t navg,
                     const TrackStart& start, SampleSeries& samples, Console& console,
                     LegacyTally* tally = nullptr, RowReading reading = RowReading::plain_first);

// The log in its first form: comma-separated, a title line, then one reading a line.
class LegacyLogReader : public LogReader {
  public:
    LegacyLogReader(LogRequest request, std::unique_ptr<InputSource> source)
        : request_(std::move(request)), source_(std::move(source)) {}
    bool legacy_form() override { return true; }
    void read_rows(Console&) override {}
    void place_samples(const TrackStart& start, const std::optional<Instant>&,
                       SampleSeries& samples, Console& console) override {
        start_ = start;
        read_legacy_log(*source_, request_.species, request_.navg, start, samples, console, &tally_,
                        request_.legacy_rows);
    }
    // A legacy track is never cropped: its points are all the time it covers.
    FateReport fates(const SampleSeries& samples, const TrackPoints& points,
                     const TrackCover& cover) const override;
    LogFound found() const override;

  private:
    LogRequest request_;
    std::unique_ptr<InputSource> source_;
    TrackStart start_;
    LegacyTally tally_;
};

}  // namespace tool
