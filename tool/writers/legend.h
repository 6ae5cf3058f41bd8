// The legend folder: one placemark per colour class, without geometry, in the class's style,
// named by the class's range of smoothed concentration, so a map viewer lists the ten colours
// with their values.
#pragma once

#include <string>

#include "tool/colour_scale.h"
#include "tool/output_file.h"

namespace tool {

void write_legend(OutputFile& out, const std::string& species, const ColourScale& scale);

// A ScreenOverlay showing the legend picture `image` (a file name beside the map, or inside
// the KMZ) in the lower left corner of the viewer's window, whatever the view.
void write_screen_overlay(OutputFile& out, const std::string& image);

// Text made safe inside XML character data and attribute values.
std::string xml_escaped(const std::string& text);

}  // namespace tool
