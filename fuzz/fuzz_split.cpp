// The field splitter on any text and delimiter set. A list too small for the fields must end
// in FieldListFull and never in a write past its end; a list large enough must give the same
// fields whatever its capacity.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "fuzz_files.h"
#include "text/split.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    // Byte 1: how many of the next bytes form the delimiter set (0 to 6); byte 2: the capacity
    // of the small list; byte 3: the field width. The rest is the text.
    const std::size_t ndelim = data[0] % 7;
    const int capacity = 1 + data[1] % 16;
    const int width = 1 + data[2] % 160;
    if (size < 3 + ndelim || size > 4096) return 0;
    const auto* chars = reinterpret_cast<const char*>(data);
    const std::string_view delimiters(chars + 3, ndelim);
    const std::string_view text(chars + 3 + ndelim, size - 3 - ndelim);

    // A list that holds any split of the text (one field per character and one more), kept
    // from run to run for each width: a fresh one per run would cost more than the split.
    static std::array<std::unique_ptr<text::FieldList>, 161> large_lists;
    auto& large_list = large_lists[static_cast<std::size_t>(width)];
    if (!large_list) large_list = std::make_unique<text::FieldList>(4200, width);
    text::FieldList& large = *large_list;

    for (const int text_width : {text::kLineWidth, static_cast<int>(text.size())}) {
        text::FieldList small(capacity, width);
        text::split_fields(text, text_width, delimiters, large);
        fuzz::require(large.count >= 0 && large.count <= large.capacity(), "count in range");
        bool full = false;
        try {
            text::split_fields(text, text_width, delimiters, small);
        } catch (const text::FieldListFull& error) {
            full = true;
            fuzz::require(error.capacity == capacity, "the full list names its capacity");
        }
        fuzz::require(full == (large.count > capacity), "full exactly when the fields overflow");
        if (full) continue;
        fuzz::require(small.count == large.count, "the capacity does not change the split");
        for (int k = 1; k <= large.count; ++k) {
            const std::string_view field = large.field(k);
            fuzz::require(field == small.field(k), "the capacity does not change a field");
            fuzz::require(field.size() <= static_cast<std::size_t>(width), "field within width");
            fuzz::require(field.empty() || field.back() != ' ', "padding blanks are implied");
            if (k >= 2) {
                const std::int32_t d = large.delimiter(k);
                fuzz::require(d >= 1 && d <= static_cast<std::int32_t>(ndelim),
                              "a delimiter stands in front of every field after the first");
                fuzz::require(d == small.delimiter(k), "the capacity does not change a number");
            }
        }
    }
    return 0;
}
