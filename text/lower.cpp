// Lower-casing of A-Z only: instrument status words are plain ASCII, and other bytes (a UTF-8
// sequence, say) must pass through untouched.
#include "text/lower.h"

#include "text/trim.h"
#include "tool/errors.h"

namespace text {

std::string to_lower(std::string_view text) {
    const std::string_view content = trimmed(text);
    if (content.size() > static_cast<std::size_t>(kLowerWidth))
        throw tool::Stop("increase size of to_lower");
    std::string result(content);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return result;
}

}  // namespace text
