// The survey's types: the run's tables (the track's start, its points, the instrument's samples
// and the shared field list), and the values that pass between the readers, the engine and the
// writers, so that none of them includes another's room to learn a type. The tables have fixed
// capacities, numbered from 1 like the points and samples they hold, created once per run and
// passed to the phases that need them.
//
// The names of the first version of this tool, which some console lines still print:
// start_second = iconc, sample_of_point = jconc, sample_count = icount, point_count = ncoord;
// text::split_fields = parse5.
#pragma once

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "text/split.h"
#include "tool/survey/huge_pages.h"

namespace tool {

inline constexpr std::int32_t kMaxPoints = 86400;    // one day at one point per second
inline constexpr std::int32_t kMaxSamples = 864000;  // ten readings per second of a day
inline constexpr int kNameWidth = 1024;
inline constexpr int kSpeciesWidth = 32;

// A fixed table of N zeros, set aside with calloc: the system hands out zeroed pages as they
// are first touched, so a short survey never pays for clearing a whole day's table.
template <typename T, std::size_t N>
class ZeroedArray {
  public:
    ZeroedArray() : data_(static_cast<T*>(std::calloc(N, sizeof(T)))) {
        if (data_ == nullptr) throw std::bad_alloc();
    }
    T& operator[](std::size_t i) { return data_.get()[i]; }
    const T& operator[](std::size_t i) const { return data_.get()[i]; }
    T* data() { return data_.get(); }
    const T* data() const { return data_.get(); }
    static constexpr std::size_t size() { return N; }
    void fill(T value) { std::fill(data(), data() + N, value); }
    // Entries first..last set to 0.
    void clear(std::size_t first, std::size_t last) {
        if (first <= last) std::fill(data() + first, data() + std::min(last, N - 1) + 1, T{});
    }

  private:
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    std::unique_ptr<T, Free> data_;
};

// Times as inputs give them: nanoseconds since 1970-01-01 00:00:00, either an instant (UTC) or
// a wall-clock time without a zone, counted as if it were UTC.
using Nanoseconds = std::chrono::nanoseconds;
using Instant = std::chrono::sys_time<Nanoseconds>;
using WallClock = std::chrono::local_time<Nanoseconds>;

struct TrackStart {
    // The start's date and time of day, on the clock the track was written in (legacy tracks),
    // or in the run's zone (tracks of instants).
    std::int32_t year = 0, month = 0, day = 0;
    std::int32_t hour = 0, minute = 0, second = 0;
};

struct TrackPoints {
    std::int32_t point_count = 0;
    // Entry 0 is unused: point n stands for second n after the track's start. Entries past
    // point_count are always 0: points are only ever written up to point_count, and clear() resets
    // them.
    ZeroedArray<double, kMaxPoints + 1> xlon;
    ZeroedArray<double, kMaxPoints + 1> ylat;
    ZeroedArray<float, kMaxPoints + 1> zelev;
    ZeroedArray<std::int32_t, kMaxPoints + 1> sample_of_point;  // sample of each point, 0 for none

    // Every entry 0 again, no point read.
    void clear() {
        const auto last = static_cast<std::size_t>(std::max(point_count, 0));
        xlon.clear(1, last);
        ylat.clear(1, last);
        zelev.clear(1, last);
        sample_of_point.clear(1, last);
        point_count = 0;
    }
};

// A column of values that only grows, kept in blocks of one large page (2 MiB): what it holds
// never moves, so a day's readings are kept without the copies of a doubling vector and without
// its tail of room set aside and never used, and each block takes one page fault where 4 KiB
// pages would take 512. The first block starts as 64 KiB of ordinary pages and is moved into a
// whole block only when it fills, so a short survey's column stays that small.
template <typename T>
class GrowingColumn {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>);
    static_assert(std::has_single_bit(sizeof(T)) && sizeof(T) <= 64 * 1024);

  public:
    static constexpr std::size_t kBlock = kHugePageBytes / sizeof(T);  // values a block
    static constexpr std::size_t kFirst = 64 * 1024 / sizeof(T);       // values the first takes

    void push_back(T v) {
        if (full()) [[unlikely]]
            add_block();
        *next_++ = v;
    }
    // Whether the next value needs room of a new block; push_in_room adds one when not.
    bool full() const { return next_ == end_; }
    void push_in_room(T v) { *next_++ = v; }

    T operator[](std::size_t i) const { return blocks_[i >> kShift].get()[i & (kBlock - 1)]; }
    std::size_t size() const {
        if (blocks_.empty()) return 0;
        return (blocks_.size() - 1) * kBlock +
               static_cast<std::size_t>(next_ - blocks_.back().get());
    }
    bool empty() const { return size() == 0; }
    // Nothing held, and the blocks given back.
    void clear() {
        blocks_.clear();
        next_ = end_ = nullptr;
    }

  private:
    static constexpr int kShift = std::countr_zero(kBlock);
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    using Block = std::unique_ptr<T, Free>;

