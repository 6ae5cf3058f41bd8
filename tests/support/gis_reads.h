// Reading what the tool wrote with the programs a GIS user would: GDAL's ogrinfo over a
// GeoJSON, a GeoPackage or a table of points, and any other command whose printout a test
// searches, with its exit status.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// What a command printed (both streams), and its exit status (-1 when it did not exit).
struct Said {
    int status = -1;
    std::string out;
};

Said run_command(const std::string& command);

// A path as one word of a shell command.
std::string quoted(const std::filesystem::path& file);

// Whether a program of that name is on the search path.
bool installed(const std::string& program);

// ogrinfo's listing of every layer and feature of a file, read only, with `options` (e.g. the
// open options that find a table's columns of position) before the file's name.
Said ogrinfo(const std::filesystem::path& file, const std::string& options = "");

}  // namespace testing_support
