// Number writing through std::to_chars: exact, round-half-even on the binary value, and the
// same digits whatever the locale of the surveyor's machine.
#include "text/write_number.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace text {
namespace {

// The usual values of a survey (degrees, metres, concentrations) in fixed point, written from
// the exact binary value in 128-bit integers: value x 10^decimals rounded half to even, as
// std::to_chars does, at a fraction of its cost. Returns the end of the text, or nullptr when
// the value is outside the range this handles (the caller then uses std::to_chars).
char* exact_fixed(double value, int decimals, char* out) {
    if (!(std::abs(value) < 1e15) || decimals < 0 || decimals > 9) return nullptr;
    static constexpr std::uint64_t kTen[] = {1,      10,      100,      1000,      10000,
                                             100000, 1000000, 10000000, 100000000, 1000000000};
    // |value| = mantissa / 2^shift, straight from the bits of the double.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased != 0) mantissa |= std::uint64_t{1} << 52;
    const int shift = biased != 0 ? 1075 - biased : 1074;  // positive: |value| < 1e15 < 2^52
    const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * kTen[decimals];
    unsigned __int128 n = 0;
    if (shift < 120) {
        n = scaled >> shift;
        const unsigned __int128 rest = scaled - (n << shift);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        if (rest > half || (rest == half && (n & 1) != 0)) ++n;
    }  // else: below 2^-66 of a unit of the last decimal, n stays 0
    // The digits from the last, two at a time, in 64-bit arithmetic; the 128-bit division
    // only for what does not fit. A day's table and map write some half a million of these.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char digits[48];
    char* const digits_end = digits + sizeof digits;
    char* first = digits_end;
    while (n > UINT64_MAX) {
        *--first = static_cast<char>('0' + static_cast<int>(n % 10));
        n /= 10;
    }
    auto small = static_cast<std::uint64_t>(n);
    while (small >= 100) {
        first -= 2;
        std::memcpy(first, kPairs + 2 * (small % 100), 2);
        small /= 100;
    }
    if (small >= 10) {
        first -= 2;
        std::memcpy(first, kPairs + 2 * small, 2);
    } else if (small > 0 || first == digits_end) {
        *--first = static_cast<char>('0' + small);
    }
    while (digits_end - first <= decimals)
        *--first = '0';  // at least one digit before the point
    const auto whole = static_cast<std::size_t>(digits_end - first - decimals);
    char* p = out;
    if (std::signbit(value)) *p++ = '-';
    std::memcpy(p, first, whole);
    p += whole;
    if (decimals > 0) {
        *p++ = '.';
        std::memcpy(p, first + whole, static_cast<std::size_t>(decimals));
        p += decimals;
    }
    return p;
}

// The unpadded text of the field, or an empty string when it does not fit.
std::string_view fixed_body(double value, int width, int decimals, std::array<char, 400>& buf) {
    if (std::isnan(value)) return width >= 3 ? std::string_view("NaN") : std::string_view();
    if (std::isinf(value)) {
        const bool negative = value < 0;
        std::string_view full = negative ? "-Infinity" : "Infinity";
        std::string_view brief = negative ? "-Inf" : "Inf";
        if (static_cast<int>(full.size()) <= width) return full;
        if (static_cast<int>(brief.size()) <= width) return brief;
        return {};
    }
    char* end = exact_fixed(value, decimals, buf.data());
    if (end == nullptr) {
        const auto [ptr, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                             std::chars_format::fixed, decimals);
        if (ec != std::errc()) return {};
        end = ptr;
    }
    std::string_view body(buf.data(), static_cast<std::size_t>(end - buf.data()));
    if (static_cast<int>(body.size()) <= width) return body;
    // Without room for it the 0 before the point goes: 0.500 fits a field of 4 as .500.
    if (body.starts_with("0."))
        body.remove_prefix(1);
    else if (body.starts_with("-0.")) {
        buf[1] = '-';
        body = std::string_view(buf.data() + 1, body.size() - 1);
    }
    if (static_cast<int>(body.size()) <= width) return body;
    return {};
}

// The fixed-point text of a scientific one ("-1.23e-04" to "-0.000123", "1.23e+06" to
// "1230000"): its `digits` digits placed about the point by `exponent`.
std::string significant_in_fixed(const char* scientific, const char* e, int exponent, int digits) {
    std::string text;
    const char* p = scientific;
    if (*p == '-') text += *p++;
    char mantissa[24];
    int count = 0;
    for (; p != e; ++p)
        if (*p != '.') mantissa[count++] = *p;
    if (exponent < 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text.append(mantissa, static_cast<std::size_t>(count));
        return text;
    }
    const int whole = exponent + 1;
    if (whole >= count) {
        text.append(mantissa, static_cast<std::size_t>(count));
        text.append(static_cast<std::size_t>(whole - count), '0');
        return text;
    }
    text.append(mantissa, static_cast<std::size_t>(whole));
    text += '.';
    text.append(mantissa + whole, static_cast<std::size_t>(digits - whole));
    return text;
}

// 10^k for 0 <= k <= 38, in 128 bits.
unsigned __int128 ten_to(int k) {
    static const auto powers = [] {
        std::array<unsigned __int128, 39> p{};
        p[0] = 1;
        for (std::size_t i = 1; i < p.size(); ++i)
            p[i] = p[i - 1] * 10;
        return p;
    }();
    return powers[static_cast<std::size_t>(k)];
}

// A reading's magnitude (2^-20 to 2^50) to at most nine significant digits straight from the
// exact binary value in 128-bit integers, rounded half to even as std::to_chars rounds: the
// power of ten it stands in, then the digits at that place. Returns false outside that range.
bool significant_exact(double value, int digits, std::string& text) {
    const double magnitude = std::abs(value);
    if (digits < 1 || digits > 9 || !(magnitude >= 0x1p-20 && magnitude < 0x1p50)) return false;
    using Wide = unsigned __int128;
    // |value| = mantissa / 2^shift, a normal double with 3 <= shift <= 72.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
    const int shift = 1075 - biased;
    // Whether |value| >= 10^k, exactly.
    const auto at_least = [&](int k) {
        return k >= 0 ? Wide{mantissa} >= ten_to(k) << shift
                      : Wide{mantissa} * ten_to(-k) >= Wide{1} << shift;
    };
    // log10(2) is 0.30103: the estimate is off by one at most, either way.
    int exponent = ((biased - 1023) * 30103) / 100000 - ((biased - 1023) < 0 ? 1 : 0);
    while (!at_least(exponent))
        --exponent;
    while (at_least(exponent + 1))
        ++exponent;
    // |value| x 10^decimals rounded half to even: a whole number of `digits` digits, or 10^digits
    // when the rounding carries into a new one (9.996 to three digits is 10.0). With decimals to
    // write the divisor is a power of two, and the division a shift.
    int decimals = digits - 1 - exponent;
    Wide n = 0;
    bool above_half = false, at_half = false;
    if (decimals >= 0) {
        const Wide numerator = Wide{mantissa} * ten_to(decimals);
        n = numerator >> shift;
        const Wide rest = numerator - (n << shift);
        const Wide half = Wide{1} << (shift - 1);
        above_half = rest > half;
        at_half = rest == half;
    } else {
        const Wide denominator = ten_to(-decimals) << shift;
        n = Wide{mantissa} / denominator;
        const Wide rest = Wide{mantissa} - n * denominator;
        above_half = 2 * rest > denominator;
        at_half = 2 * rest == denominator;
    }
    if (above_half || (at_half && (n & 1) != 0)) ++n;
    if (n == ten_to(digits)) {
        n /= 10;
        --decimals;
    }
    char mantissa_digits[12];
    auto whole = static_cast<std::uint64_t>(n);
    for (int i = digits - 1; i >= 0; --i, whole /= 10)
        mantissa_digits[i] = static_cast<char>('0' + static_cast<int>(whole % 10));
    text.clear();
    if (value < 0) text += '-';
    if (decimals <= 0) {
        text.append(mantissa_digits, static_cast<std::size_t>(digits));
        text.append(static_cast<std::size_t>(-decimals), '0');
    } else if (decimals >= digits) {
        text += "0.";
        text.append(static_cast<std::size_t>(decimals - digits), '0');
        text.append(mantissa_digits, static_cast<std::size_t>(digits));
    } else {
        text.append(mantissa_digits, static_cast<std::size_t>(digits - decimals));
        text += '.';
        text.append(mantissa_digits + digits - decimals, static_cast<std::size_t>(decimals));
    }
    return true;
}

}  // namespace