    void add_block() {
        if (blocks_.empty()) {
            blocks_.push_back(allocated(std::malloc(kFirst * sizeof(T))));
            next_ = blocks_.back().get();
            end_ = next_ + kFirst;
            return;
        }
        Block whole = allocated(std::aligned_alloc(kHugePageBytes, kHugePageBytes));
        prefer_huge_pages(whole.get(), kHugePageBytes);
        T* const at = whole.get();
        if (blocks_.size() == 1 && end_ == blocks_.front().get() + kFirst) {
            // The first block, full at its first size, moves into a whole one.
            std::copy(blocks_.front().get(), next_, at);
            next_ = at + kFirst;
            blocks_.front() = std::move(whole);
        } else {
            blocks_.push_back(std::move(whole));
            next_ = at;
        }
        end_ = at + kBlock;
    }
    static Block allocated(void* p) {
        if (p == nullptr) throw std::bad_alloc();
        return Block(static_cast<T*>(p));
    }

    std::vector<Block> blocks_;
    T* next_ = nullptr;  // where the next value goes, in the last block
    T* end_ = nullptr;   // the end of the last block's room
};

// The readings behind the samples, one entry for each reading averaged into a sample, in the
// order they were added. A run keeps them only when it writes statistics or every reading, so a
// day's log costs nothing more otherwise; their lines in the log only for every reading. A day
// of ten readings a second keeps 864,000: each in 8 bytes, in columns, its sample once for each
// run of readings of one sample (a sample's readings come together), its line once for each run
// of consecutive lines.
struct SampleReadings {
    // Readings from `begin` on, up to the next run's begin, belong to `sample`.
    struct SampleRun {
        std::int32_t sample;
        std::uint32_t begin;
    };
    // The log's lines of the readings, as runs of consecutive lines: from `reading` on, each
    // reading stands on the line after the one before, up to the next anchor. A log's rows follow
    // each other but for those it skipped, so a day's lines take a few hundred anchors.
    struct LineAnchor {
        std::uint32_t reading;
        std::int32_t line;
    };
    bool keep = false;
    bool keep_lines = false;
    GrowingColumn<float> second;  // after the track's start, as the reading was placed
    GrowingColumn<float> value;
    GrowingColumn<SampleRun> runs;
    GrowingColumn<LineAnchor> line_anchors;  // with keep_lines

    // One more reading of `sample`; its line only when the lines are kept (keep_lines set before
    // the first reading). Called for every row of a day's log: a reading of the sample before, on
    // the line after the one before, with room in its block, takes one test and two stores.
    void add(float at, float v, std::int32_t sample, std::int32_t log_line = 0) {
        // second and value fill alike, so the room of one is the room of both.
        if ((sample != last_sample_) | (keep_lines & (log_line != last_line_ + 1)) | second.full())
            [[unlikely]]
            return add_marked(at, v, sample, log_line);
        last_line_ = log_line;
        second.push_in_room(at);
        value.push_in_room(v);
    }
    std::size_t size() const { return value.size(); }
    // Whether the readings were kept with their lines.
    bool lined() const { return !line_anchors.empty(); }
    // The entry of line_anchors that holds reading r's line, of a lined reading.
    std::size_t anchor_of(std::size_t r) const {
        std::size_t low = 0, high = line_anchors.size();  // the anchor is in [low, high)
        while (high - low > 1) {
            const std::size_t middle = low + (high - low) / 2;
            if (line_anchors[middle].reading <= r)
                low = middle;
            else
                high = middle;
        }
        return low;
    }
    std::int32_t line_of(std::size_t r) const {
        const LineAnchor a = line_anchors[anchor_of(r)];
        return a.line + static_cast<std::int32_t>(r - a.reading);
    }
    // The readings of run i: [begin, end).
    std::uint32_t run_end(std::size_t i) const {
        return i + 1 < runs.size() ? runs[i + 1].begin : static_cast<std::uint32_t>(size());
    }

    // No reading kept, what to keep unchanged.
    void clear() {
        second.clear();
        value.clear();
        runs.clear();
        line_anchors.clear();
    }

  private:
    // A reading that opens a run of its sample or of lines, or a block.
    void add_marked(float at, float v, std::int32_t sample, std::int32_t log_line) {
        if (runs.empty() || last_sample_ != sample) {
            runs.push_back({sample, static_cast<std::uint32_t>(value.size())});
            last_sample_ = sample;
        }
        if (keep_lines && (line_anchors.empty() || log_line != last_line_ + 1))
            line_anchors.push_back({static_cast<std::uint32_t>(value.size()), log_line});
        last_line_ = log_line;
        second.push_back(at);
        value.push_back(v);
    }

    std::int32_t last_sample_ = 0;  // the sample of the last run
    std::int32_t last_line_ = 0;    // the line of the last reading
};

struct SampleSeries {
    std::int32_t sample_count = 0;
    // Readings skipped for an abnormal status, so a run that draws nothing can say why.
    std::int32_t abnormal = 0;
    // Entry 0 is unused; entry k belongs to sample k. Entries past sample_count + 1 (the sample a
    // reading was last added to) are always 0.
    ZeroedArray<float, kMaxSamples + 1> conc;          // averaged species value
    ZeroedArray<float, kMaxSamples + 1> start_second;  // start, whole seconds after the track start
    SampleReadings readings;

