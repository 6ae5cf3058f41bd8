// The colour ramp from blue through green to red and the ten line styles of the output KML.
#pragma once

#include <string>

#include "tool/console.h"
#include "tool/output_file.h"

namespace tool {

inline constexpr int kClasses = 10;

// KML colour text "ff" + BB GG RR (upper-case hex) for a fraction from 0 (blue) to 1 (red).
std::string aabbggrr(float fraction);

// Ten style blocks, color001 to color010, each announced on the console.
void write_styles(OutputFile& out, Console& console);

}  // namespace tool
