// A KMZ: the map as doc.kml and the files it refers to, zipped into one file a surveyor can
// mail or open with a double-click.
#pragma once

#include <string>

#include "tool/writers/deflate_in_pieces.h"

namespace tool {

// A day's map is some 20 MB of repetitive text: the fastest deflate packs it to about an eighth
// in a fifth of a second on one core, where the strongest takes four times as long to save a
// further fifth of the archive.
inline constexpr int kKmlDeflateLevel = 1;

// Packs the map, deflated, as doc.kml, first as viewers expect, and (when `image_name` is not
// empty) `image` under that name beside it, into `kmz`. A fatal error when that fails.
void pack_kmz(const std::string& kmz, const DeflatedFile& map, const std::string& image_name,
              const std::string& image);

}  // namespace tool
