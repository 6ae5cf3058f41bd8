// Ellipsoids the coord2 tests project on.
#pragma once

#include <cmath>

namespace coord2_test {

// Clarke 1866 as USGS Professional Paper 1395 rounds it in its worked examples; the library
// takes e, so the book's e^2 goes in as its square root.
inline const double usgs_a = 6378206.4;
inline const double usgs_e = std::sqrt(0.00676866);

// The ellipsoid the survey tool passes when it sizes its smoothing neighbourhood.
inline constexpr double tool_a = 6378206.5;
inline constexpr double tool_e = 0.08227189630270004;

}  // namespace coord2_test
