// Options of the command line, GNU style: --name or --name=value, wherever they stand, taken
// out before the positional arguments are counted; a lone -- ends them. A run without any
// argument beginning with -- is the plain run, byte for byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tool {

struct Options {
    bool help = false;
    bool version = false;
    bool legend = false;
    bool timespan = false;
    std::optional<std::int32_t> time_offset;  // seconds the instrument's clock runs ahead
    std::optional<float> scale_max;           // fixed top of the colour scale
    std::optional<std::string> svg;           // quick-look picture; empty: beside the KML
    std::optional<std::string> output;        // the map's name, instead of the one made up
};

// Takes the options out of `args`, leaving the positional arguments in order. An unknown
// option or a bad value is a fatal error, raised before any file is opened.
Options take_options(std::vector<std::string>& args);

// "[-]SECONDS" or "[-]HH:MM:SS" as signed seconds; nullopt when it is neither.
std::optional<std::int32_t> parse_offset(const std::string& text);

// The lines --help prints after the usage lines.
std::vector<std::string> option_help();

inline constexpr const char* kVersion = "trackhue 1.0.0";

}  // namespace tool
