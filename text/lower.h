// Lower-casing for the case-insensitive status test of instrument logs.
#pragma once

#include <string>
#include <string_view>

namespace text {

// Longest text (less trailing blanks) that to_lower takes; a longer one stops the run.
inline constexpr int kLowerWidth = 512;

// The text less its trailing blanks with A-Z lowered; every other character, accented letters
// included, is kept. The result stands for a 512-character text: the blanks that pad it are
// implied. Throws Stop "increase size of to_lower" beyond 512 characters.
std::string to_lower(std::string_view text);

// The same into `out`, which holds kLowerWidth characters; returns the lowered text in it.
std::string_view to_lower(std::string_view text, char* out);

}  // namespace text
