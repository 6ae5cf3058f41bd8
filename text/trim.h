// Positions of the first and last non-blank character of a fixed-width text. Only the blank
// (space) counts as blank; positions count from 1.
#pragma once

#include <cstdint>
#include <string_view>

namespace text {

// First non-blank position; the text's length when it is all blanks; 0 when it is empty.
std::int32_t nblankl(std::string_view text);

// Last non-blank position; 1 when the text is all blanks or empty.
std::int32_t nblankr(std::string_view text);

// The text without its trailing blanks (leading blanks kept).
std::string_view trimmed(std::string_view text);

// True when the text holds nothing but blanks and tabs.
bool blank_or_tabs(std::string_view text);

}  // namespace text
