// A log that is a file may be read in stretches side by side, one a thread: whatever the cuts,
// the readings, their lines, each species' values, the console's lines and the first error must
// be those of one pass over the file. Random logs of every awkward kind are read on one thread
// and on several, the stretches made small so that small logs are cut in many places, and all
// that the reader gives is compared.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "survey.h"
#include "tool/readers/logs/modern_log_reader.h"
#include "tool/survey/errors.h"
#include "tool_process.h"

namespace {

constexpr tool::TrackStart kStart{2020, 7, 25, 10, 0, 0};

enum class Times { iso, day_month };

struct LogForm {
    const char* why;
    Times times = Times::iso;
    std::vector<std::string> species = {"NO2"};
    bool listed = false;       // the species asked for as a list, each kept
    bool all_species = false;  // every measurement column, found by its cells
    bool counter = false;      // a column counting the rows, which is no measurement
    bool status = false;       // a status column, some rows abnormal
    std::string header;        // lines above the titles
    bool crlf = false;
    bool bom = false;
    bool last_line_unended = false;
    double blanks = 0;                // the share of rows followed by a blank line
    double unreadable = 0;            // the share of species cells that are no number
    double out_of_order = 0;          // the share of rows swapped with the next
    std::vector<double> quotes;       // where rows holding a quoted line break stand, as shares
    std::vector<double> bad_times;    // where rows with no time stand
    std::vector<double> month_first;  // where a month-first date stands among day-first ones
};

std::string time_text(Times times, int second) {
    const int minute = 0 + second / 60, s = second % 60;
    char clock[16];
    std::snprintf(clock, sizeof clock, "10:%02d:%02d", minute, s);
    return times == Times::iso ? std::string("2020-07-25T") + clock
                               : std::string("25/07/2020 ") + clock;
}

// A log of about `rows` rows in the given form, its cells and row lengths drawn from `rng`.
std::string random_log(const LogForm& form, int rows, std::mt19937& rng) {
    std::uniform_real_distribution<double> share(0, 1);
    const std::string end = form.crlf ? "\r\n" : "\n";
    const auto at = [&](const std::vector<double>& where, int row) {
        for (const double w : where)
            if (row == static_cast<int>(w * rows)) return true;
        return false;
    };
    std::vector<std::string> lines;
    for (int row = 0; row < rows; ++row) {
        int second = row;
        if (share(rng) < form.out_of_order)
            second = row + 1;
        else if (row > 0 && share(rng) < form.out_of_order)
            second = row - 1;
        std::string line = at(form.bad_times, row) ? "soon" : time_text(form.times, second);
        if (at(form.month_first, row)) line = "07/25/2020 10:00:00";
        if (form.counter) line += "," + std::to_string(row + 1);
        for (std::size_t k = 0; k < form.species.size(); ++k) {
            line += ",";
            if (share(rng) < form.unreadable)
                line += share(rng) < 0.5 ? "" : "n/a";
            else
                line += std::to_string(1 + rng() % 400) + "." + std::to_string(rng() % 10);
        }
        if (form.status) line += share(rng) < 0.1 ? ",abnormal" : ",OK";
        line += at(form.quotes, row) ? ",\"a note" + end + "on two lines\"" : ",";
        lines.push_back(line);
        if (share(rng) < form.blanks) lines.emplace_back(share(rng) < 0.5 ? "" : " \t");
    }
    std::string text = form.bom ? "\xEF\xBB\xBF" : "";
    for (const char c : form.header) {
        if (c == '\n')
            text += end;
        else
            text += c;
    }
    text += "Time";
    if (form.counter) text += ",Count";
    for (const std::string& s : form.species)
        text += "," + s;
    if (form.status) text += ",Status";
    text += ",Note" + end;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += lines[i] + (i + 1 == lines.size() && form.last_line_unended ? "" : end);
    return text;
}

// All the reader gives of a log, as text: the first error, else every species' samples and
// readings with their lines, what was found, and the console's lines.
std::string read_all(const tool::LogRequest& request) {
    auto tables = std::make_unique<tool::Tables>();
    tool::Console console(nullptr);
    std::string out;
    try {
        tool::ModernLogReader reader(request);
        tables->samples.readings.keep = true;
        tables->samples.readings.keep_lines = true;
        reader.read_rows(console);
        reader.place_samples(kStart, std::nullopt, tables->samples, console);
        const tool::LogFound found = reader.found();
        out += found.form + " | " + found.columns + " | " + std::to_string(found.rows) + " | " +
               found.first + " | " + found.last + "\n";
        std::vector<std::string> names = reader.species_names();
        if (names.empty()) names.emplace_back("the one species");
        for (std::size_t k = 0; k < names.size(); ++k) {
            reader.select_species(k, tables->samples, console);
            const tool::SampleSeries& s = tables->samples;
            out += names[k] + " " + reader.species_unit() + ": " + std::to_string(s.sample_count) +
                   " samples, " + std::to_string(s.abnormal) + " abnormal\n";
            for (std::int32_t i = 1; i <= s.sample_count; ++i)
                out += std::to_string(s.start_second[i]) + " " + std::to_string(s.conc[i]) + "\n";
            const tool::SampleReadings& kept = s.readings;
            for (std::size_t run = 0; run < kept.runs.size(); ++run)
                for (std::size_t i = kept.runs[run].begin; i < kept.run_end(run); ++i)
                    out += "  line " + std::to_string(kept.line_of(i)) + ": " +
                           std::to_string(kept.second[i]) + " " + std::to_string(kept.value[i]) +
                           " " + std::to_string(kept.runs[run].sample) + "\n";
            for (const tool::TakenReading& t : reader.taken_readings(s))
                out += "  taken " + std::to_string(t.second) + " " + std::to_string(t.value) + "\n";
        }
    } catch (const tool::Fatal& e) {
        out += std::string("fatal: ") + e.what() + "\n";
    } catch (const tool::Stop& e) {
        out += std::string("stop: ") + e.what() + "\n" + e.diagnosis;
    }
    return out + "console:\n" + console.kept() + "warnings:\n" + console.warnings();
}

TEST(LogStretches, ReadSideBySideAsInOnePass) {
    // Each form from the plain one, with what sets it apart.
    const auto form = [](const char* why, auto set) {
        LogForm f;
        f.why = why;
        set(f);
        return f;
    };
    const std::vector<LogForm> forms = {
        form("ISO times, one species, blanks and unreadable cells",
             [](LogForm& f) {
                 f.blanks = 0.1;
                 f.unreadable = 0.1;
             }),
        form("day/month times, three species listed, a status, CR LF and a byte-order mark",
             [](LogForm& f) {
                 f.times = Times::day_month;
                 f.species = {"NO2", "PM10", "O3"};
                 f.listed = true;
                 f.status = true;
                 f.crlf = f.bom = true;
                 f.unreadable = 0.05;
             }),
        form("every measurement by its cells, beside a row counter",
             [](LogForm& f) {
                 f.species = {"NO2", "PM25"};
                 f.all_species = f.counter = true;
                 f.blanks = 0.05;
                 f.unreadable = 0.08;
             }),
        form("a session export's quoted header block, rows out of time order",
             [](LogForm& f) {
                 f.header = "\"Sensor export\"\nSerial,A123\n";
                 f.out_of_order = 0.1;
             }),
        form("quoted line breaks in a late row and an early one, CR LF",
             [](LogForm& f) {
                 f.crlf = true;
                 f.blanks = 0.05;
                 f.quotes = {0.1, 0.93};
             }),
        form("quoted line breaks anywhere, two species listed",
             [](LogForm& f) {
                 f.species = {"NO2", "PM10"};
                 f.listed = true;
                 f.quotes = {0.2, 0.35, 0.5, 0.65, 0.8};
             }),
        form("a bad time in the second half and another in the first: the first is told",
             [](LogForm& f) {
                 f.bad_times = {0.8, 0.3};
             }),
        form("a bad time late only",
             [](LogForm& f) {
                 f.times = Times::day_month;
                 f.bad_times = {0.9};
             }),
        form("a month-first date late among day-first ones: the order must be asked for",
             [](LogForm& f) {
                 f.times = Times::day_month;
                 f.month_first = {0.85};
             }),
        form("a last line without its end, blank lines of tabs, CR LF",
             [](LogForm& f) {
                 f.crlf = f.last_line_unended = true;
                 f.blanks = 0.2;
             }),
    };
    std::mt19937 rng(20260617);
    for (const LogForm& form : forms) {
        SCOPED_TRACE(form.why);
        for (int draw = 0; draw < 4; ++draw) {
            SCOPED_TRACE("draw " + std::to_string(draw));
            testing_support::TempDir dir;
            const std::string name = (dir / "log.csv").string();
            testing_support::write_file(name, random_log(form, 60 + draw * 70, rng));
            tool::LogRequest request;
            request.file = name;
            request.species = request.species_argument = form.species.front();
            if (form.status) request.status = "Status";
            if (form.listed)
                for (const std::string& s : form.species)
                    request.species_list.push_back({s, s});
            request.all_species = form.all_species;
            const std::string one_pass = read_all(request);
            // Only the forms with a fault in them end in an error.
            const bool faulty = !form.bad_times.empty() || !form.month_first.empty();
            EXPECT_EQ(one_pass.starts_with("fatal: "), faulty) << one_pass.substr(0, 400);
            // Cut at every share of the file; stretches of a few bytes cut it almost anywhere.
            for (const int threads : {2, 3, 5}) {
                request.threads = threads;
                request.least_stretch_bytes = 1;
                SCOPED_TRACE(std::to_string(threads) + " threads");
                EXPECT_EQ(read_all(request), one_pass);
            }
        }
    }
}

}  // namespace
