// Command-line options.
#include "tool/options.h"

#include <charconv>
#include <cmath>

#include "tool/errors.h"

namespace tool {
namespace {

bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

std::optional<std::int64_t> whole(std::string_view s) {
    if (!all_digits(s) || s.size() > 9) return std::nullopt;
    std::int64_t v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

}  // namespace

std::optional<std::int32_t> parse_offset(const std::string& text) {
    std::string_view s = text;
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    std::int64_t seconds = 0;
    const auto colon = s.find(':');
    if (colon == std::string_view::npos) {
        const auto v = whole(s);
        if (!v) return std::nullopt;
        seconds = *v;
    } else {
        const auto colon2 = s.find(':', colon + 1);
        if (colon2 == std::string_view::npos) return std::nullopt;
        const auto h = whole(s.substr(0, colon));
        const auto m = whole(s.substr(colon + 1, colon2 - colon - 1));
        const auto sec = whole(s.substr(colon2 + 1));
        if (!h || !m || !sec || *m > 59 || *sec > 59 ||
            s.substr(colon + 1, colon2 - colon - 1).size() != 2 || s.substr(colon2 + 1).size() != 2)
            return std::nullopt;
        seconds = *h * 3600 + *m * 60 + *sec;
    }
    // A clock off by more than a year is no clock offset.
    if (seconds > 366LL * 86400) return std::nullopt;
    return static_cast<std::int32_t>(negative ? -seconds : seconds);
}

Options take_options(std::vector<std::string>& args) {
    Options options;
    std::vector<std::string> positional;
    bool ended = false;
    for (const std::string& arg : args) {
        if (ended || !arg.starts_with("--")) {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            ended = true;
            continue;
        }
        const auto eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const std::optional<std::string> value =
            eq == std::string::npos ? std::nullopt : std::optional(arg.substr(eq + 1));
        auto flag = [&](bool& target) {
            if (value) throw Fatal("the option " + name + " takes no value");
            target = true;
        };
        auto needed = [&]() -> const std::string& {
            if (!value || value->empty())
                throw Fatal("the option " + name + " needs a value: " + name + "=VALUE");
            return *value;
        };
        if (name == "--help")
            flag(options.help);
        else if (name == "--version")
            flag(options.version);
        else if (name == "--legend")
            flag(options.legend);
        else if (name == "--timespan")
            flag(options.timespan);
        else if (name == "--time-offset") {
            const std::string& text = needed();
            options.time_offset = parse_offset(text);
            if (!options.time_offset)
                throw Fatal("--time-offset=" + text +
                            ": give signed seconds (e.g. -90) or [-]HH:MM:SS (e.g. 00:01:30), "
                            "at most 366 days (31622400 s) either way");
        } else if (name == "--scale-max") {
            const std::string& text = needed();
            float v = 0;
            const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(v) ||
                !(v > 0))
                throw Fatal("--scale-max=" + text + ": give a positive number");
            options.scale_max = v;
        } else if (name == "--svg") {
            options.svg = value.value_or("");
        } else if (name == "--output") {
            options.output = needed();
        } else {
            throw Fatal("unknown option " + name + " (see trackhue --help)");
        }
    }
    args = std::move(positional);
    return options;
}

std::vector<std::string> option_help() {
    return {
        "options (anywhere on the line; -- ends them):",
        "--help                 this text",
        "--version              the version",
        "--time-offset=OFFSET   the instrument's clock runs ahead of the GPS clock by OFFSET,",
        "                       signed seconds or [-]HH:MM:SS, at most 366 days either way",
        "--scale-max=VALUE      colour classes relative to VALUE (a positive number) instead of",
        "                       the run's maximum",
        "--legend               a folder \"Legend\" naming the range of each colour",
        "--timespan             a TimeSpan on every placemark, for a viewer's time slider",
        "--svg[=FILE]           a quick-look picture (default: the KML's name with .svg)",
        "--output=FILE          the map's name (default: the track's name less its last four",
        "                       characters, _, the species, .kml); the other outputs go beside it",
    };
}

}  // namespace tool
