// The shape of a delimited log: which delimiter splits it, the header block above the first
// reading, the first data row, a file whose first bytes do not yet decide, and a reading's value
// with the decimal comma of semicolon and tab files.
#include "tool/readers/delimited/log_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tool_process.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

struct LayoutCase {
    const char* why;
    std::string text;
    std::optional<char> delimiter;  // nullopt: no layout
    std::int64_t first_line;
    std::size_t header_rows;
    int time_column;
};

void expect_layout(const LayoutCase& c, const std::optional<tool::LogLayout>& layout) {
    ASSERT_EQ(layout.has_value(), c.delimiter.has_value());
    if (!layout) return;
    EXPECT_EQ(layout->delimiter, *c.delimiter);
    EXPECT_EQ(layout->first_line, c.first_line);
    EXPECT_EQ(layout->header.size(), c.header_rows);
    EXPECT_EQ(layout->time.time, c.time_column);
}

// Comma, then semicolon, then tab: the first that splits the titles and the first row with a
// time into as many cells, two at least, blank cells at the end of the longer aside.
TEST(LogLayout, TheDelimiterSplitsTitlesAndTheFirstRowAlike) {
    const LayoutCase cases[] = {
        {"commas", "Time,NO2\n2020-07-25 10:00:00,1\n", ',', 2, 1, 0},
        {"semicolons with a decimal comma", "NO2;Time\n1,5;2020-07-25 10:00:00\n", ';', 2, 1, 1},
        {"tabs", "Time\tNO2\n2020-07-25 10:00:00\t1,5\n", '\t', 2, 1, 0},
        {"a row ended by its delimiter", "Time,NO2\n2020-07-25 10:00:00,1,\n", ',', 2, 1, 0},
        {"a title row ended by its delimiter", "Time;NO2;\n2020-07-25 10:00:00;1\n", ';', 2, 1, 0},
        {"comma before semicolon when both split alike",
         "Time,x;Time\n2020-07-25 10:00:00,1;2020-07-25 10:00:00\n", ',', 2, 1, 0},
        {"a cell too many under the titles", "Time,NO2\n2020-07-25 10:00:00,1,2\n", std::nullopt, 0,
         0, 0},
        {"one column is no log of readings", "Time\n2020-07-25 10:00:00\n", std::nullopt, 0, 0, 0},
        {"no time under any title", "Name,NO2\nx,1\n", std::nullopt, 0, 0, 0},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.why);
        expect_layout(c, tool::find_log_layout(c.text, {}));
    }
    // The uneven row is named, so the user sees why no layout was found.
    EXPECT_EQ(tool::uneven_first_row("Time,NO2\n2020-07-25 10:00:00,1,2\n", {}),
              "split at commas, the first row with a time (line 2) has 3 cells and the titles "
              "(line 1) 2 cells: every row needs one cell under each title, no more (a delimiter "
              "too many or too few?)");
}

// The readings begin at the first row whose time cell reads as a time: the rows above it, a
// sensor export's names and units among them, are the header block, the titles last.
TEST(LogLayout, TheHeaderBlockEndsAtTheFirstRowWithATime) {
    const std::string export_text =
        "\"Sensor export\"\n"
        "Serial,A123\n"
        "Timestamp,NO2 (ppb),Note\n"
        "(local),ppb,\n"
        "2020-07-25 10:00:00,1,x\n";
    const auto layout = tool::find_log_layout(export_text, {});
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->first_line, 5);
    EXPECT_EQ(layout->header, (Rows{{"Sensor export"},
                                    {"Serial", "A123"},
                                    {"Timestamp", "NO2 (ppb)", "Note"},
                                    {"(local)", "ppb", ""}}));
    EXPECT_EQ(layout->first_row, (std::vector<std::string>{"2020-07-25 10:00:00", "1", "x"}));
    EXPECT_EQ(layout->time.kind, tool::TimeKind::date_time);

    // 200 rows above the readings are a header block; 201 are none.
    std::string filler;
    for (int i = 0; i < 199; ++i)
        filler += "note,x\n";
    const std::string rows = "Time,NO2\n2020-07-25 10:00:00,1\n";
    const LayoutCase cases[] = {
        {"200 rows above the readings", filler + rows, ',', 201, 200, 0},
        {"201 rows above the readings", "note,x\n" + filler + rows, std::nullopt, 0, 0, 0},
        {"a row of units that reads as no time", "Time,NO2\n--,ppb\n2020-07-25 10:00:00,1\n", ',',
         3, 2, 0},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.why);
        expect_layout(c, tool::find_log_layout(c.text, {}));
    }
}

