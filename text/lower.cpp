// Lower-casing of A-Z only: instrument status words are plain ASCII, and other bytes (a UTF-8
// sequence, say) must pass through untouched.
#include "text/lower.h"

#include "text/trim.h"

namespace text {

std::string_view to_lower(std::string_view text, char* out) {
    const std::string_view content = trimmed(text);
    if (content.size() > static_cast<std::size_t>(kLowerWidth)) throw TooLong();
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        out[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return {out, content.size()};
}

std::string to_lower(std::string_view text) {
    char out[kLowerWidth];
    return std::string(to_lower(text, out));
}

}  // namespace text
