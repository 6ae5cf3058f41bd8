// Names of the files a run writes beside its map: the map's own file name with its extension
// (what follows its last dot) replaced, so "survey_NO2.kml" gives "survey_NO2.svg" and
// "survey_NO2_legend.png", and a map named without an extension, "monday", gives "monday.kmz".
#pragma once

#include <string>

namespace tool {

// `map` less the extension of its file name (a dot in a folder's name is no extension), then
// `ending`: derived_name("out.d/map.kml", ".svg") is "out.d/map.svg".
std::string derived_name(const std::string& map, const std::string& ending);

// The file name alone, without its folders, as a file beside the map refers to it.
std::string base_name(const std::string& path);

}  // namespace tool
