// A KMZ: the map as doc.kml and the files it refers to, zipped into one file a surveyor can
// mail or open with a double-click.
#pragma once

#include <string>

namespace tool {

// Packs the KML file `kml` as doc.kml, first as viewers expect, and (when `image_name` is not
// empty) `image` under that name beside it, into `kmz`. A fatal error when that fails.
void pack_kmz(const std::string& kmz, const std::string& kml, const std::string& image_name,
              const std::string& image);

}  // namespace tool
