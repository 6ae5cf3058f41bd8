// The kept readings' columns grow in blocks: a small first block, moved into a whole one when it
// fills, then whole blocks of one large page. Every value reads back where it was put across
// each of those edges, and the readings' runs of samples and of lines come out as if kept one
// by one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tool/survey/huge_pages.h"
#include "tool/survey/survey.h"

namespace {

using SampleRun = tool::SampleReadings::SampleRun;

// The value put at index i: exact in a float for every index used here.
template <typename T>
T value_at(std::size_t i);
template <>
float value_at<float>(std::size_t i) {
    return static_cast<float>(i) + 0.5f;
}
template <>
SampleRun value_at<SampleRun>(std::size_t i) {
    return {static_cast<std::int32_t>(i) * -3, static_cast<std::uint32_t>(i) + 7};
}

bool same(float a, float b) {
    return a == b;
}
bool same(const SampleRun& a, const SampleRun& b) {
    return a.sample == b.sample && a.begin == b.begin;
}

// Fills a column past its second whole block, checking its size on both sides of every edge,
// then reads every value back; a column cleared and filled again starts small once more.
template <typename T>
void fills_and_reads_back() {
    using Column = tool::GrowingColumn<T>;
    const std::size_t first = Column::kFirst, block = Column::kBlock;
    ASSERT_LT(first, block);
    const std::vector<std::size_t> edges = {first, block, 2 * block};
    const std::size_t count = 2 * block + first + 3;
    Column column;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "a new column" : "the column cleared and filled again");
        EXPECT_TRUE(column.empty());
        EXPECT_EQ(column.size(), 0u);
        for (std::size_t i = 0; i < count; ++i) {
            for (const std::size_t edge : edges)
                if (i + 1 == edge || i == edge || i == edge + 1) {
                    ASSERT_EQ(column.size(), i) << "before the value at " << i;
                }
            column.push_back(value_at<T>(i));
        }
        ASSERT_EQ(column.size(), count);
        EXPECT_FALSE(column.empty());
        for (std::size_t i = 0; i < count; ++i)
            if (!same(column[i], value_at<T>(i))) {
                ADD_FAILURE() << "the value at " << i << " of " << count;
                break;
            }
        column.clear();
    }
}

TEST(GrowingColumn, ValuesReadBackAcrossEveryBlockEdge) {
    {
        SCOPED_TRACE("the readings' seconds and values, 4 bytes each");
        fills_and_reads_back<float>();
    }
    {
        SCOPED_TRACE("the runs of samples, 8 bytes each");
        fills_and_reads_back<SampleRun>();
    }
}

// A day's worth of readings, eight a sample, their lines consecutive but for three gaps of five
// lines: at the edge of the first block, inside a sample, and at the first whole block's edge
// (where a sample begins too, since both edges are multiples of eight). The runs and the lines
// are worked out from those rules alone.
TEST(SampleReadings, KeptAcrossTheColumnsBlockEdges) {
    using Column = tool::GrowingColumn<float>;
    const std::size_t count = Column::kBlock + 21;
    const std::vector<std::size_t> gaps = {Column::kFirst, 100, Column::kBlock};
    for (const bool keep_lines : {false, true}) {
        SCOPED_TRACE(keep_lines ? "with lines" : "without lines");
        tool::SampleReadings kept;
        kept.keep = true;
        kept.keep_lines = keep_lines;
        std::int32_t line = 2;  // the first row after the title line
        std::vector<std::int32_t> lines(count);
        for (std::size_t i = 0; i < count; ++i) {
            for (const std::size_t gap : gaps)
                if (i == gap) line += 5;
            lines[i] = line++;
            kept.add(static_cast<float>(i) * 0.5f, static_cast<float>(i % 1000),
                     static_cast<std::int32_t>(i / 8 + 1), lines[i]);
        }
        ASSERT_EQ(kept.size(), count);
        ASSERT_EQ(kept.second.size(), count);
        // 65538 whole samples of eight and one of the last five readings.
        ASSERT_EQ(kept.runs.size(), count / 8 + 1);
        for (std::size_t k = 0; k < kept.runs.size(); ++k) {
            const SampleRun run = kept.runs[k];
            if (run.sample != static_cast<std::int32_t>(k + 1) || run.begin != 8 * k) {
                ADD_FAILURE() << "run " << k << ": sample " << run.sample << " from " << run.begin;
                break;
            }
        }
        EXPECT_EQ(kept.run_end(kept.runs.size() - 1), count);
        for (std::size_t i = 0; i < count; ++i)
            if (kept.second[i] != static_cast<float>(i) * 0.5f ||
                kept.value[i] != static_cast<float>(i % 1000)) {
                ADD_FAILURE() << "reading " << i;
                break;
            }
        EXPECT_EQ(kept.lined(), keep_lines);
        if (!keep_lines) {
            EXPECT_EQ(kept.line_anchors.size(), 0u);
            continue;
        }
        // The first reading and one a gap: the gap inside the first block comes first.
        ASSERT_EQ(kept.line_anchors.size(), 4u);
        const std::size_t anchored[] = {0, 100, Column::kFirst, Column::kBlock};
        for (std::size_t a = 0; a < 4; ++a) {
            EXPECT_EQ(kept.line_anchors[a].reading, anchored[a]);
            EXPECT_EQ(kept.line_anchors[a].line, lines[anchored[a]]);
        }
        for (std::size_t i = 0; i < count; ++i)
            if (kept.line_of(i) != lines[i]) {
                ADD_FAILURE() << "line of reading " << i << ": " << kept.line_of(i) << " for "
                              << lines[i];
                break;
            }
    }
}

