// Number writing through std::to_chars: exact, round-half-even on the binary value, and the
// same digits whatever the locale of the surveyor's machine.
#include "text/write_number.h"

#include <array>
#include <charconv>
#include <cmath>

namespace text {
namespace {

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
    const auto [ptr, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                         std::chars_format::fixed, decimals);
    if (ec != std::errc()) return {};
    std::string_view body(buf.data(), static_cast<std::size_t>(ptr - buf.data()));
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

template <typename T>
std::string free_real(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    std::array<char, 64> buf;
    const auto [ptr, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return std::string(buf.data(), static_cast<std::size_t>(ptr - buf.data()));
}

std::string free_number(float value) {
    return free_real(value);
}
std::string free_number(double value) {
    return free_real(value);
}

}  // namespace text
