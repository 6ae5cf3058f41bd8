// UTF-8 and control-character checks: the species goes into the map's XML, which a viewer
// refuses as a whole when one byte of it is not UTF-8 or is a control character.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/xml_escape.h"

namespace {

TEST(Utf8, ValidAndInvalidSequences) {
    struct Case {
        const char* why;
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"plain ASCII", "NO2", true},
        {"empty", "", true},
        {"two-byte letters", "\xc3\xa9t\xc3\xa9", true},           // été
        {"a subscript two, three bytes", "NO\xe2\x82\x82", true},  // NO₂
        {"a four-byte character", "\xf0\x9f\x8c\x8d", true},       // U+1F30D
        {"a lone Latin-1 byte", "caf\xe9", false},                 // é in Latin-1
        {"a continuation byte alone", "NO\x82", false},
        {"a sequence cut off at the end", "NO\xe2\x82", false},  // as a cut can leave
        {"an overlong slash", "\xc0\xaf", false},                // '/' in two bytes
        {"a UTF-16 surrogate", "\xed\xa0\x80", false},           // U+D800
        {"past U+10FFFF", "\xf4\x90\x80\x80", false},
        {"a byte never used", "NO\xff", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(text::is_utf8(c.text), c.valid);
    }
}

TEST(Utf8, ControlCharacters) {
    struct Case {
        const char* why;
        std::string text;
        bool control;
    };
    const Case cases[] = {
        {"printable", "NO2 ppb", false},
        {"a tab", "NO\t2", true},
        {"a line end", "NO2\r", true},
        {"a NUL byte",
         std::string("NO\0"
                     "2",
                     4),
         true},
        {"DEL", "NO\x7f", true},
        {"bytes above 127 are no control characters", "NO\xe2\x82\x82", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(text::has_control(c.text), c.control);
    }
}

}  // namespace

namespace {

// File names from other systems reach the map's XML: every byte that is no UTF-8 shows as
// U+FFFD, valid text is kept, and the XML specials are escaped after.
TEST(Utf8, XmlTextReplacesWhatIsNoUtf8) {
    struct Case {
        const char* why;
        std::string raw;
        std::string xml;
    };
    const std::string fffd = "\xef\xbf\xbd";
    const std::vector<Case> cases = {
        {"plain text", "ride.gpx", "ride.gpx"},
        {"valid letters kept", "caf\xc3\xa9 <1>", "caf\xc3\xa9 &lt;1&gt;"},
        {"a Latin-1 byte", "caf\xe9.gpx", "caf" + fffd + ".gpx"},
        {"two bad bytes, two replacements", "a\xff\xfe&", "a" + fffd + fffd + "&amp;"},
        {"a cut-off sequence at the end", "NO\xe2\x82", "NO" + fffd + fffd},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::xml_escaped(c.raw), c.xml) << c.why;
}

}  // namespace
