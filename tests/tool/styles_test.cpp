// The colour ramp from blue through green to red: channels from single-precision fractions,
// truncated, and two asterisks for a channel that leaves 0 to 255.
#include "tool/writers/styles.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

struct RampCase {
    const char* why;
    float fraction;
    std::string colour;
};

TEST(ColourRamp, FractionsToAabbggrr) {
    const RampCase cases[] = {
        {"0 is pure blue", 0.0f, "ffFF0000"},
        {"0.1: blue truncated from just under 204", 0.1f, "ffCB3400"},
        {"0.2", 0.2f, "ff986700"},
        {"0.3", 0.3f, "ff659A00"},
        {"0.4", 0.4f, "ff32CD00"},
        {"0.5 is pure green", 0.5f, "ff00FF00"},
        {"0.6", 0.6f, "ff00CC33"},
        {"0.7", 0.7f, "ff009A65"},
        {"0.8", 0.8f, "ff006699"},
        {"0.9: red truncated", 0.9f, "ff0034CB"},
        {"1 is pure red", 1.0f, "ff0000FF"},
        // blue = 1.2 * 255 = 306 and green = 255 - 306 = -51 leave two hex digits.
        {"below 0: blue and green out of range", -0.1f, "ff****00"},
        {"above 1: green and red out of range", 1.1f, "ff00****"},
        {"a not-a-number floors both ends at 0", std::numeric_limits<float>::quiet_NaN(),
         "ff00FF00"},
        {"+infinity", std::numeric_limits<float>::infinity(), "ff00****"},
        {"-infinity", -std::numeric_limits<float>::infinity(), "ff****00"},
        {"0.49: blue 5.1 truncates to 5, green 250", 0.49f, "ff05FA00"},
    };
    for (const RampCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(tool::aabbggrr(c.fraction), c.colour);
    }
}

}  // namespace
