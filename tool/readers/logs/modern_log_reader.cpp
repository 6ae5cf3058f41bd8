// The modern log reader reads every row first and places the readings after, so that the date
// order of a log of small days and the zone of its wall-clock times can be settled against the
// track. Readings are placed by the same rule as in the legacy reader, so a log read by either
// gives the same samples.
#include "tool/readers/logs/modern_log_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "text/csv.h"
#include "text/lower.h"
#include "text/trim.h"
#include "tool/readers/delimited/species_column.h"
#include "tool/readers/logs/legacy_log_reader.h"
#include "tool/readers/logs/sample_grouping.h"
#include "tool/survey/errors.h"
#include "tool/survey/huge_pages.h"
#include "tool/time/durations.h"
#include "tool/time/input_clocks.h"
#include "tool/time/track_time.h"

namespace tool {
namespace {

constexpr std::int64_t kNoTime = std::numeric_limits<std::int64_t>::min();

std::int64_t wall_of(const TrackStart& s) {
    // The log's times are read from 1900 to 2200; a track start outside them (a header's
    // digits gone wrong) could not be compared with them, and would overflow nanoseconds.
    if (s.year < 1900 || s.year > 2200)
        throw Fatal("the track starts in the year " + std::to_string(s.year) +
                    ", outside 1900 to 2200, the years a log's times are read in");
    const std::chrono::year_month_day ymd{std::chrono::year{s.year},
                                          std::chrono::month{static_cast<unsigned>(s.month)},
                                          std::chrono::day{static_cast<unsigned>(s.day)}};
    const std::int64_t days = std::chrono::sys_days{ymd}.time_since_epoch().count();
    return days * kDayNs + (std::int64_t{s.hour} * 3600 + s.minute * 60 + s.second) * kSecondNs;
}

// The status rule of --status: an empty cell, 0, OK, or a text with "normal" but not
// "abnormal" passes.
bool status_passes(std::string_view cell) {
    const std::string s = text::lowered(text::without_blanks(cell));
    if (s.empty() || s == "0" || s == "ok") return true;
    return s.find("normal") != std::string::npos && s.find("abnormal") == std::string::npos;
}

// The reader counts nanoseconds since 1970 on either clock; the run's zone takes them typed.
std::optional<std::int64_t> instant_in(const RunZone& zone, std::int64_t wall_ns,
                                       std::optional<std::int64_t> previous = std::nullopt) {
    const auto at = zone.instant_after(
        WallClock{Nanoseconds{wall_ns}},
        previous ? std::optional(Instant{Nanoseconds{*previous}}) : std::nullopt);
    if (!at) return std::nullopt;
    return at->time_since_epoch().count();
}

// instant_in over a log's times in their order: the zone is looked up again only when a time
// leaves the stretch of steady offset the last look-up found, once or twice a day's log.
class WallToInstant {
  public:
    explicit WallToInstant(const RunZone& zone) : zone_(zone) {}
    std::optional<std::int64_t> operator()(std::int64_t wall_ns,
                                           std::optional<std::int64_t> previous) {
        const WallClock wall{Nanoseconds{wall_ns}};
        if (!steady_ || wall < steady_->first || wall >= steady_->last)
            steady_ = zone_.steady_stretch(wall);
        if (steady_) return wall_ns - steady_->offset.count();
        return instant_in(zone_, wall_ns, previous);
    }