// What a run kept before is given back: the next run's readings begin a run of their own even
// when they carry the sample and the line that the last reading before would have continued.
TEST(SampleReadings, ClearedReadingsStartAfresh) {
    tool::SampleReadings kept;
    kept.keep = true;
    kept.keep_lines = true;
    kept.add(1, 10, 1, 2);
    kept.add(2, 20, 1, 3);
    kept.clear();
    kept.add(3, 30, 1, 4);
    kept.add(4, 40, 1, 5);
    ASSERT_EQ(kept.size(), 2u);
    ASSERT_EQ(kept.runs.size(), 1u);
    EXPECT_EQ(kept.runs[0].sample, 1);
    EXPECT_EQ(kept.runs[0].begin, 0u);
    ASSERT_EQ(kept.line_anchors.size(), 1u);
    EXPECT_EQ(kept.line_of(0), 4);
    EXPECT_EQ(kept.line_of(1), 5);
    EXPECT_EQ(kept.value[1], 40);
}

// The drawn stretches' list: every value kept in order as it outgrows the room set aside, and a
// day's room taken in whole large pages.
TEST(LargePageList, KeepsEveryValueAsItGrowsAndADaysRoomInLargePages) {
    struct Case {
        std::size_t reserved, filled;
        const char* why;
    };
    const std::vector<Case> cases = {
        {0, 40, "no room set aside: grown from a few"},
        {10, 10, "exactly the room set aside"},
        {10, 5000, "outgrowing a small room"},
        {86400, 86400, "a day's stretches, in large pages"},
        {1000, 200000, "outgrowing a small room into large pages"},
    };
    struct Stretch {
        std::int32_t sample;
        float value;
        std::int32_t first, last, colour, spare;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        tool::LargePageList<Stretch> list;
        list.reserve(c.reserved);
        for (std::size_t i = 0; i < c.filled; ++i) {
            const auto k = static_cast<std::int32_t>(i);
            list.push_back({k, 0.5f * static_cast<float>(k), k, k + 1, k % 256, -k});
        }
        ASSERT_EQ(list.size(), c.filled);
        const auto kept = list.view();
        ASSERT_EQ(kept.size(), c.filled);
        for (std::size_t i = 0; i < c.filled; ++i) {
            const auto k = static_cast<std::int32_t>(i);
            ASSERT_EQ(kept[i].sample, k);
            ASSERT_EQ(kept[i].value, 0.5f * static_cast<float>(k));
            ASSERT_EQ(kept[i].last, k + 1);
            ASSERT_EQ(kept[i].spare, -k);
        }
        if (c.filled * sizeof(Stretch) >= tool::kHugePageBytes / 2) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(kept.data()) % tool::kHugePageBytes, 0u);
        }
    }
}

}  // namespace