std::string write_fixed(double value, int width, int decimals) {
    std::array<char, 400> buf;
    const std::string_view body = fixed_body(value, width, decimals, buf);
    if (body.empty()) return std::string(static_cast<std::size_t>(width), '*');
    return std::string(static_cast<std::size_t>(width) - body.size(), ' ') + std::string(body);
}

void append_fixed_stripped(std::string& out, double value, int width, int decimals) {
    std::array<char, 400> buf;
    const std::string_view body = fixed_body(value, width, decimals, buf);
    if (body.empty())
        out.append(static_cast<std::size_t>(width), '*');
    else
        out.append(body);
}

void append_fixed(std::string& out, double value, int decimals) {
    if (std::isnan(value)) {
        out += std::signbit(value) ? "-nan" : "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    std::array<char, 400> buf;
    char* end = exact_fixed(value, decimals, buf.data());
    if (end == nullptr)
        end = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed,
                            decimals)
                  .ptr;
    out.append(buf.data(), end);
}

void append_zero_padded(std::string& out, std::int64_t value, int width) {
    std::array<char, 24> buf;
    const auto [ptr, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    const auto digits = static_cast<int>(ptr - buf.data());
    if (ec != std::errc() || value < 0 || digits > width) {
        out.append(static_cast<std::size_t>(width), '*');
        return;
    }
    out.append(static_cast<std::size_t>(width - digits), '0');
    out.append(buf.data(), static_cast<std::size_t>(digits));
}

std::string free_number(std::int64_t value) {
    return std::to_string(value);
}

char* put_free_number(char* out, std::int64_t value) {
    return std::to_chars(out, out + kFreeNumberChars, value).ptr;
}

template <typename T>
char* put_free_real(char* out, T value) {
    const auto put = [&](std::string_view name) {
        return std::copy(name.begin(), name.end(), out);
    };
    if (std::isnan(value)) return put("NaN");
    if (std::isinf(value)) return put(value < 0 ? "-Infinity" : "Infinity");
    return std::to_chars(out, out + kFreeNumberChars, value).ptr;
}

char* put_free_number(char* out, float value) {
    return put_free_real(out, value);
}

template <typename T>
std::string free_real(T value) {
    std::array<char, 64> buf;
    return std::string(buf.data(), put_free_real(buf.data(), value));
}

std::string free_number(float value) {
    return free_real(value);
}
std::string write_significant(double value, int digits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0) return "0";
    if (std::string text; significant_exact(value, digits, text)) return text;
    // The exponent after rounding: 9.996 to three digits is 10.0, not 9.996's 9.
    std::array<char, 64> scientific{};
    const auto sci = std::to_chars(scientific.data(), scientific.data() + scientific.size(), value,
                                   std::chars_format::scientific, digits - 1);
    const char* e = std::find(scientific.data(), sci.ptr, 'e');
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), sci.ptr, exponent);
    // Between the smallest normal doubles and 10^15, and to fifteen digits, the rounded value
    // reads back from its digits close enough that writing it in fixed point gives those very
    // digits, and below 2^53 a whole number is held exactly: the digits are moved about the
    // point without a second conversion, a day's readings two conversions the cheaper each.
    if (exponent >= -290 && exponent < 15 && digits >= 1 && digits <= 15)
        return significant_in_fixed(scientific.data(), e, exponent, digits);
    const int decimals = std::max(0, digits - 1 - exponent);
    // Large values are rounded to their digits too: the scientific text is that rounding.
    double rounded = value;
    std::from_chars(scientific.data(), sci.ptr, rounded);
    std::array<char, 512> fixed{};
    const auto fix = std::to_chars(fixed.data(), fixed.data() + fixed.size(), rounded,
                                   std::chars_format::fixed, decimals);
    return std::string(fixed.data(), fix.ptr);
}

std::string write_significant_apart(double value, const double* before, const double* after,
                                    int digits) {
    int d = digits;
    std::string text = write_significant(value, d);
    // Values that are not numbers read alike however many digits are written.
    const auto alike = [&](const double* other) {
        return other != nullptr && std::isfinite(value) && std::isfinite(*other) &&
               *other != value && write_significant(*other, d) == text;
    };
    while (d < 9 && (alike(before) || alike(after)))
        text = write_significant(value, ++d);
    return text;
}

std::vector<std::string> write_significant_apart(const std::vector<double>& values, int digits) {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        texts.push_back(write_significant_apart(values[i], i > 0 ? &values[i - 1] : nullptr,
                                                i + 1 < values.size() ? &values[i + 1] : nullptr,
                                                digits));
    return texts;
}

std::string free_number(double value) {
    return free_real(value);
}

}  // namespace text
