// The whole run in-process on a fuzzed track and log. The input is the track, a record
// separator (byte 0x1E), the log, and optionally another separator and the averaging count.
// The run must end with status 0, 1 or 2, never with a crash, a sanitizer report or an
// internal error, and a run that ends normally leaves a complete output.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_files.h"
#include "tool/console.h"
#include "tool/run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\x1e');
    const std::string_view track = input.substr(0, cut);
    std::string_view log = cut == std::string_view::npos ? "" : input.substr(cut + 1);
    std::vector<std::string> args = {fuzz::write_file("run.kml", track), "", "NO2"};
    if (const std::size_t second = log.find('\x1e'); second != std::string_view::npos) {
        args.emplace_back(log.substr(second + 1));
        log = log.substr(0, second);
    }
    args[1] = fuzz::write_file("run.csv", log);

    tool::Console console(nullptr);
    std::string errors;
    const int status = tool::run_to_end(args, console, errors);
    fuzz::require(status == 0 || status == 1 || status == 2, "exit status 0, 1 or 2");
    // The run's own ending comes first in the messages; later ones may quote the input, which
    // can hold any text.
    fuzz::require(!errors.starts_with("trackhue: fatal error: internal error: "),
                  "no internal error");
    // A stop or a fatal error is the first line of the messages, and only a run that did not
    // end well has one; a run that ended well may still summarise its readings and warn.
    const bool stop_first = errors.starts_with("STOP ");
    const bool fatal_first = errors.starts_with("trackhue: fatal error: ");
    fuzz::require(status == 0   ? !stop_first && !fatal_first
                  : status == 1 ? stop_first
                                : fatal_first,
                  "a stop or fatal line first exactly when the run did not end well");
    if (status == 0) {
        const std::string kml = fuzz::read_file(fuzz::folder() + "/run_NO2.kml");
        fuzz::require(kml.ends_with("</Document> </kml>\r\n"), "a normal end closes the document");
    }
    return 0;
}
