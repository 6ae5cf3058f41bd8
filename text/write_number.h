// Writing numbers: the fixed-point fields of the output KML and the free-format values of the
// console lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace text {

// A value in fixed point with `decimals` places, rounded to nearest and right-justified in
// `width` characters: a 0 before the point when the field has room, asterisks when it is too
// wide, "NaN", "Infinity" and "-Infinity" for the special values, a negative zero keeps its sign.
std::string write_fixed(double value, int width, int decimals);

// The same field with its blanks stripped, appended to `out`.
void append_fixed_stripped(std::string& out, double value, int width, int decimals);

// A value with `decimals` places (0 to 9), no field around it, appended to `out`: the text C's
// "%.*f" gives, "inf", "-inf", "nan" and "-nan" included, for the drawings' coordinates.
void append_fixed(std::string& out, double value, int decimals);

// A non-negative integer zero-padded to `width` digits; asterisks when it has more digits.
void append_zero_padded(std::string& out, std::int64_t value, int width);

// A value rounded to `digits` significant digits and written in fixed point, never with an
// exponent (1234567 to three digits is "1230000", 0.000123456 is "0.000123"); "NaN",
// "Infinity" and "-Infinity" for the special values.
std::string write_significant(double value, int digits);

// A series of values (a survey's readings in route order) each written as write_significant
// does with `digits` digits, or with the fewest more, up to nine, that keep it apart from a
// different value beside it: a reader comparing neighbours never sees two values alike that
// are not. Nine digits tell any two single-precision values apart.
std::vector<std::string> write_significant_apart(const std::vector<double>& values, int digits);
// One value of such a series, given its neighbours (nullptr at an end), for a series written as
// it goes.
std::string write_significant_apart(double value, const double* before, const double* after,
                                    int digits);

// Console values: integers in decimal, reals in their shortest form that reads back to the
// same value, "NaN" and "Infinity" with a sign when negative.
std::string free_number(std::int64_t value);
std::string free_number(float value);
std::string free_number(double value);

// The same texts written at `out`, for tables of many rows that build no string for each
// number: returns the end of the text, which takes at most kFreeNumberChars characters.
inline constexpr std::size_t kFreeNumberChars = 24;
char* put_free_number(char* out, std::int64_t value);
char* put_free_number(char* out, float value);

}  // namespace text
