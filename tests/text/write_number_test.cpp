// Writing numbers: the fixed-point fields of the output KML (concentrations, coordinates), the
// zero-padded sample and class numbers, and the free-format values of the console lines.
#include "text/write_number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct FixedCase {
    const char* why;
    double value;
    int width, decimals;
    std::string field;
};

TEST(WriteFixed, RoundedAndRightJustified) {
    const FixedCase cases[] = {
        {"concentration rounded to 5 decimals", 12.345678, 10, 5, "  12.34568"},
        {"whole value", 10.0, 10, 5, "  10.00000"},
        {"0 before the point when there is room", 0.5, 10, 5, "   0.50000"},
        {"no room for the 0: F4.3 of 0.5", 0.5, 4, 3, ".500"},
        {"room for the 0: F5.3 of 0.5", 0.5, 5, 3, "0.500"},
        {"negative below 1 with room", -0.5, 10, 5, "  -0.50000"},
        {"negative below 1, no room for the 0", -0.5, 5, 3, "-.500"},
        {"negative below 1, no room even without the 0", -0.5, 4, 3, "****"},
        {"rounds half up when above the tie", 0.123456, 10, 5, "   0.12346"},
        {"rounds the binary value: 2.675 is just below the tie", 2.675, 5, 2, " 2.67"},
        {"exactly filling the field", 9999.99999, 10, 5, "9999.99999"},
        {"rounding carries past the field: asterisks", 9999.999996, 10, 5, "**********"},
        {"10000 does not fit in F10.5", 12345.6, 10, 5, "**********"},
        {"-999.99999 fills F10.5", -999.99999, 10, 5, "-999.99999"},
        {"-1000 does not fit in F10.5", -1000.0, 10, 5, "**********"},
        {"a huge value", 1e300, 10, 5, "**********"},
        {"longitude filling F13.8 exactly", -122.12345678, 13, 8, "-122.12345678"},
        {"latitude in F13.8", 37.12345678, 13, 8, "  37.12345678"},
        {"altitude in F13.3", 12.5, 13, 3, "       12.500"},
        {"NaN", kNaN, 10, 5, "       NaN"},
        {"Infinity", kInf, 10, 5, "  Infinity"},
        {"-Infinity", -kInf, 10, 5, " -Infinity"},
        {"-Infinity filling its field", -kInf, 9, 2, "-Infinity"},
        {"NaN too wide for its field", kNaN, 2, 0, "**"},
        {"negative zero keeps its sign", -0.0, 10, 5, "  -0.00000"},
        {"a small negative rounds to a signed zero", -0.000001, 10, 5, "  -0.00000"},
        {"a small positive rounds to zero", 0.000004, 10, 5, "   0.00000"},
    };
    for (const FixedCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(text::write_fixed(c.value, c.width, c.decimals), c.field);
    }
}

TEST(WriteFixed, StrippedFieldsAreAppended) {
    const FixedCase cases[] = {
        {"blanks stripped", 0.5, 10, 5, "0.50000"},
        {"negative", -0.5, 10, 5, "-0.50000"},
        {"asterisks keep the field's width", 12345.6, 10, 5, "**********"},
        {"coordinate asterisks", 1e10, 13, 8, "*************"},
        {"NaN", kNaN, 10, 5, "NaN"},
        {"-Infinity", -kInf, 10, 5, "-Infinity"},
        {"full field", -122.12345678, 13, 8, "-122.12345678"},
    };
    for (const FixedCase& c : cases) {
        SCOPED_TRACE(c.why);
        std::string out = "x=";
        text::append_fixed_stripped(out, c.value, c.width, c.decimals);
        EXPECT_EQ(out, "x=" + c.field);
    }
}

struct PaddedCase {
    const char* why;
    std::int64_t value;
    int width;
    std::string text;
};

