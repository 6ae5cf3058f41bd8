// A long log's rows read in stretches side by side, one a thread, and joined in the file's order,
// so that a day's log of several species costs the run's thread half its time. What the stretches
// give is what one pass over the file gives; wherever a stretch could read otherwise than the
// pass would, the log is read again in one pass from its start, which is always right.
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>

#include "text/csv.h"
#include "tool/readers/logs/modern_log_reader.h"
#include "tool/survey/errors.h"
#include "tool/threads/work_split.h"

namespace tool {
namespace {

// How far a cut looks for a line end: a log's line is far shorter, and a file of CR line ends,
// which has none, is read in one pass.
constexpr std::size_t kLineSearch = std::size_t{1} << 20;

// Where the file is cut into `count` stretches of about the same size: each cut just past the
// first LF at or after an even share, so that every stretch starts at a line start and a CR LF
// is never parted. A share that finds no LF gives no cut.
std::vector<std::size_t> cuts_of(const InputSource& file, std::size_t count) {
    const std::size_t size = file.size_hint();
    std::vector<std::size_t> cuts{0};
    std::array<char, 64 * 1024> window{};
    for (std::size_t k = 1; k < count; ++k) {
        std::size_t at = std::max(size / count * k, cuts.back());
        const std::size_t stop = std::min(size, at + kLineSearch);
        std::optional<std::size_t> cut;
        while (at < stop && !cut) {
            const long got = file.read_at(window.data(), std::min(window.size(), stop - at), at);
            if (got <= 0) break;
            const auto* lf = static_cast<const char*>(
                std::memchr(window.data(), '\n', static_cast<std::size_t>(got)));
            if (lf != nullptr)
                cut = at + static_cast<std::size_t>(lf - window.data()) + 1;
            else
                at += static_cast<std::size_t>(got);
        }
        if (cut.has_value() && cut.value() < size && cut.value() > cuts.back())
            cuts.push_back(cut.value());
    }
    cuts.push_back(size);
    return cuts;
}

}  // namespace

void ModernLogReader::read_stretch_at(std::size_t from, std::size_t to, bool from_file_start,
                                      Stretch& stretch) const {
    std::size_t at = from;
    text::CsvReader reader(
        [&](char* into, std::size_t n) -> std::size_t {
            const std::size_t want = std::min(n, to - at);
            if (want == 0) return 0;
            const long got = source_->read_at(into, want, at);
            // A file cut short while it is read: the pass from its start says what it finds.
            if (got <= 0) throw Fatal("cannot read " + request_.file + " in stretches");
            at += static_cast<std::size_t>(got);
            return static_cast<std::size_t>(got);
        },
        layout_->delimiter, from_file_start);
    read_stretch(reader, from_file_start, stretch.rows);
    // Every stretch but the last ends with a line end, so it holds that many whole lines.
    stretch.lines = reader.line() - 1;
}

std::optional<ModernLogReader::Rows> ModernLogReader::read_in_stretches(
    std::size_t capacity) const {
    // A pipe is read once, as it comes; a file too large for a line number of the readings to
    // count its lines is read in one pass too.
    const std::size_t size = source_->size_hint();
    const std::size_t least = std::max<std::size_t>(request_.least_stretch_bytes, 1);
    if (request_.threads < 2 || size == 0 ||
        size >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    const std::size_t wanted = std::min(static_cast<std::size_t>(request_.threads), size / least);
    if (wanted < 2) return std::nullopt;
    const std::vector<std::size_t> cuts = cuts_of(*source_, wanted);
    const std::size_t count = cuts.size() - 1;
    if (count < 2) return std::nullopt;

    // The first stretch keeps room for the whole log, since the others join it.
    std::vector<Stretch> stretches(count);
    for (std::size_t k = 0; k < count; ++k)
        stretches[k].rows =
            empty_rows(k == 0 ? capacity : capacity * (cuts[k + 1] - cuts[k]) / size + 16);
    split_work(static_cast<int>(count), count, [&](int, std::size_t k) {
        try {
            read_stretch_at(cuts[k], cuts[k + 1], k == 0, stretches[k]);
        } catch (...) {
            stretches[k].fault = std::current_exception();
        }
    });

    // Read again in one pass: after any fault, since which comes first, and on which line, only
    // a pass that counts the lines before it can tell; when the first stretch ends before the
    // first data row, the header block read as rows by the next; and when the stretches' rows
    // together pass the limits, met at a line only the pass can name.
    // A quoted cell may hold a line end, so a cut may fall inside one: the stretch before it then
    // ends with the cell still open, which is a fault. A stretch that ends cleanly ends where the
    // pass ends a record too, so the next starts at a record's start as the pass reaches it.
    const std::int64_t most_used = std::int64_t{kMaxSamples} * std::max(request_.navg, 1);
    const std::int64_t most_rows = most_used + kMaxSamples;
    std::int64_t used = 0, rows = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const Stretch& stretch = stretches[k];
        if (stretch.fault) return std::nullopt;
        used += stretch.rows.used;
        rows += static_cast<std::int64_t>(stretch.rows.readings.size());
    }
    if (stretches[0].lines < layout_->first_line || used > most_used || rows > most_rows)
        return std::nullopt;

    Rows all = std::move(stretches[0].rows);
    std::int64_t lines_before = stretches[0].lines;
    for (std::size_t k = 1; k < count; ++k) {
        Rows& later = stretches[k].rows;
        for (Reading& r : later.readings)
            r.line = static_cast<std::int32_t>(r.line + lines_before);
        all.readings.insert(all.readings.end(), later.readings.begin(), later.readings.end());
        for (std::size_t s = 0; s < all.values.size(); ++s) {
            all.values[s].insert(all.values[s].end(), later.values[s].begin(),
                                 later.values[s].end());
            all.readable[s].insert(all.readable[s].end(), later.readable[s].begin(),
                                   later.readable[s].end());
            all.tallies[s].then(later.tallies[s]);
        }
        all.dates.add(later.dates);
        all.used += later.used;
        lines_before += stretches[k].lines;
        later = Rows{};  // its pages go back before the next is joined
    }
    return all;
}

}  // namespace tool