  private:
    const RunZone& zone_;
    std::optional<RunZone::SteadyStretch> steady_;
};

}  // namespace

ModernLogReader::ModernLogReader(LogRequest request, std::unique_ptr<InputSource> source)
    : request_(std::move(request)),
      source_(source ? std::move(source) : std::make_unique<InputSource>(request_.file, true)) {}

void ModernLogReader::DateEvidence::add(const DateEvidence& later) {
    open_order = open_order || later.open_order;
    above_12_first = above_12_first || later.above_12_first;
    above_12_second = above_12_second || later.above_12_second;
    open_and_unequal = open_and_unequal || later.open_and_unequal;
}

void ModernLogReader::read_time(const std::vector<std::string_view>& cells, std::int64_t line,
                                Reading& r, DateEvidence& dates) const {
    const TimeColumns& tc = layout_->time;
    auto cell = [&](int c) -> std::string_view {
        return c >= 0 && c < static_cast<int>(cells.size()) ? cells[c] : std::string_view{};
    };
    const auto where = [&] { return request_.file + ", line " + std::to_string(line) + ": "; };
    if (tc.kind == TimeKind::epoch) {
        const auto ns = read_epoch(cell(tc.time));
        if (!ns)
            throw Fatal(where() + "\"" + std::string(cell(tc.time)) +
                        "\" in the epoch column is no Unix time of 10 digits (seconds) or 13 "
                        "(milliseconds); name the time column with --time-column=TITLE");
        r.at = *ns;
        return;
    }
    std::optional<TimeText> t = read_time_text(cell(tc.time));
    if (t && tc.kind == TimeKind::date_and_time) {
        const auto d = read_time_text(cell(tc.date));
        if (!d || !d->has_date)
            throw Fatal(where() + "the date \"" + std::string(cell(tc.date)) +
                        "\" is none of the accepted forms");
        t = joined(*d, *t);
    }
    const bool fits =
        t && t->has_time && (tc.kind == TimeKind::time_of_day ? !t->has_date : t->has_date);
    if (!fits)
        throw Fatal(where() + "the time \"" + std::string(cell(tc.time)) +
                    "\" is not of the form of the first row's; name the columns with "
                    "--time-column=TITLE and --date-column=TITLE");
    if (tc.instants && !t->offset_ns) t->offset_ns = 0;
    if (tc.kind == TimeKind::time_of_day) {
        r.at = t->time_of_day_ns - t->offset_ns.value_or(0);
        return;
    }
    if (t->order_open) {
        dates.open_order = true;
        dates.above_12_first = dates.above_12_first || t->first > 12;
        dates.above_12_second = dates.above_12_second || t->second > 12;
        dates.open_and_unequal = dates.open_and_unequal || t->first != t->second;
    }
    const auto mdy = time_of(*t, DateOrder::mdy);
    const auto dmy = t->order_open ? time_of(*t, DateOrder::dmy) : mdy;
    if (!mdy && !dmy) {
        const std::string_view date =
            tc.kind == TimeKind::date_and_time ? cell(tc.date) : cell(tc.time);
        throw Fatal(where() + "the date of \"" + std::string(date) + "\" " + time_refusal(*t));
    }
    // Both orders keep the year and the time of day: they differ by whole days, under a year's.
    r.no_month_first = !mdy;
    r.at = mdy ? *mdy : *dmy;
    r.day_first_days = dmy ? static_cast<std::int16_t>((*dmy - r.at) / kDayNs) : kNoDay;
}

std::int64_t ModernLogReader::month_first(const Reading& r) {
    return r.no_month_first ? kNoTime : r.at;
}

std::int64_t ModernLogReader::day_first(const Reading& r) {
    return r.day_first_days == kNoDay ? kNoTime : r.at + r.day_first_days * kDayNs;
}

// Found once, from the file's first bytes: before the run's first line when the run asks whether
// the log is one the legacy reader ends, else as the rows are read. A fault is met when the rows
// are read, in the run's order, wherever it was found.
void ModernLogReader::find_columns() {
    if (columns_sought_) return;
    columns_sought_ = true;
    try {
        try {
            layout_ = find_log_layout(*source_, request_.titles);
        } catch (const text::CsvError& e) {
            throw Fatal(request_.file + ", line " + std::to_string(e.line) + ": " + e.what() +
                        " (a limit of the log reader)");
        }
        if (layout_ && request_.several())
            find_several_species();
        else if (layout_)
            find_species();
    } catch (const Fatal&) {
        columns_fault_ = std::current_exception();
    } catch (const Stop&) {
        columns_fault_ = std::current_exception();
    }
}

bool ModernLogReader::legacy_form() {
    find_columns();
    // A list of species is never the legacy reader's: it keeps one column only.
    if (request_.several()) return false;
    return !columns_fault_ && (!layout_ || species_ < 0);
}

void ModernLogReader::read_rows(Console& console) {
    find_columns();
    if (columns_fault_) std::rethrow_exception(columns_fault_);
    if (request_.several() && !layout_)
        throw Stop("req index not found", diagnosis(source_->head(std::size_t{1} << 20)));
    if (!request_.several() && (!layout_ || species_ < 0)) {
        // Neither reader can use the file: the legacy reader ends the run as it always did,
        // and the diagnosis follows its stop. Nothing has been read past the file's first bytes,
        // so the legacy reader still reads it from its start.
        unusable_ = true;
        text_diagnosis_ = diagnosis(source_->head(std::size_t{1} << 20));
        return;
    }
    const LogLayout& layout = *layout_;
    if (species_found_.matches > 1 && !request_.several())
        console.warn("species " + request_.species + " names " +
                     std::to_string(species_found_.matches) +
                     " columns; the first is used: " + species_found_.title);
    for (const SeveralValues& species : several_species_)
        if (species.found.matches > 1)
            console.warn("species " + species.name + " names " +
                         std::to_string(species.found.matches) +
                         " columns; the first is used: " + species.found.title);
    const char* delimiter_name = layout.delimiter == ','   ? "comma"
                                 : layout.delimiter == ';' ? "semicolon"
                                                           : "tab";
    const auto title = [&](int col) {
        std::string name;
        for (const auto& row : layout.header)
            if (col >= 0 && col < static_cast<int>(row.size()) && !row[col].empty())
                name = row[col];
        return "\"" + name + "\"";
    };
    found_.form = std::string(delimiter_name) + " separated";
    if (layout.header.size() > 1)
        found_.form += ", titles under a header block of " +
                       std::to_string(layout.header.size() - 1) + " rows";
    if (layout.time.date >= 0) found_.columns = "date " + title(layout.time.date) + ", ";
    if (!request_.several())
        found_.columns += "time " + title(layout.time.time) + ", species " + title(species_);

    if (request_.status) {
        status_ = find_column(layout.header, *request_.status).column;
        if (status_ < 0)
            throw Fatal("--status=" + *request_.status + ": the log " + request_.file +
                        " has no column of that title");
    } else {
        status_ = find_column(layout.header, "Instrument Errors").column;
        legacy_status_ = status_ >= 0;
    }
    instants_ = layout.time.instants;

    // Room for a reading a line, judged from the file's size and its first data row, so that a
    // full day's log is not copied as the list grows. Rows after the first are often a digit or
    // two shorter (9.5 after 10.2): a list sized to the first row's length alone falls a few rows
    // short of a full day and is copied whole into one twice its size at the very end. A third
    // more room costs address space only, since pages never written are never held.
    std::size_t row_bytes = 1;
    for (const std::string& cell : layout.first_row)
        row_bytes += cell.size() + 1;
    const std::size_t capacity = source_->size_hint() / row_bytes * 4 / 3 + 16;
    std::optional<Rows> rows = read_in_stretches(capacity);
    if (!rows) rows = read_in_one_pass(capacity);
    keep_rows(std::move(*rows));

    if (request_.several()) {
        if (by_numbers_) keep_measurements();
        if (several_species_.empty()) {
            std::string titles = "  titles found:";
            for (const std::string& t : layout.header.back())
                titles += " \"" + t + "\"";
            throw Stop("no column of " + request_.file +
                           " holds measurements: past its time, position and status columns and "
                           "a row counter, none holds numbers in nine rows of ten; name the "
                           "species to map",
                       titles + "\r\n");
        }
        std::vector<std::string> names;
        for (const SeveralValues& species : several_species_)
            names.push_back(species.name);
        found_.columns += "time " + title(layout.time.time) + ", species " + listed(names);
        give_species(0);
    }

    if (request_.date_order)
        order_ = *request_.date_order;
    else if (!dates_.open_order || !dates_.open_and_unequal)
        order_ = DateOrder::mdy;  // no open date, or day and month alike: either order reads it
    else if (dates_.above_12_first && dates_.above_12_second)
        throw Fatal(request_.file +
                    ": dates with a first piece above 12 and dates with a second piece above 12; "
                    "give the order with --date-order=dmy|mdy|ymd");
    else if (dates_.above_12_first)
        order_ = DateOrder::dmy;
    else if (dates_.above_12_second)
        order_ = DateOrder::mdy;
    else if (layout.time.order == DateOrder::mdy || layout.time.order == DateOrder::dmy)
        order_ = layout.time.order;
}

ModernLogReader::Rows ModernLogReader::empty_rows(std::size_t capacity) const {
    Rows rows;
    rows.readings.reserve(capacity);
    prefer_huge_pages(rows.readings);
    rows.values.resize(several_species_.size());
    rows.readable.resize(several_species_.size());
    rows.tallies.resize(several_species_.size());
    for (std::size_t k = 0; k < several_species_.size(); ++k) {
        rows.values[k].reserve(capacity);
        prefer_huge_pages(rows.values[k]);
        rows.readable[k].reserve(capacity);
    }
    return rows;
}

ModernLogReader::Rows ModernLogReader::read_in_one_pass(std::size_t capacity) {
    Rows rows = empty_rows(capacity);
    // The log is streamed and its cells read as views into what is held: a full day's log is
    // never held whole, nor copied cell by cell.
    text::CsvReader reader = stream_records(*source_, layout_->delimiter);
    read_stretch(reader, true, rows);
    return rows;
}

void ModernLogReader::read_stretch(text::CsvReader& reader, bool from_file_start,
                                   Rows& rows) const {
    const LogLayout& layout = *layout_;
    text::CsvRow record;
    // The table's limit, met while reading: more accepted readings than its samples can average
    // end the run before the rest of a log of millions of rows is kept.
    const std::int64_t navg = std::max<std::int32_t>(request_.navg, 1);
    const std::int64_t most_used = std::int64_t{kMaxSamples} * navg;
    const std::int64_t most_rows = most_used + kMaxSamples;
    try {
        if (from_file_start) {
            // Past the header block, to the first data row.
            while (reader.next(record) && record.line < layout.first_line) {
            }
        } else if (!reader.next(record)) {
            return;
        }
        do {
            Reading r;
            r.line = static_cast<std::int32_t>(
                std::min<std::int64_t>(record.line, std::numeric_limits<std::int32_t>::max()));
            read_time(record.cells, record.line, r, rows.dates);
            const auto cell = [&](int column) {
                return column >= 0 && column < static_cast<int>(record.cells.size())
                           ? record.cells[column]
                           : std::string_view{};
            };
            if (status_ >= 0) {
                const std::string_view s = cell(status_);
                const bool passes =
                    legacy_status_ ? text::holds_any_case(s, "normal") : status_passes(s);
                if (!passes) r.fate = Fate::abnormal;
            }
            // Each species' value is kept whatever the status: the status drops the reading for
            // every species alike when they are mapped.
            for (std::size_t k = 0; k < several_species_.size(); ++k) {
                const std::optional<float> v =
                    read_value(cell(several_species_[k].column), layout.delimiter);
                rows.values[k].push_back(v.value_or(0.0f));
                rows.readable[k].push_back(v.has_value());
                if (by_numbers_) rows.tallies[k].cell(v);
            }
            if (r.fate == Fate::used && several_species_.empty()) {
                const auto v = read_value(cell(species_), layout.delimiter);
                if (v)
                    r.value = *v;
                else
                    r.fate = Fate::unreadable;
            }
            if (r.fate == Fate::used && ++rows.used > most_used)
                throw Fatal(request_.file + ", line " + std::to_string(record.line) +
                            ": more than " + std::to_string(kMaxSamples) +
                            " samples (ten readings a second for a day)");
            if (static_cast<std::int64_t>(rows.readings.size()) == most_rows)
                throw Fatal(request_.file + ", line " + std::to_string(record.line) +
                            ": more than " + std::to_string(most_rows) +
                            " rows, a day of samples and as many readings again that are "
                            "dropped; split the log");
            rows.readings.push_back(r);
        } while (reader.next(record));
    } catch (const text::CsvError& e) {
        throw Fatal(request_.file + ", line " + std::to_string(e.line) + ": " + e.what() +
                    " (a limit of the log reader)");
    }
}

void ModernLogReader::keep_rows(Rows rows) {
    readings_ = std::move(rows.readings);
    for (std::size_t k = 0; k < several_species_.size(); ++k) {
        several_species_[k].values = std::move(rows.values[k]);
        several_species_[k].readable = std::move(rows.readable[k]);
        several_species_[k].tally = rows.tallies[k];
    }
    dates_ = rows.dates;
}

void ModernLogReader::find_species() {
    const SpeciesColumn species = column_named(request_.species_argument);
    species_found_ = species.found;
    several_ = species.several;
    species_ = species.found.column;
    unit_ = unit_of(species.found, species_);
}

std::string ModernLogReader::unit_of(const ColumnFound& found, int column) const {
    // A unit in the title's brackets is the column's own; else a units row above may give one.
    if (found.level == 4) return std::string(title_unit(found.title));
    return header_unit(layout_->header, column);
}

SpeciesColumn ModernLogReader::column_named(const std::string& wanted) const {
    const HeaderBlock& header = layout_->header;
    SpeciesColumn species;
    if (request_.species_by_title)
        species.found = find_column(header, wanted);
    else
        species = find_species_column(header, wanted);
    if (species.found.column >= 0 || legacy_run(request_)) return species;
    // Past the legacy runs, which keep their stop, a species no column answers to ends the run
    // with the names the surveyor may have meant.
    if (!species.several.empty()) {
        std::vector<std::string> named;
        for (const NamedColumn& c : species.several)
            named.push_back("\"" + c.name + "\" (column " + std::to_string(c.column + 1) + ")");
        throw Stop("\"" + wanted + "\" names " + std::to_string(species.several.size()) +
                   " columns of " + request_.file + ": " + listed(named) +
                   "; give the one to map by its name in full");
    }
    const std::vector<std::string> closest = closest_names(header, wanted);
    std::string message = request_.file + " has no column named \"" + wanted + "\"";
    if (closest.size() == 1) message += "; the closest name is " + quoted_list(closest);
    if (closest.size() > 1) message += "; the closest names are " + quoted_list(closest);
    std::string titles = "  titles found:";
    for (const std::string& t : header.back())
        titles += " \"" + t + "\"";
    throw Stop(message, titles + "\r\n");
}

std::optional<LogSpan> ModernLogReader::span() const {
    if (unusable_ || readings_.empty() || order_ == DateOrder::unknown ||
        layout_->time.kind == TimeKind::time_of_day)
        return std::nullopt;
    LogSpan span;
    span.instants = instants_;
    span.first_ns = std::numeric_limits<std::int64_t>::max();
    span.last_ns = std::numeric_limits<std::int64_t>::min();
    const bool zoned = !instants_ && request_.zone.named();
    std::int64_t first_instant = span.first_ns, last_instant = span.last_ns;
    std::optional<std::int64_t> previous;
    WallToInstant instant_of(request_.zone);
    for (const Reading& r : readings_) {
        const std::int64_t t = order_ == DateOrder::dmy ? day_first(r) : month_first(r);
        if (t == kNoTime) continue;
        span.first_ns = std::min(span.first_ns, t);
        span.last_ns = std::max(span.last_ns, t);
        if (!zoned) continue;
        // As place_samples resolves them; a time the zone skips is refused there.
        if (const auto at = instant_of(t, previous)) {
            previous = *at;
            first_instant = std::min(first_instant, *at);
            last_instant = std::max(last_instant, *at);
        }
    }
    if (zoned && first_instant <= last_instant) {
        span.first_instant_ns = first_instant;
        span.last_instant_ns = last_instant;
    }
    return span;
}

std::optional<bool> ModernLogReader::holds_instants() const {
    if (unusable_ || !layout_) return std::nullopt;
    return instants_;
}

DateOrder ModernLogReader::settle_order(std::int64_t track_start_ns) const {
    // A track holds one day at most: the order that puts the readings inside that day is the
    // log's.
    auto inside = [&](bool read_day_first) {
        for (const Reading& r : readings_) {
            const std::int64_t t = read_day_first ? day_first(r) : month_first(r);
            if (t == kNoTime) return false;
            if (t >= track_start_ns && t < track_start_ns + kDayNs) return true;
        }
        return false;
    };
    const bool mdy = inside(false), dmy = inside(true);
    if (mdy != dmy) return mdy ? DateOrder::mdy : DateOrder::dmy;
    throw Fatal(request_.file + ": its dates read as day/month/year and as month/day/year alike (" +
                (mdy ? "both orders put readings inside the track"
                     : "neither order puts readings "
                       "inside the track") +
                "); give the order with --date-order=dmy|mdy|ymd");
}

void ModernLogReader::place_samples(const TrackStart& start,
                                    const std::optional<Instant>& start_instant,
                                    SampleSeries& samples, Console& console) {
    if (unusable_) {
        try {
            read_legacy_log(*source_, request_.species, request_.navg, start, samples, console,
                            &legacy_tally_, request_.legacy_rows);
        } catch (const Stop& stop) {
            throw Stop(stop.what(), stop.diagnosis + text_diagnosis_);
        }
        return;
    }
    // The run has kept the zone rule: instants and wall-clock times meet only in a zone it
    // names.
    const bool track_instants = start_instant.has_value();
    track_instants_ = track_instants;
    const RunZone& zone = request_.zone;

    // The track's start on the clock the readings are compared on, the instrument's lead
    // taken off: instants when either side has them, else the wall clock.
    std::int64_t start_ns = 0;
    if (track_instants)
        start_ns = start_instant->time_since_epoch().count() +
                   std::int64_t{request_.time_offset} * kSecondNs;
    else if (instants_)
        start_ns = instant_in(zone, wall_of(start) - std::int64_t{request_.time_offset} * kSecondNs)
                       .value_or(wall_of(start) - std::int64_t{request_.time_offset} * kSecondNs) +
                   std::int64_t{request_.time_offset} * kSecondNs;
    else
        start_ns = wall_of(start);
    track_start_ns_ = start_ns;
    placed_on_instants_ = instants_ || track_instants;

    // The start on the readings' own clock, for settling the date order and dating times of day.
    const std::int64_t log_clock_start =
        !instants_ && track_instants
            ? zone.wall_clock(Instant{Nanoseconds{start_ns}}).time_since_epoch().count()
            : start_ns;
    const bool of_day = layout_->time.kind == TimeKind::time_of_day;
    if (!of_day && order_ == DateOrder::unknown) order_ = settle_order(log_clock_start);

    // Each reading on the comparison clock. Times of day take the track's date, and the next
    // day once they run back by more than half a day (a survey across midnight).
    const std::int64_t midnight = log_clock_start - ((log_clock_start % kDayNs) + kDayNs) % kDayNs;
    std::int64_t day = 0;
    std::optional<std::int64_t> previous_of_day, previous;
    WallToInstant instant_of(zone);
    for (Reading& r : readings_) {
        std::int64_t t = order_ == DateOrder::dmy ? day_first(r) : month_first(r);
        if (of_day) {
            if (previous_of_day && t < *previous_of_day - kDayNs / 2) {
                day += kDayNs;
                // A track covers one day: a log of times of day that crosses midnight a few
                // hundred times is no survey of it.
                if (day > 400 * kDayNs)
                    throw Fatal(request_.file + ", line " + std::to_string(r.line) +
                                ": the times of day cross midnight more than 400 times; give the "
                                "date with --date-column=TITLE");
            }
            previous_of_day = t;
            t += midnight + day;
        }
        if (t == kNoTime)
            throw Fatal(request_.file + ", line " + std::to_string(r.line) +
                        ": the date does not exist in the order " +
                        (order_ == DateOrder::dmy ? "day/month/year" : "month/day/year"));
        if (!instants_ && track_instants) {
            const auto at = instant_of(t, previous);
            if (!at)
                throw Fatal(request_.file + ", line " + std::to_string(r.line) + ": " +
                            time_text(t) + " does not exist in " + zone.name() +
                            " (the hour skipped when daylight saving begins)");
            t = *at;
            previous = t;
        }
        r.at = t;
    }

    if (!std::is_sorted(readings_.begin(), readings_.end(),
                        [](const Reading& a, const Reading& b) { return a.at < b.at; })) {
        if (several_species_.empty())
            std::stable_sort(readings_.begin(), readings_.end(),
                             [](const Reading& a, const Reading& b) { return a.at < b.at; });
        else
            sort_several();
        console.note("trackhue: " + request_.file +
                     ": rows out of time order; the readings are placed in the order of their "
                     "times");
    }

    group_samples(samples, console);
}

void ModernLogReader::group_samples(SampleSeries& samples, Console& console) {
    // Grouped as the legacy reader groups them, each reading's offset in whole seconds.
    SampleGrouping grouping(samples, request_.navg);
    const std::int64_t start_second = floor_seconds(track_start_ns_);
    for (Reading& r : readings_) {
        grouping.place(static_cast<float>(floor_seconds(r.at) - start_second),
                       [&] { return request_.file + ", line " + std::to_string(r.line); });
        r.sample = grouping.open_sample();
        if (r.fate == Fate::used) grouping.add(r.value, r.line);
    }
    grouping.close(console);
}

FateReport ModernLogReader::fates(const SampleSeries& samples, const TrackPoints& points,
                                  const TrackCover& cover) const {
    if (unusable_) return {};
    // The track's own time on its own clock, and the readings' as read: placed, they stand on
    // the instrument's clock, and the track's start there is track_start_ns_.
    const std::int64_t lead = std::int64_t{request_.time_offset} * kSecondNs;
    InputSpans spans;
    spans.track_instants = track_instants_;
    spans.log_instants = instants_;
    spans.track_first_ns = track_start_ns_ - lead + cover.first_ns;
    spans.track_last_ns = track_start_ns_ - lead + cover.last_ns;
    spans.time_offset_s = request_.time_offset;
    if (!readings_.empty()) {
        // Placing sorted them by time.
        spans.log_first_ns = readings_.front().at;
        spans.log_last_ns = readings_.back().at;
        if (!spans_meet(spans)) throw inputs_apart(spans, request_.zone);
    }
    const auto shown = [&](std::int64_t ns) {
        return request_.zone.shown(ns, spans.on_instants());
    };

    const SampleFates sample_fates(samples, points);
    FateCounts counts;
    counts.rows = static_cast<std::int64_t>(readings_.size());
    counts.sample_count = samples.sample_count;
    const Reading* first_outside = nullptr;
    // The seconds that have readings, for the readings a second that fill each second's
    // stretch with one sample.
    std::int64_t seconds = 0;
    std::optional<std::int64_t> last;
    for (const Reading& r : readings_) {
        const Fate f = r.fate == Fate::used ? sample_fates.of(r.sample) : r.fate;
        ++counts.readings[static_cast<int>(f)];
        if ((f == Fate::before || f == Fate::after) && first_outside == nullptr) first_outside = &r;
        if (const std::int64_t second = floor_seconds(r.at); second != last) {
            ++seconds;
            last = second;
        }
    }
    for (std::int32_t k = 1; k <= samples.sample_count; ++k)
        ++counts.samples[static_cast<int>(sample_fates.of(k))];
    FateReport report{counts, {}};
    std::optional<FirstOutside> first;
    if (first_outside != nullptr)
        first = FirstOutside{first_outside->line, shown(first_outside->at)};
    std::optional<std::string> lining_up;
    if (const auto lead_s = lining_up_lead(spans))
        lining_up = "--time-offset=" + lead_text(*lead_s);
    const std::int64_t per_second =
        (counts.rows + seconds - 1) / std::max<std::int64_t>(seconds, 1);
    report.advice = fate_advice(counts, first, shown(spans.track_first_ns),
                                shown(spans.track_last_ns), per_second, lining_up);
    return report;
}

std::vector<TakenReading> ModernLogReader::taken_readings(const SampleSeries& samples) const {
    // A log read by the legacy reader after all keeps no list.
    if (unusable_) return LogReader::taken_readings(samples);
    // Each reading at its own second: a sample's start may be a dropped reading's, placed before
    // the reading the sample took.
    const std::int64_t start_second = floor_seconds(track_start_ns_);
    std::vector<TakenReading> taken;
    for (const Reading& r : readings_)
        if (r.fate == Fate::used && std::isfinite(r.value))
            taken.push_back({taken_second(floor_seconds(r.at) - start_second), r.value});
    return taken;
}

LogFound ModernLogReader::found() const {
    LogFound found = found_;
    if (unusable_) {
        found.form = "legacy CSV";
        found.rows = legacy_tally_.rows;
        return found;
    }
    found.instants = instants_;
    found.rows = static_cast<std::int64_t>(readings_.size());
    if (readings_.empty()) return found;
    // Placed, the readings are in time order, on the clock they were compared on.
    const auto placed = [&](std::int64_t ns) {
        if (placed_on_instants_) return request_.zone.iso(Instant{Nanoseconds{ns}});
        return iso_time(fields_at(std::chrono::floor<std::chrono::seconds>(
                            std::chrono::local_time<Nanoseconds>{Nanoseconds{ns}})),
                        0);
    };
    found.first = placed(readings_.front().at);
    found.last = placed(readings_.back().at);
    return found;
}

std::string ModernLogReader::diagnosis(std::string_view text) const {
    const std::vector<std::string> titles =
        layout_ ? layout_->header.back() : first_line_cells(text);
    std::string d = "trackhue: no reader can use the titles of " + request_.file + "\r\n";
    d += "  titles found:";
    for (const std::string& t : titles)
        d += " \"" + t + "\"";
    d += "\r\n  species asked for: \"" + request_.species_argument + "\"\r\n";
    if (!several_.empty()) {
        std::vector<std::string> names;
        for (const NamedColumn& c : several_)
            names.push_back(c.name);
        d += "  the species is part of several columns' names: " + quoted_list(names) + "\r\n";
    }
    // The names above the titles count too: a sensor app names its columns there.
    const std::vector<std::string> closest =
        closest_names(layout_ ? layout_->header : HeaderBlock{titles}, request_.species_argument);
    if (!closest.empty()) d += "  closest names: " + quoted_list(closest) + "\r\n";
    const std::optional<std::string> uneven =
        layout_ ? std::nullopt : uneven_first_row(text, request_.titles);
    if (uneven) {
        d += "  " + *uneven + "\r\n";
    } else if (!layout_) {
        d += "  no column titled Time, Timestamp, Date Time, DateTime, UTC, GMT, Epoch or Unix "
             "time (or Date and Time) holds a time in a form the tool reads:\r\n";
        for (const std::string& form : accepted_time_forms())
            d += "    " + form + "\r\n";
    }
    return d;
}

}  // namespace tool

