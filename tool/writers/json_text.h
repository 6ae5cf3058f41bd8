// JSON written as it goes, for outputs too large to hold whole (a day's route is tens of
// megabytes of it): the brackets and names by hand, every value in them (a string, a number,
// null) through the JSON library's own serializer, so the text is byte for byte what the dump
// of a whole document would give.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tool {

// A real as the library's serializer writes it ("null" when it is not finite, "5.0" for a whole
// value), through the library's own digits routine without a value made for each: a day's
// GeoJSON writes some three quarters of a million of them.
inline void append_json_real(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char text[64];
    out.append(text, nlohmann::detail::to_chars(text, text + sizeof text, v));
}

// An integer as the serializer writes it.
inline void append_json_integer(std::string& out, std::int64_t v) {
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, v).ptr);
}

class JsonText {
  public:
    using Json = nlohmann::ordered_json;
    using OnBadText = nlohmann::json::error_handler_t;

    // Appends to `out`. A string that is no UTF-8 is an error, or with `replace` its bad bytes
    // are written as U+FFFD.
    explicit JsonText(std::string& out, OnBadText on_bad = OnBadText::strict)
        : out_(out), serializer_(nlohmann::detail::output_adapter<char>(out), ' ', on_bad) {}

    // Punctuation and names, as they are.
    JsonText& operator<<(std::string_view text) {
        out_ += text;
        return *this;
    }
    // A value as the library writes it: a real with its decimal point, a string escaped.
    JsonText& value(const Json& v) {
        serializer_.dump(v, false, false, 0);
        return *this;
    }

    JsonText& real(double v) {
        append_json_real(out_, v);
        return *this;
    }
    JsonText& integer(std::int64_t v) {
        append_json_integer(out_, v);
        return *this;
    }

    std::string& out() { return out_; }

  private:
    std::string& out_;
    nlohmann::detail::serializer<Json> serializer_;
};

}  // namespace tool
