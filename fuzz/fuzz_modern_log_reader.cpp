// The modern log reader on any file, against a track of wall-clock times that starts on
// 2015-06-24 at 10:30:00, then the account of its readings over a track of 100 points. A stop
// or a fatal error is an expected end; a crash, a hang, a sanitizer report or any other
// exception is a finding. The same file is then read again cut into stretches of a few bytes
// on three threads: every reading, sample and line of the account, and the way the read ends,
// must be what the one pass gave.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_files.h"
#include "tool/engine/alignment.h"
#include "tool/readers/logs/modern_log_reader.h"
#include "tool/readers/logs/reading_fates.h"
#include "tool/survey/errors.h"
#include "tool/survey/survey.h"
#include "tool/time/durations.h"

namespace {

// What one read of the log left: how it ended, and its samples and account as text, every
// value by its bits.
std::string read_log(const tool::LogRequest& request, tool::Tables& tables, bool instants) {
    const tool::TrackStart start{2015, 6, 24, 10, 30, 0};
    const std::optional<tool::Instant> start_instant =
        instants ? std::optional(tool::Instant{std::chrono::seconds{1435141800}}) : std::nullopt;
    tool::Console console(nullptr);
    tool::SampleSeries& samples = tables.samples;
    samples.clear();
    std::string left;
    const auto bits = [](float v) {
        std::uint32_t b = 0;
        std::memcpy(&b, &v, sizeof b);
        return std::to_string(b);
    };
    try {
        tool::ModernLogReader reader(request);
        reader.read_rows(console);
        reader.place_samples(start, start_instant, samples, console);
        fuzz::require(samples.sample_count >= 0 && samples.sample_count <= tool::kMaxSamples,
                      "sample count within the table");
        for (std::int32_t k = 1; k <= samples.sample_count; ++k)
            left += bits(samples.conc[k]) + " " + bits(samples.start_second[k]) + "\n";
        tables.points.clear();
        tables.points.point_count = 100;
        tool::assign_points(samples, tables.points);
        const tool::FateReport report =
            reader.fates(samples, tables.points, tool::TrackCover{0, 100 * tool::kSecondNs});
        if (report.counts)
            for (const std::string& line : tool::fate_lines(*report.counts))
                left += line + "\n";
        for (const std::string& line : report.advice)
            left += line + "\n";
        const tool::LogFound found = reader.found();
        left += found.form + "|" + found.columns + "|" + std::to_string(found.rows) + "|" +
                found.first + "|" + found.last + "\n";
    } catch (const tool::Stop& stop) {
        left += std::string("stop: ") + stop.what() + "\n" + stop.diagnosis;
    } catch (const tool::Fatal& fatal) {
        left += std::string("fatal: ") + fatal.what() + "\n";
    }
    tables.points.point_count = 0;
    return left;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const auto tables = std::make_unique<tool::Tables>();
    // Byte 1: the averaging count (1 to 4) and whether the track's times are instants.
    tool::LogRequest request;
    request.navg = static_cast<std::int32_t>(data[0] % 4) + 1;
    const bool instants = (data[0] & 0x10) != 0;
    if ((data[0] & 0x20) != 0) request.zone = tool::RunZone("Europe/Rome");
    request.file = fuzz::write_file(
        "log.csv", std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    request.species = request.species_argument = "NO2";
    const std::string one_pass = read_log(request, *tables, instants);
    request.threads = 3;
    request.least_stretch_bytes = 1;
    fuzz::require(read_log(request, *tables, instants) == one_pass,
                  "the log read in stretches gives what one pass gives");
    return 0;
}