namespace tool {

void ModernLogReader::find_several_species() {
    const HeaderBlock& header = layout_->header;
    if (!request_.all_species) {
        for (const SpeciesAsked& asked : request_.species_list) {
            const SpeciesColumn species = column_named(asked.argument);
            for (const SeveralValues& before : several_species_)
                if (before.column == species.found.column)
                    throw Fatal("the species " + before.name + " and " + asked.name +
                                " name the same column of " + request_.file + ", \"" +
                                species.found.title + "\": give it once");
            SeveralValues values;
            values.column = species.found.column;
            values.name = asked.name;
            values.found = species.found;
            values.unit = unit_of(species.found, values.column);
            several_species_.push_back(std::move(values));
        }
    } else {
        const int status =
            find_column(header, request_.status.value_or("Instrument Errors")).column;
        const std::vector<bool> excluded = non_measurement_columns(header, layout_->time, status);
        std::vector<int> columns = header_named_columns(header, excluded);
        // Without a header block that names them, every column may be one until its cells
        // are read.
        by_numbers_ = columns.empty();
        if (by_numbers_)
            for (std::size_t col = 0; col < excluded.size(); ++col)
                if (!excluded[col]) columns.push_back(static_cast<int>(col));
        const std::vector<std::string>& titles = header.back();
        for (const int col : columns) {
            SeveralValues values;
            values.column = col;
            const std::string& title = titles[static_cast<std::size_t>(col)];
            values.found = {col, title_unit(title).empty() ? 1 : 4, 1, title};
            values.unit = unit_of(values.found, col);
            several_species_.push_back(std::move(values));
        }
        if (!by_numbers_) name_measurements();
    }
    if (!several_species_.empty()) species_ = several_species_.front().column;
}

void ModernLogReader::name_measurements() {
    std::vector<int> columns;
    for (const SeveralValues& species : several_species_)
        columns.push_back(species.column);
    const std::vector<MeasurementColumn> named = measurement_names(layout_->header, columns);
    for (std::size_t k = 0; k < named.size(); ++k)
        several_species_[k].name = named[k].name;
}

void ModernLogReader::keep_measurements() {
    std::erase_if(several_species_,
                  [](const SeveralValues& species) { return !species.tally.measurement(); });
    name_measurements();
}

void ModernLogReader::sort_several() {
    // The readings and every species' values in the order of the readings' times, ties kept in
    // the file's order.
    std::vector<std::size_t> order(readings_.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return readings_[a].at < readings_[b].at;
    });
    const auto in_order = [&](auto& list) {
        std::remove_cvref_t<decltype(list)> sorted;
        sorted.reserve(list.size());
        for (const std::size_t i : order)
            sorted.push_back(list[i]);
        list = std::move(sorted);
    };
    in_order(readings_);
    for (SeveralValues& species : several_species_) {
        in_order(species.values);
        in_order(species.readable);
    }
}

void ModernLogReader::give_species(std::size_t k) {
    const SeveralValues& species = several_species_[k];
    for (std::size_t i = 0; i < readings_.size(); ++i) {
        Reading& r = readings_[i];
        if (r.fate != Fate::abnormal) r.fate = species.readable[i] ? Fate::used : Fate::unreadable;
        r.value = species.values[i];
    }
    species_ = species.column;
    species_found_ = species.found;
    unit_ = species.unit;
    given_ = k;
}

std::vector<std::string> ModernLogReader::species_names() const {
    std::vector<std::string> names;
    for (const SeveralValues& species : several_species_)
        names.push_back(species.name);
    return names;
}

void ModernLogReader::select_species(std::size_t k, SampleSeries& samples, Console& console) {
    if (k == given_) return;
    give_species(k);
    group_samples(samples, console);
}

}  // namespace tool