TEST(WriteZeroPadded, SampleAndClassNumbers) {
    const PaddedCase cases[] = {
        {"class 1", 1, 3, "001"},
        {"class 10", 10, 3, "010"},
        {"three digits fill the field", 999, 3, "999"},
        {"four digits in three: asterisks", 1000, 3, "***"},
        {"sample 17", 17, 5, "00017"},
        {"sample 99999", 99999, 5, "99999"},
        {"sample 100000 does not fit", 100000, 5, "*****"},
        {"zero", 0, 5, "00000"},
        {"a negative number has no zero-padded form", -1, 3, "***"},
    };
    for (const PaddedCase& c : cases) {
        SCOPED_TRACE(c.why);
        std::string out = "scan";
        text::append_zero_padded(out, c.value, c.width);
        EXPECT_EQ(out, "scan" + c.text);
    }
}

TEST(WriteSignificant, LegendBoundsInFixedPoint) {
    const struct {
        const char* why;
        double value;
        int digits;
        std::string text;
    } cases[] = {
        {"three digits of a bound", 2.4, 3, "2.40"},
        {"rounded to nearest", 12.345678, 5, "12.346"},
        {"large values keep their zeros, no exponent", 1234567.0, 3, "1230000"},
        {"small values keep their leading zeros", 0.000123456, 3, "0.000123"},
        {"rounding up adds a digit before the point", 9.996, 3, "10.0"},
        {"negative", -0.5, 3, "-0.500"},
        {"zero has no digits to count", 0.0, 3, "0"},
        {"nine digits of a single-precision step", 0.1f, 9, "0.100000001"},
        {"not a number", kNaN, 3, "NaN"},
        {"infinite", -kInf, 3, "-Infinity"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::write_significant(c.value, c.digits), c.text) << c.why;
}

// A series along a route: three digits each, more only where a different neighbour would read
// the same, never because of a value further away, and never past nine.
TEST(WriteSignificant, ASeriesTellsNeighboursApart) {
    const struct {
        const char* why;
        std::vector<double> values;
        std::vector<std::string> texts;
    } cases[] = {
        {"three digits suffice", {12.34, 56.78, 0.5}, {"12.3", "56.8", "0.500"}},
        {"11.84 and 11.76 both read 11.8: a fourth digit for both",
         {11.84, 11.76, 30},
         {"11.84", "11.76", "30.0"}},
        {"equal neighbours read alike as they are", {5, 5, 5}, {"5.00", "5.00", "5.00"}},
        {"a value two places off is no neighbour", {11.84, 30, 11.76}, {"11.8", "30.0", "11.8"}},
        {"as many digits as the pair needs, 5.0001 and 5.0 five",
         {5.0001, 5.0, 7},
         {"5.0001", "5.0000", "7.00"}},
        {"a neighbour on either side", {941.2, 940.8, 941.4}, {"941.2", "940.8", "941.4"}},
        {"not a number is never alike", {kNaN, kNaN, 3}, {"NaN", "NaN", "3.00"}},
        {"never past nine digits", {1.0, 1.0 + 1e-12}, {"1.00000000", "1.00000000"}},
        {"nothing to write", {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::write_significant_apart(c.values, 3), c.texts) << c.why;
        // A value at a time, told its neighbours, as a series written as it goes.
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(text::write_significant_apart(
                          c.values[i], i > 0 ? &c.values[i - 1] : nullptr,
                          i + 1 < c.values.size() ? &c.values[i + 1] : nullptr, 3),
                      c.texts[i])
                << c.why << ", value " << i;
    }
}

TEST(FreeNumber, ConsoleForms) {
    EXPECT_EQ(text::free_number(std::int64_t{25}), "25");
    EXPECT_EQ(text::free_number(std::int64_t{-3}), "-3");
    // Reals: the shortest text that reads back to the same value of their own precision.
    EXPECT_EQ(text::free_number(0.1f), "0.1");
    EXPECT_EQ(text::free_number(0.1), "0.1");
    EXPECT_EQ(text::free_number(38.0f), "38");
    EXPECT_EQ(text::free_number(-121.5), "-121.5");
    EXPECT_EQ(text::free_number(0x1p-18f), "3.8146973e-06");
    EXPECT_EQ(text::free_number(0x1p-18), "3.814697265625e-06");
    EXPECT_EQ(text::free_number(-0.0), "-0");
    EXPECT_EQ(text::free_number(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(text::free_number(kNaN), "NaN");
    EXPECT_EQ(text::free_number(kInf), "Infinity");
    EXPECT_EQ(text::free_number(-std::numeric_limits<float>::infinity()), "-Infinity");
}

// The writer forms the digits itself for the values a survey holds; std::to_chars, exact and
// rounding half to even on the binary value, is the reference it must equal on every value,
// ties at the last decimal included.
// The tables' writer of numbers in place gives the console's texts, the widest of them within
// kFreeNumberChars.
TEST(FreeNumber, WrittenInPlaceAsTheConsoleWritesThem) {
    const struct {
        float value;
        const char* text;
    } reals[] = {
        {17.6f, "17.6"},
        {38.0f, "38"},
        {-0.0f, "-0"},
        {0x1p-18f, "3.8146973e-06"},
        {-1.17549435e-38f, "-1.1754944e-38"},  // the least normal value, negative
        {-1e-45f, "-1e-45"},                   // the least denormal
        {-3.40282347e38f, "-3.4028235e+38"},   // the greatest, negative
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    const auto put = [](auto value) {
        char text[text::kFreeNumberChars + 1];
        text[text::kFreeNumberChars] = '#';
        const char* end = text::put_free_number(text, value);
        EXPECT_EQ(text[text::kFreeNumberChars], '#') << "written past its room";
        return std::string(static_cast<const char*>(text), end);
    };
    for (const auto& r : reals) {
        EXPECT_EQ(put(r.value), r.text);
        EXPECT_EQ(text::free_number(r.value), r.text);
    }
    const struct {
        std::int64_t value;
        const char* text;
    } counts[] = {{0, "0"},
                  {864000, "864000"},
                  {-7, "-7"},
                  {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"}};
    for (const auto& c : counts) {
        EXPECT_EQ(put(c.value), c.text);
        EXPECT_EQ(text::free_number(c.value), c.text);
    }
}

TEST(WriteFixed, EqualsTheExactConversionOnRandomValues) {
    std::mt19937_64 gen(1395);
    std::uniform_real_distribution<double> degrees(-200, 200);
    int differ = 0;
    for (int i = 0; i < 300000 && differ < 5; ++i) {
        const int decimals = i % 10;
        const double scale = std::pow(10.0, decimals);
        double value = 0;
        switch (i % 4) {
            case 0:
                value = degrees(gen);
                break;
            case 1:  // exactly halfway between two values of the last decimal, where representable
                value = (std::round(degrees(gen) * scale) + 0.5) / scale;
                break;
            case 2:
                value = static_cast<double>(static_cast<float>(degrees(gen)));
                break;
            default:
                value = std::ldexp(degrees(gen), static_cast<int>(gen() % 120) - 80);
        }
        std::array<char, 400> buf;
        const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                             std::chars_format::fixed, decimals);
        const std::string expected(buf.data(), end);
        std::string got;
        text::append_fixed_stripped(got, value, 60, decimals);
        if (got != expected) {
            ++differ;
            ADD_FAILURE() << text::free_number(value) << " with " << decimals
                          << " decimals: " << got << " instead of " << expected;
        }
    }
}

// The drawings' coordinates were written by C's printf; the writer that replaced it must give
// its very characters, the special values and signed zeros included.
TEST(WriteFixed, AppendedAsPrintfWritesThem) {
    std::mt19937_64 gen(1987);
    std::uniform_real_distribution<double> pixels(-2000, 2000);
    std::vector<double> values = {0.0,  -0.0,  0.05,  -0.05,  0.25,   -0.25, 0.75,
                                  2.5,  1e15,  -1e15, 1e300,  5e-324, kInf,  -kInf,
                                  kNaN, -kNaN, 99.95, 999.96, -0.04,  1e-7};
    for (int i = 0; i < 200000; ++i) {
        switch (i % 3) {
            case 0:
                values.push_back(pixels(gen));
                break;
            case 1:  // a tie at the first decimal where the double holds it exactly
                values.push_back((std::round(pixels(gen) * 10) + 0.5) / 10);
                break;
            default:
                values.push_back(std::ldexp(pixels(gen), static_cast<int>(gen() % 200) - 100));
        }
    }
    int differ = 0;
    for (std::size_t i = 0; i < values.size() && differ < 5; ++i) {
        const int decimals = i % 5 == 0 ? static_cast<int>(i / 5 % 10) : 1;
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.*f", decimals, values[i]);
        std::string got = "x";
        text::append_fixed(got, values[i], decimals);
        if (got != "x" + std::string(expected)) {
            ++differ;
            ADD_FAILURE() << text::free_number(values[i]) << " with " << decimals
                          << " decimals: " << got.substr(1) << " instead of " << expected;
        }
    }
}

// Significant digits as they were first written: to scientific text, that text read back, and
// the value so rounded written in fixed point. The faster writer must give the same text.
std::string significant_by_reading_back(double value, int digits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0) return "0";
    std::array<char, 64> scientific{};
    const auto sci = std::to_chars(scientific.data(), scientific.data() + scientific.size(), value,
                                   std::chars_format::scientific, digits - 1);
    const char* e = std::find(scientific.data(), sci.ptr, 'e');
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), sci.ptr, exponent);
    const int decimals = std::max(0, digits - 1 - exponent);
    double rounded = value;
    std::from_chars(scientific.data(), sci.ptr, rounded);
    std::array<char, 512> fixed{};
    const auto fix = std::to_chars(fixed.data(), fixed.data() + fixed.size(), rounded,
                                   std::chars_format::fixed, decimals);
    return std::string(fixed.data(), fix.ptr);
}

TEST(WriteSignificant, EqualsReadingTheRoundedValueBack) {
    std::mt19937_64 gen(1802);
    std::uniform_real_distribution<double> unit(-1, 1);
    // Rounding edges: values that carry into a new digit, ties, the ends of the range where
    // the digits are simply moved about the point, and far outside it.
    std::vector<double> values = {
        9.996,  99.95, 0.9995, 999.5,   1e14,        9.9999999e14, 1e15,
        1.5e15, 1e300, -1e300, 1e-290,  1e-291,      1e-300,       5e-324,
        -0.0,   0.125, 2.5,    1234567, 0.000123456, 1e-5,         123456789012345.0};
    // Each side of every power of ten the digits may meet.
    for (int k = -8; k <= 16; ++k) {
        const double power = std::pow(10.0, k);
        values.insert(values.end(),
                      {power, std::nextafter(power, 0.0), std::nextafter(power, kInf), -power});
    }
    for (int i = 0; i < 200000; ++i) {
        switch (i % 5) {
            case 4:  // a binary fraction: a tie at some digit, as 0.375 is at the second
                values.push_back(
                    std::ldexp(static_cast<double>(gen() % 100000), -static_cast<int>(gen() % 14)));
                break;
            case 0:  // a reading: a single-precision value
                values.push_back(static_cast<float>(unit(gen) * 500));
                break;
            case 1:  // any magnitude
                values.push_back(std::ldexp(unit(gen), static_cast<int>(gen() % 2100) - 1075));
                break;
            case 2:  // whole numbers near and past 10^15
                values.push_back(
                    std::round(std::ldexp(unit(gen), 40 + static_cast<int>(gen() % 20))));
                break;
            default:  // a tie at the third digit, where the double holds it
                values.push_back((std::round(unit(gen) * 1000) + 0.5) / 100);
        }
    }
    int differ = 0;
    for (std::size_t i = 0; i < values.size() && differ < 5; ++i) {
        const int digits = 1 + static_cast<int>(i % 17);
        const std::string expected = significant_by_reading_back(values[i], digits);
        const std::string got = text::write_significant(values[i], digits);
        if (got != expected) {
            ++differ;
            ADD_FAILURE() << text::free_number(values[i]) << " to " << digits << " digits: " << got
                          << " instead of " << expected;
        }
    }
}

}  // namespace
