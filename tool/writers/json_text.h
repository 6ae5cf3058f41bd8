// JSON written as it goes, for outputs too large to hold whole (a day's route is tens of
// megabytes of it): the brackets and names by hand, every value in them (a string, a number,
// null) through the JSON library's own serializer, so the text is byte for byte what the dump
// of a whole document would give.
#pragma once

#include <algorithm>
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

// A string without anything to escape, as the library writes it: text of printable ASCII without
// a quote or a backslash (a time, a colour) is the same escaped or not. Returns false, and
// appends nothing, for any other text, which only the library escapes.
inline bool append_plain_json_string(std::string& out, std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
    });
    if (!plain) return false;
    out += '"';
    out += text;
    out += '"';
    return true;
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

    // A string as the library writes it.
    JsonText& string(std::string_view text) {
        if (!append_plain_json_string(out_, text)) value(Json(text));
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