    // Every entry 0 again, no sample read.
    void clear() {
        const auto last = static_cast<std::size_t>(std::max(sample_count, 0)) + 1;
        conc.clear(1, last);
        start_second.clear(1, last);
        sample_count = 0;
        abnormal = 0;
        readings.clear();
    }
};

// The first and last time of the log's readings, as instants or wall-clock times: what a track
// of timed fixes is cropped to.
struct LogSpan {
    std::int64_t first_ns = 0, last_ns = 0;  // nanoseconds since 1970-01-01 00:00:00
    bool instants = false;                   // false: wall-clock times without a zone
    // Wall-clock times made instants in the run's zone as the readings will be placed: in file
    // order, so the two passes through the hour repeated when daylight saving ends are told
    // apart. Set when the run names a zone.
    std::optional<std::int64_t> first_instant_ns, last_instant_ns;
};

// Where the map's opening goes while a track in the legacy form is read: that form's header is
// the map's own, copied a line at a time as it is read, so a header that fails half-way leaves
// in the map (and its .partial) every line read before the fault.
class TrackHeaderSink {
  public:
    virtual ~TrackHeaderSink() = default;
    // One more line of the header, trimmed.
    virtual void copied_line(std::string_view line) = 0;
    // The line just copied opens the track's coordinate list (`where` names its file and line):
    // the header ends there, and the map closes the list at once, since the points go into
    // placemarks of their own.
    virtual void list_opens(const std::string& where) = 0;
    // The header pass is over and gave a start.
    virtual void header_read() = 0;
};

// What the map's opening says of a track whose own file is no map (GPX, time-stamped KML, a
// position log): the map then opens as a legacy track's does, with these in its name and
// description.
struct GeneratedHeader {
    std::string name;    // the track file's name, as a map can carry it
    std::string format;  // "GPX 1.1", "KML gx:Track", ...
    // The zone the track's instants are shown in; nullopt for a track on a wall clock.
    std::optional<std::string> zone;
    std::int64_t fixes = 0, seconds = 0, interpolated = 0, held = 0;
};

// The time a track's own fixes cover, before it was cropped to the readings: nanoseconds after
// its point 0, the first fix before it when negative. A log that misses the track names this
// span, not what was left of it.
struct TrackCover {
    std::int64_t first_ns = 0, last_ns = 0;
};

// What a track reader's header pass returns.
struct TrackHeader {
    TrackStart start;
    // The start as an instant, when the track's times are instants (GPX, time-stamped KML, a
    // position log with zoned or epoch times).
    std::optional<Instant> start_instant;
    // For a track whose file is no map; nullopt when the header was copied.
    std::optional<GeneratedHeader> generated;
    // For a track of timed fixes; nullopt for one whose points are all it has.
    std::optional<TrackCover> cover;
};

// What a track's reader found in its file, for the run's account on the console: the form it
// read, and for a track of timed fixes how many it read, left out and filled in.
struct TrackFound {
    std::string form;  // "GPX 1.1", "KML gx:Track", "position log", "legacy KML"
    // Fixes read, nullopt for the legacy form, whose every line is one point of the track; then
    // those among them left out, and why.
    std::optional<std::int64_t> fixes;
    std::int64_t without_time_or_position = 0, repeated = 0, cropped = 0;
    std::int64_t interpolated = 0, held = 0;  // points made between fixes, and across pauses
};

// What a log's reader found in its file, for the run's account on the console.
struct LogFound {
    std::string form;       // "comma separated", "comma separated, titles on line 9", "legacy CSV"
    std::string columns;    // the columns read, as `time "Time", species "NO2 (ppb)"`; may be empty
    std::int64_t rows = 0;  // readings read, whatever became of them
    bool instants = false;  // the log's own times are instants; else wall-clock times
    // The first and last reading's times as they were placed: instants in the run's zone with
    // its offset, wall-clock times without one. Empty when no reading was read.
    std::string first, last;
};

// A reading the log's reader took (a finite value whose status passes), once placed: its whole
// second after the track's start, which is the track point it stands at when the track has one.
// A campaign bins these one by one, without smoothing.
struct TakenReading {
    std::int32_t second;  // a day's log holds 864000 of these: kept to 8 bytes
    float value;
};

// A reading's second after the track's start as TakenReading keeps it: one beyond any track's
// points either way stays beyond them.
inline std::int32_t taken_second(std::int64_t second) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(second, -kMaxPoints - 1, kMaxPoints + 1));
}

// One sample as the class pass hands it to the writers.
struct ClassifiedSample {
    std::int32_t sample;
    float conc;
    float smoothed;
    int colour_class;
    std::int32_t first, last;  // its points
};

// Everything a run holds, allocated once (a few megabytes, too large for the stack).
struct Tables {
    TrackStart start;
    // The start as an instant, when the track's times are instants (GPX, time-stamped KML, a
    // position log with zoned or epoch times).
    std::optional<Instant> start_instant;
    TrackPoints points;
    SampleSeries samples;
    text::FieldList field1{text::kMaxFields, text::kFieldWidth};
};

}  // namespace tool
