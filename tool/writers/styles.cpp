// Colour ramp and style table. The ramp truncates its channels and works from single-precision
// fractions, so class 2 is CB/34/00 rather than the CC/33/00 of exact decimal arithmetic.
#include "tool/writers/styles.h"

#include <cstdint>

#include "text/write_number.h"

namespace tool {
namespace {

void append_channel(std::string& out, std::int64_t value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    if (value < 0 || value > 255) {
        out += "**";
        return;
    }
    out += kHex[value / 16];
    out += kHex[value % 16];
}

// A channel floored at zero (a not-a-number included) and truncated toward zero.
std::int64_t channel(double value) {
    if (!(value > 0)) return 0;
    if (value >= 9.2e18) return INT64_MAX;
    return static_cast<std::int64_t>(value);
}

}  // namespace

std::string aabbggrr(float fraction) {
    const float d = 2.0f * fraction;
    const std::int64_t blue = channel((1.0 - static_cast<double>(d)) * 255.0);
    const std::int64_t red = channel((static_cast<double>(d) - 1.0) * 255.0);
    const std::int64_t green = 255 - blue - red;
    std::string colour = "ff";
    append_channel(colour, blue);
    append_channel(colour, green);
    append_channel(colour, red);
    return colour;
}

void write_styles(OutputFile& out, Console& console) {
    for (int i = 1; i <= kClasses; ++i) {
        const float fraction = static_cast<float>(i - 1) / 10.0f;
        const std::string colour = aabbggrr(fraction);
        console.say("i,AABBGGRR", i, Word{colour});
        std::string id;
        text::append_zero_padded(id, i, 3);
        out.line("<Style id=\"color" + id + "\">");
        out.line("<LineStyle> <color>" + colour + "</color> <width>3</width> </LineStyle>");
        out.line("<PolyStyle> <color>" + colour + "</color> </PolyStyle>");
        out.line(
            "<BalloonStyle> <text><![CDATA[<p style=\"color:red;font-weight:bold\">$[name]</p>"
            "<p style=\"font-size:11px\">$[description]</p><p style=\"font-size:7px\">Track "
            "Stats based on: Total time | Time in Movement</p>]]></text> </BalloonStyle>");
        out.line("</Style>");
    }
}

}  // namespace tool
