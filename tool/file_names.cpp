// Derived file names. Both separators count, so names typed on either kind of system work.
#include "tool/file_names.h"

namespace tool {
namespace {

std::size_t name_start(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

std::string derived_name(const std::string& map, const std::string& ending) {
    const std::size_t start = name_start(map);
    const auto dot = map.rfind('.');
    const bool has_extension = dot != std::string::npos && dot >= start;
    return (has_extension ? map.substr(0, dot) : map) + ending;
}

std::string base_name(const std::string& path) {
    return path.substr(name_start(path));
}

}  // namespace tool
