// Legend placemarks, top class first, as a viewer lists them under the map.
#include "tool/writers/legend.h"

#include "text/write_number.h"

namespace tool {

std::string xml_escaped(const std::string& text) {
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

void write_legend(OutputFile& out, const std::string& species, const ColourScale& scale) {
    out.line("<Folder><name>Legend</name>");
    for (int k = kClasses; k >= 1; --k) {
        std::string id;
        text::append_zero_padded(id, k, 3);
        out.line("<Placemark id=\"legend" + id + "\"><name>" +
                 xml_escaped(species + " " + scale.range_label(k)) + "</name><styleUrl>#color" +
                 id + "</styleUrl></Placemark>");
    }
    out.line("</Folder>");
}

}  // namespace tool
