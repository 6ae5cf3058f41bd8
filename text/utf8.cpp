// UTF-8 checks through the C library's iconv, which knows the encoding's every rule (overlong
// forms, surrogates); converting to UTF-32 also refuses code points past U+10FFFF.
#include "text/utf8.h"

#include <iconv.h>

#include <cerrno>
#include <string>

namespace text {

bool is_utf8(std::string_view text) {
    const iconv_t converter = iconv_open("UTF-32LE", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in(text);
    char* from = in.data();
    std::size_t left = in.size();
    bool valid = true;
    char out[1024];
    while (left > 0 && valid) {
        char* to = out;
        std::size_t room = sizeof out;
        if (iconv(converter, &from, &left, &to, &room) == static_cast<std::size_t>(-1) &&
            errno != E2BIG)
            valid = false;  // EILSEQ: a bad sequence; EINVAL: one cut off at the end
    }
    iconv_close(converter);
    return valid;
}

std::string with_replacement(std::string_view text) {
    const iconv_t converter = iconv_open("UTF-32LE", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(text);
    std::string in(text);
    std::string result;
    char* from = in.data();
    std::size_t left = in.size();
    char out[1024];
    while (left > 0) {
        char* const start = from;
        char* to = out;
        std::size_t room = sizeof out;
        const bool failed =
            iconv(converter, &from, &left, &to, &room) == static_cast<std::size_t>(-1) &&
            errno != E2BIG;
        // What converted is valid UTF-8 as it stands.
        result.append(start, static_cast<std::size_t>(from - start));
        if (failed) {
            result += "\xEF\xBF\xBD";
            ++from;
            --left;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(converter);
    return result;
}

bool has_control(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) return true;
    }
    return false;
}

}  // namespace text
