// Lower-casing for the status test of instrument logs: A-Z only, everything else untouched,
// and a text longer than 512 characters stops the run.
#include "text/lower.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LowerCase {
    const char* why;
    std::string text, lowered;
};

TEST(Lower, OnlyTheLettersAToZChange) {
    const LowerCase cases[] = {
        {"mixed case words", "Instrument Normal", "instrument normal"},
        {"trailing blanks belong to the padding", "NORMAL operation   ", "normal operation"},
        {"leading blanks stay", "  Flow ERROR", "  flow error"},
        {"digits and punctuation unchanged", "AZ09@[`{az-_/", "az09@[`{az-_/"},
        {"accented letters unchanged (UTF-8 bytes)", "\xC3\x89TAT \xC3\x80",
         "\xC3\x89tat \xC3\x80"},
        {"Latin-1 accented capital unchanged", "\xC9T\xC9", "\xC9t\xC9"},
        {"empty text", "", ""},
    };
    for (const LowerCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(text::to_lower(c.text), c.lowered);
    }
}

TEST(Lower, FiveHundredTwelveCharactersIsTheLimit) {
    const std::string full(512, 'A');
    EXPECT_EQ(text::to_lower(full), std::string(512, 'a'));
    // Trailing blanks past the limit are padding, not content.
    EXPECT_EQ(text::to_lower(full + "      "), std::string(512, 'a'));
}

TEST(Lower, ALongerTextIsRefused) {
    for (const std::string& text : {std::string(513, 'A'), std::string(512, ' ') + "x"})
        EXPECT_THROW((void)text::to_lower(text), text::TooLong) << text.size() << " characters";
}

}  // namespace
