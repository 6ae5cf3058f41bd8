// Reading numbers from texts the way survey files write them: a free-format read takes the
// first item of a text, a fixed-slice read a given run of characters.
#pragma once

#include <cstdint>
#include <string_view>

namespace text {

enum class Read {
    value,        // a number was read into the target
    kept,         // a leading slash or an empty item before a comma: the target keeps its value
    end_of_data,  // nothing but blanks: there is no item at all
    bad,          // the item is not a number of the target's kind
};

// The first item of a text: it starts after leading blanks and tabs and ends at a blank, a
// tab, a comma, a slash or the end of the text. Reals take a sign, a decimal point, an exponent
// with E or D in either case, and NaN, Inf or Infinity in any case with an optional sign.
// Integers are optionally signed digits only. The target changes only when a value is read.
Read read_free_real(std::string_view text, double& target);
Read read_free_real(std::string_view text, float& target);
Read read_free_integer(std::string_view text, std::int32_t& target);

// A fixed run of characters read as an integer: blanks anywhere are ignored, an all-blank
// slice is 0, one leading sign is allowed. False (target untouched) for anything else.
bool read_fixed_integer(std::string_view slice, std::int32_t& target);

}  // namespace text
