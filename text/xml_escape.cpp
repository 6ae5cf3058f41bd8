// XML escaping: the five characters XML reserves, as entities.
#include "text/xml_escape.h"

#include "text/utf8.h"

namespace text {

std::string xml_escaped(std::string_view raw) {
    // A byte that is no UTF-8 (a file name from another system) would make the document
    // unreadable: it is shown as the replacement character instead.
    const std::string text = with_replacement(raw);
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&apos;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

}  // namespace text
