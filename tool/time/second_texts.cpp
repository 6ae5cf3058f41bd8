// A step of a time's seconds is the whole of the arithmetic from one second to the next while
// the offset stays: the clock's fields move on by one second, and below :59 nothing carries.
#include "tool/time/second_texts.h"

#include <algorithm>

namespace tool {

SecondTexts::SecondTexts(const TrackClock& clock, std::int64_t first, std::int64_t last)
    : clock_(clock), first_(first), last_(last) {
    for (const OffsetChange& change : clock.offset_changes(first, last))
        offset_changes_.push_back(change.second);
}

bool SecondTexts::stepped(Stepped& t, std::int64_t n) const {
    if (!t.known || n != t.second + 1 || n <= first_ || n > last_) return false;
    if (std::binary_search(offset_changes_.begin(), offset_changes_.end(), n)) return false;
    // YYYY-MM-DDThh:mm:ss and whatever follows: the seconds stand at 17 and 18. A year of
    // other than four digits is written otherwise, and made afresh.
    std::string& text = t.text;
    if (text.size() < 19 || text[10] != 'T' || text[16] != ':') return false;
    char& tens = text[17];
    char& units = text[18];
    if (units >= '0' && units < '9') {
        ++units;
    } else if (units == '9' && tens >= '0' && tens < '5') {
        ++tens;
        units = '0';
    } else {
        return false;
    }
    t.second = n;
    return true;
}

std::string_view SecondTexts::utc(std::int64_t n) {
    if (!clock_.start_instant) return {};
    if (!stepped(utc_, n)) {
        utc_.text = clock_.utc(n).value_or("");
        utc_.second = n;
        utc_.known = true;
    }
    return utc_.text;
}

std::string_view SecondTexts::with_offset(std::int64_t n) {
    if (!stepped(local_, n)) {
        local_.text = clock_.with_offset(n);
        local_.second = n;
        local_.known = true;
    }
    return local_.text;
}

}  // namespace tool
