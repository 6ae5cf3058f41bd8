// The columns a log's readings are measured in, for a run that maps every species at once: the
// columns a header block names as measurements, or, in a log without one, the columns that hold
// numbers; never the time, position or status columns, nor a row counter. Each is named as its
// maps are: by its title, or by the header block when titles only number the columns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tool/readers/delimited/log_columns.h"

namespace tool {

// Whether each column of the title row holds no measurement: the reading's time (and date), a
// position (latitude, longitude, altitude, by the titles a position log uses) or the status
// column `status` (-1 for none).
std::vector<bool> non_measurement_columns(const HeaderBlock& header, const TimeColumns& time,
                                          int status);

// The columns the rows above the titles name: those with a cell there, past the columns
// `excluded` and the first column when it only labels those rows (a cell in each of them, as
// "Sensor_Name" or "Units" stand before a sensor export's names). Empty when the header block
// has no row above the titles, or names no other column.
std::vector<int> header_named_columns(const HeaderBlock& header, const std::vector<bool>& excluded);

// What a column's cells are over the whole log, for a log without a header block: a
// measurement's cells are numbers in at least nine rows of ten, and a column of consecutive
// whole numbers (1, 2, 3, ...) counts the rows rather than measuring anything.
class ColumnTally {
  public:
    // The next row's cell, as a reading's value reads it (nullopt: no number).
    void cell(std::optional<float> value);
    // The cells of the rows that follow, tallied on their own (a later stretch of the log read
    // beside this one): the tally becomes that of all the rows in their order.
    void then(const ColumnTally& later);
    bool measurement() const;

  private:
    std::int64_t rows_ = 0, numbers_ = 0;
    bool counting_ = true;  // every cell so far a whole number one above the one before
    double first_ = 0, last_ = 0;
};

// A species column and the name its maps and the console give it.
struct MeasurementColumn {
    int column = -1;
    std::string name;
};

// The columns named: each by its title row's cell, blanks and a unit in brackets at its end
// dropped ("NO2 (ppb)": NO2); when titles do not
// tell the columns apart ("1:Measurement_Value", "2:Measurement_Value": the same once their
// leading numbers go), by the first row above the titles whose cells in those columns are all
// there and all differ ("Sensor2-PM1"). Names are cut to the 32 characters of a species.
std::vector<MeasurementColumn> measurement_names(const HeaderBlock& header,
                                                 const std::vector<int>& columns);

}  // namespace tool
