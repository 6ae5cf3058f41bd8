// The statistics file. Its columns are fixed by the run's thresholds, so every species' row of a
// run lines up under the one title line.
#include "tool/writers/statistics_csv.h"

#include <cmath>
#include <span>

#include "text/csv.h"
#include "text/write_number.h"
#include "tool/io/output_file.h"

namespace tool {
namespace {

// A statistic of single-precision readings, computed in double, written as the float it rounds
// to: "6.9", not 6.8999999999999995.
std::string value_text(double v) {
    return std::isfinite(v) ? text::free_number(static_cast<float>(v)) : std::string();
}

std::string metres_text(double metres) {
    std::string text;
    text::append_fixed_stripped(text, metres, 24, 1);
    return text;
}

// A figure for the console: three significant digits.
std::string shown(double v) {
    return std::isfinite(v) ? text::write_significant(v, 3) : std::string("none");
}

}  // namespace

std::vector<std::string> statistics_titles(const std::vector<Threshold>& thresholds) {
    std::vector<std::string> titles = {
        "species", "read", "drawn", "skipped", "non_finite", "first", "last", "distance_m", "mean",
        "sd",      "min",  "p5",    "p25",     "p50",        "p75",   "p95",  "max"};
    for (const Threshold& t : thresholds) {
        titles.push_back("seconds_above_" + t.text);
        titles.push_back("share_above_" + t.text);
    }
    return titles;
}

std::vector<std::string> statistics_cells(const std::string& species, const SurveyStatistics& stats,
                                          const TrackClock& clock) {
    std::vector<std::string> cells = {species,
                                      text::free_number(stats.read),
                                      text::free_number(stats.drawn),
                                      text::free_number(stats.skipped),
                                      text::free_number(stats.non_finite),
                                      stats.first ? clock.with_offset(*stats.first) : "",
                                      stats.last ? clock.with_offset(*stats.last) : "",
                                      metres_text(stats.distance_m)};
    if (stats.spread) {
        const Spread& s = *stats.spread;
        for (const double v : {s.mean, s.sd, s.min, s.p5, s.p25, s.p50, s.p75, s.p95, s.max})
            cells.push_back(value_text(v));
    } else {
        cells.insert(cells.end(), 9, "");
    }
    for (const TimeAbove& above : stats.above) {
        cells.push_back(text::free_number(above.seconds));
        cells.push_back(text::free_number(static_cast<float>(above.share)));
    }
    return cells;
}

std::string statistics_line(const std::string& species, const SurveyStatistics& stats,
                            const std::vector<Threshold>& thresholds, const std::string& units) {
    const std::string unit = units.empty() ? "" : " " + units;
    std::string line = "statistics of " + species + ": " + text::free_number(stats.drawn) + " of " +
                       text::free_number(stats.read) + " readings drawn";
    if (stats.spread) {
        const Spread& s = *stats.spread;
        line += ", mean " + shown(s.mean) + ", median " + shown(s.p50) + ", 95th percentile " +
                shown(s.p95) + ", maximum " + shown(s.max) + unit;
    }
    line += ", " + shown(stats.distance_m / 1000) + " km";
    for (std::size_t i = 0; i < thresholds.size() && i < stats.above.size(); ++i)
        line += "; above " + thresholds[i].text + unit + ": " +
                text::free_number(stats.above[i].seconds) + " s (" +
                shown(stats.above[i].share * 100) + "%)";
    return line;
}

SurveyStatistics statistics_of(const WriterRun& run, std::span<const ClassifiedSample> drawn) {
    return survey_statistics({run.points, run.measures.samples.readings, drawn,
                              run.measures.rows_read, run.measures.thresholds});
}

void StatisticsCsvWriter::write(const SurveyRoute& route, OutputFile& file) const {
    const WriterRun& writer_run = run();
    const SurveyStatistics stats = statistics_of(writer_run, route.samples);
    if (file.empty())
        file.buffer() += text::csv_line(statistics_titles(writer_run.measures.thresholds));
    file.buffer() += text::csv_line(statistics_cells(writer_run.species, stats, writer_run.clock));
    writer_run.console.say(statistics_line(writer_run.species, stats,
                                           writer_run.measures.thresholds, route.scale.units()));
}

}  // namespace tool
