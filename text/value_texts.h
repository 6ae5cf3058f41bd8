// The shortest texts of single-precision values, each worked out once: an instrument writes a
// few hundred values a day over and over, as a track does its altitudes, and a look in this
// table costs a fraction of writing one.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "text/write_number.h"

namespace text {

class ValueTexts {
  public:
    // Writes the text of finite `v` at `out`, where kFreeNumberChars characters may be written;
    // returns its end. The text is put_free_number's.
    char* put(char* out, float v) {
        const auto key = std::bit_cast<std::uint32_t>(v);
        Entry& e = entries_[(key * 2654435769u) >> (32 - kBits)];
        if (e.key != key) {
            e.key = key;
            e.size = static_cast<std::uint8_t>(put_free_number(e.text, v) - e.text);
        }
        std::memcpy(out, e.text, sizeof e.text);  // a copy of one size, then cut
        return out + e.size;
    }

  private:
    static constexpr int kBits = 11;
    struct Entry {
        std::uint32_t key = 0x7fc00001;  // a not-a-number, whose text is never asked
        std::uint8_t size = 0;
        char text[kFreeNumberChars];
    };
    std::array<Entry, std::size_t{1} << kBits> entries_;
};

}  // namespace text
