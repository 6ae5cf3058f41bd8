// Lower-casing for the case-insensitive status test of instrument logs.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace text {

// Longest text (less trailing blanks) that to_lower takes.
inline constexpr int kLowerWidth = 512;

// A text longer than kLowerWidth: the caller decides what that means for its run.
struct TooLong : std::length_error {
    TooLong() : std::length_error("text longer than the lowering buffer") {}
};

// The text less its trailing blanks with A-Z lowered; every other character, accented letters
// included, is kept. The result stands for a 512-character text: the blanks that pad it are
// implied. Throws TooLong beyond 512 characters.
std::string to_lower(std::string_view text);

// The same into `out`, which holds kLowerWidth characters; returns the lowered text in it.
std::string_view to_lower(std::string_view text, char* out);

}  // namespace text
