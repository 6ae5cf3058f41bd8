// Legend placemarks. The bounds are those of the class rule: class k holds the values from
// (k-1)/10 to k/10 of the scale, the product formed in double precision.
#include "tool/writers/legend.h"

#include "text/write_number.h"
#include "tool/writers/styles.h"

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

std::string class_range(const std::string& species, int k, float scale) {
    std::string name = species + " ";
    const double s = static_cast<double>(scale);
    text::append_fixed_stripped(name, static_cast<double>(k - 1) / 10.0 * s, 16, 5);
    if (k == kClasses) return name + " and above";
    name += " to ";
    text::append_fixed_stripped(name, static_cast<double>(k) / 10.0 * s, 16, 5);
    return name;
}

void write_legend(OutputFile& out, const std::string& species, float scale) {
    out.line("<Folder><name>Legend</name>");
    for (int k = kClasses; k >= 1; --k) {
        std::string id;
        text::append_zero_padded(id, k, 3);
        out.line("<Placemark id=\"legend" + id + "\"><name>" +
                 xml_escaped(class_range(species, k, scale)) + "</name><styleUrl>#color" + id +
                 "</styleUrl></Placemark>");
    }
    out.line("</Folder>");
}

}  // namespace tool