// A file is searched in its first MiB, then in more of it while that part runs out before
// deciding: a header block past the first MiB is found, and a delimiter still undecided there
// is not passed over for a later one that decides on the part.
TEST(LogLayout, APartOfTheFileThatDoesNotDecideIsReadOn) {
    std::string notes;  // 20 rows of 60 kB, each a cell within the reader's limit
    for (int i = 0; i < 20; ++i)
        notes += "note," + std::string(60'000, 'x') + "\n";
    const std::string rows = "Time,NO2\n2020-07-25 10:00:00,1\n";
    const LayoutCase cases[] = {
        {"titles past the first MiB", notes + rows, ',', 22, 21, 0},
        {"semicolon rows first, comma titles past the first MiB",
         "Time;NO2\n2020-07-25 10:00:00;1\n" + notes + rows, ',', 24, 23, 0},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_GT(c.text.size(), std::size_t{1} << 20);
        testing_support::TempDir dir;
        testing_support::write_file(dir / "log.csv", c.text);
        tool::InputSource file((dir / "log.csv").string());
        expect_layout(c, tool::find_log_layout(file, {}));
        // The reader then reads the file from its first byte.
        text::CsvReader reader = tool::stream_records(file, ',');
        text::CsvRecord first;
        ASSERT_TRUE(reader.next(first));
        EXPECT_EQ(first.line, 1);
    }
}

// A value must fill its cell; a single comma is a decimal point in a file not split at commas,
// and only there. Positions are read through the same rule.
TEST(LogValues, ReadAsTheNumberFillingTheCell) {
    const struct {
        const char* why;
        char delimiter;
        const char* cell;
        std::optional<float> value;
    } cases[] = {
        {"a plain decimal", ',', "12.5", 12.5f},
        {"a decimal comma in a semicolon file", ';', "12,5", 12.5f},
        {"a decimal comma in a tab file", '\t', "-0,25", -0.25f},
        {"a comma in a comma file is no decimal comma", ',', "12,5", std::nullopt},
        {"two commas are no decimal comma", ';', "1,234,5", std::nullopt},
        {"a point and a comma are no number", ';', "1.234,5", std::nullopt},
        {"a comma and a point are no number", ';', "1,234.5", std::nullopt},
        {"blanks and tabs around are no part of it", ';', " \t7,5 \t", 7.5f},
        {"one plus sign", ',', "+3", 3.0f},
        {"two plus signs", ',', "++3", std::nullopt},
        {"a unit after the number", ',', "12.5ppb", std::nullopt},
        {"blank", ';', "  ", std::nullopt},
        {"64 characters are read", ',',
         "1.00000000000000000000000000000000000000000000000000000000000000", 1.0f},
        {"65 are not", ',', "1.000000000000000000000000000000000000000000000000000000000000000",
         std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tool::read_value(c.cell, c.delimiter), c.value) << c.why << ": " << c.cell;
}

// The plain decimals' own way gives the general reading's value to the last bit, the sign of
// a zero included, and refuses what it refuses. By hand first, at the edges of the way (seven
// digits, a negative zero, a point with no digit on one side), then every decimal of up to four
// digits with the point anywhere, and random cells mixing plain decimals with odd ones.
TEST(LogValues, PlainDecimalsReadAsTheGeneralReadingReadsThem) {
    const auto same = [](std::string_view cell, char delimiter) {
        const std::optional<float> fast = tool::read_value(cell, delimiter);
        const std::optional<float> general = tool::read_value_general(cell, delimiter);
        if (fast.has_value() != general.has_value()) return false;
        return !fast || std::memcmp(&*fast, &*general, sizeof(float)) == 0;
    };
    const struct {
        const char* cell;
        std::optional<float> value;
        const char* why;
    } cases[] = {
        {"19.0", 19.0f, "an instrument's reading"},
        {"0.1", 0.1f, "no float is a tenth: the nearest one"},
        {"9999999", 9999999.0f, "seven digits, the most the plain way takes"},
        {"1234.567", 1234.567f, "seven digits with a point"},
        {"16777217", 16777216.0f, "eight digits: the general way rounds to the float below"},
        {"-3.25", -3.25f, "a minus"},
        {"007", 7.0f, "leading zeros"},
        {".5", 0.5f, "no digit before the point"},
        {"5.", 5.0f, "no digit after it"},
        {"1e3", 1000.0f, "an exponent"},
        {"-", std::nullopt, "a minus alone"},
        {"1.2.3", std::nullopt, "two points"},
        {"--1", std::nullopt, "two minus signs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.why) + ": " + c.cell);
        EXPECT_EQ(tool::read_value(c.cell, ','), c.value);
        EXPECT_TRUE(same(c.cell, ','));
    }
    const std::optional<float> minus_zero = tool::read_value("-0.0", ',');
    ASSERT_TRUE(minus_zero.has_value());
    EXPECT_TRUE(std::signbit(*minus_zero));

    for (int n = 0; n < 10000; ++n) {
        const std::string digits = std::to_string(n);
        for (std::size_t point = 0; point <= digits.size(); ++point) {
            std::string cell = digits;
            cell.insert(point, ".");
            ASSERT_TRUE(same(cell, ',')) << cell;
            ASSERT_TRUE(same("-" + cell, ';')) << cell;
        }
    }
    std::mt19937 random(24);
    const std::string pieces[] = {"0", "1", "5", "9", "7", ".", "-", "+", ",", " ", "e", "x"};
    for (int k = 0; k < 200000; ++k) {
        std::string cell;
        const int length = static_cast<int>(random() % 11);
        const bool odd = random() % 4 == 0;
        for (int i = 0; i < length; ++i)
            cell += odd ? pieces[random() % std::size(pieces)]
                        : pieces[random() % 5 + (i == 0 && random() % 3 == 0 ? 6 : 0)];
        if (!odd && length > 2 && random() % 2 == 0) cell[random() % cell.size()] = '.';
        for (const char delimiter : {',', ';', '\t'})
            ASSERT_TRUE(same(cell, delimiter)) << "\"" << cell << "\"";
    }
}

TEST(LogValues, ADecimalCommaBecomesAPointInPlace) {
    const struct {
        char delimiter;
        std::string cell, after;
    } cases[] = {
        {';', "45,5", "45.5"},   {'\t', "-122,25", "-122.25"}, {',', "45,5", "45,5"},
        {';', "1,2,3", "1,2,3"}, {';', "45.5", "45.5"},        {';', "", ""},
        {';', "1.2,3", "1.2.3"},  // a number no longer either way
    };
    for (auto c : cases) {
        tool::decimal_comma_to_point(c.cell, c.delimiter);
        EXPECT_EQ(c.cell, c.after);
    }
}

}  // namespace
