// The columns --all-species maps: what a header block names, what a column's cells make of it
// (a measurement, or a row counter), and the names the species' maps take.
#include "tool/readers/delimited/measurement_columns.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using tool::HeaderBlock;

// A sensor export's header block: the rows' labels in the first column, the sensors named
// above numbered titles.
const HeaderBlock kSession = {
    {"Sensor_Name", "", "", "", "", "Sensor2-PM1", "Sensor2-PM2.5", "Sensor1-RH"},
    {"Measurement_Units", "", "", "", "", "micrograms per cubic meter",
     "micrograms per cubic meter", "percent"},
    {"ObjectID", "Session_Name", "Timestamp", "Latitude", "Longitude", "1:Measurement_Value",
     "2:Measurement_Value", "3:Measurement_Value"},
};

TEST(MeasurementColumns, TheTimePositionAndStatusColumnsAreNone) {
    const HeaderBlock header = {{"Time", "lat", "LONGITUDE", "Alt (m)", "NO2", "Flags", "Lng"}};
    tool::TimeColumns time;
    time.time = 0;
    EXPECT_EQ(tool::non_measurement_columns(header, time, 5),
              (std::vector<bool>{true, true, true, true, false, true, true}));
}

TEST(MeasurementColumns, WhatTheHeaderBlockNames) {
    tool::TimeColumns time;
    time.time = 2;
    const struct {
        const char* why;
        HeaderBlock header;
        std::vector<int> named;
    } cases[] = {
        {"the sensors; the labels' column and the session's name are not named, the position "
         "columns are none",
         kSession,
         {5, 6, 7}},
        {"titles alone: no header block", {{"A", "B", "Time", "NO2"}}, {}},
        {"a units row without labels: the columns with a unit",
         {{"", "ppb", "", "ug/m3"}, {"x", "NO2", "Time", "PM10"}},
         {1, 3}},
        {"a first column with a cell in every row above is the rows' labels",
         {{"ppb", "", "", "ug/m3"}, {"NO2", "x", "Time", "PM10"}},
         {3}},
        {"a row of one label names nothing", {{"Instrument 42"}, {"NO2", "x", "Time", "PM10"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<bool> excluded = tool::non_measurement_columns(c.header, time, -1);
        EXPECT_EQ(tool::header_named_columns(c.header, excluded), c.named);
    }
}

TEST(MeasurementColumns, CellsOfNumbersInNineRowsOfTenAndNoRowCounter) {
    const auto n = [](float v) { return std::optional<float>(v); };
    const std::optional<float> none;
    const struct {
        const char* why;
        std::vector<std::optional<float>> cells;
        bool measurement;
    } cases[] = {
        {"a row counter", {n(1), n(2), n(3), n(4)}, false},
        {"a counter from elsewhere counts rows too", {n(41), n(42), n(43)}, false},
        {"a counter that skips a row counts nothing", {n(1), n(2), n(4), n(5)}, true},
        {"a step of two is no counter", {n(1), n(3), n(5)}, true},
        {"the same number each row", {n(5), n(5), n(5)}, true},
        {"halves one apart are readings", {n(1.5f), n(2.5f), n(3.5f)}, true},
        {"one reading alone", {n(1)}, true},
        {"nine of ten rows", {n(1), n(5), none, n(2), n(7), n(3), n(3), n(1), n(4), n(6)}, true},
        {"eight of ten rows", {n(1), n(5), none, n(2), n(7), none, n(3), n(1), n(4), n(6)}, false},
        {"no number at all", {none, none}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        tool::ColumnTally tally;
        for (const auto& cell : c.cells)
            tally.cell(cell);
        EXPECT_EQ(tally.measurement(), c.measurement);
        // The rows tallied in two stretches, cut anywhere, and joined: the same verdict, a
        // counter still counting across the cut only where it runs on one by one.
        for (std::size_t cut = 0; cut <= c.cells.size(); ++cut) {
            tool::ColumnTally before, after;
            for (std::size_t i = 0; i < c.cells.size(); ++i)
                (i < cut ? before : after).cell(c.cells[i]);
            before.then(after);
            EXPECT_EQ(before.measurement(), c.measurement) << "cut before cell " << cut;
        }
    }
}

TEST(MeasurementColumns, NamesFromTitlesOrFromTheSensorsAboveThem) {
    const auto names = [](const HeaderBlock& header, const std::vector<int>& columns) {
        std::vector<std::string> named;
        for (const tool::MeasurementColumn& c : tool::measurement_names(header, columns))
            named.push_back(c.name);
        return named;
    };
    // Numbered titles read alike: the first row that tells them apart names them (the units row
    // does not: two sensors share a unit).
    EXPECT_EQ(names(kSession, {5, 6, 7}),
              (std::vector<std::string>{"Sensor2-PM1", "Sensor2-PM2.5", "Sensor1-RH"}));
    // Titles that differ name their columns, without a unit in brackets.
    EXPECT_EQ(names({{"Time", " NO2 (ppb) ", "PM10 [ug/m3]", ""}}, {1, 2, 3}),
              (std::vector<std::string>{"NO2", "PM10", "column 4"}));
    // Two columns of one title: the later takes its column's number, so each has files of its
    // own; a title past 32 characters is cut as a species is.
    EXPECT_EQ(names({{"NO2", "no2", "Nitrogen dioxide at the inlet in ppb by volume"}}, {0, 1, 2}),
              (std::vector<std::string>{"NO2", "no2 2", "Nitrogen dioxide at the inlet in"}));
}

}  // namespace
