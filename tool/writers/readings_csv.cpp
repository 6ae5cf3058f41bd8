// The table of readings. Positions go out to 1e-7 degrees as in the GeoJSON, values as the
// shortest decimal that reads back to the same single-precision value.
#include "tool/writers/readings_csv.h"

#include <cmath>

#include "text/csv.h"
#include "text/write_number.h"
#include "tool/engine/survey_statistics.h"
#include "tool/io/output_file.h"

namespace tool {
namespace {

void append_value(std::string& out, float v) {
    if (std::isfinite(v)) out += text::free_number(v);
    out += ',';
}

void append_degrees(std::string& out, double v) {
    if (std::isfinite(v)) text::append_fixed_stripped(out, v, 24, 7);
    out += ',';
}

}  // namespace

std::vector<std::string> readings_titles(bool species_column) {
    std::vector<std::string> titles;
    if (species_column) titles.emplace_back("species");
    for (const char* title : {"utc", "local_time", "longitude", "latitude", "altitude", "raw",
                              "smoothed", "class", "sample", "line"})
        titles.emplace_back(title);
    return titles;
}

void append_readings(std::string& out, const ReadingsTable& table,
                     const std::function<void()>& line_done) {
    const std::string species = table.species_column ? text::csv_field(table.species) + "," : "";
    const SampleReadings& readings = table.readings;
    for (const DrawnReading& d : drawn_readings(readings, table.drawn)) {
        const ClassifiedSample& s = table.drawn[d.stretch];
        const std::int32_t k = d.point;
        out += species;
        out += table.clock.utc(k).value_or("");
        out += ',';
        out += table.clock.with_offset(k);
        out += ',';
        append_degrees(out, table.points.xlon[k]);
        append_degrees(out, table.points.ylat[k]);
        append_value(out, table.points.zelev[k]);
        append_value(out, readings.list[d.reading].value);
        append_value(out, s.smoothed);
        out += text::free_number(std::int64_t{s.colour_class});
        out += ',';
        out += text::free_number(std::int64_t{s.sample});
        out += ',';
        if (d.reading < readings.line.size())
            out += text::free_number(std::int64_t{readings.line[d.reading]});
        out += '\n';
        if (line_done) line_done();
    }
}

void ReadingsCsvWriter::write(const SurveyRoute& route, OutputFile& file) const {
    const WriterRun& writer_run = run();
    const bool species_column = writer_run.measures.species_column;
    if (file.empty()) file.buffer() += text::csv_line(readings_titles(species_column));
    // Written out as the buffer fills, so a day of ten readings a second is never held whole.
    append_readings(file.buffer(),
                    {writer_run.species, species_column, writer_run.points,
                     writer_run.measures.samples.readings, route.samples, writer_run.clock},
                    [&] { file.flush_when_full(); });
}

}  // namespace tool
