// Whether a text is UTF-8, as a map viewer reading the map will insist it is.
#pragma once

#include <string>
#include <string_view>

namespace text {

// True when every byte of `text` belongs to a valid UTF-8 sequence.
bool is_utf8(std::string_view text);

// The text with every byte that belongs to no valid UTF-8 sequence replaced by U+FFFD, the
// replacement character, so a file name in another encoding still reads in a viewer.
std::string with_replacement(std::string_view text);

// True when `text` holds a control character (below 32, or 127), which no XML text may carry.
bool has_control(std::string_view text);

}  // namespace text
