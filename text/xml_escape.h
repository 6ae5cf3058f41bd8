// Text of the surveyor's (species, units, file names) made safe inside XML character data and
// attribute values, for the map, the picture and the web map alike.
#pragma once

#include <string>
#include <string_view>

namespace text {

std::string xml_escaped(std::string_view text);

}  // namespace text
