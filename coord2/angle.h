// Degree and radian conversions shared by the double-precision projections (the conics and the
// spherical Mercator inverse). Private to the library.
#pragma once

namespace coord2::detail {

// Ten decimals, not the full value: the plane coordinates of every double-precision routine are
// defined with this truncated constant, and a full-precision pi would move them by up to a
// third of a millimetre.
inline constexpr double pi = 3.1415926535;

// Multiplied first and then divided: the order decides the last bit of every angle, and with
// it the last digits of the plane coordinates.
inline double to_radians(double degrees) {
    return (degrees * pi) / 180.0;
}
inline double to_degrees(double radians) {
    return (radians * 180.0) / pi;
}

}  // namespace coord2::detail
