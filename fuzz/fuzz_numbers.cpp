// The number reads and writes. The free-format reads must agree with the C library's
// conversion of the same item (with D as E), the integer reads with plain arithmetic; the
// fixed-point writer must fill its field exactly, and whatever it writes that is not asterisks
// must read back within half a unit of the last decimal; the console form must read back to
// the very same value.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz_files.h"
#include "text/read_number.h"
#include "text/write_number.h"

namespace {

using fuzz::require;

bool ends_item(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == '/';
}

// The first item of a free-format text, found independently of the reader.
bool first_item(std::string_view text, std::string& item) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i == text.size() || text[i] == '/' || text[i] == ',') return false;
    std::size_t j = i;
    while (j < text.size() && !ends_item(text[j]))
        ++j;
    item = std::string(text.substr(i, j - i));
    return true;
}

bool same(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

bool special_word(const std::string& item) {
    std::string body = item;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.erase(0, 1);
    for (char& c : body)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return body == "nan" || body == "inf" || body == "infinity";
}

void check_reads(std::string_view text) {
    std::string item;
    const bool has_item = first_item(text, item);
    std::string c_form = item;  // what strtod takes: D exponents as E
    for (char& c : c_form)
        if (c == 'd' || c == 'D') c = 'e';

    double d = 12345;
    const text::Read rd = text::read_free_real(text, d);
    require((rd == text::Read::value) == has_item || rd == text::Read::bad, "real: item found");
    if (rd != text::Read::value) require(d == 12345, "real: target kept unless a value is read");
    if (rd == text::Read::value && !special_word(item)) {
        char* end = nullptr;
        const double expected = std::strtod(c_form.c_str(), &end);
        require(end == c_form.c_str() + c_form.size(), "real: the C library reads the item whole");
        require(same(d, expected), "real: same value as the C library");
    }

    float f = 12345;
    const text::Read rf = text::read_free_real(text, f);
    require(rf == rd, "float and double reads agree on what they find");
    if (rf == text::Read::value && !special_word(item)) {
        const float expected = std::strtof(c_form.c_str(), nullptr);
        require(same(f, expected), "float: same value as the C library");
    }

    std::int32_t n = 77;
    const text::Read ri = text::read_free_integer(text, n);
    if (ri == text::Read::value) {
        std::size_t start = (item[0] == '+' || item[0] == '-') ? 1 : 0;
        require(item.size() > start, "integer: digits");
        for (std::size_t i = start; i < item.size(); ++i)
            require(item[i] >= '0' && item[i] <= '9', "integer: digits only");
        const long long expected = std::strtoll(item.c_str(), nullptr, 10);
        require(expected == n, "integer: same value as the C library");
    } else {
        require(n == 77, "integer: target kept unless a value is read");
    }

    std::int32_t fixed = 55;
    if (text::read_fixed_integer(text, fixed)) {
        std::string compact;
        for (char c : text)
            if (c != ' ') compact += c;
        const long long expected = compact.empty() ? 0 : std::strtoll(compact.c_str(), nullptr, 10);
        require(expected == fixed, "fixed slice: same value as the digits without blanks");
    }
}

void check_writes(double value, int width, int decimals) {
    const std::string field = text::write_fixed(value, width, decimals);
    require(field.size() == static_cast<std::size_t>(width), "fixed field fills its width");
    std::string stripped;
    text::append_fixed_stripped(stripped, value, width, decimals);
    const std::size_t blanks = field.find_first_not_of(' ');
    require(blanks != std::string::npos && field.substr(blanks) == stripped,
            "stripped field is the field less its leading blanks");
    const bool stars = field == std::string(static_cast<std::size_t>(width), '*');
    if (std::isnan(value)) {
        require(stars ? width < 3 : stripped == "NaN", "NaN field");
        return;
    }
    if (std::isinf(value)) {
        require(stars || stripped == (value < 0 ? "-Infinity" : "Infinity") ||
                    stripped == (value < 0 ? "-Inf" : "Inf"),
                "infinite field");
        return;
    }
    if (stars) {
        // Asterisks only when the rounded value, even without the 0 before the point, is
        // wider than the field.
        char buffer[512];
        const int length = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
        int needed = length;
        if (std::strncmp(buffer, "0.", 2) == 0 || std::strncmp(buffer, "-0.", 3) == 0) --needed;
        require(needed > width, "asterisks only when the value does not fit");
        return;
    }
    double back = 0;
    require(text::read_free_real(stripped, back) == text::Read::value, "field reads back");
    const double tolerance = 0.5 * std::pow(10.0, -decimals) +
                             4 * std::abs(value) * std::numeric_limits<double>::epsilon();
    require(std::abs(back - value) <= tolerance, "field within half a unit of its last decimal");
    if (value == 0 && std::signbit(value))
        require(stripped[0] == '-', "negative zero keeps its sign");

    double exact = 0;
    require(text::read_free_real(text::free_number(value), exact) == text::Read::value &&
                same(exact, value),
            "console form of a double reads back exactly");
    const auto single = static_cast<float>(value);
    float exact_single = 0;
    require(text::read_free_real(text::free_number(single), exact_single) == text::Read::value &&
                same(exact_single, single),
            "console form of a float reads back exactly");

    const auto whole = static_cast<std::int64_t>(std::fmod(std::abs(value), 1e15));
    std::string padded;
    text::append_zero_padded(padded, whole, width % 12 + 1);
    require(padded.size() == static_cast<std::size_t>(width % 12 + 1), "zero-padded width");
    if (padded[0] != '*')
        require(std::strtoll(padded.c_str(), nullptr, 10) == whole, "padded value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check_reads(text);
    if (size >= 10) {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        const int width = 1 + data[8] % 40;
        check_writes(value, width, data[9] % width);
    }
    // The text's own number, when it has one, through the writers as well.
    double read = 0;
    if (size >= 1 && text::read_free_real(text, read) == text::Read::value)
        check_writes(read, 1 + data[0] % 30, data[size - 1] % 12);
    return 0;
}
